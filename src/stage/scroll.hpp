// The scroll and the stage map. The scroll position is the world point at the screen's top-left corner; its
// velocity carries most objects along. The map's basis layer is also the terrain: solid walls that block the
// player and stop shots, answered by terrainAt from the stage's tile-pattern tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/archive.hpp"
#include "task/task.hpp"
#include "world/scroll_state.hpp"

namespace stage {

// Archive entries of a stage's map data, terrain masks (HPI) and pattern table (HDT).
inline constexpr std::int32_t kMapEntryFirst = 64;
inline constexpr std::int32_t kHpiEntryFirst = 69;
inline constexpr std::int32_t kHdtEntryFirst = 74;

class gmScroll {
public:
    virtual ~gmScroll() = default;

    // Takes the three entries of a stage from memory and derives the basis layer. False, with a log line, when
    // the map's basis layer is missing, not a FREE layer or does not fit the data (the terrain is then empty).
    [[nodiscard]] bool assign(std::vector<std::uint8_t> map, std::vector<std::uint8_t> hpi,
                              std::vector<std::uint8_t> hdt);
    void release();
    [[nodiscard]] bool terrainAt(float x, float y) const;

    std::vector<std::uint8_t> mapData, hpiData, hdtData;
    // The basis layer.
    std::vector<std::uint16_t> basisTiles;
    std::int32_t widthTiles = 0, heightTiles = 0;
    float widthPixels = 0, heightPixels = 0;
    float returnX = 0, returnY = 0;  // pixels
};
extern gmScroll stageMap;

// Loads the stage's three entries; fatal when any of them cannot be read.
[[nodiscard]] bool loadStageMap(std::int32_t stage);
void releaseStageMap();
// True when the world point lies in a wall.
[[nodiscard]] bool terrainAt(float x, float y);

// The SCROLL task: the update moves the position by the velocity; the draw queues the layers and moves the
// camera onto the scroll position.
void scrollUpdate(task::sysTask* task);
void scrollDraw(task::sysTask* task);

}  // namespace stage
