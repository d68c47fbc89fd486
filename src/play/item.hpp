// Items dropped in play.
//
// PLACEHOLDER: until the items are built, createItemZeroPoints makes a labelled object that drifts with the
// scroll and disappears off screen; it gives no score.
#pragma once

#include "task/task.hpp"

namespace play {

// The 0-point item a cancelled enemy shot leaves, at world (x, y) under the GAME MAIN task.
task::sysTask* createItemZeroPoints(float x, float y);

}  // namespace play
