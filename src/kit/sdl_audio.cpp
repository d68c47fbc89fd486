// The mixer on SDL's audio device. OGG Vorbis is decoded with libvorbisfile while it plays, straight from the
// file image kept in memory; WAV is converted to the mix format once at load. A loop seeks the decoder to the
// loop frame with ov_pcm_seek, which is sample-exact, so the frame after the last one is exactly the loop frame.
#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "kit/audio.hpp"

namespace kit {
namespace {

// Keeps a table of sounds, mixes the playing ones and hands the result to the audio device. An
// entry holds either a compressed OGG image, decoded block by block while it is mixed, or ready
// stereo samples. loadSound chooses the form and returns a handle, playSound readies the entry,
// and the device callback then pulls frames through mixLocked and mixSound. The table, its
// decoders and the accumulator are shared with the device thread, so functions that touch them
// hold MixerLock, while SDL holds the same device lock around the callback.
constexpr int kChannels = 2;
constexpr int kDeviceFrames = 1024;
constexpr int kDecodeFrames = 4096;

// Reads an OGG file image held in memory. It points at the bytes themselves, not at their vector: the table
// of sounds may move its entries (and so their vectors) while a decoder reads.
struct MemoryStream {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

// Follows fread's contract for vorbisfile: the request is clipped to the bytes left and the result
// counts whole items, so 0 at the end reads as end of file.
size_t streamRead(void* out, size_t size, size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    const std::size_t left = stream->size - stream->position;
    const std::size_t wanted = size * count;
    const std::size_t n = std::min(left, wanted);
    std::memcpy(out, stream->data + stream->position, n);
    stream->position += n;
    return size ? n / size : 0;
}

int streamSeek(void* source, ogg_int64_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(source);
    long long base = 0;
    if (whence == SEEK_CUR) base = static_cast<long long>(stream->position);
    if (whence == SEEK_END) base = static_cast<long long>(stream->size);
    const long long target = base + offset;
    // A target equal to size is valid, since vorbisfile seeks to the end to learn the file's
    // length.
    if (target < 0 || target > static_cast<long long>(stream->size)) return -1;
    stream->position = static_cast<std::size_t>(target);
    return 0;
}

long streamTell(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->position); }

// The null entry is the close callback: the stream does not own its bytes, so ov_clear must leave
// them alone.
constexpr ov_callbacks kMemoryCallbacks{streamRead, streamSeek, nullptr, streamTell};

// A decoder open on a sound's file image; made when the sound starts, dropped when it stops.
struct Decoder {
    OggVorbis_File file{};
    MemoryStream stream;
    bool open = false;
    int channels = 0;
    std::vector<std::int16_t> buffer;  // decoded frames not yet mixed (interleaved, stereo)
    std::vector<std::int16_t> raw;     // the decoder's output before it is made stereo
    std::size_t bufferPos = 0;         // in frames
    Decoder() = default;
    // The open file keeps a pointer to stream, so a Decoder must stay at one address. Sound holds
    // it by unique_ptr, and moving a table entry moves just that pointer.
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() {
        if (open) ov_clear(&file);
    }
};

// One slot of the table. A non-empty ogg selects the decoding path in mixSound, otherwise pcm is
// played; a playing OGG sound must have a decoder.
struct Sound {
    bool used = false;
    int generation = 0;             // part of the handle: a handle of a deleted sound never finds its successor
    std::vector<std::uint8_t> ogg;  // file image, for sounds decoded while playing
    std::vector<std::int16_t> pcm;  // decoded stereo frames, for WAV (and OGG not at the mix rate)
    long long lengthFrames = 0;
    long long loopFrame = 0;
    int volume = 255;
    bool playing = false;
    bool loop = false;
    long long position = 0;            // next frame to mix (pcm sounds)
    std::unique_ptr<Decoder> decoder;  // ogg sounds while playing
};

std::vector<Sound> sounds;
SDL_AudioDeviceID device = 0;
bool audioStarted = false;
std::vector<float> accumulator;

// Guards the sound table against the device thread.
class MixerLock {
public:
    MixerLock() {
        // Without a device there is no callback thread to keep out. The device must not change
        // while a lock is alive, or lock and unlock would not pair.
        if (device) SDL_LockAudioDevice(device);
    }
    ~MixerLock() {
        if (device) SDL_UnlockAudioDevice(device);
    }
    MixerLock(const MixerLock&) = delete;
    MixerLock& operator=(const MixerLock&) = delete;
};

// Handles are (generation << 16) | index.
int lastGeneration = 0;

int nextGeneration() {
    // Runs from 1 to 32767 and back to 1. Staying within 15 bits keeps the shifted handle from
    // turning negative, which would read as failure.
    lastGeneration = lastGeneration % 0x7FFF + 1;
    return lastGeneration;
}

Sound* findSound(int handle) {
    if (handle < 0) return nullptr;
    const std::size_t index = static_cast<std::size_t>(handle & 0xFFFF);
    if (index >= sounds.size()) return nullptr;
    Sound& sound = sounds[index];
    // Handle 0x30002 means slot 2, generation 3, and fails once that slot holds generation 4. The
    // pointer is good only while the lock is held, because loading may move the table.
    return sound.used && sound.generation == handle >> 16 ? &sound : nullptr;
}

bool openDecoder(Sound& sound) {
    auto decoder = std::make_unique<Decoder>();
    decoder->stream = MemoryStream{sound.ogg.data(), sound.ogg.size(), 0};
    if (ov_open_callbacks(&decoder->stream, &decoder->file, nullptr, 0, kMemoryCallbacks) != 0) return false;
    decoder->open = true;
    const vorbis_info* info = ov_info(&decoder->file, -1);
    decoder->channels = info ? info->channels : 0;
    if (decoder->channels != 1 && decoder->channels != 2) return false;
    // Stored only after every check has passed; on an early return the local pointer destroys the
    // decoder, which closes the file if it was opened.
    sound.decoder = std::move(decoder);
    return true;
}

// Refills the decoder's buffer; at the end of the file a looping sound seeks to its loop frame. False when the
// sound has ended.
bool refill(Sound& sound) {
    Decoder& d = *sound.decoder;
    d.buffer.resize(static_cast<std::size_t>(kDecodeFrames) * kChannels);
    std::vector<std::int16_t>& raw = d.raw;
    raw.resize(static_cast<std::size_t>(kDecodeFrames) * static_cast<std::size_t>(d.channels));
    // The second pass reads again after a loop seek or a gap in the data. The limit of two ends a
    // sound that yields nothing after its seek, rather than spinning in the device callback.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int section = 0;
        const long got = ov_read(&d.file, reinterpret_cast<char*>(raw.data()),
                                 static_cast<int>(raw.size() * sizeof(std::int16_t)), 0, 2, 1, &section);
        if (got > 0) {
            // ov_read counts bytes, so 4096 bytes are 1024 stereo frames or 2048 mono ones. It may
            // return far less than was asked for.
            const std::size_t frames = static_cast<std::size_t>(got) / (sizeof(std::int16_t) * d.channels);
            for (std::size_t f = 0; f < frames; ++f) {
                const std::int16_t left = raw[f * d.channels];
                const std::int16_t right = d.channels > 1 ? raw[f * d.channels + 1] : left;
                d.buffer[f * 2] = left;
                d.buffer[f * 2 + 1] = right;
            }
            // Shrunk to what was decoded, because mixSound takes the frames left from the buffer's
            // size.
            d.buffer.resize(frames * kChannels);
            d.bufferPos = 0;
            return true;
        }
        if (got < 0 && got != OV_HOLE) return false;
        if (got == OV_HOLE) continue;
        if (!sound.loop || ov_pcm_seek(&d.file, sound.loopFrame) != 0) return false;
    }
    return false;
}

// Adds up to frames frames of one sound into the accumulator at gain.
void mixSound(Sound& sound, float* out, int frames) {
    const float gain = volumeGain(sound.volume);
    int done = 0;
    // One request may span several decoded blocks or a loop point: with 1024 frames wanted and 300
    // left before the end, a looping sound gives 300 and then 724 from its loop frame.
    while (done < frames && sound.playing) {
        if (!sound.ogg.empty()) {
            Decoder& d = *sound.decoder;
            // A new decoder has an empty buffer at position 0, so its first use also lands here
            // and fills it.
            if (d.bufferPos * kChannels >= d.buffer.size() && !refill(sound)) {
                sound.playing = false;
                break;
            }
            const std::size_t available = d.buffer.size() / kChannels - d.bufferPos;
            const int n = static_cast<int>(std::min<std::size_t>(available, static_cast<std::size_t>(frames - done)));
            const std::int16_t* src = d.buffer.data() + d.bufferPos * kChannels;
            for (int i = 0; i < n * kChannels; ++i) out[done * kChannels + i] += src[i] * gain;
            d.bufferPos += static_cast<std::size_t>(n);
            done += n;
        } else {
            if (sound.position >= sound.lengthFrames) {
                // An empty looping sound must stop here, since it would add no frames and the loop
                // would never finish. For others loopFrame lies below the length, so each round
                // advances.
                if (!sound.loop || sound.lengthFrames == 0) {
                    sound.playing = false;
                    break;
                }
                sound.position = sound.loopFrame;
            }
            const long long n = std::min<long long>(sound.lengthFrames - sound.position, frames - done);
            const std::int16_t* src = sound.pcm.data() + sound.position * kChannels;
            for (long long i = 0; i < n * kChannels; ++i) out[done * kChannels + i] += src[i] * gain;
            sound.position += n;
            done += static_cast<int>(n);
        }
    }
    if (!sound.playing) sound.decoder.reset();
}

void mixLocked(std::int16_t* out, int frames) {
    // Summing in float lets loud sounds exceed 16 bits until the one clamp at the end: 30000 plus
    // 10000 becomes 32767.
    accumulator.assign(static_cast<std::size_t>(frames) * kChannels, 0.0f);
    for (Sound& sound : sounds)
        if (sound.used && sound.playing) mixSound(sound, accumulator.data(), frames);
    for (std::size_t i = 0; i < accumulator.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(accumulator[i]), -32768L, 32767L));
}

