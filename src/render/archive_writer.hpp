// Builds archive files in the layout BindFile reads: a header with a signature and version in its unread words,
// the index, then the data areas of the entries longer than 16 bytes. Used by the data packer and by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

class ArchiveWriter {
public:
    // Appends an entry; its number is its position. An empty entry is stored with size 0 (it cannot be read).
    std::int32_t addEntry(std::vector<std::uint8_t> bytes);
    std::int32_t addEntry(const void* bytes, std::size_t size);

    // The whole archive image.
    std::vector<std::uint8_t> build() const;
    // Writes the image to path (atomically). False when it cannot be written.
    [[nodiscard]] bool writeTo(const std::string& path) const;

    std::size_t entryCount() const { return entries_.size(); }

private:
    std::vector<std::vector<std::uint8_t>> entries_;
};

}  // namespace render
