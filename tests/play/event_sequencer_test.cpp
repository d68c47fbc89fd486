// The stage script: wait, jump and halt timing, enemy events with their parameter bytes, the play-mode
// conditions, and malformed records that must stop the script instead of looping or reading past it.
#include "play/event_sequencer.hpp"

#include <gtest/gtest.h>

#include "core/log.hpp"
#include "enemy/enemy_create.hpp"
#include "play/play_fixture.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "stage/cut_in.hpp"
#include "support/test_support.hpp"

namespace {

using play_fixture::PlayTree;
using play_fixture::Script;
using Cmd = Script::Cmd;

// Fixture that steps the stage script by hand. Only the script runs, not the rest of the stage, so
// the scroll moves only when a record moves it. The sequencer, scroll, music and play state are
// globals, so tests that change them set their own starting values or put them back.
class SequencerTest : public ::testing::Test {
protected:
    void SetUp() override { app::setLogPath("AppLog.txt"); }
    // An empty script replaces the test's own, so the global sequencer does not carry it into the
    // next test.
    void TearDown() override { stage::setEventScript({}); }
    // Runs frames and returns, per frame, the scroll x that the script's records left.
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) stage::runEventScript(nullptr);
    }
    testing_support::ScratchDir scratch;
    PlayTree tree;
};

TEST_F(SequencerTest, WaitsEndTheFrameAndResumeTheFrameAfterTheirFrame) {
    // Each block moves the scroll by 1 so the frame in which it ran can be read off.
    Script s;
    // A wait for frame N lets the following record run in frame N + 1. A wait for a frame already
    // past does not block, but it still costs the rest of the current frame, as the first and last
    // waits here show.
    s.wait(0).rec(Cmd::scrollBy, Script::ops(1.0f, 0.0f)).wait(60).rec(Cmd::scrollBy, Script::ops(1.0f, 0.0f)).wait(10);
    s.rec(Cmd::scrollBy, Script::ops(1.0f, 0.0f));
    stage::setEventScript(s.bytes);
    runFrames(1);
    EXPECT_EQ(stage::scroll.scrollX, 0);  // frame 1: the wait alone
    runFrames(1);
    EXPECT_EQ(stage::scroll.scrollX, 1);  // frame 2
    runFrames(58);
    EXPECT_EQ(stage::scroll.scrollX, 1);  // frame 60
    runFrames(1);
    EXPECT_EQ(stage::scroll.scrollX, 2);  // frame 61; a wait for a past frame still ends the run
    runFrames(1);
    EXPECT_EQ(stage::scroll.scrollX, 3);  // frame 62
    runFrames(5);
    // Running on after the last record is harmless: the position stays at the end of the script.
    EXPECT_EQ(stage::eventSequencer.scriptPos, s.size());
}

TEST_F(SequencerTest, FrameResetAndJumpBuildALoop) {
    Script s;
    s.wait(0);  // 0..5
    // Byte offset of the record to return to, 6 here, just after the first wait.
    const auto loop = static_cast<std::int32_t>(s.size());
    s.rec(Cmd::scrollBy, Script::ops(1.0f, 0.0f));  // 6..15
    s.wait(3);                                      // 16..21
    // Without the reset the frame would already be past 3 on every later round and the wait would
    // end at once. Setting it to 1 gives each round three frames.
    s.setFrame(1);                                  // 22..27
    // The distance counts from the start of the jump record itself. The size is taken before the
    // record is appended, so it is 6 - 28 = -22.
    s.jump(loop - static_cast<std::int32_t>(s.size()));
    stage::setEventScript(s.bytes);
    runFrames(1);  // frame 1: wait
    EXPECT_EQ(stage::scroll.scrollX, 0);
    runFrames(1);  // frame 2: +1, wait for 3
    EXPECT_EQ(stage::scroll.scrollX, 1);
    runFrames(1);  // frame 3: waiting
    runFrames(1);  // frame 4: frame set to 1, back to the +1, wait for 3
    EXPECT_EQ(stage::scroll.scrollX, 2);
    runFrames(2);  // frames 2, 3 again
    runFrames(1);
    EXPECT_EQ(stage::scroll.scrollX, 3);
}

