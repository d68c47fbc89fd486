// One reset of the whole running world, owned by the game, for everything that builds play without the scene
// manager's run flow (tests, the play bot, benchmarks), and the hooks play lends the objects below it.
#pragma once

namespace play {

// Points the world's play hooks at play's own stage end and item functions.
void installPlayHooks();

// Every piece of the running world back to its start: the play and run state, the scroll, the stage script,
// the hit lists and hit check, the fade, the pause mask and the GAME MAIN task; the play hooks installed.
void resetWorld();

}  // namespace play
