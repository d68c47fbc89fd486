// Little-endian byte building and whole-file output that never leaves a half-written file behind.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace datakit {

class ByteWriter {
public:
    void u8(unsigned v) { bytes_.push_back(static_cast<unsigned char>(v)); }
    void u16(unsigned v) { u8(v & 0xFF), u8((v >> 8) & 0xFF); }
    void u32(std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void raw(const void* p, std::size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        bytes_.insert(bytes_.end(), c, c + n);
    }
    void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void patchU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<unsigned char>(v >> (8 * i));
    }
    std::size_t size() const { return bytes_.size(); }
    std::vector<unsigned char>& bytes() { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// Writes path through a temporary file in the same folder and a rename; stops the tool on failure.
void writeOutput(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace datakit
