// PRACTICE: the choice of one stage to play on its own. A stage can be practised once it and every stage
// before it have a stage best; its best score slides in beside the list. The chosen stage starts with the
// values of a practice run (the first stage with a new game's life and magic, the later ones with full ones)
// and goes on to the player select; the run ends in the replay save, which comes back here.
#include <algorithm>

#include "ids/cells.hpp"
#include "ids/sound_effects.hpp"
#include "input/game_input.hpp"
#include "persist/records.hpp"
#include "render/act.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/records_screens.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"
#include "world/play_state.hpp"

namespace screens {

namespace {
task::sysTask_p practiceRoot;
task::sysTask* practiceScreen = nullptr;

constexpr std::int32_t kFadeFrames = 30;
constexpr std::int32_t kBackItem = 0;
constexpr std::int32_t kLaterStageLife = 49999;
constexpr std::int16_t kLaterStageMagicGauge = 16384;
constexpr std::uint8_t kNoRunPosition = 255;

// Layout: the items down the left, the best score on the right; the digits come in from off screen.
constexpr float kTextDepth = 0.4f;
constexpr float kCursorDepth = 0.5f;
constexpr float kPanelDepth = 0.7f;
constexpr float kPlateX = 40, kPlateY = 72, kCursorX = 96, kCursorUp = 8;
constexpr float kItemX = 112, kFirstItemY = 128, kItemStep = 40, kBackY = 352;
constexpr float kBestX = 340, kBestLabelX = 342, kBestLabelY = 190, kDigitY = 260, kDigitStep = 32;
constexpr float kOffScreenX = 700, kDigitSpeed = 12;
constexpr std::uint32_t kSelected = 0xFFE080, kLocked = 0x505060;

PracticeWork* workOf(task::sysTask* task) { return task->work<PracticeWork>(); }

// Stage bests present from stage 1 on, without a gap.
std::int32_t practisableStages() {
    std::int32_t n = 0;
    while (n < play::kStageCount && persist::results.stageBest.has(n)) ++n;
    return n;
}

// The digits start again from the right with the selected stage's best.
void restartDigits(PracticeWork& p) {
    p.digitX.fill(kOffScreenX);
    if (p.cursor == kBackItem) return;
    p.digits = scoreDigits(persist::results.stageBest.stageScore[static_cast<std::size_t>(p.cursor - 1)]);
}

// A practice run of stage (0..4): the run state a practice stage starts from.
void startPractice(std::int32_t stage) {
    play::PlayState& s = play::gmPlayState;
    s.playMode = play::kPlayPractice;
    s.practiceRun = 1;
    s.stageNo = stage;
    s.life = s.lifeMax = stage == 0 ? play::kStartLife : kLaterStageLife;
    s.magicGauge = stage == 0 ? static_cast<std::int16_t>(play::kStartMagicGauge) : kLaterStageMagicGauge;
    s.magicSlot = 0;
    s.magicTypes = {0, 3, 2};
    s.stageScores = {};
    s.scoreGain = 0;
    play::runState.rankingPosition = kNoRunPosition;
    play::runState.continueCount = 0;
    deleteLastPlay();
}

void practiceChoosing(task::sysTask* task);
void practiceLeaving(task::sysTask* task);

void practiceFirst(task::sysTask* task) {
    PracticeWork* p = workOf(task);
    p->stages = practisableStages();
    p->cursor = p->stages == 0 ? kBackItem : std::min(play::gmPlayState.stageNo + 1, p->stages);
    p->leaving = kFadeFrames;  // input waits for the fade-in
    restartDigits(*p);
    createMenuBackground(task, kBackgroundDepth);
    fadeIn(task, kFadeFrames, kBlack);
    task->update = practiceChoosing;
}

void moveDigits(PracticeWork& p) {
    if (p.cursor == kBackItem) return;
    for (std::size_t i = 0; i < p.digitX.size(); ++i)
        p.digitX[i] = std::max(p.digitX[i] - kDigitSpeed, kBestX + kDigitStep * static_cast<float>(i));
}

void practiceChoosing(task::sysTask* task) {
    PracticeWork* p = workOf(task);
    moveDigits(*p);
    if (p->leaving > 0) {
        --p->leaving;
        return;
    }
    const std::uint32_t pressed = pressedButtons();
    const std::uint32_t repeat = repeatedButtons();
    if (pressed & (input::kBtnYes | input::kBtnNo)) {
        if (pressed & input::kBtnYes) {
            render::playSe(ids::se::decide);
        } else {
            render::playSe(ids::se::cancel);
            p->cursor = kBackItem;
            restartDigits(*p);
        }
        fadeOut(task, kFadeFrames, kBlack);
        p->leaving = kFadeFrames;
        task->update = practiceLeaving;
    } else if (repeat & (input::kBtnUp | input::kBtnDown)) {
        const std::int32_t items = p->stages + 1;
        p->cursor = (p->cursor + ((repeat & input::kBtnUp) ? items - 1 : 1)) % items;
        restartDigits(*p);
        render::playSe(ids::se::cursor);
    }
}

void practiceLeaving(task::sysTask* task) {
    PracticeWork* p = workOf(task);
    moveDigits(*p);
    if (--p->leaving > 0) return;
    if (p->cursor == kBackItem) {
        scene::requestScene(scene::MENU);
    } else {
        startPractice(p->cursor - 1);
        scene::requestScene(scene::PLAYER_SELECT);
    }
    task->update = nullptr;
}

void practiceDraw(task::sysTask* task) {
    const PracticeWork* p = workOf(task);
    render::queueCell(ids::cell::practice::plate, kPlateX, kPlateY, kPanelDepth);
    for (std::int32_t k = 1; k <= play::kStageCount; ++k) {
        const std::uint32_t color = k > p->stages ? kLocked : k == p->cursor ? kSelected : kWhite;
        queueText(kItemX, kFirstItemY + kItemStep * static_cast<float>(k - 1), kTextDepth, color, "STAGE %d", k);
    }
    queueText(kItemX, kBackY, kTextDepth, p->cursor == kBackItem ? kSelected : kWhite, "戻る");
    const float cursorY = p->cursor == kBackItem ? kBackY : kFirstItemY + kItemStep * static_cast<float>(p->cursor - 1);
    render::queueCell(ids::cell::practice::cursor_bar, kCursorX, cursorY - kCursorUp, kCursorDepth);
    if (p->cursor == kBackItem) return;
    render::queueCell(ids::cell::practice::best_score_label, kBestLabelX, kBestLabelY, kTextDepth);
    for (std::size_t i = 0; i < p->digits.size(); ++i)
        if (p->digits[i] != kHiddenDigit) queueText(p->digitX[i], kDigitY, kTextDepth, kWhite, "%d", p->digits[i]);
}
}  // namespace

task::sysTask* practiceTask() { return practiceScreen; }

void practiceEnter() {
    practiceScreen = nullptr;
    if (!loadScreenMedia(9, "Practice", kNoMusicSet, nullptr)) return;
    task::sysTask* root = openRoot(practiceRoot, "ROOT:PRACTICE");
    practiceScreen = task::createTask(root, 0, task::kGroupNeverPaused, practiceFirst, practiceDraw, "PRACTICE",
                                      sizeof(PracticeWork));
    if (practiceScreen) *workOf(practiceScreen) = PracticeWork{};
}

void practiceUpdate() { runRoot(practiceRoot); }

void practiceLeave() {
    practiceScreen = nullptr;
    closeRoot(practiceRoot);
}

}  // namespace screens