// SDL gives the length in bytes; at four bytes a stereo frame, 4096 bytes ask for 1024 frames.
void SDLCALL deviceCallback(void*, Uint8* stream, int length) {
    mixLocked(reinterpret_cast<std::int16_t*>(stream), length / static_cast<int>(sizeof(std::int16_t) * kChannels));
}

bool tryOpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kDeviceFrames;
    want.callback = deviceCallback;
    SDL_AudioSpec have{};
    // The last 0 allows no change of format, so SDL converts for the hardware and the callback can
    // count on 16-bit stereo at kMixRate.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // Undoing the start lets a later attempt select another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Decodes a whole OGG image into stereo frames at the mix rate (for files that are not at the mix rate).
bool decodeWhole(const std::vector<std::uint8_t>& bytes, std::vector<std::int16_t>& pcm, int& rate, int& channels);

bool convertToMix(const Uint8* data, Uint32 length, const SDL_AudioSpec& spec, std::vector<std::int16_t>& pcm) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, kChannels, kMixRate) < 0)
        return false;
    cvt.len = static_cast<int>(length);
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    if (length > 0) std::memcpy(work.data(), data, length);  // an empty decode has no data pointer at all
    cvt.buf = work.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
    const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
    pcm.resize(static_cast<std::size_t>(bytes) / sizeof(std::int16_t) / kChannels * kChannels);
    if (!pcm.empty()) std::memcpy(pcm.data(), work.data(), pcm.size() * sizeof(std::int16_t));
    return true;
}

