// The screen fade: one full-screen coloured rectangle whose opacity, colour and depth live in one global state.
// FADE tasks animate the opacity over a number of frames; the pause panel and the cut-in window set it directly.
#pragma once

#include <cstdint>

#include "task/task.hpp"

namespace stage {

class gmFade {
public:
    virtual ~gmFade() = default;
    float fadeAmount = 0;         // 0 invisible, 1 opaque
    std::uint32_t fadeColor = 0;  // 0xRRGGBB
    float fadeDepth = 0;
};
extern gmFade screenFade;

// Work area of a FADE task (24 bytes).
struct FadeWork {
    float step = 0;  // per frame
    float current = 0;
    float final = 0;  // forced when the frames run out
    float depth = 0;
    std::uint8_t color[3] = {};
    std::uint8_t pad = 0;
    std::int32_t frames = 0;
};
static_assert(sizeof(FadeWork) == 24);

// Creates a FADE task (priority 0, group 3, no draw) with the given work under parent; nullptr without parent.
task::sysTask* startFade(task::sysTask* parent, const FadeWork& work);
// Black, 0 -> 1 over n frames.
task::sysTask* fadeTo(task::sysTask* parent, std::int32_t frames, float depth);
// White, 1 -> 0 over n frames.
task::sysTask* fadeFrom(task::sysTask* parent, std::int32_t frames, float depth);
void fadeUpdate(task::sysTask* task);
// Queues the rectangle when the fade is visible. Called by the frame loop after the scene ran.
void drawFade();

}  // namespace stage
