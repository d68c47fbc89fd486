// libFuzzer target: the container decoder on arbitrary bytes. It must never read outside the image, allocate
// beyond what the bits could hold, or hang; whatever decodes must code back to an image that decodes alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "persist/save_codec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out;
    persist::SaveHeader header;
    if (persist::decodeImage(data, size, out, &header) != persist::CodecResult::ok) return 0;
    if (out.size() != header.dataSize) std::abort();
    if (out.empty()) return 0;
    std::vector<std::uint8_t> image;
    if (persist::encodeSaveImage(out, image) != persist::CodecResult::ok) std::abort();
    std::vector<std::uint8_t> back;
    if (persist::decodeImage(image.data(), image.size(), back) != persist::CodecResult::ok || back != out) std::abort();
    return 0;
}
