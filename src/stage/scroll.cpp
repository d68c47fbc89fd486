// The scroll state, the stage's map entries and the terrain query.
#include "stage/scroll.hpp"

#include <cmath>
#include <cstring>

#include "core/app_state.hpp"
#include "core/log.hpp"
#include "render/draw_list.hpp"

namespace stage {

gmScroll stageMap;

namespace {

constexpr std::size_t kLayerRecordBytes = 24;
constexpr int kTilePixels = 32;
constexpr std::size_t kHdtEntries = 0x80 * 16;  // (code & 0x7F) << 4 | column

std::uint16_t readU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Takes the repeated stretch off a coordinate past the map's end: the map repeats its last `back` pixels. A
// map without a return distance does not repeat.
double wrapBack(double v, double size, double back) {
    if (v < size || back <= 0) return v;
    const double times = std::floor((v - size) / back) + 1;
    return v - times * back;
}

}  // namespace

bool gmScroll::assign(std::vector<std::uint8_t> map, std::vector<std::uint8_t> hpi, std::vector<std::uint8_t> hdt) {
    mapData = std::move(map);
    hpiData = std::move(hpi);
    hdtData = std::move(hdt);
    basisTiles.clear();
    widthTiles = heightTiles = 0;
    widthPixels = heightPixels = returnX = returnY = 0;
    const std::uint8_t* data = mapData.data();
    const std::size_t size = mapData.size();
    if (size < 4) {
        app::appLog("stage map: the data is too short for a layer table");
        return false;
    }
    const int count = static_cast<std::int16_t>(readU16(data));
    const int basis = static_cast<std::int16_t>(readU16(data + 2));
    if (basis < 0 || basis >= count || 4 + 4 * static_cast<std::size_t>(basis) + 4 > size) {
        app::appLog("stage map: basis layer %d is not among the %d layers", basis, count);
        return false;
    }
    const std::size_t at = readU32(data + 4 + 4 * static_cast<std::size_t>(basis));
    if (at > size || size - at < kLayerRecordBytes) {
        app::appLog("stage map: the basis layer's record lies outside the data");
        return false;
    }
    const std::uint8_t* record = data + at;
    if (record[0] != 1) {
        app::appLog("stage map: the basis layer is not a FREE layer");
        return false;
    }
    const int w = readU16(record + 4);
    const int h = readU16(record + 6);
    const std::size_t codes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (size - at - kLayerRecordBytes < codes * 2) {
        app::appLog("stage map: the basis layer's tiles run past the data");
        return false;
    }
    basisTiles.resize(codes);
    if (codes) std::memcpy(basisTiles.data(), record + kLayerRecordBytes, codes * 2);
    widthTiles = w;
    heightTiles = h;
    widthPixels = static_cast<float>(w * kTilePixels);
    heightPixels = static_cast<float>(h * kTilePixels);
    // In double: a return distance from damaged data may be any 32-bit number, and times the tile size it would
    // overflow an int (the same value for every distance a real map holds).
    returnX = static_cast<float>(static_cast<std::int32_t>(readU32(record + 16)) * static_cast<double>(kTilePixels));
    returnY = static_cast<float>(static_cast<std::int32_t>(readU32(record + 20)) * static_cast<double>(kTilePixels));
    if (hdtData.size() < kHdtEntries) app::appLog("stage map: the pattern table is short; missing tiles are free");
    return true;
}

void gmScroll::release() {
    mapData = {};
    hpiData = {};
    hdtData = {};
    basisTiles = {};
    widthTiles = heightTiles = 0;
    widthPixels = heightPixels = returnX = returnY = 0;
}

bool gmScroll::terrainAt(float x, float y) const {
    if (x < 0 || y < 0) return true;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    const double wx = wrapBack(x, widthPixels, returnX);
    const double wy = wrapBack(y, heightPixels, returnY);
    // Beyond a map that does not repeat (or repeats by more than its size) there are no walls.
    if (wx < 0 || wy < 0 || wx >= widthPixels || wy >= heightPixels) return false;
    const auto ix = static_cast<std::int32_t>(wx);
    const auto iy = static_cast<std::int32_t>(wy);
    const std::size_t index = static_cast<std::size_t>(iy / kTilePixels) * static_cast<std::size_t>(widthTiles) +
                              static_cast<std::size_t>(ix / kTilePixels);
    if (index >= basisTiles.size()) return false;
    const std::uint16_t code = basisTiles[index];
    const std::size_t patternAt = (static_cast<std::size_t>(code & 0x7F) << 4) | ((code >> 8) & 0xF);
    if (patternAt >= hdtData.size()) return false;
    const std::size_t maskAt = static_cast<std::size_t>(hdtData[patternAt]) * 2;
    if (maskAt + 2 > hpiData.size()) return false;
    const std::uint16_t mask = readU16(hpiData.data() + maskAt);
    if (mask == 0) return false;
    return (mask >> (((ix >> 3) & 3) + ((iy >> 3) & 3) * 4)) & 1;
}

bool loadStageMap(std::int32_t stage) {
    render::BindFile map, hpi, hdt;
    if (!map.readEntry(kMapEntryFirst + stage)) {
        app::fatalError("FAILED StageScrolldat Scroll");
        return false;
    }
    if (!hpi.readEntry(kHpiEntryFirst + stage)) {
        app::fatalError("FAILED load HPI");
        return false;
    }
    if (!hdt.readEntry(kHdtEntryFirst + stage)) {
        app::fatalError("FAILED load HDT");
        return false;
    }
    // A faulty basis layer leaves the stage without walls rather than stopping the game.
    (void)stageMap.assign(std::move(map.entryBytes), std::move(hpi.entryBytes), std::move(hdt.entryBytes));
    return true;
}

void releaseStageMap() { stageMap.release(); }

bool terrainAt(float x, float y) { return stageMap.terrainAt(x, y); }

void scrollUpdate(task::sysTask*) {
    scroll.scrollX += scroll.scrollVX;
    scroll.scrollY += scroll.scrollVY;
}

void scrollDraw(task::sysTask*) {
    render::queueLayers(stageMap.mapData.data(), stageMap.mapData.size(), scroll.scrollX, scroll.scrollY);
    render::setCamera(scroll.scrollX, scroll.scrollY);
}

}  // namespace stage
