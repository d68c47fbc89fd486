// The heroine: one PLAYER object that enters from the left, flies, is carried and pushed by the scroll, fires,
// casts, launches her option and falls when her life runs out.
#pragma once

#include "task/task.hpp"

namespace play {

// Creates PLAYER (priority 0x1000, group 3) under parent at playerX, playerY and publishes it in gmPlayState.
task::sysTask* createPlayer(task::sysTask* parent);

// Her states (update callbacks).
void playerEnter(task::sysTask* task);
void playerMain(task::sysTask* task);
void playerFall(task::sysTask* task);
// Stage clear: she flies out to the right, carried by the scroll and blinking.
void playerLeave(task::sysTask* task);
// The finale: she glides to the screen point (300, 200), launches the option and holds there.
void playerRecentre(task::sysTask* task);
void playerHold(task::sysTask* task);

// Stage clear and the finale: invulnerable, passing through walls.
void makePlayerInvulnerable();

}  // namespace play
