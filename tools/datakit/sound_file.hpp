// Sound files of the data tools: 16-bit WAV, Ogg Vorbis with a fixed stream serial, and decoding for checks.
#pragma once

#include <cstdint>
#include <vector>

namespace datakit {

struct Pcm {
    int rate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

std::vector<unsigned char> encodeWav(const Pcm& pcm);
// Vorbis VBR at quality q (-0.1..1); the same input, quality and serial give the same bytes.
std::vector<unsigned char> encodeOgg(const Pcm& pcm, float quality, int serial);
// Decodes WAV (16-bit PCM) or Ogg Vorbis bytes; false when they are neither or are damaged.
[[nodiscard]] bool decodeSound(const std::vector<unsigned char>& bytes, Pcm& out);

}  // namespace datakit
