// Writes the archive layout: header, index records with each entry's first 16 bytes inline, data areas.
#include "render/archive_writer.hpp"

#include <algorithm>
#include <cstring>

#include "kit/files.hpp"
#include "render/archive.hpp"

namespace render {
namespace {

// Lays out a complete archive in memory, then hands it over to be written in one go. build
// reserves the header and the index records first, so whatever an entry holds beyond its inline
// bytes can be appended behind them. Nothing is cached, so entries may still be added after a
// build.
constexpr std::uint32_t kSignature = 0x524E4C56;  // "VLNR" in the first unread word
constexpr std::uint32_t kVersion = 1;             // in the second unread word

// Little-endian on any host. The four bytes at `at` must exist already, since out is not grown
// here.
void putU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::int32_t ArchiveWriter::addEntry(std::vector<std::uint8_t> bytes) {
    entries_.push_back(std::move(bytes));
    return static_cast<std::int32_t>(entries_.size() - 1);
}

std::int32_t ArchiveWriter::addEntry(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    return addEntry(std::vector<std::uint8_t>(p, p + size));
}

std::vector<std::uint8_t> ArchiveWriter::build() const {
    const std::size_t indexEnd = kArchiveHeaderSize + kIndexRecordSize * entries_.size();
    std::vector<std::uint8_t> out(indexEnd, 0);
    putU32(out, 0, kSignature);
    putU32(out, 4, static_cast<std::uint32_t>(kIndexRecordSize));
    putU32(out, 8, kVersion);
    putU32(out, 12, static_cast<std::uint32_t>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::vector<std::uint8_t>& entry = entries_[i];
        const std::size_t record = kArchiveHeaderSize + kIndexRecordSize * i;
        const std::size_t head = std::min(entry.size(), kInlineEntryBytes);
        // The guard keeps memcpy away from the null pointer an empty vector may return.
        if (head > 0) std::memcpy(out.data() + record + 16, entry.data(), head);
        putU32(out, record + 4, static_cast<std::uint32_t>(entry.size()));
        if (entry.size() > kInlineEntryBytes) {
            // Has to come before the insert, while the output size is still the data offset. With
            // entries of 10 and 20 bytes the index ends at 96, so the second gets offset 96 and
            // the image ends at 100.
            putU32(out, record, static_cast<std::uint32_t>(out.size()));
            out.insert(out.end(), entry.begin() + static_cast<std::ptrdiff_t>(kInlineEntryBytes), entry.end());
        }
    }
    return out;
}

bool ArchiveWriter::writeTo(const std::string& path) const {
    const std::vector<std::uint8_t> image = build();
    return kit::writeFileAtomically(path, image.data(), image.size());
}

}  // namespace render
