// Items dropped in play: life items, score items by denomination and the 0-point items of cancelled shots.
#pragma once

#include <cstdint>

#include "task/task.hpp"

namespace play {

// The 0-point item a cancelled enemy shot leaves, at world (x, y) under the GAME MAIN task.
task::sysTask* createItemZeroPoints(float x, float y);

struct gmObjTaskWork;

// Drops the score and life items of an enemy that died with its death sequence (after its score was added
// to scoreGain). The enemy's record supplies its position, bonus value, held state and drop bonus; its bonus
// value is reset to 0.
void dropItems(gmObjTaskWork* enemy);

// Work block of every item (24 bytes).
struct ItemWork {
    std::int32_t lifeGain = 0;
    std::int32_t scoreGain = 0;
    std::int16_t gaugeGain = 0;
    std::uint8_t pad[6] = {};
    float x = 0, y = 0;  // a life item's hover centre; the velocity of the others
};
static_assert(sizeof(ItemWork) == 24);

// Life-item grade 0..3 for a drop value c (tens of points) and a draw r in 0..9999; 4 = no item.
std::int32_t lifeItemGrade(std::int32_t c, std::int32_t r);

}  // namespace play
