// The cockpit: score fold-in with the extends, and the score, life, magic and slot displays.
#include "play/cockpit.hpp"

#include <algorithm>
#include <array>

#include "ids/cells.hpp"
#include "ids/sound_effects.hpp"
#include "play/game_main.hpp"
#include "render/act.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "world/play_state.hpp"

namespace play {

namespace {

// Turns the points gained since the last frame into score and extra life, then queues the cells
// that show score, life, magic and slot. Each draw calls foldScore first, so the digits and bars
// already include this frame's gain; drawing therefore changes the play state. The update step
// moves only the slide-in offset, while the draw itself advances the two counters in CockpitWork.
// createCockpit must fill that work before either callback runs.
constexpr std::array<std::uint32_t, 2> kExtendAt{1500000, 4000000};
constexpr std::int32_t kLifeMaxCap = 49999;
constexpr std::int32_t kExtendLife = 10000;
constexpr std::array<std::uint8_t, 8> kPulse{0, 64, 128, 192, 255, 192, 128, 64};

std::uint32_t totalScore() {
    std::uint32_t sum = 0;
    for (std::uint32_t v : gmPlayState.stageScores) sum += v;
    return sum;
}

using render::queueCell;

// The life and magic bars: the cell of the white bar len pixels long (len from 1).
constexpr std::int32_t barCell(std::int32_t len) { return ids::cell::gauges::bar1 + (len - 1); }

std::array<std::uint8_t, 3> pulse(std::int16_t counter) {
    // The mask keeps the index in 0..7 even after the 16-bit counter wraps to negative values, so
    // the eight-step cycle continues without a jump.
    const std::uint8_t k = kPulse[static_cast<std::size_t>(counter & 7)];
    return {0, k, k};
}
constexpr std::array<std::uint8_t, 3> kGreen{255, 0, 255};

}  // namespace

void foldScore() {
    PlayState& s = gmPlayState;
    const std::uint32_t before = totalScore();
    if (s.stageNo >= 0 && s.stageNo < kStageCount) {
        auto& score = s.stageScores[static_cast<std::size_t>(s.stageNo)];
        // Summed in 64 bits so that the clamp sees the true value: a loss larger than the score
        // gives 0 instead of wrapping to a huge number.
        const std::int64_t sum = static_cast<std::int64_t>(score) + s.scoreGain;
        score = static_cast<std::uint32_t>(std::clamp<std::int64_t>(sum, 0, kScoreCap));
    }
    // Cleared even when stageNo is out of range, which drops the gain; otherwise the next draw
    // would add it again.
    s.scoreGain = 0;
    const std::uint32_t after = totalScore();
    if (s.practiceRun) return;
    bool extended = false;
    for (std::uint32_t at : kExtendAt) {
        // True only in the fold that crosses the mark: 1499000 to 1501000 passes 1500000 and
        // extends, 1501000 to 1502000 does not. One large gain can cross both marks.
        if (before < at && at <= after) {
            s.lifeMax = std::min(kLifeMaxCap, s.lifeMax + kExtendLife);
            s.life = std::min(s.life + kExtendLife, s.lifeMax);
            extended = true;
        }
    }
    s.life = std::min(s.life, s.lifeMax);
    if (extended) render::playSe(ids::se::extend);
}

void cockpitUpdate(task::sysTask* task) {
    CockpitWork& w = *task->work<CockpitWork>();
    // From -64 this reaches 0 after 32 updates, which lifts the lower panel from y 534 to 470.
    if (w.slideIn < 0) w.slideIn = std::min(0.0f, w.slideIn + 2.0f);
}

void cockpitDraw(task::sysTask* task) {
    CockpitWork& w = *task->work<CockpitWork>();
    const PlayState& s = gmPlayState;
    render::pushCamera(-55, -8);
    foldScore();

    // At equal depth the earlier command is drawn on top: the digits go before their frame.
    std::uint32_t score = totalScore();
    std::array<std::int32_t, 8> digits{};
    for (int i = 7; i >= 0; --i) {
        digits[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(score % 10);
        score /= 10;
    }
    bool leading = true;
    for (int i = 0; i < 8; ++i) {
        const std::int32_t d = digits[static_cast<std::size_t>(i)];
        // Leading zeros are skipped, but the last place is drawn even for a score of 0. A score of
        // 1230 starts at i = 4, x 494.
        if (leading && d == 0 && i < 7) continue;
        leading = false;
        queueCell(ids::cell::cockpit::digit0 + d, 430.0f + 16.0f * static_cast<float>(i), -2, 0.05f);
    }
    queueCell(ids::cell::cockpit::score_frame, 364, -2, 0.05f);
    queueCell(ids::cell::cockpit::life_frame, -32, -2, 0.051f);
    if (s.lifeMax >= 29999) {
        const float capX = s.lifeMax >= 49999 ? 112.0f : s.lifeMax >= 39999 ? 72.0f : 32.0f;
        queueCell(ids::cell::cockpit::life_cap, capX, -2, 0.05f);
    }
    if (s.life > 0) {
        // 40 pixels stand for 10000 life. The added 40 makes the top values come out whole: 9999
        // gives 40 and 49999 gives 200. Very low life still shows one pixel.
        const std::int32_t len = std::max(1, std::min(200, (s.life * 40 + 40) / 10000));
        queueCell(barCell(len), 9, -2, 0.052f, 255, s.life > 10000 ? kGreen : pulse(w.counterA));
    }
    queueCell(ids::cell::cockpit::bottom_panel, 64, 470 - w.slideIn, 0.05f);
    queueCell(ids::cell::cockpit::slot_frames, 64, 470 - w.slideIn, 0.05f);
    // The shown gauge jumps up at once but falls by 64, one pixel, a frame. A drop from 10000 to
    // 6000 takes 63 frames to catch up, leaving a trail behind the real bar.
    if (s.magicGauge >= w.counterB)
        w.counterB = s.magicGauge;
    else
        w.counterB = static_cast<std::int16_t>(std::max<std::int32_t>(s.magicGauge, w.counterB - 64));
    queueCell(barCell(std::max(1, w.counterB / 64)), 112, 438 - w.slideIn, 0.052f, 192, {160, 160, 0});
    queueCell(barCell(std::max(1, s.magicGauge / 64)), 112, 438 - w.slideIn, 0.051f, 255,
              s.magicGauge > 14335 ? pulse(w.counterA) : kGreen);
    if (s.magicSlot == 1) queueCell(ids::cell::cockpit::second_slot_mark, 377, 421 - w.slideIn, 0.049f);
    if (s.magicSlot == 2) queueCell(ids::cell::cockpit::third_slot_mark, 377, 421 - w.slideIn, 0.049f);
    // Advanced after both bars are queued, so they pulse in step.
    w.counterA = static_cast<std::int16_t>(w.counterA + 1);
    render::popCamera();
}

task::sysTask* createCockpit(task::sysTask* parent) {
    task::sysTask* t = task::createTask(parent, kPriCockpit, task::kGroupNeverPaused, cockpitUpdate, cockpitDraw,
                                        "COCKPIT", sizeof(CockpitWork));
    if (t) *t->work<CockpitWork>() = CockpitWork{};
    return t;
}

}  // namespace play
