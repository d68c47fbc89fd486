// Stage layer data as bytes: the format the stage compiler writes into the archive, the game draws and the
// layer editor saves to and loads from its own files. Header-only, so that the host tools share it.
//
// Layout (little-endian):
//   0   16-bit signed    layer count n
//   2   16-bit           basis layer (the terrain)
//   4   n x 32-bit       offset of each layer record from the start of the data, in list order
// Layer record:
//   0   8-bit  type (0 a fixed 32 x 32 plane, 1 a free map)     1  8-bit  opacity     2  8-bit  depth     3  0
//   4   16-bit width in tiles     6  16-bit height in tiles
//   8   32-bit horizontal parallax, 16.16     12  32-bit vertical parallax, 16.16
//   16  32-bit horizontal return distance in tiles     20  32-bit vertical return distance in tiles
//   24  16-bit tile codes: 32 x 32 for a fixed plane, width x height for a free map, row by row
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace editor {

inline constexpr std::size_t kLayerHeaderBytes = 4;
inline constexpr std::size_t kLayerRecordBytes = 24;
inline constexpr std::uint8_t kLayerFix = 0;
inline constexpr std::uint8_t kLayerFree = 1;
inline constexpr int kFixTiles = 32;  // a fixed plane is 32 x 32 tiles

struct LayerRecord {
    std::uint8_t type = kLayerFix;
    std::uint8_t alpha = 255;
    std::uint8_t z = 255;
    std::uint16_t width = kFixTiles;
    std::uint16_t height = kFixTiles;
    std::uint32_t hSpeed = 0x10000;
    std::uint32_t vSpeed = 0x10000;
    std::int32_t returnDistanceX = 0;
    std::int32_t returnDistanceY = 0;
    std::vector<std::uint16_t> tiles;  // width x height codes, row by row

    bool operator==(const LayerRecord&) const = default;
};

struct LayerData {
    std::uint16_t basis = 0;
    std::vector<LayerRecord> layers;

    bool operator==(const LayerData&) const = default;
};

namespace layer_bytes {
inline std::uint32_t u16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
}  // namespace layer_bytes

// The bytes of layer data: records follow the offset table in list order. Every record must hold width x
// height codes (a fixed plane 32 x 32).
inline std::vector<std::uint8_t> writeLayerData(const LayerData& data) {
    using namespace layer_bytes;
    std::vector<std::uint8_t> out;
    put16(out, static_cast<std::uint32_t>(data.layers.size()));
    put16(out, data.basis);
    std::size_t at = kLayerHeaderBytes + 4 * data.layers.size();
    for (const LayerRecord& l : data.layers) {
        put32(out, static_cast<std::uint32_t>(at));
        at += kLayerRecordBytes + 2 * l.tiles.size();
    }
    for (const LayerRecord& l : data.layers) {
        out.push_back(l.type);
        out.push_back(l.alpha);
        out.push_back(l.z);
        out.push_back(0);
        put16(out, l.width);
        put16(out, l.height);
        put32(out, l.hSpeed);
        put32(out, l.vSpeed);
        put32(out, static_cast<std::uint32_t>(l.returnDistanceX));
        put32(out, static_cast<std::uint32_t>(l.returnDistanceY));
        for (std::uint16_t code : l.tiles) put16(out, code);
    }
    return out;
}

// Reads layer data without trusting it: the count, every offset and every record with its codes must lie
// inside the bytes, each record must be a fixed plane or a free map of at least one tile, and there must be at
// least one layer. Returns an empty string on success (out filled), else what is wrong (out untouched).
inline std::string readLayerData(const std::uint8_t* bytes, std::size_t size, LayerData& out) {
    using namespace layer_bytes;
    if (!bytes || size < kLayerHeaderBytes) return "shorter than its header (" + std::to_string(size) + " bytes)";
    const int count = static_cast<std::int16_t>(u16(bytes));
    if (count < 1) return "layer count " + std::to_string(count);
    if (kLayerHeaderBytes + 4 * static_cast<std::size_t>(count) > size)
        return std::to_string(count) + " layer offsets do not fit in " + std::to_string(size) + " bytes";
    LayerData data;
    data.basis = static_cast<std::uint16_t>(u16(bytes + 2));
    for (int i = 0; i < count; ++i) {
        const std::size_t at = u32(bytes + kLayerHeaderBytes + 4 * static_cast<std::size_t>(i));
        const std::string which = "layer " + std::to_string(i);
        if (at > size || size - at < kLayerRecordBytes)
            return which + " at " + std::to_string(at) + " lies past the end (" + std::to_string(size) + " bytes)";
        const std::uint8_t* r = bytes + at;
        LayerRecord l;
        l.type = r[0];
        l.alpha = r[1];
        l.z = r[2];
        l.width = static_cast<std::uint16_t>(u16(r + 4));
        l.height = static_cast<std::uint16_t>(u16(r + 6));
        l.hSpeed = u32(r + 8);
        l.vSpeed = u32(r + 12);
        l.returnDistanceX = static_cast<std::int32_t>(u32(r + 16));
        l.returnDistanceY = static_cast<std::int32_t>(u32(r + 20));
        if (l.type == kLayerFix) {
            // The game reads a fixed plane's 32 x 32 codes whatever its size fields say.
            l.width = kFixTiles;
            l.height = kFixTiles;
        } else if (l.type != kLayerFree) {
            return which + " has the unknown type " + std::to_string(l.type);
        } else if (l.width == 0 || l.height == 0) {
            return which + " is an empty map (" + std::to_string(l.width) + " x " + std::to_string(l.height) + ")";
        }
        const std::size_t codes = static_cast<std::size_t>(l.width) * l.height;
        if (size - at - kLayerRecordBytes < 2 * codes)
            return which + "'s " + std::to_string(codes) + " tiles run past the end (" + std::to_string(size) +
                   " bytes)";
        l.tiles.resize(codes);
        for (std::size_t k = 0; k < codes; ++k)
            l.tiles[k] = static_cast<std::uint16_t>(u16(r + kLayerRecordBytes + 2 * k));
        data.layers.push_back(std::move(l));
    }
    out = std::move(data);
    return {};
}

}  // namespace editor
