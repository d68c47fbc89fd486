// Small hand-built media for the render suites: PNG and WAV images in memory, character cells, act scripts and
// archives holding them.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// Most significant byte first, as PNG wants for chunk lengths, CRCs and the zlib checksum: 0x0102
// goes out as 00 00 01 02.
inline void put32be(Bytes& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void put32le(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void put16le(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void putFloat(Bytes& out, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    put32le(out, v);
}

inline std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // The mask 0 - (c & 1) is all ones when the low bit is set and zero when it is clear, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// A PNG of 0xAARRGGBB pixels: RGBA when withAlpha, else RGB (which the kit colour-keys on pure green).
inline Bytes encodePng(int width, int height, const std::vector<std::uint32_t>& argb, bool withAlpha) {
    const int channels = withAlpha ? 4 : 3;
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        // Filter type 0 opens each row: the pixels follow unchanged. Without this byte a decoder
        // would read the first red value as the filter.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = argb[static_cast<std::size_t>(y * width + x)];
            raw.push_back(static_cast<std::uint8_t>(p >> 16));
            raw.push_back(static_cast<std::uint8_t>(p >> 8));
            raw.push_back(static_cast<std::uint8_t>(p));
            if (withAlpha) raw.push_back(static_cast<std::uint8_t>(p >> 24));
        }
    }
    Bytes z{0x78, 0x01};
    std::size_t at = 0;
    // The rows go into stored, uncompressed deflate blocks of at most 65535 bytes, since the
    // length field has 16 bits. A 512 x 512 RGBA image gives 1049088 bytes: 16 full blocks and one
    // of 528. Testing at the end means that even empty data gets the final block the stream needs.
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        put16le(z, static_cast<std::uint16_t>(n));
        // A stored block repeats its length in one's complement, and decoders reject the block if
        // the two disagree.
        put16le(z, static_cast<std::uint16_t>(~n));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed rows, filter bytes included. Both sums stay below 65521, so
    // each fits its 16-bit half.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32be(z, b << 16 | a);
    Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The length counts the data alone, while the CRC also covers the four type letters, hence
    // start is taken after the length is written.
    auto chunk = [&png](const char* type, const Bytes& data) {
        put32be(png, static_cast<std::uint32_t>(data.size()));
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        put32be(png, crc32(png.data() + start, png.size() - start));
    };
    Bytes header;
    put32be(header, static_cast<std::uint32_t>(width));
    put32be(header, static_cast<std::uint32_t>(height));
    // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(withAlpha ? 6 : 2), 0, 0, 0});
    (void)channels;
    chunk("IHDR", header);
    chunk("IDAT", z);
    chunk("IEND", {});
    return png;
}

// A 16-bit PCM WAV of interleaved samples.
inline Bytes encodeWav(const std::vector<std::int16_t>& samples, int rate, int channels) {
    Bytes wav{'R', 'I', 'F', 'F'};
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own eight leading bytes: 4 for WAVE, 24 for the format chunk
    // and 8 for the data header make 36.
    put32le(wav, 36 + dataBytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32le(wav, 16);
    put16le(wav, 1);
    put16le(wav, static_cast<std::uint16_t>(channels));
    put32le(wav, static_cast<std::uint32_t>(rate));
    put32le(wav, static_cast<std::uint32_t>(rate * channels * 2));
    put16le(wav, static_cast<std::uint16_t>(channels * 2));
    put16le(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put32le(wav, dataBytes);
    for (std::int16_t s : samples) put16le(wav, static_cast<std::uint16_t>(s));
    return wav;
}

// Mono samples of a sine with a whole number of samples per period.
inline std::vector<std::int16_t> sine(int frames, int period, double amplitude) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        out[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * (i % period) / period)));
    return out;
}

// Eight floats and a byte, written one by one by chrData in this order, so padding in the struct
// never reaches the data.
struct Cell {
    float w, h, ax, ay, u0, v0, u1, v1;
    std::uint8_t texture;
};

// Character data: 16-byte header, then 48-byte cells from cell 0 (which is left empty).
inline Bytes chrData(std::initializer_list<std::pair<int, Cell>> cells, int count) {
    Bytes out(16 + 48 * static_cast<std::size_t>(count), 0);
    for (const auto& [n, c] : cells) {
        Bytes cell;
        for (float f : {c.w, c.h, c.ax, c.ay, c.u0, c.v0, c.u1, c.v1}) putFloat(cell, f);
        cell.push_back(c.texture);
        // Cell 1 starts at 16 + 48 = 64. Only 33 bytes are copied and the other 15 of the cell
        // stay zero; n must be below count or the copy runs past the buffer.
        std::memcpy(out.data() + 16 + 48 * static_cast<std::size_t>(n), cell.data(), cell.size());
    }
    return out;
}

// Assembles act scripts: instructions are (opcode, operand bytes); the length byte is filled in.
class ActAssembler {
public:
    ActAssembler& op(int opcode, Bytes operands = {}) {
        script_.push_back(static_cast<std::uint8_t>(opcode));
        // The length counts the opcode and itself: op(20, u16(2)) gives 20, 4, 2, 0. One byte
        // holds it, so operands may take at most 253 bytes.
        script_.push_back(static_cast<std::uint8_t>(2 + operands.size()));
        script_.insert(script_.end(), operands.begin(), operands.end());
        return *this;
    }
    ActAssembler& raw(Bytes bytes) {
        script_.insert(script_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    std::size_t here() const { return script_.size(); }
    // Swapping hands over the script and leaves the assembler empty, ready for another.
    Bytes take() {
        Bytes s;
        s.swap(script_);
        return s;
    }

private:
    Bytes script_;
};

inline Bytes u16(int v) {
    Bytes b;
    put16le(b, static_cast<std::uint16_t>(v));
    return b;
}
inline Bytes u32(std::uint32_t v) {
    Bytes b;
    put32le(b, v);
    return b;
}
inline Bytes floats(std::initializer_list<float> values) {
    Bytes b;
    for (float f : values) putFloat(b, f);
    return b;
}

// Act data: 32-byte header, the offset table (act 0 unused), then the scripts.
inline Bytes actData(const std::vector<Bytes>& scripts) {
    const std::size_t tableEnd = 32 + 4 * (scripts.size() + 1);
    Bytes out(tableEnd, 0);
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        // Offsets count from the start of the whole block. With two scripts the table ends at 32 +
        // 12 = 44, so the first script's entry, at offset 36, holds 44. The size must be read
        // before the script is appended.
        const std::uint32_t start = static_cast<std::uint32_t>(out.size());
        std::memcpy(out.data() + 32 + 4 * (i + 1), &start, 4);
        out.insert(out.end(), scripts[i].begin(), scripts[i].end());
    }
    return out;
}

}  // namespace fixtures
