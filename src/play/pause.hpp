// The pause panel: freezes play with the pause mask, dims the screen and offers to go on or quit the stage.
// In the demo and in replays it watches the live controller to end playback instead.
#pragma once

#include <cstdint>

#include "task/task.hpp"

namespace play {

inline constexpr std::int32_t kPauseWarmUpFrames = 60;
inline constexpr std::int32_t kDemoFrames = 1800;
inline constexpr float kPauseDimStep = 0.05f;
inline constexpr float kPauseDimLevel = 0.4f;
inline constexpr float kPauseDepth = 0.08f;
inline constexpr float kQuitDepth = 0.001f;

// Creates PAUSE (priority 0x100, group 2, screen-fixed) under parent and sets playActive.
task::sysTask* createPause(task::sysTask* parent);

// The states, in the order a pause goes through them.
void pauseWarmUp(task::sysTask* task);
void pauseReady(task::sysTask* task);
void pauseDim(task::sysTask* task);
void pauseMenu(task::sysTask* task);
void pauseResume(task::sysTask* task);
void pauseQuit(task::sysTask* task);
void pauseWatch(task::sysTask* task);
void pauseDone(task::sysTask* task);

}  // namespace play
