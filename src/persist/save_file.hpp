// SaveFile: the whole decoded content of one coded save file, read or written sequentially at a position and
// coded to disk when it is flushed. Every binary file under save/ is one of these. A SaveFile is short-lived:
// made on the stack, opened, used and closed (or destroyed, which writes a file still open for writing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "persist/save_codec.hpp"

namespace persist {

class SaveFile {
public:
    // Results shared by the operations.
    static constexpr int kOk = 0;
    static constexpr int kCannotOpen = -1;  // missing, unreadable or unwritable file, or a wrong format version
    static constexpr int kDamaged = -2;     // decoded count wrong, or nothing to code
    static constexpr int kMisuse = -3;      // already open, or writing in the wrong state

    // State flag bits; the three states that occur are closed, writing and reading.
    static constexpr std::uint8_t kOpenBit = 0x1;
    static constexpr std::uint8_t kReadOnlyBit = 0x4;
    static constexpr std::uint8_t kClosed = 0;
    static constexpr std::uint8_t kWriting = kOpenBit;
    static constexpr std::uint8_t kReading = kOpenBit | kReadOnlyBit;

    SaveFile() = default;
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;
    // A file still open for writing is flushed (its result is lost).
    virtual ~SaveFile();

    // Loads and decodes path for reading. -3 when already open (nothing changes), -1 or -2 when the file
    // cannot be loaded (the object stays closed).
    [[nodiscard]] int openRead(const std::string& path);
    // Starts an empty buffer to be written to path. Ignored, with a log line, when already open.
    void openWrite(const std::string& path);
    // Loads path when a file exists there (an empty buffer otherwise) and leaves it open for writing. When an
    // existing file cannot be loaded the object stays closed and the damaged file is left alone.
    void openUpdate(const std::string& path);

    // Copies n bytes at the position to dst and advances; when fewer than n remain, nothing happens.
    void read(void* dst, std::size_t n);
    // Writes n bytes at the position, growing the buffer as needed (only while writing).
    void write(const void* src, std::size_t n);
    std::vector<std::uint8_t>& data() { return buffer_; }
    const std::vector<std::uint8_t>& data() const { return buffer_; }

    // Codes the buffer and replaces the file at the object's name in one step: the old file stays whole
    // until the new one is completely on disk.
    [[nodiscard]] int flush();
    // Flushes when writing, then empties the buffer and closes. Returns the flush result (0 otherwise).
    int close();

    std::uint8_t state() const { return state_; }
    std::uint32_t position() const { return position_; }
    const std::string& name() const { return name_; }
    const SaveHeader& header() const { return header_; }

private:
    // Reads and decodes path into the buffer, logging why it could not.
    int load(const std::string& path);

    std::string name_;
    SaveHeader header_;
    std::vector<std::uint8_t> buffer_;
    std::uint8_t state_ = kClosed;
    std::uint32_t position_ = 0;
};

// Decodes a container image held in memory (the demo recordings in the data archive). -1 for a wrong format
// version, -2 for a damaged image; the messages name no file.
[[nodiscard]] int decodeSaveImage(const std::uint8_t* image, std::size_t length, std::vector<std::uint8_t>& out);

// Codes size bytes at data into a new save file at path (openWrite, write, close). Returns the close result.
[[nodiscard]] int writeSaveFile(const std::string& path, const void* data, std::size_t size);

// Copies the coded file src to dst byte for byte. False, leaving dst as it was, when src cannot be read or
// dst cannot be written; dst is replaced in one step.
[[nodiscard]] bool copyFileBytes(const std::string& dst, const std::string& src);

// True when anything (a file or a folder) exists at path.
bool fileExists(const std::string& path);

// The sum of the decoded bytes of a save file, each 0..255, wrapping at 2^32; 0 when it cannot be read.
std::uint32_t sumSaveBytes(const std::string& path);

}  // namespace persist
