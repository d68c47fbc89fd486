// The save-file container image (a Huffman-coded buffer) that demo recordings are stored in.
#pragma once

#include <vector>

namespace stagec {

// Codes a buffer exactly as the game's save files are written; an empty buffer or one with a single distinct
// byte value cannot be coded (the game could not read it back) and stops the tool.
std::vector<unsigned char> encodeContainer(const std::vector<unsigned char>& data);
// Decodes an image; false when it is not a readable container.
[[nodiscard]] bool decodeContainer(const std::vector<unsigned char>& image, std::vector<unsigned char>& out);

}  // namespace stagec
