// Fuzz target: a stage's layer data, terrain tables and tile animation. The input is two 32-bit lengths, then
// the map, the terrain masks (HPI), the terrain pattern table (HDT) and, after them, the tile animation. What
// does not fit must be refused with a log line; what is taken must answer terrain questions anywhere, also far
// outside the map, without reading outside the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/log.hpp"
#include "render/draw_list.hpp"
#include "stage/scroll.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::setLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::uint32_t lengths[2];
    std::memcpy(lengths, data, sizeof lengths);
    std::size_t at = 8;
    auto take = [&](std::size_t n) {
        n = std::min(n, size - at);
        std::vector<std::uint8_t> part(data + at, data + at + n);
        at += n;
        return part;
    };
    std::vector<std::uint8_t> map = take(lengths[0]);
    std::vector<std::uint8_t> hpi = take(lengths[1]);
    std::vector<std::uint8_t> hdt = take(size - at);
    const std::vector<std::uint8_t> animation = hdt;  // the same bytes as a tile animation
    if (stage::stageMap.assign(std::move(map), std::move(hpi), std::move(hdt))) {
        for (float y = -64; y < 2000; y += 37)
            for (float x = -64; x < 40000; x += 211) (void)stage::stageMap.terrainAt(x, y);
    }
    stage::stageMap.release();
    (void)render::loadTileAnimationBytes(animation.data(), animation.size());
    for (int frame = 0; frame < 64; ++frame) render::advanceTileClocks();
    render::clearTileAnimation();
    return 0;
}
