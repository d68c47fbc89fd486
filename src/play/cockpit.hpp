// The cockpit: folds the points earned into the stage's score, awards the extends and draws the score, the
// life gauge, the magic gauge and the selected magic slot.
#pragma once

#include <cstdint>

#include "task/task.hpp"

namespace play {

// Work of the COCKPIT task (8 bytes).
struct CockpitWork {
    float slideIn = -64.0f;
    std::int16_t counterA = 0;  // frame counter (the pulse of the low gauges)
    std::int16_t counterB = 0;  // the magic gauge as shown (falls 64 a frame)
};
static_assert(sizeof(CockpitWork) == 8);

inline constexpr std::uint32_t kScoreCap = 99999990;

task::sysTask* createCockpit(task::sysTask* parent);
void cockpitUpdate(task::sysTask* task);
void cockpitDraw(task::sysTask* task);
// Step 2 of the draw on its own: fold scoreGain into the current stage's score and award the extends.
void foldScore();

}  // namespace play
