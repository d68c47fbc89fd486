// GAME MAIN: the stage set-up's tasks and order, the input of each frame, the stage-end counters, the death
// route, the fast-forward of replays and the scene chosen when the stage is left.
#include "play/game_main.hpp"

#include <gtest/gtest.h>

#include "core/log.hpp"
#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "kit/files.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"
#include "play/event_sequencer.hpp"
#include "play/play_fixture.hpp"
#include "play/player.hpp"
#include "play/recorded_state.hpp"
#include "play/state_hash.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "stage/fade.hpp"
#include "support/test_support.hpp"
#include "world/kind_work.hpp"

namespace {

using play_fixture::pendingScene;
using play_fixture::PlayTree;
using play_fixture::Script;

// Fixture for tests that drive GAME MAIN through global state: the scene manager, fade, controller
// input, hash function, archive path, event script and stage map. TearDown puts these back, since
// a value left behind would reach the next test in the same process. It does not reset
// play::playRoot, so a test that fills that pointer has to empty it itself.
class GameMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::setLogPath("AppLog.txt");
        play_fixture::makeGameMainCurrent();
        stage::screenFade = {};
        input::padInput = {};
    }
    void TearDown() override {
        scene::resetSceneManager();
        stage::screenFade = {};
        input::padInput = {};
        input::setStateHashFunction(nullptr);
        render::setArchivePath(render::kArchivePath);
        stage::setEventScript({});
        stage::releaseStageMap();
    }
    testing_support::ScratchDir scratch;
};

// Runs the tasks by hand and notes the frame of each step. With a lead-in of 500 the player starts
// leaving in frame 499, the fade appears 80 frames later (579), and the scene request comes 160
// frames after that (739).
TEST_F(GameMainTest, StageClearCountsDownToTheNextStage) {
    PlayTree tree;
    play::gmPlayState.life = 100;
    task::sysTask* player = play::createPlayer(tree.main);
    play::stageEnd(500);
    EXPECT_EQ(play::gmPlayState.playActive, 0);
    const auto& w = play::objOf(player)->workAs<play::PlayerWork>();
    // 0x7FFF is 32767, far more than the 739 frames this countdown lasts.
    EXPECT_EQ(w.invulnTime, 0x7FFF);
    EXPECT_EQ(w.inWall, 1);
    int n = 0;
    int leftAt = 0, fadeAt = 0;
    // A negative pendingScene() means that no scene has been requested yet. The cap of 1000 ends
    // the loop if the request never comes, and the exact count below then fails.
    while (pendingScene() < 0 && n < 1000) {
        task::runTask(tree.root.get());
        ++n;
        // Zero stands for "not seen yet". This works because n is raised before the checks, so the
        // earliest frame that can be noted is 1.
        if (!leftAt && player->update == play::playerLeave) leftAt = n;
        if (!fadeAt && tree.countNamed("FADE")) fadeAt = n;
    }
    EXPECT_EQ(leftAt, 499);
    EXPECT_EQ(fadeAt, 579);
    EXPECT_EQ(n, 739);
    EXPECT_EQ(pendingScene(), scene::NEXT_STAGE);
}

// Stage 4 is the last of the five stages, so the same stageEnd call takes the game-clear route
// instead of the one to the next stage.
TEST_F(GameMainTest, GameClearTurnsLifeIntoScoreAndIgnoresTheLeadIn) {
    PlayTree tree;
    play::gmPlayState.stageNo = 4;
    play::gmPlayState.life = 29999;
    play::createPlayer(tree.main);
    play::stageEnd(500);
    // Plain doubling of 29999 would give 59998; the expected gain is 60000, so a change in how
    // life is rounded shows up here.
    EXPECT_EQ(play::gmPlayState.scoreGain, 60000);
    int n = 0;
    while (pendingScene() < 0 && n < 1000) {
        task::runTask(tree.root.get());
        ++n;
    }
    // The count stays below the 500 passed to stageEnd, which shows that the lead-in is not waited
    // for on this route.
    EXPECT_EQ(n, 359);
    EXPECT_EQ(tree.countNamed("GAME CLEAR"), 1u);
}