bool decodeWhole(const std::vector<std::uint8_t>& bytes, std::vector<std::int16_t>& pcm, int& rate, int& channels) {
    MemoryStream stream{bytes.data(), bytes.size(), 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&stream, &file, nullptr, 0, kMemoryCallbacks) != 0) return false;
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1) {
        ov_clear(&file);
        return false;
    }
    rate = info->rate;
    channels = info->channels;
    std::vector<std::int16_t> raw;
    char chunk[16384];
    int section = 0;
    long got;
    // A gap is skipped, while another error ends the loop and keeps what was decoded so far.
    while ((got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section)) != 0) {
        if (got < 0) {
            if (got == OV_HOLE) continue;
            break;
        }
        const std::size_t start = raw.size();
        raw.resize(start + static_cast<std::size_t>(got) / 2);
        std::memcpy(raw.data() + start, chunk, static_cast<std::size_t>(got));
    }
    ov_clear(&file);
    SDL_AudioSpec spec{};
    spec.freq = rate;
    spec.format = AUDIO_S16SYS;
    spec.channels = static_cast<Uint8>(std::clamp(channels, 1, 8));
    return convertToMix(reinterpret_cast<const Uint8*>(raw.data()), static_cast<Uint32>(raw.size() * 2), spec, pcm);
}

}  // namespace