TEST_F(SequencerTest, HaltStopsUntilTheFlagIsCleared) {
    Script s;
    s.halt().rec(Cmd::scrollBy, Script::ops(5.0f, 0.0f));
    stage::setEventScript(s.bytes);
    runFrames(10);
    EXPECT_EQ(stage::scroll.scrollX, 0);
    EXPECT_EQ(stage::eventSequencer.scriptFrame, 1u);  // a halted script does not count frames
    // Clearing the flag resumes after the halt record, so the script does not halt on it again.
    stage::eventSequencer.scriptHalted = 0;
    runFrames(1);
    EXPECT_EQ(stage::scroll.scrollX, 5);
}

TEST_F(SequencerTest, EnemyEventsPlaceTheEnemyAndCopyTheirParameterBytes) {
    // Scroll x 1000 and y 32, with no velocity. The values are far from zero so that world and
    // screen coordinates cannot be mistaken for each other.
    stage::scroll = {1000, 32, 0, 0};
    Script s;
    s.enemy(Cmd::enemyAt, 3, 7, 1200, 100, {1, 2, 3, 4, 5});
    s.enemy(Cmd::enemyOnScreen, 3, 0, 0, 0, {});
    Script::ops(std::int16_t{3});
    s.rec(Cmd::enemyPlain, [] {
        // This record is built by hand: three 16-bit values, then the count 2 and its two
        // parameter bytes. It has no field for a drop bonus, so that byte is expected to be 0.
        play_fixture::Bytes o = Script::ops(std::int16_t{4}, std::int16_t{-5}, std::int16_t{6});
        o.push_back(2);
        o.push_back(0xAA);
        o.push_back(0xBB);
        return o;
    }());
    s.enemy(Cmd::enemyAt, 500, 0, 0, 0, {});  // unknown type: nothing, the script goes on
    s.rec(Cmd::scrollBy, Script::ops(1.0f, 0.0f));
    stage::setEventScript(s.bytes);
    runFrames(1);
    std::vector<play::gmObjTaskWork*> enemies;
    for (auto& c : tree.main->children) enemies.push_back(play::objOf(c.get()));
    // Fatal because the checks below index all three. They also rely on the children being in the
    // order of their records.
    ASSERT_EQ(enemies.size(), 3u);
    EXPECT_FLOAT_EQ(enemies[0]->x, 1200);
    EXPECT_FLOAT_EQ(enemies[0]->y, 100);
    EXPECT_EQ(enemies[0]->work[enemy::kParamOffset], 1);
    EXPECT_EQ(enemies[0]->work[enemy::kParamOffset + 4], 5);
    // Parameter bytes beyond those the record supplies are zero.
    EXPECT_EQ(enemies[0]->work[enemy::kParamOffset + 5], 0);
    EXPECT_EQ(enemies[0]->work[enemy::kDropBonusOffset], 7);
    EXPECT_FLOAT_EQ(enemies[1]->x, 1000);  // the screen's top-left corner
    EXPECT_FLOAT_EQ(enemies[1]->y, 32);
    EXPECT_FLOAT_EQ(enemies[2]->x, -5);
    EXPECT_FLOAT_EQ(enemies[2]->y, 6);
    EXPECT_EQ(enemies[2]->work[enemy::kParamOffset + 1], 0xBB);
    EXPECT_EQ(enemies[2]->work[enemy::kDropBonusOffset], 0);
    EXPECT_EQ(enemies[0]->readWork<float>(enemy::kReservedOneOffset), 1.0f);
    // 1000 + 1 shows that the records after the unknown type still ran, and in the same frame.
    EXPECT_EQ(stage::scroll.scrollX, 1001);
}

TEST_F(SequencerTest, ScrollPlayerLayerAndEraseCommands) {
    Script s;
    // Records in one frame apply in order, so the player ends at -40 + 4 = -36 and 200 + 5 = 205.
    // The velocity is only stored: scroll x stays at the 10 set here.
    s.scrollVel(0.5f, -1).scrollPos(10, 20).playerAt(-40, 200).rec(Cmd::playerBy, Script::ops(4.0f, 5.0f));
    s.rec(Cmd::layers, Script::ops(std::uint32_t{0x5})).rec(Cmd::calm).rec(Cmd::nop).raw(99);
    stage::setEventScript(s.bytes);
    runFrames(1);
    EXPECT_EQ(stage::scroll.scrollVX, 0.5f);
    EXPECT_EQ(stage::scroll.scrollVY, -1);
    EXPECT_EQ(stage::scroll.scrollX, 10);
    EXPECT_EQ(play::gmPlayState.playerX, -36);
    EXPECT_EQ(play::gmPlayState.playerY, 205);
    EXPECT_EQ(render::layerMask, 0x5u);
    EXPECT_EQ(stage::hitCheck.eraseShots, 1);
    EXPECT_EQ(play::gmPlayState.calmTimer, 60);
    EXPECT_EQ(stage::eventSequencer.scriptPos, s.size());
    // The layer mask is global, so every layer is switched on again for later tests.
    render::layerMask = 0xFFFFFFFFu;
}

