// The coded image of a save file: a 20-byte header, a table of Huffman codes and the packed code bits of one
// buffer. These functions turn a buffer into an image and back without touching the disk or the log;
// SaveFile and decodeSaveImage add the files and the messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace persist {

inline constexpr std::uint32_t kFormatVersion = 0x00010000;
inline constexpr std::uint32_t kProgramVersion = 0x00010001;
inline constexpr std::uint32_t kHeaderSize = 20;
inline constexpr std::size_t kCodeEntrySize = 8;
// Codes are kept in a 32-bit word: a tree deeper than this cannot be stored.
inline constexpr int kMaxCodeLength = 32;

// The five little-endian words at the start of every image.
struct SaveHeader {
    std::uint32_t formatVersion = 0;
    std::uint32_t programVersion = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t codeCount = 0;
};

enum class CodecResult : std::uint8_t {
    ok,
    badVersion,  // the first word is not kFormatVersion (or the image is too short to hold it)
    damaged,     // anything else: short table, bad codes, wrong decoded count
};

// Codes data into image (header, table in ascending byte value, packed bits). Returns damaged, leaving image
// empty, when data is empty (there is no tree) or when the tree would be deeper than kMaxCodeLength. A buffer
// of one byte value gets a one-bit code so that it reads back. header receives the words written.
[[nodiscard]] CodecResult encodeSaveImage(const std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& image,
                                          SaveHeader* header = nullptr);

// Decodes an image of length bytes into out. Never reads outside the image and never sizes out beyond what
// the packed bits could possibly hold. A table that is cut short, has a count of 0 or above 256, or holds a
// code of length 0, above 32, with stray high bits or twice, is damaged. header receives the five words
// whenever the image is long enough to hold them (even when the result is not ok); problem, when given,
// receives a short English description of what was wrong (for tools), or nullptr.
[[nodiscard]] CodecResult decodeImage(const std::uint8_t* image, std::size_t length, std::vector<std::uint8_t>& out,
                                      SaveHeader* header = nullptr, const char** problem = nullptr);

}  // namespace persist
