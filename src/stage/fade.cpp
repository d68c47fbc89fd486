// The screen fade state, the FADE task and the rectangle drawn every frame.
#include "stage/fade.hpp"

#include <algorithm>
#include <cmath>

#include "core/app_state.hpp"
#include "render/draw_list.hpp"

namespace stage {

// Keeps one fade state that FADE tasks write and drawFade turns into a full-screen box. fadeTo and
// fadeFrom fill a FadeWork and start a task; fadeUpdate then moves the opacity once per update and
// publishes it with colour and depth. The last values stay when the task is gone, so a screen
// faded to black remains covered until screenFade is written again.
gmFade screenFade;

task::sysTask* startFade(task::sysTask* parent, const FadeWork& work) {
    task::sysTask* created =
        task::createTask(parent, 0, task::kGroupPlay, fadeUpdate, nullptr, "FADE", sizeof(FadeWork));
    if (created) *created->work<FadeWork>() = work;
    return created;
}

task::sysTask* fadeTo(task::sysTask* parent, std::int32_t frames, float depth) {
    FadeWork w;
    w.step = 1.0f / static_cast<float>(std::max(frames, 1));
    w.current = 0;
    w.final = 1;
    w.depth = depth;
    w.frames = frames;
    return startFade(parent, w);
}

task::sysTask* fadeFrom(task::sysTask* parent, std::int32_t frames, float depth) {
    FadeWork w;
    w.step = -1.0f / static_cast<float>(std::max(frames, 1));
    w.current = 1;
    w.final = 0;
    w.depth = depth;
    w.color[0] = w.color[1] = w.color[2] = 255;
    w.frames = frames;
    return startFade(parent, w);
}

void fadeUpdate(task::sysTask* task) {
    FadeWork* w = task->work<FadeWork>();
    if (!w) return;
    w->current += w->step;
    if (w->current > 1 || w->current < 0) {
        w->current = w->current > 1 ? 1.0f : 0.0f;
        task::killTask(task);
    } else {
        // Frames are counted as well because summed steps may miss the end by rounding. With 30
        // frames, the thirtieth update ends the fade either way, at exactly 1 or 0.
        w->frames -= 1;
        if (w->frames <= 0) {
            w->current = w->final;
            task::killTask(task);
        }
    }
    screenFade.fadeAmount = w->current;
    screenFade.fadeColor =
        (static_cast<std::uint32_t>(w->color[0]) << 16) | (static_cast<std::uint32_t>(w->color[1]) << 8) | w->color[2];
    screenFade.fadeDepth = w->depth;
}

void drawFade() {
    if (!(screenFade.fadeAmount > 0)) return;
    const float level = std::min(255.0f, std::trunc(screenFade.fadeAmount * 255.0f));
    // Camera 0, 0 keeps the box over the screen whatever the scroll is.
    render::pushCamera(0, 0);
    render::queueBox(0, static_cast<std::uint8_t>(level), 0, 0, screenFade.fadeDepth, app::kScreenWidth,
                     app::kScreenHeight, screenFade.fadeColor);
    render::popCamera();
}

}  // namespace stage
