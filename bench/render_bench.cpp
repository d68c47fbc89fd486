// Cost of a busy frame: 1000 sprites queued, sorted by depth and drawn on the software renderer (and the sort
// alone, without a screen). Also the memory a stage's music set of four long tracks costs while all four play.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kit/audio.hpp"
#include "kit/draw.hpp"
#include "kit/window.hpp"
#include "render/draw_list.hpp"

namespace {

std::vector<std::uint8_t> spritePng(std::uint8_t alpha = 0xFF) {
    // A 64 x 64 white PNG (opaque unless told), written by SDL_image-free means: stored deflate blocks.
    const int size = 64;
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);
        for (int x = 0; x < size * 4; ++x) raw.push_back(x % 4 == 3 ? alpha : 0xFF);
    }
    auto be32 = [](std::vector<std::uint8_t>& o, std::uint32_t v) {
        for (int i = 3; i >= 0; --i) o.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto crc = [](const std::uint8_t* p, std::size_t n) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < n; ++i) {
            c ^= p[i];
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    std::vector<std::uint8_t> z{0x78,
                                0x01,
                                1,
                                static_cast<std::uint8_t>(raw.size()),
                                static_cast<std::uint8_t>(raw.size() >> 8),
                                static_cast<std::uint8_t>(~raw.size()),
                                static_cast<std::uint8_t>(~raw.size() >> 8)};
    z.insert(z.end(), raw.begin(), raw.end());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    be32(z, b << 16 | a);
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        be32(png, static_cast<std::uint32_t>(data.size()));
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        be32(png, crc(png.data() + start, png.size() - start));
    };
    std::vector<std::uint8_t> header;
    be32(header, size);
    be32(header, size);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", z);
    chunk("IEND", {});
    return png;
}

// Queues count 32 x 32 sprites at scattered places and depths; a third are faded, a fifth additive, and with
// turned set every one is rotated (the software renderer then rasterises triangles instead of copying rectangles).
void queueFrame(int count, bool turned = true) {
    // The seed restarts in every call, so all frames queue the same sprites.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped.
        return seed >> 8;
    };
    for (int i = 0; i < count; ++i) {
        render::drawCommand c;
        c.kind = render::formSprite | render::kDrawTextured | (turned ? render::kDrawRotate : 0u);
        c.x = static_cast<float>(next() % 640);
        c.y = static_cast<float>(next() % 480);
        // Only 64 depths exist, from 0 to 63/64, so among 1000 sprites many share one and the sort
        // meets plenty of ties.
        c.z = static_cast<float>(next() % 64) / 64.0f;
        c.w = c.h = 32;
        c.anchorX = c.anchorY = 16;
        // Drawn even when turned is false, which keeps the random sequence, and so the places and
        // depths, equal in both variants.
        c.angle = static_cast<float>(next() % 628) / 100.0f;
        c.uRight = c.vBottom = 0.5f;
        c.opacity = static_cast<std::uint8_t>(i % 3 == 0 ? 160 : 255);
        c.blend = i % 5 == 0 ? 1 : 0;
        render::queueDraw(c);
    }
}

// Argument: 1 = every sprite turned, 0 = none turned.
void BM_SortAndDraw1000SpritesSoftware(benchmark::State& state) {
    // The last argument 0 keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    kit::ScreenMode mode;
    mode.renderer = "software";
    if (!kit::openWindow("bench", mode)) {
        state.SkipWithError("no window");
        return;
    }
    const std::vector<std::uint8_t> png = spritePng();
    const int handle = kit::createTexture(png.data(), png.size());
    render::setTextureTable(&handle, 1);
    for (auto _ : state) {
        kit::clearScreen();
        queueFrame(1000, state.range(0) != 0);
        render::renderDrawList();
    }
    // The table is emptied before the window closes, so it keeps no handle to a texture of that
    // window.
    render::setTextureTable(nullptr, 0);
    kit::closeWindow();
}
BENCHMARK(BM_SortAndDraw1000SpritesSoftware)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One layer of the picture: 20 x 15 tiles of 32 x 32 covering the screen, drawn opaque. Argument: 1 = the tiles
// are opaque (drawn without blending), 0 = their texels are a shade short of opaque (every one blended); the
// difference is what an opaque layer saves. 2 = a full-screen translucent box (the cost of a fade); 3 = nothing
// drawn, the cost of reading the picture back that every case pays.
void BM_ScreenLayerSoftware(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    kit::ScreenMode mode;
    mode.renderer = "software";
    if (!kit::openWindow("bench", mode)) {
        state.SkipWithError("no window");
        return;
    }
    const std::vector<std::uint8_t> png = spritePng(state.range(0) == 1 ? 0xFF : 0xFE);
    const int handle = kit::createTexture(png.data(), png.size());
    std::vector<kit::Vertex> quads;
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 20; ++column) {
            const float x = static_cast<float>(column * 32), y = static_cast<float>(row * 32);
            quads.push_back({x, y, 255, 255, 255, 255, 0, 0});
            quads.push_back({x + 32, y, 255, 255, 255, 255, 0.5f, 0});
            quads.push_back({x + 32, y + 32, 255, 255, 255, 255, 0.5f, 0.5f});
            quads.push_back({x, y + 32, 255, 255, 255, 255, 0, 0.5f});
        }
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    for (auto _ : state) {
        if (state.range(0) == 2)
            kit::fillBox(0, 0, 640, 480, 0, 0, 0, kit::Blend::alpha, 128);
        else if (state.range(0) != 3)
            kit::drawQuads(handle, quads.data(), 300, kit::Blend::none);
        // Reading one pixel back makes the renderer draw what it queued.
        (void)kit::readPixels(pixels, w, h);
    }
    kit::closeWindow();
}
BENCHMARK(BM_ScreenLayerSoftware)->Arg(1)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_QueueAndSort1000Sprites(benchmark::State& state) {
    // No renderer: every command is sorted and walked, nothing reaches a screen.
    for (auto _ : state) {
        queueFrame(1000);
        render::renderDrawList();
    }
}
BENCHMARK(BM_QueueAndSort1000Sprites)->Unit(benchmark::kMicrosecond);

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // The second field of statm counts resident pages; the factor assumes pages of 4 KB. If the
    // file cannot be read the result is 0.
    return resident * 4;
}