TEST_F(SequencerTest, MalformedRecordsStopTheScriptWithALogLine) {
    struct Case {
        const char* name;
        play_fixture::Bytes script;
    };
    // Byte 0 is the command and byte 1 a signed length that includes these two bytes, so anything
    // below 2 could not move the script forward; 0xFE is -2. In "past the end" the second record
    // claims 10 bytes with 4 left. In the parameter case the last of 13 bytes announces 9 more
    // that the record does not hold. A jump of 0 would return to itself forever within one frame.
    const Case cases[] = {
        {"length 0", {2, 0, 2, 2}},
        {"length 1", {2, 1, 2, 2}},
        {"negative length", {2, 0xFE, 2, 2}},
        {"past the end", {2, 2, 4, 10, 0, 0}},
        {"header cut off", {2, 2, 2}},
        {"operands cut off", {1, 3, 0}},
        {"parameters past the record", {9, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}},
        {"jump to itself", {3, 6, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the line logged by an earlier case cannot satisfy the search.
        testing_support::writeText("AppLog.txt", "");
        stage::setEventScript(c.script);
        runFrames(3);
        // Stopping means moving to the end of the script, so the later frames find nothing left to
        // run.
        EXPECT_EQ(stage::eventSequencer.scriptPos, c.script.size());
        EXPECT_NE(testing_support::readText("AppLog.txt").find("the script stops"), std::string::npos);
    }
    // No case may create an enemy, not even the one whose record is an enemy event with bad
    // parameters.
    EXPECT_EQ(tree.main->children.size(), 0u);
}

TEST_F(SequencerTest, ConversationsOnlyInANormalGameAndMusicNotInTheDemo) {
    Script s;
    s.rec(Cmd::talk, Script::ops(std::int16_t{2}));
    for (std::int32_t mode : {play::kPlayNormal, play::kPlayPractice, play::kPlayStageReplay}) {
        // The window opened in the normal mode stays in the tree during the later modes, so each
        // mode is judged by the increase and not by the total.
        const std::size_t before = tree.countNamed("CutIn Window");
        play::gmPlayState.playMode = mode;
        stage::setEventScript(s.bytes);
        runFrames(1);
        const bool opened = tree.countNamed("CutIn Window") == before + 1;
        EXPECT_EQ(opened, mode == play::kPlayNormal) << mode;
    }
    // While the pause mask is set the command opens nothing.
    task::pauseMask = task::kMaskPause;
    play::gmPlayState.playMode = play::kPlayNormal;
    stage::setEventScript(s.bytes);
    runFrames(1);
    // Still the one window from the loop above, so the paused command added none.
    EXPECT_EQ(tree.countNamed("CutIn Window"), 1u);
    task::pauseMask = 0;
}

TEST_F(SequencerTest, TheDemoKeepsTheMusicThatWasPlaying) {
    Script s;
    s.rec(Cmd::music, {3}).rec(Cmd::fadeOutMusic, {30});
    for (std::int32_t mode : {play::kPlayDemo, play::kPlayNormal}) {
        SCOPED_TRACE(mode);
        // Reset for each mode, because the request and fade of one run would otherwise be taken
        // for the result of the next.
        render::music.musicRequest = -1;
        render::music.musicPlaying = -1;
        render::music.musicLevel = 0x10000;
        render::music.musicFadeStep = 0;
        play::gmPlayState.playMode = mode;
        stage::setEventScript(s.bytes);
        runFrames(1);
        const bool changed = mode != play::kPlayDemo;
        EXPECT_EQ(render::music.musicRequest, changed ? 3 : -1);
        // The fade step is the full level split over 30 frames in whole numbers: 65536 / 30 =
        // 2184.
        EXPECT_EQ(render::music.musicFadeStep, changed ? 0x10000 / 30 : 0);
    }
    // The track that plays already is not asked for again.
    render::music.musicRequest = -1;
    // The playing track now equals the one the script asks for, so the request must stay at -1
    // even in a normal game.
    render::music.musicPlaying = 3;
    stage::setEventScript(Script().rec(Cmd::music, {3}).bytes);
    runFrames(1);
    EXPECT_EQ(render::music.musicRequest, -1);
    render::music = render::MusicState{};
}

}  // namespace
