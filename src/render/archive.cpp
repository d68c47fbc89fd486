// Reading entries of the data archive. Every size and offset of the index is checked against the file before
// anything is read, so a damaged or truncated archive fails with a log line instead of reading past its end.
#include "render/archive.hpp"

#include <cstdio>
#include <cstring>
#include <limits>

#include "core/log.hpp"

namespace render {
namespace {

std::string& pathStore() {
    static std::string path = kArchivePath;
    return path;
}

// The header and the index records, as read from the front of the file; empty until an archive was read.
std::vector<std::uint8_t>& archiveIndex() {
    static std::vector<std::uint8_t> index;
    return index;
}

std::int32_t entryCount = 0;
// Why the index could not be loaded. Global BindFiles try before the program starts its fresh log, so the
// reason is logged at the first read that fails for it.
// (Function-local: global BindFiles of other files may be constructed before this file's globals.)
std::string& indexFaultText() {
    static std::string fault;
    return fault;
}
bool indexFaultLogged = false;

void noteIndexFault(std::string fault) {
    if (fault != indexFaultText()) indexFaultLogged = false;
    indexFaultText() = std::move(fault);
}

std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// An open archive that closes itself.
class ArchiveFile {
public:
    ArchiveFile() : file_(std::fopen(pathStore().c_str(), "rb")) {}
    ~ArchiveFile() {
        if (file_) std::fclose(file_);
    }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;
    bool isOpen() const { return file_ != nullptr; }
    // Size in bytes, or -1 when it cannot be told.
    long long fileSize() {
        if (std::fseek(file_, 0, SEEK_END) != 0) return -1;
        const long long size = std::ftell(file_);
        return size;
    }
    bool readAt(long long offset, void* out, std::size_t count) {
        if (offset > std::numeric_limits<long>::max()) return false;
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
        return std::fread(out, 1, count, file_) == count;
    }

private:
    std::FILE* file_;
};

// Reads the header and index once. A missing archive leaves the index empty (and is tried again next time);
// a damaged one is logged and also leaves it empty.
void loadIndex() {
    std::vector<std::uint8_t>& index = archiveIndex();
    if (!index.empty()) return;
    ArchiveFile file;
    if (!file.isOpen()) {
        noteIndexFault("archive " + pathStore() + " cannot be opened");
        return;
    }
    const long long fileSize = file.fileSize();
    std::uint8_t header[kArchiveHeaderSize];
    if (fileSize < static_cast<long long>(kArchiveHeaderSize) || !file.readAt(0, header, sizeof header)) {
        noteIndexFault("archive " + pathStore() + ": header cannot be read");
        return;
    }
    const std::uint32_t recordSize = readU32(header + 4);
    const std::int32_t count = static_cast<std::int32_t>(readU32(header + 12));
    if (recordSize != kIndexRecordSize) {
        noteIndexFault("archive " + pathStore() + ": index record size " + std::to_string(recordSize) + " is not 32");
        return;
    }
    const long long indexBytes = static_cast<long long>(kArchiveHeaderSize) +
                                 static_cast<long long>(count) * static_cast<long long>(kIndexRecordSize);
    if (count < 0 || indexBytes > fileSize) {
        noteIndexFault("archive " + pathStore() + ": an index of " + std::to_string(count) +
                       " entries does not fit in the file of " + std::to_string(fileSize) + " bytes");
        return;
    }
    index.resize(static_cast<std::size_t>(indexBytes));
    if (!file.readAt(0, index.data(), index.size())) {
        noteIndexFault("archive " + pathStore() + ": index cannot be read");
        index.clear();
        return;
    }
    entryCount = count;
    indexFaultText().clear();
}

}  // namespace

BindFile::BindFile() { loadIndex(); }

BindFile::~BindFile() = default;

bool BindFile::readEntry(std::int32_t number) {
    const std::vector<std::uint8_t>& index = archiveIndex();
    if (index.empty()) {
        if (!indexFaultText().empty() && !indexFaultLogged) app::appLog("%s", indexFaultText().c_str());
        indexFaultLogged = true;
        return false;
    }
    if (number < 0 || number >= entryCount) return false;
    indexRecord = index.data() + kIndexRecordSize * (static_cast<std::size_t>(number) + 1);
    const std::int32_t size = static_cast<std::int32_t>(readU32(indexRecord + 4));
    if (size <= 0) return false;
    const std::uint8_t* inlineBytes = indexRecord + 16;
    if (static_cast<std::size_t>(size) <= kInlineEntryBytes) {
        entryBytes.assign(inlineBytes, inlineBytes + size);
        return true;
    }
    ArchiveFile file;
    if (!file.isOpen()) {
        entryBytes.clear();
        return false;
    }
    const long long offset = readU32(indexRecord);
    const long long rest = static_cast<long long>(size) - static_cast<long long>(kInlineEntryBytes);
    const long long fileSize = file.fileSize();
    if (fileSize < 0 || offset + rest > fileSize) {
        app::appLog("archive entry %d (%d bytes at %lld) lies outside the file of %lld bytes", number, size, offset,
                    fileSize);
        entryBytes.clear();
        return false;
    }
    entryBytes.resize(static_cast<std::size_t>(size));
    std::memcpy(entryBytes.data(), inlineBytes, kInlineEntryBytes);
    if (!file.readAt(offset, entryBytes.data() + kInlineEntryBytes, static_cast<std::size_t>(rest))) {
        app::appLog("archive entry %d cannot be read", number);
        entryBytes.clear();
        return false;
    }
    return true;
}

std::int32_t BindFile::entrySize() const {
    if (!indexRecord) return -1;
    return static_cast<std::int32_t>(readU32(indexRecord + 4));
}

std::int32_t archiveEntryCount() { return archiveIndex().empty() ? 0 : entryCount; }

void setArchivePath(std::string path) {
    pathStore() = std::move(path);
    archiveIndex().clear();
    archiveIndex().shrink_to_fit();
    entryCount = 0;
    indexFaultText().clear();
    indexFaultLogged = false;
    loadIndex();
}

const std::string& archivePath() { return pathStore(); }

}  // namespace render