// Four tracks of three minutes each (a stage music set), all loaded and playing at once.
void BM_MusicSetOfFourLongTracks(benchmark::State& state) {
    const int seconds = 180;
    const std::string wav = "/tmp/velnor_bench_tone.wav", ogg = "/tmp/velnor_bench_tone.ogg";
    {
        // The enclosing block closes the stream, so the whole WAV is on disk before oggenc reads
        // it.
        std::ofstream out(wav, std::ios::binary);
        // Two channels of two bytes make 4 bytes per frame: 7 938 000 frames, 31 752 000 bytes.
        const std::uint32_t frames = 44100u * seconds, bytes = frames * 4;
        auto le = [&out](std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i) out.put(static_cast<char>(v >> (8 * i)));
        };
        out << "RIFF";
        // The RIFF size leaves out its own first 8 bytes: 44 header bytes - 8 = 36.
        le(36 + bytes, 4);
        out << "WAVEfmt ";
        le(16, 4);
        le(1, 2);
        le(2, 2);
        le(44100, 4);
        le(44100 * 4, 4);
        le(4, 2);
        le(16, 2);
        out << "data";
        le(bytes, 4);
        std::uint32_t seed = 1;
        for (std::uint32_t i = 0; i < frames; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // A sawtooth from -2000 to 1999 plus noise from 0 to 255 stays within 16 bits, also
            // when negated for the right channel.
            const auto s =
                static_cast<std::int16_t>(static_cast<int>((i * 37) % 4000) - 2000 + static_cast<int>(seed >> 24));
            le(static_cast<std::uint16_t>(s), 2);
            le(static_cast<std::uint16_t>(-s), 2);
        }
    }
    if (std::system(("oggenc -Q -q 4 -s 1 -o " + ogg + " " + wav).c_str()) != 0) {
        state.SkipWithError("oggenc is not installed");
        return;
    }
    std::ifstream in(ogg, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        // Read after the encoded file is in memory, so that buffer does not count as growth.
        const long before = residentKb();
        int handles[4];
        for (int& h : handles) {
            h = kit::loadSound(bytes.data(), bytes.size());
            kit::setLoopPosition(h, 1500);
            kit::playSound(h, true);
        }
        // One second of stereo is mixed before measuring, so memory first needed while playing is
        // counted too.
        std::vector<std::int16_t> mix(2 * 44100);
        kit::mixAudio(mix.data(), 44100);
        state.counters["resident_MB"] = static_cast<double>(residentKb() - before) / 1024.0;
        state.counters["held_MB"] = static_cast<double>(kit::soundMemoryBytes()) / (1024.0 * 1024.0);
        // For comparison, four tracks as plain 16-bit stereo: 127 008 000 bytes, about 121 MB.
        state.counters["decoded_would_be_MB"] = 4.0 * 44100 * seconds * 4 / (1024.0 * 1024.0);
        kit::deleteAllSounds();
    }
    std::remove(wav.c_str());
    std::remove(ogg.c_str());
}
// One iteration only: memory freed by an earlier pass may stay with the process and would hide the
// growth of the next.
BENCHMARK(BM_MusicSetOfFourLongTracks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
