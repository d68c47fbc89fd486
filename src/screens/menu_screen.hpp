// The title screen's work, readable by tests.
#pragma once

#include <cstdint>

#include "task/task.hpp"

namespace screens {

inline constexpr std::int32_t kMenuItemCount = 5;
inline constexpr std::int32_t kMenuIdleFrames = 1800;  // frames the title waits before the attract demo

// Work of the "MENU" task.
struct MenuWork {
    std::int32_t opening;   // 0 closed .. 256 open
    std::int32_t cursor;    // 0 start, 1 practice, 2 replays, 3 configuration, 4 quit
    std::int32_t highlight; // frames left of the cursor marker's easing
    std::int32_t timer;
    float sparklePhase;
    float cursorY;          // eased marker height below the panel's top
    std::int32_t titleShown;  // the fade-in is over
};

// The "MENU" task of the current title screen, or nullptr.
task::sysTask* menuTask();

}  // namespace screens
