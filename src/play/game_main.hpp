// The GAME MAIN scene: one stage of play. The GAME MAIN task sets the stage up, creates every gameplay task in
// its fixed order, supplies the input of each frame (live, recorded or played back), and ends the stage.
#pragma once

#include <cstdint>

#include "scene/scene.hpp"
#include "task/task.hpp"
#include "world/game_main_task.hpp"

namespace play {

// The root of the play scene's tree (GAME MAIN itself is in world/game_main_task.hpp).
extern task::sysTask_p playRoot;

// Scene handlers.
void gameMainEnter();
void gameMainUpdate();
void gameMainLeave();

// Callbacks of the GAME MAIN task and of MAKE PLAYER INPUT.
void stageSetUp(task::sysTask* task);
// The set-up after the graphics set is loaded: map, script, the gameplay tasks and the input source.
void buildStage(task::sysTask* task);
void stageTearDown(task::sysTask* task);
void gameMainFrame(task::sysTask* task);
void makePlayerInput(task::sysTask* task);

// Requests the end of the stage after a lead-in of n frames; nothing while the player is dead.
void stageEnd(std::int32_t leadIn);
// Updates of the end-of-stage counters (their work is a 16-bit counter).
void stageClearUpdate(task::sysTask* task);
void gameClearUpdate(task::sysTask* task);
// Called by the player when her fall after death is over: the menu after a demo, name entry otherwise.
void playerDeathFinished();
// The scene that quitting a stage leads to in the current play mode.
scene::Scene quitDestination();

}  // namespace play
