// Fuzz target: sound files (OGG Vorbis or WAV images) made into sounds and mixed, once and looping from a loop
// position, as the game does with archive entries. Nothing may read outside the image or the decoded data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/audio.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int handle = kit::loadSound(data, size);
    if (handle < 0) return 0;
    std::vector<std::int16_t> mix(2 * 4096);
    (void)kit::playSound(handle, false);
    kit::mixAudio(mix.data(), 4096);
    kit::setLoopPosition(handle, static_cast<int>(size % 3000));
    (void)kit::playSound(handle, true);
    for (int block = 0; block < 8; ++block) kit::mixAudio(mix.data(), 4096);
    kit::deleteSound(handle);
    return 0;
}
