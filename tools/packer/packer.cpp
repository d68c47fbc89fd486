// velnor-packer: builds data.bin from the entries the manifest lists.
//
//   velnor-packer MANIFEST BUILT_FOLDER OUTPUT
//
// Layout: a 32-byte header (signature "VLNR", index record size 32, format version, entry count, the text
// "velnor data"), then one
// 32-byte index record per entry (data offset, size, 8 bytes of zero, the entry's first 16 bytes), then the data
// areas of every entry longer than 16 bytes, in entry order, each holding the entry from its 17th byte on.
// Entries the manifest does not name get size 0 (no entry). Nothing depends on time, so equal inputs give
// equal archives; the archive is written to a temporary file and renamed into place.
#include <cstdio>
#include <filesystem>

#include "datakit/output.hpp"
#include "datakit/text.hpp"
#include "datakit/manifest.hpp"

namespace {
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::uint32_t kRecordSize = 32;
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: velnor-packer MANIFEST BUILT_FOLDER OUTPUT\n");
        return 2;
    }
    auto entries = datakit::readManifest(argv[1]);
    const std::string root = argv[2];
    const std::uint32_t count = entries.empty() ? 0 : entries.back().number + 1;

    std::vector<std::vector<unsigned char>> contents(count);
    for (const auto& e : entries) {
        std::string path = root + "/" + datakit::builtPath(e);
        if (!std::filesystem::exists(path))
            datakit::fail(e.pos, "entry " + std::to_string(e.number) + ": " + path + " was not built");
        contents[e.number] = datakit::readBytes(path);
        if (contents[e.number].empty()) datakit::fail(e.pos, "entry " + std::to_string(e.number) + " is empty");
    }

    datakit::ByteWriter w;
    w.raw("VLNR", 4);
    w.u32(kRecordSize);
    w.u32(kFormatVersion);
    w.u32(count);
    w.raw("velnor data\0\0\0\0\0", 16);
    std::uint32_t offset = 32 + count * kRecordSize;
    for (const auto& c : contents) {
        w.u32(c.size() > 16 ? offset : 0);
        w.u32(static_cast<std::uint32_t>(c.size()));
        w.zeros(8);
        std::size_t inline_n = std::min<std::size_t>(16, c.size());
        w.raw(c.data(), inline_n);
        w.zeros(16 - inline_n);
        if (c.size() > 16) offset += static_cast<std::uint32_t>(c.size() - 16);
    }
    for (const auto& c : contents)
        if (c.size() > 16) w.raw(c.data() + 16, c.size() - 16);
    datakit::writeOutput(argv[3], w.bytes());
    return 0;
}
