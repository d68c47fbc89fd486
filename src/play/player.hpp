// The player object's entry points used by play.
//
// PLACEHOLDER: the player is not built yet. createPlayer makes a labelled stand-in that enters at the entry
// point, moves with the held directions inside the player area (terrain is not pushed yet), takes damage from
// the hit check, publishes her position, and falls after death; no shots, option or magic.
#pragma once

#include "task/task.hpp"

namespace play {

// Creates PLAYER (priority 0x1000, group 3) under parent and publishes it in gmPlayState.
task::sysTask* createPlayer(task::sysTask* parent);
// Stage clear: she flies out to the right, carried by the scroll and blinking.
void playerLeave(task::sysTask* task);
// Stage clear and the finale: invulnerable, passing through walls.
void makePlayerInvulnerable();

}  // namespace play
