// Sound: our own mixer. Sounds are made from OGG Vorbis or WAV bytes; each plays once or loops from a loop
// position, with a volume of 0..255. OGG sounds stay compressed in memory and are decoded while they play, so
// a long track costs its file size plus one decoder. The mixer output is 44100 Hz, 16-bit stereo.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

inline constexpr int kMixRate = 44100;

// Opens the sound device. When the default driver fails (no sound card) it falls back to SDL's dummy driver,
// which consumes the mix in real time without a device. False only when even that fails; sounds can then still
// be made, played and mixed by hand.
[[nodiscard]] bool openAudio();
void closeAudio();
// Name of the audio driver in use, or "none".
const char* audioDriverName();

// Makes a sound from a file image (OGG Vorbis or WAV); the bytes are copied. Returns a handle >= 0 or -1.
[[nodiscard]] int loadSound(const void* bytes, std::size_t size);
void deleteSound(int handle);
void deleteAllSounds();
// Where a looping sound continues after its end, in ms from the start; -1 or 0 loops from the start. A position
// at or beyond the end loops from the start.
void setLoopPosition(int handle, int milliseconds);
// Starts the sound from the top (restarting it if it plays), once or looping. False for an unknown handle.
bool playSound(int handle, bool loop);
void stopSound(int handle);
bool isSoundPlaying(int handle);
// Volume 0..255 (values outside are clamped); applies at once, also to a playing sound.
void setSoundVolume(int handle, int volume);
int soundVolume(int handle);

// The gain a volume gives: a square law, close to how loud the setting sounds (255 -> 1, 128 -> ~0.25).
float volumeGain(int volume);

// Mixes the next frames of every playing sound into out (2 x frames interleaved samples), exactly as the device
// callback does. Tests use it without a device.
void mixAudio(std::int16_t* out, int frames);

// Bytes the loaded sounds hold (compressed files, decoded PCM, decode buffers), for memory checks.
std::size_t soundMemoryBytes();
// Length of a sound in frames at the mix rate (-1 for an unknown handle).
long long soundLengthFrames(int handle);

}  // namespace kit
