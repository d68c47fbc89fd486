// The game-over screen's work, readable by tests.
#pragma once

#include <cstdint>

#include "task/task.hpp"

namespace screens {

// Work of the "GAME OVER" task. The labels are its own children; null once deleted.
struct GameOverWork {
    task::sysTask* continueLabel;
    task::sysTask* giveUpLabel;
    task::sysTask* cursorMark;
    std::int32_t choice;  // 0 continue, 1 give up
    std::int32_t timer;
};

// The "GAME OVER" task of the current screen, or nullptr.
task::sysTask* gameOverTask();

}  // namespace screens