bool openAudio() {
    // A failed start is remembered too: later calls return false without another attempt until
    // closeAudio clears the flag.
    if (audioStarted) return device != 0;
    audioStarted = true;
    if (!tryOpenDevice()) {
        SDL_Log("no sound device (%s): using the dummy audio driver", SDL_GetError());
        // Override priority makes the hint win even over a driver named in the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool opened = tryOpenDevice();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // the next start tries the real device again
        if (!opened) {
            SDL_Log("the dummy audio driver failed too: %s", SDL_GetError());
            return false;
        }
    }
    // SDL opens devices paused; the callback starts running from here.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void closeAudio() {
    if (device) {
        // Closing comes first, as it ends the callback before the audio system goes. Loaded sounds
        // stay in the table.
        SDL_CloseAudioDevice(device);
        device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    audioStarted = false;
}

const char* audioDriverName() {
    const char* name = device ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "none";
}

// False for a WAV image one of whose chunks claims more bytes than the image holds. SDL sizes its buffer from
// the data chunk's claim before reading, so a few damaged bytes could ask for gigabytes; such an image is
// refused here instead. Anything that is not a RIFF WAVE image is left to SDL to refuse.
bool wavChunksFit(const std::uint8_t* p, std::size_t size) {
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return true;
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::uint32_t length = static_cast<std::uint32_t>(p[at + 4]) | static_cast<std::uint32_t>(p[at + 5]) << 8 |
                                     static_cast<std::uint32_t>(p[at + 6]) << 16 |
                                     static_cast<std::uint32_t>(p[at + 7]) << 24;
        if (length > size - at - 8) {
            SDL_Log("a WAV chunk claims %u bytes where %zu are left: the sound is refused", length, size - at - 8);
            return false;
        }
        at += 8 + static_cast<std::size_t>(length) + (length & 1);  // chunks are padded to an even size
    }
    return true;
}

