// The cockpit display task.
//
// PLACEHOLDER: the cockpit is not drawn yet; its update only folds the points earned into the stage's score,
// so that scores, the stage record and the stage clear bonus add up.
#pragma once

#include <cstdint>

#include "task/task.hpp"

namespace play {

// Work of the COCKPIT task (8 bytes).
struct CockpitWork {
    float slideIn = -64.0f;
    std::int16_t counterA = 0;
    std::int16_t counterB = 0;
};
static_assert(sizeof(CockpitWork) == 8);

task::sysTask* createCockpit(task::sysTask* parent);

}  // namespace play
