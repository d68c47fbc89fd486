// The GAME MAIN scene: one stage of play. The GAME MAIN task sets the stage up, creates every gameplay task in
// its fixed order, supplies the input of each frame (live, recorded or played back), and ends the stage.
#pragma once

#include <cstdint>

#include "scene/scene.hpp"
#include "task/task.hpp"

namespace play {

// Task priorities under GAME MAIN, in the order they run each frame.
inline constexpr std::uint32_t kPriPause = 0x100;
inline constexpr std::uint32_t kPriMakeInput = 0x200;
inline constexpr std::uint32_t kPriEventScript = 0x700;
inline constexpr std::uint32_t kPriScroll = 0x800;
inline constexpr std::uint32_t kPriPlayer = 0x1000;
inline constexpr std::uint32_t kPriMagic = 0x1C00;
inline constexpr std::uint32_t kPriItem = 0x4800;
inline constexpr std::uint32_t kPriHitCheck = 0x6000;
inline constexpr std::uint32_t kPriCockpit = 0x7000;
inline constexpr std::uint32_t kPriCutIn = 0x8000;
inline constexpr std::uint32_t kPriStageEnd = 0xF000;

// The root of the play scene's tree and the GAME MAIN task (the parent of every gameplay task).
extern task::sysTask_p playRoot;
task::sysTask* gameMainTask();
void setGameMainTask(task::sysTask* task);  // tests that build play without the scene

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
