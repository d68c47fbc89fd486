// NAME ENTRY: a run of normal play that earned a place in the ranking gets a name. The name is typed into a
// text-entry field that holds at most the record's 16 bytes of CP932 (a character CP932 cannot hold is
// refused), and the entry is registered as the screen closes. A run that used a continue is not ranked and
// goes on to the replay save; a run without a place goes on to the results.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "kit/text.hpp"
#include "persist/records.hpp"
#include "persist/stage_record.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/records_screens.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"
#include "world/play_state.hpp"

namespace screens {

namespace {
task::sysTask_p nameEntryRoot;
task::sysTask* nameEntryScreen = nullptr;

constexpr std::int32_t kFadeFrames = 30;
constexpr float kObjectDepth = 0.3f;
constexpr float kFrameDepth = 0.7f;
constexpr float kFieldX = 248, kFieldY = 356;
constexpr std::uint8_t kNoRunPosition = 255;  // the run state's "no ranking position"

NameEntryWork* workOf(task::sysTask* task) { return task->work<NameEntryWork>(); }

std::uint32_t runTotal() {
    const auto& scores = play::gmPlayState.stageScores;
    return persist::cappedScoreSum(scores.data(), scores.size());
}

std::uint8_t runPosition(int position) {
    return position == persist::kNoRankPosition ? kNoRunPosition : static_cast<std::uint8_t>(position);
}

void closeField(NameEntryWork* w) {
    if (w->keyInput < 0) return;
    kit::deleteKeyInput(w->keyInput);
    w->keyInput = -1;
}

void nameEntryTyping(task::sysTask* task);
void nameEntryClosing(task::sysTask* task);

void nameEntryFirst(task::sysTask* task) {
    NameEntryWork* w = workOf(task);
    w->keyInput = kit::makeKeyInput(persist::kNameBytes, false, cp932Length);
    kit::setActiveKeyInput(w->keyInput);
    std::memset(w->name, 0, sizeof w->name);
    w->total = runTotal();
    w->position = persist::results.rankPosition(w->total);
    w->countdown = kFadeFrames;
    fadeIn(task, kFadeFrames, kBlack);
    createMenuBackground(task, kBackgroundDepth);
    createEndless(task, ids::act::nameentry::title, 320, 120, kObjectDepth, "TITLE");
    if (w->position != persist::kNoRankPosition)
        createEndless(task, ids::act::nameentry::place1 + w->position, 150, 220, kObjectDepth, "PLACE");
    const auto digits = scoreDigits(w->total);
    for (int k = 0; k < kScoreDigits; ++k) {
        const std::int8_t d = digits[static_cast<std::size_t>(k)];
        if (d != kHiddenDigit)
            createEndless(task, ids::act::nameentry::digit0 + d, static_cast<float>(290 + 32 * k), 220, kObjectDepth,
                          "DIGIT");
    }
    createEndless(task, ids::act::nameentry::frame, 320, 340, kFrameDepth, "FRAME");
    task->update = nameEntryTyping;
}

// The field takes typing from the first frame; its state is asked once the fade-in is over.
void nameEntryTyping(task::sysTask* task) {
    NameEntryWork* w = workOf(task);
    if (w->countdown > 0) {
        --w->countdown;
        return;
    }
    switch (kit::checkKeyInput(w->keyInput)) {
        case kit::KeyInputState::editing:
            return;
        case kit::KeyInputState::finished: {
            const std::string bytes = fieldCp932(w->keyInput, persist::kNameBytes);
            std::memcpy(w->name, bytes.data(), bytes.size());
            render::playSe(ids::se::decide);
            break;
        }
        case kit::KeyInputState::cancelled:
            std::memset(w->name, 0, sizeof w->name);
            render::playSe(ids::se::cancel);
            break;
    }
    w->countdown = kFadeFrames;
    fadeOut(task, kFadeFrames, kBlack);
    task->update = nameEntryClosing;
}

void nameEntryClosing(task::sysTask* task) {
    NameEntryWork* w = workOf(task);
    if (--w->countdown > 0) return;
    closeField(w);
    const int taken = persist::results.registerRanking(std::string_view(w->name), play::gmPlayState.stageScores);
    play::runState.rankingPosition = runPosition(taken);
    scene::requestScene(scene::RESULT_DISP);
    task->update = nullptr;
}

// While the field exists: the name being typed, with its cursor, inside the frame's well.
void nameEntryDraw(task::sysTask* task) {
    const NameEntryWork* w = workOf(task);
    if (w->keyInput < 0) return;
    render::drawCommand c;
    c.kind = render::formKeyInput;
    c.x = kFieldX;
    c.y = kFieldY;
    c.z = kObjectDepth;
    c.keyInputHandle = w->keyInput;
    render::queueDraw(c);
}
}  // namespace

std::array<std::int8_t, kScoreDigits> scoreDigits(std::uint32_t total) {
    std::array<std::int8_t, kScoreDigits> digits{};
    std::uint32_t divisor = 10000000;
    bool seen = false;
    for (std::size_t k = 0; k + 1 < digits.size(); ++k, divisor /= 10) {
        const std::uint32_t q = total / divisor;
        total %= divisor;
        seen = seen || q != 0;
        digits[k] = seen ? static_cast<std::int8_t>(std::min<std::uint32_t>(q, 9)) : kHiddenDigit;
    }
    digits.back() = static_cast<std::int8_t>(total);
    return digits;
}

task::sysTask* nameEntryTask() { return nameEntryScreen; }

void nameEntryEnter() {
    nameEntryScreen = nullptr;
    if (play::runState.continueCount != 0) {  // a run that used a continue is not ranked
        scene::requestScene(scene::REPLAY_SAVE);
        return;
    }
    const int position = persist::results.rankPosition(runTotal());
    play::runState.rankingPosition = runPosition(position);
    if (position == persist::kNoRankPosition) {
        scene::requestScene(scene::RESULT_DISP);
        return;
    }
    if (!loadScreenMedia(13, "NameEntry", kNoMusicSet, nullptr)) return;
    task::sysTask* root = openRoot(nameEntryRoot, "ROOT:NAMEENTRY");
    nameEntryScreen = task::createTask(root, 0, task::kGroupNeverPaused, nameEntryFirst, nameEntryDraw, "Name Entry",
                                       sizeof(NameEntryWork));
    if (nameEntryScreen) {
        *workOf(nameEntryScreen) = NameEntryWork{};
        workOf(nameEntryScreen)->keyInput = -1;
    }
}

void nameEntryUpdate() { runRoot(nameEntryRoot); }

void nameEntryLeave() {
    if (nameEntryScreen) closeField(workOf(nameEntryScreen));
    nameEntryScreen = nullptr;
    closeRoot(nameEntryRoot);
}

}  // namespace screens
