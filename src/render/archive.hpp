// The data archive data/data.bin: numbered entries behind one index that is read once and kept for the run.
//
// Layout (little-endian): a 32-byte header whose word at 4 is the index record size (32) and whose word at 12 is
// the entry count N; then N index records of 32 bytes: data offset, size, 8 unread bytes, and the entry's first
// 16 bytes inline. An entry of 16 bytes or less lives wholly in its record; a longer one continues with size - 16
// bytes at its data offset. The file is opened, read and closed for every entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render {

inline constexpr const char* kArchivePath = "data/data.bin";
inline constexpr std::size_t kArchiveHeaderSize = 32;
inline constexpr std::size_t kIndexRecordSize = 32;
inline constexpr std::size_t kInlineEntryBytes = 16;

// Holds the last entry it read. Instances are cheap; several long-lived ones hold the data in use (character
// cells, acts, tile animation, stage layers) and stay valid until their next readEntry.
class BindFile {
public:
    BindFile();
    virtual ~BindFile();
    BindFile(const BindFile&) = delete;
    BindFile& operator=(const BindFile&) = delete;

    // Loads entry number into entryBytes. False, keeping the previous bytes, when there is no index, the number
    // is not below the entry count, or the entry's size is 0 or less (the record is then already looked up).
    // False with an empty buffer when the archive cannot be opened or the entry lies outside the file.
    [[nodiscard]] bool readEntry(std::int32_t number);

    // Size of the last entry looked up, or -1 before any lookup.
    std::int32_t entrySize() const;

    const std::uint8_t* data() const { return entryBytes.data(); }
    std::size_t size() const { return entryBytes.size(); }

    std::vector<std::uint8_t> entryBytes;
    const std::uint8_t* indexRecord = nullptr;  // the record of the last entry looked up
};

// Number of entries in the loaded index (0 when none is loaded).
std::int32_t archiveEntryCount();

// Points the archive at another file and reads its index in place of the loaded one.
// The game keeps the default path; tests and tools use this.
void setArchivePath(std::string path);
const std::string& archivePath();

}  // namespace render