int loadSound(const void* bytes, std::size_t size) {
    if (!bytes || size < 12 || size > 0x7FFFFFFF) return -1;
    Sound sound;
    sound.used = true;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    if (std::memcmp(p, "OggS", 4) == 0) {
        sound.ogg.assign(p, p + size);
        MemoryStream stream{sound.ogg.data(), sound.ogg.size(), 0};
        OggVorbis_File file;
        if (ov_open_callbacks(&stream, &file, nullptr, 0, kMemoryCallbacks) != 0) return -1;
        const vorbis_info* info = ov_info(&file, -1);
        const bool streamable = info && info->rate == kMixRate && (info->channels == 1 || info->channels == 2);
        sound.lengthFrames = ov_pcm_total(&file, -1);
        ov_clear(&file);
        if (!streamable || sound.lengthFrames <= 0) {
            int rate = 0, channels = 0;
            if (!decodeWhole(sound.ogg, sound.pcm, rate, channels)) return -1;
            sound.ogg.clear();
            sound.ogg.shrink_to_fit();
            sound.lengthFrames = static_cast<long long>(sound.pcm.size() / kChannels);
        }
    } else {
        if (!wavChunksFit(p, size)) return -1;
        SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
        SDL_AudioSpec spec{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (!stream || !SDL_LoadWAV_RW(stream, 1, &spec, &data, &length)) return -1;
        const bool ok = convertToMix(data, length, spec, sound.pcm);
        SDL_FreeWAV(data);
        if (!ok) return -1;
        sound.lengthFrames = static_cast<long long>(sound.pcm.size() / kChannels);
    }
    MixerLock lock;
    sound.generation = nextGeneration();
    std::size_t index = 0;
    while (index < sounds.size() && sounds[index].used) ++index;
    if (index > 0xFFFF) return -1;
    if (index == sounds.size())
        sounds.push_back(std::move(sound));
    else
        sounds[index] = std::move(sound);
    return sounds[index].generation << 16 | static_cast<int>(index);
}

void deleteSound(int handle) {
    MixerLock lock;
    // A blank entry frees the samples and the decoder and marks the slot as free.
    if (Sound* sound = findSound(handle)) *sound = Sound{};
}

void deleteAllSounds() {
    MixerLock lock;
    // lastGeneration carries on, so old handles do not match the sounds loaded next into the same
    // slots.
    sounds.clear();
}

void setLoopPosition(int handle, int milliseconds) {
    MixerLock lock;
    Sound* sound = findSound(handle);
    if (!sound) return;
    // 1500 ms gives frame 66150. Widening before the multiplication matters, as an int would
    // overflow from about 48.7 seconds on.
    const long long frame = milliseconds <= 0 ? 0 : static_cast<long long>(milliseconds) * kMixRate / 1000;
    sound->loopFrame = frame < sound->lengthFrames ? frame : 0;
}

bool playSound(int handle, bool loop) {
    MixerLock lock;
    Sound* sound = findSound(handle);
    if (!sound) return false;
    sound->loop = loop;
    sound->position = 0;
    // Dropping the old decoder makes a restart begin at the top. The new one is opened before
    // playing is set, because mixSound uses it without a check.
    sound->decoder.reset();
    if (!sound->ogg.empty() && !openDecoder(*sound)) {
        sound->playing = false;
        return false;
    }
    sound->playing = true;
    return true;
}

void stopSound(int handle) {
    MixerLock lock;
    if (Sound* sound = findSound(handle)) {
        sound->playing = false;
        sound->decoder.reset();
    }
}

bool isSoundPlaying(int handle) {
    MixerLock lock;
    const Sound* sound = findSound(handle);
    return sound && sound->playing;
}

void setSoundVolume(int handle, int volume) {
    MixerLock lock;
    if (Sound* sound = findSound(handle)) sound->volume = std::clamp(volume, 0, 255);
}

int soundVolume(int handle) {
    MixerLock lock;
    const Sound* sound = findSound(handle);
    return sound ? sound->volume : 0;
}

float volumeGain(int volume) {
    const float v = static_cast<float>(std::clamp(volume, 0, 255)) / 255.0f;
    return v * v;
}

void mixAudio(std::int16_t* out, int frames) {
    // Shares the accumulator and play positions with the callback; frames mixed here are consumed
    // and will not reach the device.
    MixerLock lock;
    mixLocked(out, frames);
}

std::size_t soundMemoryBytes() {
    MixerLock lock;
    std::size_t total = 0;
    for (const Sound& sound : sounds) {
        // Counts capacity rather than size, since that is the memory really held.
        total += sound.ogg.capacity() + sound.pcm.capacity() * sizeof(std::int16_t);
        if (sound.decoder)
            total += sizeof(Decoder) +
                     (sound.decoder->buffer.capacity() + sound.decoder->raw.capacity()) * sizeof(std::int16_t);
    }
    return total;
}

long long soundLengthFrames(int handle) {
    MixerLock lock;
    const Sound* sound = findSound(handle);
    return sound ? sound->lengthFrames : -1;
}

}  // namespace kit
