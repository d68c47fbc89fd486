// The GAME MAIN task pointer and play's hooks.
#include "world/game_main_task.hpp"

namespace play {

namespace {
task::sysTask* gameMain = nullptr;
}  // namespace

PlayHooks playHooks;

task::sysTask* gameMainTask() { return gameMain; }
void setGameMainTask(task::sysTask* task) { gameMain = task; }

}  // namespace play
