// Items dropped in play.
//
// PLACEHOLDER: until the items are built, createItemZeroPoints makes a labelled object that drifts with the
// scroll and disappears off screen; it gives no score, and dropItems drops nothing.
#pragma once

#include "task/task.hpp"

namespace play {

// The 0-point item a cancelled enemy shot leaves, at world (x, y) under the GAME MAIN task.
task::sysTask* createItemZeroPoints(float x, float y);

struct gmObjTaskWork;

// Drops the score and life items of an enemy that died with its death sequence (after its score was added
// to scoreGain). The enemy's record supplies its position, score and drop bonus.
void dropItems(gmObjTaskWork* enemy);

}  // namespace play