// With life at -1, stageEnd must return before it changes anything: no task is added under GAME
// MAIN and playActive keeps its value. It is set to 1 first so that a wrongly cleared flag can be
// told from one that was never set.
TEST_F(GameMainTest, NoStageEndOnceThePlayerIsDead) {
    PlayTree tree;
    play::gmPlayState.life = -1;
    play::gmPlayState.playActive = 1;
    play::stageEnd(180);
    EXPECT_EQ(tree.main->children.size(), 0u);
    EXPECT_EQ(play::gmPlayState.playActive, 1);
}

TEST_F(GameMainTest, DeathAndQuitRoutesByPlayMode) {
    struct Case {
        std::int32_t mode;
        std::int32_t death, quit;
    };
    const Case cases[] = {
        {play::kPlayNormal, scene::NAME_ENTRY, scene::MENU},
        {play::kPlayPractice, scene::NAME_ENTRY, scene::REPLAY_SAVE},
        {play::kPlayDemo, scene::MENU, scene::MENU},
        {play::kPlayStageReplay, scene::NAME_ENTRY, scene::REPLAY_MENU},
        {play::kPlayRunReplay, scene::NAME_ENTRY, scene::REPLAY_MENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The case before has left a scene request pending, so GAME MAIN is made current anew
        // before the next mode is tried.
        play_fixture::makeGameMainCurrent();
        play::gmPlayState.playMode = c.mode;
        // The two routes are read differently: the end of the death sequence requests its scene
        // itself, while quitDestination() returns the scene for the caller to use.
        play::playerDeathFinished();
        EXPECT_EQ(pendingScene(), c.death);
        EXPECT_EQ(play::quitDestination(), c.quit);
    }
}

TEST_F(GameMainTest, LeaveRedirectsPracticeAndReplays) {
    ASSERT_TRUE(kit::makeFolder("save") && kit::makeFolder("save/temp"));
    // Stage 2 is the one stage given a last play here. A run replay leaving stage 1 therefore
    // finds its next record and goes on, while one leaving stage 2 looks for stage 3 and ends in
    // the menu. The text "x" is no real recording, so leaving relies on the file being there and
    // not on its content.
    testing_support::writeText(persist::lastPlayPath(2), "x");
    struct Case {
        const char* name;
        std::int32_t mode;
        std::uint32_t source;
        std::int8_t stage;
        std::int32_t life;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"normal game keeps its request", play::kPlayNormal, 3, 0, 100, scene::NEXT_STAGE},
        {"practice saves its replay", play::kPlayPractice, 3, 0, 100, scene::REPLAY_SAVE},
        {"one stage replay", play::kPlayStageReplay, 3, 1, 100, scene::REPLAY_MENU},
        {"run replay goes on", play::kPlayRunReplay, 3, 1, 100, scene::NEXT_STAGE},
        {"run replay without next record", play::kPlayRunReplay, 3, 2, 100, scene::REPLAY_MENU},
        {"run replay after death", play::kPlayRunReplay, 3, 1, -1, scene::REPLAY_MENU},
        {"run replay of stage bests", play::kPlayRunReplay, 2, 1, 100, scene::REPLAY_MENU},
        {"run replay after the last stage", play::kPlayRunReplay, 3, 4, 100, scene::REPLAY_MENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play_fixture::makeGameMainCurrent();
        play::gmPlayState.playMode = c.mode;
        play::gmPlayState.replaySource = c.source;
        play::gmPlayState.stageNo = c.stage;
        play::gmPlayState.life = c.life;
        // The request has to be pending before gameMainLeave() runs, because leaving either keeps
        // that request or replaces it with another scene.
        ASSERT_TRUE(scene::requestScene(scene::NEXT_STAGE));
        // A pause still set when the stage is left must not carry over into the next scene, so the
        // mask is set here and expected to be 0 afterwards.
        task::pauseMask = 1;
        play::gameMainLeave();
        EXPECT_EQ(pendingScene(), c.expected);
        EXPECT_EQ(task::pauseMask, 0);
    }
}

// A task's update is passed as a plain function that captures nothing, so the count is kept
// outside the test. Each walk also queues one box, which lets the draw list tell how many steps
// were kept for display.
int walks = 0;
void countWalk(task::sysTask*) {
    ++walks;
    render::queueBox(0, 255, 0, 0, 0.5f, 1, 1, 0);
}

// Three walks with one box left in the list mean that the drawing of the first two steps was
// thrown away. Without that, a fast-forwarded frame would show three steps on top of each other.
// The camera depth of 0 checks that no pushed camera is left over.
TEST_F(GameMainTest, ReplaysFastForwardThreeStepsWhileYesIsHeldAndShowOnlyTheLast) {
    struct Case {
        std::int32_t mode;
        std::uint32_t held;
        int walks;
    };
    const Case cases[] = {{play::kPlayStageReplay, input::kBtnYes, 3},
                          {play::kPlayRunReplay, input::kBtnYes, 3},
                          {play::kPlayStageReplay, 0, 1},
                          {play::kPlayNormal, input::kBtnYes, 1},
                          {play::kPlayDemo, input::kBtnYes, 1}};
    for (const Case& c : cases) {
        play::playRoot.reset(new task::sysTask);
        task::createTask(play::playRoot.get(), 0, 0, countWalk, nullptr, "COUNT", 0);
        play::gmPlayState.playMode = c.mode;
        input::padInput.btnHeld = c.held;
        walks = 0;
        // The case before ends with its own box in the list, so the list is emptied to make the
        // size below count this case alone.
        render::discardDrawList();
        play::gameMainUpdate();
        EXPECT_EQ(walks, c.walks);
        EXPECT_EQ(render::drawListSize(), 1u);
        EXPECT_EQ(render::cameraDepth(), 0u);
    }
    play::playRoot.reset();
    render::discardDrawList();
}

// A later stage of a normal game keeps the earlier stages' scores apart; its replay starts from their sum. The
// checks the record carries must hold in both, or a whole-run replay leaves them from its third stage on.
TEST_F(GameMainTest, TheStateHashSeesTheEarlierStagesScoresAsTheirSum) {
    play::PlayState& s = play::gmPlayState;
    struct Case {
        std::int8_t stage;
        std::array<std::uint32_t, play::kStageCount> live, replay;
        bool same;
    };
    // In the first row 100 + 200 becomes 300 in slot 0, while slot 2, the current stage, keeps its
    // 5. In the third row 50000000 + 60000000 passes the cap, so the replay side holds the cap
    // itself. The last row is stage 1, where slot 0 is the sole earlier stage and just the stage's
    // own score differs.
    const Case cases[] = {
        {2, {100, 200, 5, 0, 0}, {300, 0, 5, 0, 0}, true},
        {4, {1, 2, 3, 4, 7}, {10, 0, 0, 0, 7}, true},
        {4, {50000000, 60000000, 0, 0, 7}, {persist::kScoreCap, 0, 0, 0, 7}, true},  // capped as carried
        {2, {100, 200, 5, 0, 0}, {300, 0, 6, 0, 0}, false},                          // the stage's own score counts
        {1, {100, 5, 0, 0, 0}, {100, 6, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        s.stageNo = c.stage;
        s.stageScores = c.live;
        // The hash is taken before the scores are overwritten. Nothing else in the state changes
        // between the two calls, so a difference can come from the scores alone.
        const std::uint32_t live = play::playStateHash();
        s.stageScores = c.replay;
        EXPECT_EQ(play::playStateHash() == live, c.same) << int(c.stage) << " " << c.live[0];
    }
}

// Follows one button press through recording and playback. The first call must empty the striker
// list and run the calm timer down before the recorder takes its hash: the timer goes from 1 to 0,
// and the stored hash equals the one computed with the timer already out. The second call checks
// that the timer stops at 0.
TEST_F(GameMainTest, MakePlayerInputRecordsLiveButtonsWithTheStateHash) {
    PlayTree tree;
    input::setStateHashFunction(play::playStateHash);
    play::gmPlayState.playMode = play::kPlayPractice;
    input::keyPlayer.startRecording(1234, play::stageStartRecord());
    stage::registerStriker(nullptr);
    input::padInput.btnHeld = input::kBtnShot;
    const std::uint32_t hash = play::playStateHash();  // the state as the recorder sees it: calm timer run out
    play::gmPlayState.calmTimer = 1;
    play::makePlayerInput(nullptr);
    EXPECT_TRUE(stage::hitCheck.strikers.empty());
    EXPECT_EQ(play::gmPlayState.calmTimer, 0);
    play::makePlayerInput(nullptr);
    EXPECT_EQ(play::gmPlayState.calmTimer, 0);
    EXPECT_EQ(play::gmPlayState.playInput[0], input::kBtnShot);
    ASSERT_EQ(input::keyPlayer.entries().size(), 2u);  // the press frame, then the held frame
    EXPECT_EQ(input::keyPlayer.entries()[0].input[input::kStateHashWord], hash);
    // If the hash were 0, the comparison above would also pass on a word that was left at zero.
    EXPECT_NE(hash, 0u);

    // Playback ignores the controller.
    const std::vector<std::uint8_t> recording = input::keyPlayer.recordingBytes();
    ASSERT_TRUE(input::keyPlayer.takeRecording(recording));
    play::gmPlayState.playMode = play::kPlayStageReplay;
    // A button other than the recorded SHOT is held, so input read from the controller by mistake
    // would show up as UP. Playback begins at the first entry, the press frame, where words 0 and
    // 1 both hold SHOT.
    input::padInput.btnHeld = input::kBtnUp;
    play::makePlayerInput(nullptr);
    EXPECT_EQ(play::gmPlayState.playInput[0], input::kBtnShot);
    EXPECT_EQ(play::gmPlayState.playInput[1], input::kBtnShot);
}

TEST_F(GameMainTest, StageBuildCreatesThePlayTasksInTheirOrderAndTearDownWritesTheLastPlay) {
    ASSERT_TRUE(kit::makeFolder("save") && kit::makeFolder("save/temp"));
    play_fixture::StageData data(30, 15);
    Script script;
    script.playerAt(-40, 200).scrollVel(1, 0).wait(1000);
    ASSERT_TRUE(play_fixture::writeStageArchive("data.bin", data, script.bytes));
    render::setArchivePath("data.bin");

    play::gmPlayState = play::PlayState{};
    play::gmPlayState.playMode = play::kPlayPractice;
    play::gmPlayState.life = play::gmPlayState.lifeMax = 29999;
    play::gmPlayState.stageScores[0] = 777;
    play::playRoot.reset(new task::sysTask);
    // createTask runs buildStage at once, so the checks that follow see a finished stage before
    // any frame has run. stageTearDown runs later, when the root is destroyed.
    task::sysTask* main = task::createTask(play::playRoot.get(), 0, 0, play::gameMainFrame, nullptr, "GAME MAIN", 0,
                                           play::buildStage, play::stageTearDown);
    ASSERT_EQ(play::gameMainTask(), main);
    EXPECT_EQ(stage::scroll.scrollY, 32);
    // The countdown is checked as a range, from 50 up to 199, and not as one value.
    EXPECT_GE(play::gmPlayState.lifeItemCountdown, 50);
    EXPECT_LT(play::gmPlayState.lifeItemCountdown, 200);
    EXPECT_EQ(play::gmPlayState.playActive, 1);
    struct Row {
        const char* name;
        std::uint32_t priority;
        std::uint8_t group;
    };
    // The rows stand in rising priority, the order in which the children are kept: input is made
    // before the script, scroll and player use it, and the hit check follows once they have moved.
    const Row order[] = {{"PAUSE", 0x100, 2},   {"MAKE PLAYER INPUT", 0x200, 3}, {"EVTSEQ", 0x700, 3},
                         {"SCROLL", 0x800, 3},  {"PLAYER", 0x1000, 3},           {"HIT CHECK", 0x6000, 3},
                         {"COCKPIT", 0x7000, 0}};
    // Checking the count first, with an assert that stops the test, keeps order[i] inside the
    // table in the loop below.
    ASSERT_EQ(main->children.size(), std::size(order));
    std::size_t i = 0;
    for (auto& child : main->children) {
        SCOPED_TRACE(order[i].name);
        EXPECT_STREQ(child->taskName, order[i].name);
        EXPECT_EQ(child->priority, order[i].priority);
        EXPECT_EQ(child->group, order[i].group);
        ++i;
    }
    for (int f = 0; f < 10; ++f) task::runTask(play::playRoot.get());
    EXPECT_EQ(stage::scroll.scrollX, 10);  // the script runs before the scroll: its velocity acts in frame 1
    // Ten frames with the same input share one entry, so entries count changes of input and
    // framesCovered() counts frames.
    EXPECT_EQ(input::keyPlayer.entries().size(), 1u);

    play::playRoot.reset();  // tear-down
    EXPECT_EQ(play::gameMainTask(), nullptr);
    // The player's work goes away with its task, so a pointer kept here would dangle.
    EXPECT_EQ(play::gmPlayState.playerWork, nullptr);
    // A separate player loads the file, so the values come from what tear-down wrote and not from
    // the recorder still in memory.
    input::sysKeyPlayer check;
    ASSERT_TRUE(check.loadRecording(persist::lastPlayPath(0)));
    EXPECT_EQ(check.record().stageScore, 777u);
    EXPECT_EQ(check.framesCovered(), 10u);
}

TEST_F(GameMainTest, AMissingReplayRecordSendsThePlayerToTheReplayMenu) {
    play_fixture::StageData data(2, 2);
    ASSERT_TRUE(play_fixture::writeStageArchive("data.bin", data, Script().wait(10).bytes));
    render::setArchivePath("data.bin");
    play::gmPlayState.playMode = play::kPlayStageReplay;
    play::gmPlayState.replaySource = 3;
    play::gmPlayState.stageNo = 0;
    play::playRoot.reset(new task::sysTask);
    task::createTask(play::playRoot.get(), 0, 0, play::gameMainFrame, nullptr, "GAME MAIN", 0, play::buildStage,
                     play::stageTearDown);
    // Checked without running a frame: the stage set-up itself finds no record and requests the
    // menu.
    EXPECT_EQ(pendingScene(), scene::REPLAY_MENU);
    play::playRoot.reset();
}

TEST_F(GameMainTest, ALaterStagesSeedDependsOnTheBytesOfThePreviousLastPlay) {
    ASSERT_TRUE(kit::makeFolder("save") && kit::makeFolder("save/temp"));
    play_fixture::StageData data(2, 2);
    ASSERT_TRUE(play_fixture::writeStageArchive("data.bin", data, Script().wait(10).bytes, 1));
    render::setArchivePath("data.bin");
    // Writes a one-frame last play for stage 0 that holds the given input, builds stage 1 on top
    // of it and returns the seed its recording got. Each call starts from a fresh PlayState and
    // overwrites the file, so the two calls below do not depend on their order.
    auto seedOfStage1 = [](std::uint32_t previousInput) {
        play::gmPlayState = play::PlayState{};
        play::gmPlayState.playMode = play::kPlayNormal;
        play::gmPlayState.stageSeeds = {11, 22, 33, 44, 55};
        input::sysKeyPlayer previous;
        previous.startRecording(5, play::stageStartRecord());
        play::gmPlayState.playInput = {previousInput, 0, 0, 0, 0, 0};
        previous.recordFrame(play::gmPlayState.playInput);
        // EXPECT is used because a gtest ASSERT returns without a value, which does not compile in
        // a lambda that returns a seed.
        EXPECT_TRUE(previous.saveRecording(persist::lastPlayPath(0), 0));
        play::gmPlayState.stageNo = 1;
        play::playRoot.reset(new task::sysTask);
        task::createTask(play::playRoot.get(), 0, 0, play::gameMainFrame, nullptr, "GAME MAIN", 0, play::buildStage,
                         play::stageTearDown);
        const std::uint32_t seed = input::keyPlayer.record().seed;
        // 22 is the entry of stageSeeds for stage 1. The five seeds all differ, so adding another
        // stage's seed would fail here.
        EXPECT_EQ(seed, persist::sumSaveBytes(persist::lastPlayPath(0)) + 22);
        play::gmPlayState.playMode = play::kPlayDemo;  // leave without writing stage 1's last play
        play::playRoot.reset();
        return seed;
    };
    EXPECT_NE(seedOfStage1(input::kBtnUp), seedOfStage1(input::kBtnDown));
}

}  // namespace
