// The GAME MAIN task, parent of every gameplay task, with the priorities its children run by, and the few things
// the objects below play (enemies, the hit check) ask of play itself. Play installs those hooks
// (installPlayHooks, called by GAME MAIN's set-up and by resetWorld); until then they do nothing.
#pragma once

#include <cstdint>

#include "task/task.hpp"
#include "world/obj_work.hpp"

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

// The GAME MAIN task of the running stage, or nullptr outside play.
task::sysTask* gameMainTask();
void setGameMainTask(task::sysTask* task);

struct PlayHooks {
    // A boss fell: the stage ends after a lead-in of the given frames (nothing while the player is dead).
    void (*stageEnd)(std::int32_t leadIn) = [](std::int32_t) {};
    // An enemy died with its bonus: its score and life items fall from where it was.
    void (*dropItems)(gmObjTaskWork* enemy) = [](gmObjTaskWork*) {};
    // A cancelled enemy shot turns into an item worth no points.
    void (*createItemZeroPoints)(float x, float y) = [](float, float) {};
    // The last boss's finale: the heroine flies to the middle of the screen and launches the option at the crystal.
    void (*recentrePlayer)() = [] {};
};
extern PlayHooks playHooks;

}  // namespace play
