// RESULT DISP: the run's stage scores set against the stage bests, with the difference (or RECORD where this
// run set or equalled the best), the totals, and the ranking with the run's own entry in red. YES or NO moves
// on to the replay save.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "ids/acts.hpp"
#include "input/game_input.hpp"
#include "persist/cp932.hpp"
#include "persist/records.hpp"
#include "persist/stage_record.hpp"
#include "render/draw_list.hpp"
#include "scene/scene.hpp"
#include "screens/records_screens.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"
#include "world/play_state.hpp"

namespace screens {

namespace {
// Shows the finished run's results and hands over to the replay save. Entering loads the media and
// hangs a single screen task under a root; that task's update pointer then serves as the state,
// moving from setup to the wait for the fade-in, to the wait for a button, to the wait for the
// fade-out. Both waits count down the same timer in the task's work, so each must be set before
// the state that uses it. Drawing runs beside these states and keeps nothing: it rebuilds the
// table from the records and the play state at each call.
task::sysTask_p resultRoot;
// Borrowed from the tree that resultRoot owns, so it must be cleared whenever that root is
// replaced or closed.
task::sysTask* resultScreen = nullptr;

constexpr std::int32_t kFadeFrames = 30;
// Smaller depths lie nearer, so the text stands in front of the pictures at kBackgroundDepth and
// behind the screen fade.
constexpr float kTextDepth = 0.6f;
constexpr std::uint32_t kRecordRed = 0xFF2020;
constexpr std::uint32_t kRankRed = 0xFF0000;
constexpr std::uint32_t kEmptyGrey = 0xC0C0C0;

// The table's layout: columns of the stage rows, the ranking's columns, and the rows' tops.
constexpr float kRunX = 226, kBestX = 332, kDiffX = 428;
constexpr float kRankTotalX = 234, kRankNameX = 330;
// The totals stand one step below a fifth stage row: 114 + 5 * 32 = 274. A further stage row would
// land on them.
constexpr float kStageRowY = 114, kTotalRowY = 274, kRankRowY = 316, kRowStep = 32;

ResultDispWork* workOf(task::sysTask* task) { return task->work<ResultDispWork>(); }

// Formats here because a variable argument list cannot be handed on to another variadic function.
// The finished text then goes through "%s", so a percent sign in a player's name is not read as a
// format again.
__attribute__((format(printf, 4, 5))) void queueText(float x, float y, std::uint32_t color, const char* format, ...) {
    char text[render::kTextBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    screens::queueText(x, y, kTextDepth, color, "%s", text);
}

// Scores are shown as the signed figures of their 32 bits; differences wrap the same way.
std::int32_t shown(std::uint32_t value) { return static_cast<std::int32_t>(value); }

void resultWaiting(task::sysTask* task);
void resultChoosing(task::sysTask* task);
void resultLeaving(task::sysTask* task);

void resultFirst(task::sysTask* task) {
    // At one depth the picture queued first lies in front: the table, then the backdrop behind it.
    createEndless(task, ids::act::result::table, 0, 0, kBackgroundDepth, "TABLE");
    createEndless(task, ids::act::result::backdrop, 0, 0, kBackgroundDepth, "BACKDROP");
    fadeIn(task, kFadeFrames, kBlack);
    // The same count as the fade, so buttons are not read until the picture has cleared.
    workOf(task)->timer = kFadeFrames;
    task->update = resultWaiting;
}

void resultWaiting(task::sysTask* task) {
    // Counts before testing: from 30, the first 29 calls return and the 30th changes the state.
    // Buttons are first read on the call after that.
    if (--workOf(task)->timer > 0) return;
    task->update = resultChoosing;
}

void resultChoosing(task::sysTask* task) {
    if (!(pressedButtons() & (input::kBtnYes | input::kBtnNo))) return;
    fadeOut(task, kFadeFrames, kBlack);
    workOf(task)->timer = kFadeFrames;
    task->update = resultLeaving;
}

void resultLeaving(task::sysTask* task) {
    if (--workOf(task)->timer > 0) return;
    scene::requestScene(scene::REPLAY_SAVE);
    // With no update left, the scene is requested only once, while the task stays in place until
    // the scene is left.
    task->update = nullptr;
}

void resultDraw(task::sysTask*) {
    const persist::gmResult& records = persist::results;
    const persist::resultSummary& run = records.lastPlay;
    const persist::resultSummary& best = records.stageBest;
    // Adds up only the stages that have a best, so a stage without one counts as 0 in the totals
    // row.
    std::uint32_t bestSum = 0;
    for (int k = 0; k < persist::kRecordStages; ++k) {
        const float y = kStageRowY + kRowStep * static_cast<float>(k);
        const std::uint32_t score = run.stageScore[static_cast<std::size_t>(k)];
        // Without a best the comparison is against 0, so a first score of 1500 gives a difference
        // of 1500.
        const std::uint32_t bestScore = best.has(k) ? best.stageScore[static_cast<std::size_t>(k)] : 0;
        if (run.has(k))
            queueText(kRunX, y, kWhite, "%8d", shown(score));
        else
            queueText(kRunX, y, kWhite, "--------");
        if (best.has(k)) {
            queueText(kBestX, y, kWhite, "%8d", shown(bestScore));
            bestSum += bestScore;
        } else {
            queueText(kBestX, y, kWhite, "--------");
        }
        // RECORD depends on equality, so it relies on the bests already including this run.
        // Otherwise the unsigned subtraction is read back as signed: 1000 against 1500 wraps to
        // 4294966796 and prints as -500.
        if (!run.has(k))
            queueText(kDiffX, y, kWhite, "  --------");
        else if (score == bestScore)
            queueText(kDiffX, y, kRecordRed, "   RECORD ");
        else
            queueText(kDiffX, y, kWhite, "%10d", shown(score - bestScore));
    }
    // The run's total comes from the live play state through cappedScoreSum, not from the stage
    // rows drawn above, while the total of the bests is a plain sum.
    const auto& scores = play::gmPlayState.stageScores;
    const std::uint32_t total = persist::cappedScoreSum(scores.data(), scores.size());
    queueText(kRunX, kTotalRowY, kWhite, "%8d", shown(total));
    queueText(kBestX, kTotalRowY, kWhite, "%8d", shown(bestSum));
    queueText(kDiffX, kTotalRowY, kWhite, "%10d", shown(total - bestSum));

    for (int p = 0; p < persist::kRankingEntries; ++p) {
        const float y = kRankRowY + kRowStep * static_cast<float>(p);
        const persist::resultSummary& entry = records.rankings[static_cast<std::size_t>(p)];
        if (entry.empty()) {
            queueText(kRankTotalX, y, kEmptyGrey, "--------");
            queueText(kRankNameX, y, kEmptyGrey, "--------");
            continue;
        }
        // A ranking position that matches no row leaves the whole ranking white.
        const std::uint32_t color = p == play::runState.rankingPosition ? kRankRed : kWhite;
        queueText(kRankTotalX, y, color, "%8d", shown(entry.total));
        // Names are stored in CP932 but the font takes UTF-8. The converted string may go at the
        // end of the loop pass because queueText copies the characters first.
        const std::string name = persist::cp932ToUtf8(entry.name.data(), persist::kNameBytes);
        queueText(kRankNameX, y, color, "%s", name.c_str());
    }
}
}  // namespace

// Null before the screen is entered, after it is left, and when its media or task could not be
// made.
task::sysTask* resultDispTask() { return resultScreen; }

void resultDispEnter() {
    resultScreen = nullptr;
    if (!loadScreenMedia(14, "ResultDisp", kNoMusicSet, nullptr)) return;
    task::sysTask* root = openRoot(resultRoot, "ROOT:RESULTDISP");
    resultScreen = task::createTask(root, 0, task::kGroupNeverPaused, resultFirst, resultDraw, "RESULT DISP",
                                    sizeof(ResultDispWork));
    // Clears the timer before the first update runs; resultFirst gives it its real value.
    if (resultScreen) *workOf(resultScreen) = ResultDispWork{};
}

void resultDispUpdate() { runRoot(resultRoot); }

void resultDispLeave() {
    // Cleared before the root goes, so resultDispTask never hands out a deleted task.
    resultScreen = nullptr;
    closeRoot(resultRoot);
}

}  // namespace screens
