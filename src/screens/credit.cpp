// CREDIT: eight panels of 450 frames, each a scrolling band with a picture and a name plate sliding in, the
// next panel's band fading in over the last 30 frames, then a closing card; after its first 30 frames YES, NO
// or PAUSE skips to the end. The end fades to black and STAFF ROLL follows.
#include <algorithm>

#include "ids/cells.hpp"
#include "input/game_input.hpp"
#include "render/act.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"

namespace screens {

namespace {

constexpr std::int32_t kGraphicsSet = 20;
constexpr std::int32_t kMusicSet = 7;
constexpr std::int32_t kFadeFrames = 30;
constexpr std::int32_t kDeafFrames = 30;
constexpr std::int32_t kPanels = 8;
constexpr std::int32_t kPanelFrames = 450;
constexpr std::int32_t kBandFadeFrom = 420;
constexpr std::int32_t kBandTiles = 11;
constexpr float kTileWidth = 64;
constexpr float kPictureY = 256;

namespace cell = ids::cell::credit;

task::sysTask_p creditRoot;

struct CreditWork {
    std::int32_t countdown;
    std::int32_t timer;
    bool ending;
};
struct AnimeWork {
    std::int32_t panel;  // 0..7, then 8 for the closing card
    std::int32_t t;
    bool finished;
};
// Borrowed pointer to the animation task, through which creditRunning reads its finished flag. The
// task belongs to the tree under creditRoot, so creditEnter and creditLeave reset this to null and
// it does not outlive that tree.
task::sysTask* anime = nullptr;

// Queues count tiles 64 pixels apart, starting at x 32. A scrolling band shifts left by t % 64, so
// after 64 frames each tile stands where its neighbour stood and the row seems endless. The shift
// reaches 63, and the eleventh tile fills the gap this opens on the right.
void queueBand(std::int32_t tile, std::int32_t t, std::int32_t count, bool scrolling, float depth,
               std::uint8_t opacity = 255) {
    const float shift = scrolling ? static_cast<float>(t % 64) : 0.0f;
    for (std::int32_t i = 0; i < count; ++i)
        render::queueCell(tile, kTileWidth * static_cast<float>(i) + 32 - shift, 0, depth, opacity);
}

// t restarts at 0 for each new panel, but panel 8 lets it run on to 420. The whole show therefore
// lasts 8 * 450 + 420 = 4020 updates, after which t stands still.
void animeUpdate(task::sysTask* task) {
    AnimeWork* a = task->work<AnimeWork>();
    if (a->finished) return;
    if (++a->t >= kPanelFrames && a->panel < kPanels) {
        a->t = 0;
        ++a->panel;
    }
    if (a->panel == kPanels && a->t >= kBandFadeFrom) a->finished = true;
}

void animeDraw(task::sysTask* task) {
    const AnimeWork* a = task->work<AnimeWork>();
    const std::int32_t n = a->panel, t = a->t;
    const auto tf = static_cast<float>(t);
    if (n == kPanels) {
        queueBand(cell::band0 + kPanels, t, kBandTiles, true, 0.95f);
        render::queueCell(cell::closing, 320, std::max(240.0f, 736 - 8 * tf), 0.82f);
        return;
    }
    queueBand(cell::band0 + n, t, kBandTiles, true, 0.95f);
    const std::int32_t first = cell::picture0 + n, second = cell::plate0 + n;
    // Odd panels bring the picture in from the right and the plate from the left, even ones the
    // other way round. Both come to rest at t = 32: here the picture reaches 896 - 16 * 32 = 384
    // and the plate 8 * 32 - 128 = 128, where max and min hold them.
    if (n % 2 == 1) {
        render::queueCell(first, std::max(384.0f, 896 - 16 * tf), kPictureY, 0.85f);
        render::queueCell(second, std::min(128.0f, 8 * tf - 128), kPictureY, 0.82f);
    } else if (n < kPanels - 1) {
        render::queueCell(first, std::min(256.0f, 16 * tf - 256), kPictureY, 0.85f);
        render::queueCell(second, std::max(512.0f, 768 - 8 * tf), kPictureY, 0.82f);
    } else {
        render::queueCell(second, 320, std::min(240.0f, 8 * tf - 176), 0.82f);
    }
    // The next band fades in unshifted, just as it will stand at t = 0 of its own panel, so the
    // change shows no jump. Opacity is 255 * 15 / 30 = 127 at t = 435 and 246 at the last frame,
    // 449.
    if (t >= kBandFadeFrom)
        queueBand(cell::band0 + n + 1, t, kBandTiles - 1, false, 0.8f,
                  static_cast<std::uint8_t>(255 * (t - kBandFadeFrom) / (kPanelFrames - kBandFadeFrom)));
}

CreditWork* workOf(task::sysTask* task) { return task->work<CreditWork>(); }

void creditRunning(task::sysTask* task) {
    CreditWork* w = workOf(task);
    // The timer starts at 30, so the request goes out on the 30th call after the fade began.
    // Clearing update keeps it from being made twice.
    if (w->ending) {
        if (--w->timer <= 0) {
            scene::requestScene(scene::STAFF_ROLL);
            task->update = nullptr;
        }
        return;
    }
    if (w->countdown > 0) --w->countdown;
    const bool skipped =
        w->countdown == 0 && (pressedButtons() & (input::kBtnYes | input::kBtnNo | input::kBtnPause));
    const bool finished = anime && anime->work<AnimeWork>()->finished;
    if (!skipped && !finished) return;
    w->ending = true;
    w->timer = kFadeFrames;
    fadeOut(task, kFadeFrames, kBlack);
}

void creditFirst(task::sysTask* task) {
    CreditWork* w = workOf(task);
    w->countdown = kDeafFrames;
    fadeIn(task, kFadeFrames, kBlack);
    render::stopAllSe();
    if (!isMusicPlaying(1)) render::requestMusic(1);
    anime = task::createTask(task, 0x10, task::kGroupNeverPaused, animeUpdate, animeDraw, "CREDIT ANIME",
                             sizeof(AnimeWork));
    if (anime) *anime->work<AnimeWork>() = AnimeWork{};
    task->update = creditRunning;
}

}  // namespace

void creditEnter() {
    anime = nullptr;
    if (!loadScreenMedia(kGraphicsSet, "Credit", kMusicSet, "Credit")) return;
    task::sysTask* root = openRoot(creditRoot, "ROOT:CREDIT");
    task::sysTask* t =
        task::createTask(root, 0, task::kGroupNeverPaused, creditFirst, nullptr, "Credit", sizeof(CreditWork));
    if (t) *workOf(t) = CreditWork{};
}

void creditUpdate() { runRoot(creditRoot); }

void creditLeave() {
    anime = nullptr;
    closeRoot(creditRoot);
}

}  // namespace screens
