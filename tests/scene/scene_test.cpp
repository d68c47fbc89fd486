// The scene manager on a small recording table, and the real table's rows and run-flow handlers.
#include "scene/scene.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/scene_table.hpp"
#include "core/app_state.hpp"
#include "kit/files.hpp"
#include "kit/window.hpp"
#include "persist/stage_record.hpp"
#include "render/media_sets.hpp"
#include "support/scene_fixture.hpp"
#include "world/play_state.hpp"

namespace {

using scene::SceneRow;

// Drives the scene manager in two ways. The small table's handlers append their names to this
// trace and then call onHandler, through which a test makes requests from inside a handler;
// stepScenes carries the requests out, and the trace shows which handlers ran and in what order.
// The later tests place the real table in a chosen scene, set the global play state, step once and
// check the scene reached and the state left behind.
std::vector<std::string> trace;
// What the recording scenes do in their handlers, set by each test.
std::function<void(int, const char*)> onHandler;

// The table's handlers take no arguments, so the scene's index is baked in as a template
// parameter, giving each row its own function.
template <int Index>
void enterOf() {
    // The entry is written before the hook runs, so a hook already finds its own call in the
    // trace; one test uses this to recognise the very first enter.
    trace.push_back("enter" + std::to_string(Index));
    if (onHandler) onHandler(Index, "enter");
}
template <int Index>
void updateOf() {
    trace.push_back("update" + std::to_string(Index));
    if (onHandler) onHandler(Index, "update");
}
template <int Index>
void leaveOf() {
    trace.push_back("leave" + std::to_string(Index));
    if (onHandler) onHandler(Index, "leave");
}

// An empty successor slot. A request through such a slot ends in scene 0, as the slot test below
// checks.
constexpr std::int32_t N = -1;
// Scene 0 leads to 1; 1 leads to 2 or 3; 2 and 3 lead back to 1. Scene 0 has no leave handler.
const SceneRow kTestTable[] = {
    {"zero", enterOf<0>, nullptr, nullptr, {1, N, N, N, N, N, N, N}},
    {"one", enterOf<1>, updateOf<1>, leaveOf<1>, {2, N, N, 3, N, N, N, N}},
    {"two", enterOf<2>, updateOf<2>, leaveOf<2>, {1, N, N, N, N, N, N, N}},
    {"three", enterOf<3>, updateOf<3>, leaveOf<3>, {1, N, N, N, N, N, N, N}},
};

// Trace, hook and manager are globals shared by the tests, so they are cleared before each one,
// and the hook and manager again afterwards.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        trace.clear();
        onHandler = nullptr;
        scene::resetSceneManager();
        scene::installSceneTable(kTestTable, 4);
    }
    void TearDown() override {
        onHandler = nullptr;
        scene::resetSceneManager();
    }
};

TEST_F(SceneManagerTest, AtTheProgramsEndTheCurrentSceneLeavesOnceAndNothingFollows) {
    onHandler = [](int index, const char* what) {
        if (index == 0 && std::string(what) == "enter") scene::requestSuccessor(0);
        // Slot 0 of scene 1 leads to scene 2, so if this redirect were carried out, enter2 would
        // show up in the trace.
        if (index == 1 && std::string(what) == "leave") scene::redirectSuccessor(0);  // as GAME MAIN's leave does
    };
    scene::stepScenes();
    trace.clear();
    scene::leaveCurrentScene();
    EXPECT_EQ(trace, (std::vector<std::string>{"leave1"}));
    EXPECT_EQ(scene::currentScene(), -1);
    scene::leaveCurrentScene();  // nothing is current: nothing runs
    scene::stepScenes();         // and the leave handler's request went nowhere
    EXPECT_EQ(trace, (std::vector<std::string>{"leave1"}));
}

TEST_F(SceneManagerTest, FirstFrameEntersBootAndPassesThroughInOneStep) {
    onHandler = [](int index, const char* what) {
        if (index == 0 && std::string(what) == "enter") scene::requestSuccessor(0);
    };
    scene::stepScenes();
    // Scene 0 requests its successor while it is being entered, so the same step goes on to enter
    // and update scene 1. No update0 or leave0 appears because that row has null handlers there.
    EXPECT_EQ(trace, (std::vector<std::string>{"enter0", "enter1", "update1"}));
    EXPECT_EQ(scene::currentScene(), 1);
}

TEST_F(SceneManagerTest, FirstRequestOfAFrameWins) {
    onHandler = [](int index, const char* what) {
        if (index == 0 && std::string(what) == "enter") scene::requestSuccessor(0);
    };
    scene::stepScenes();
    onHandler = nullptr;
    EXPECT_TRUE(scene::requestSuccessor(0));
    // Slot 3 names a valid successor, scene 3, but the change to scene 2 is already pending. The
    // request returns false and the next step still enters 2.
    EXPECT_FALSE(scene::requestSuccessor(3));
    trace.clear();
    scene::stepScenes();
    EXPECT_EQ(trace, (std::vector<std::string>{"leave1", "enter2", "update2"}));
}

TEST_F(SceneManagerTest, LeaveHandlerCanRedirectTheTransition) {
    onHandler = [](int index, const char* what) {
        if (index == 0 && std::string(what) == "enter") scene::requestSuccessor(0);
        if (index == 1 && std::string(what) == "leave") {
            // False here means only that a change was already pending; the redirect takes effect
            // all the same. The request chose slot 0, scene 2, and the leave handler replaces it
            // with slot 3, so scene 3 is entered and enter2 does not appear.
            EXPECT_FALSE(scene::redirectSuccessor(3));
        }
    };
    scene::stepScenes();
    EXPECT_TRUE(scene::requestSuccessor(0));
    trace.clear();
    scene::stepScenes();
    EXPECT_EQ(trace, (std::vector<std::string>{"leave1", "enter3", "update3"}));
}

// With no hook set, scene 0 requests nothing and stays current with no change pending. The
// redirect then acts as a first request: it returns true, and slot 0 of scene 0 gives scene 1.
TEST_F(SceneManagerTest, RedirectWhenIdleReportsTrue) {
    scene::stepScenes();  // in scene 0, idle
    EXPECT_TRUE(scene::redirectSuccessor(0));
    EXPECT_EQ(scene::sceneManager->next, 1);
}

TEST_F(SceneManagerTest, EmptyOrInvalidSlotGoesToSceneZero) {
    onHandler = [](int index, const char* what) {
        if (index == 0 && std::string(what) == "enter" && trace.size() == 1) scene::requestSuccessor(0);
    };
    scene::stepScenes();
    // In scene 1's row, slots 1 and 7 are empty, while 8 and -1 lie just outside the eight slots.
    for (const std::int32_t slot : {1, 7, 8, -1}) {
        SCOPED_TRACE(slot);
        // Clearing the flag makes the manager idle again, so the false below comes from the bad
        // slot and not from the change left pending by the previous round.
        scene::sceneManager->pending = 0;
        EXPECT_FALSE(scene::requestSuccessor(slot));
        // Although the request returned false, a change is now pending, with scene 0 as its
        // target. A caller cannot read false as "nothing will happen".
        EXPECT_EQ(scene::sceneManager->pending, 1u);
        EXPECT_EQ(scene::sceneManager->next, 0);
    }
}

TEST_F(SceneManagerTest, ByNameFindsTheSlotAndAStrangerGoesToBootWithALogLine) {
    onHandler = [](int index, const char* what) {
        if (index == 0 && std::string(what) == "enter") scene::requestSuccessor(0);
    };
    scene::stepScenes();  // in scene 1, which leads to 2 (slot 0) or 3 (slot 3)
    onHandler = nullptr;
    // The casts turn the small table's indices into the enum type; the real scenes' names do not
    // matter here. Scene 3 is found in slot 3 of scene 1's row.
    EXPECT_TRUE(scene::requestScene(static_cast<scene::Scene>(3)));
    EXPECT_EQ(scene::sceneManager->next, 3);
    EXPECT_FALSE(scene::requestScene(static_cast<scene::Scene>(2)));  // refused: a change is pending
    EXPECT_EQ(scene::sceneManager->next, 3);
    EXPECT_FALSE(scene::redirectScene(static_cast<scene::Scene>(2)));  // not idle: redirected all the same
    EXPECT_EQ(scene::sceneManager->next, 2);

    // The log starts out empty, so the text found below can only come from the request made here.
    testing_support::writeText("AppLog.txt", "");
    scene::sceneManager->pending = 0;
    EXPECT_FALSE(scene::requestScene(static_cast<scene::Scene>(1)));  // scene 1 does not lead to itself
    EXPECT_EQ(scene::sceneManager->pending, 1u);
    EXPECT_EQ(scene::sceneManager->next, 0);
    EXPECT_NE(
        testing_support::readText("AppLog.txt").find("scene one asked for one, which is not among its successors"),
        std::string::npos);
}

TEST_F(SceneManagerTest, DirectJumpIgnoresSuccessorsAndABadIndexFallsBackToZero) {
    scene::stepScenes();
    // Scene 0's row leads only to 1, so reaching 3 shows that the jump does not consult the
    // successors.
    scene::jumpToScene(3);
    scene::stepScenes();
    EXPECT_EQ(scene::currentScene(), 3);
    // The table has four rows, so 99 is out of range. With no hook set, scene 0 requests nothing
    // and remains current after the step.
    scene::jumpToScene(99);
    scene::stepScenes();
    EXPECT_EQ(scene::currentScene(), 0);
}

// The real table and its run-flow handlers.
using SceneTableTest = testing_support::SceneFixture;

TEST_F(SceneTableTest, RowsAreNamedAndSuccessorsPointInsideTheTable) {
    std::set<std::string> names;
    for (const SceneRow& row : scene::sceneTable) {
        ASSERT_NE(row.name, nullptr);
        names.insert(row.name);
        for (const std::int32_t s : row.successors) EXPECT_TRUE(s == -1 || (s >= 0 && s < scene::kSceneCount));
    }
    // The set merges equal names, so a name used twice would lower this count.
    EXPECT_EQ(names.size(), 26u);
    EXPECT_STREQ(scene::sceneTable[scene::GAME_MAIN].name, "GAME MAIN");
    EXPECT_STREQ(scene::sceneTable[scene::SOUND_TEST].name, "Sound Test");
    // Both rows must share one enter handler: the function pointers themselves are compared.
    EXPECT_EQ(scene::sceneTable[scene::STAGE_INIT].enter, scene::sceneTable[scene::STAGE_1ST_INIT].enter);
}

TEST_F(SceneTableTest, BootMakesTheSaveFoldersAndGoesToLogo) {
    // One step is enough, since boot requests its successor while it runs and the manager follows
    // it within the same step.
    scene::stepScenes();
    EXPECT_EQ(scene::currentScene(), scene::LOGO);
    for (const char* folder :
         {"save", "save/temp", "save/ranking", "save/replay", "save/stagebest", "save/import", "save/export"})
        EXPECT_TRUE(kit::folderExists(folder)) << folder;
}

TEST_F(SceneTableTest, BootCarriesOnWhenTheSaveFolderCannotBeMade) {
    // A plain file called save occupies the name, so the folder cannot be created, yet boot must
    // still move on.
    testing_support::writeText("save", "a file where the folder should be");
    scene::stepScenes();
    EXPECT_EQ(scene::currentScene(), scene::LOGO);
}

TEST_F(SceneTableTest, TerminateRaisesTheQuitRequest) {
    placeIn(scene::MENU);
    EXPECT_TRUE(scene::requestScene(scene::TERMINATE));
    // The request only marks the change; the terminate scene is entered, and the quit flag raised,
    // during this step.
    scene::stepScenes();
    EXPECT_EQ(scene::currentScene(), scene::TERMINATE);
    EXPECT_TRUE(app::sysAppState.quitRequested);
}

TEST_F(SceneTableTest, GameInitResetsTheRunAndGoesToPlayerSelect) {
    // These values all differ from those of a new run, so the checks below pass only if the
    // handler really writes the fields.
    play::gmPlayState.life = 5;
    play::gmPlayState.stageNo = 3;
    play::gmPlayState.playMode = play::kPlayPractice;
    play::gmPlayState.stageScores = {1, 2, 3, 4, 5};
    play::runState.continueCount = 7;
    ASSERT_TRUE(kit::makeFolder("save") && kit::makeFolder("save/temp"));
    // One record belongs to the first stage and one to a later stage, so deleting only the current
    // or the first stage's record would not be enough.
    for (const int stage : {0, 3}) testing_support::writeText(persist::lastPlayPath(stage), "an earlier run");
    placeIn(scene::MENU);
    scene::requestScene(scene::GAME_INIT);
    scene::stepScenes();
    for (const int stage : {0, 3}) EXPECT_FALSE(kit::fileExists(persist::lastPlayPath(stage))) << stage;
    const play::PlayState& s = play::gmPlayState;
    EXPECT_EQ(scene::currentScene(), scene::PLAYER_SELECT);
    EXPECT_EQ(s.life, 29999);
    EXPECT_EQ(s.lifeMax, 29999);
    EXPECT_EQ(s.magicGauge, 8192);
    EXPECT_EQ(s.magicTypes, (std::array<std::int32_t, 3>{0, 3, 2}));
    EXPECT_EQ(s.stageNo, 0);
    EXPECT_EQ(s.playMode, play::kPlayNormal);
    EXPECT_EQ(s.stageScores, (std::array<std::uint32_t, 5>{}));
    EXPECT_EQ(play::runState.continueCount, 0);
    EXPECT_EQ(play::runState.rankingPosition, 255);
}

TEST_F(SceneTableTest, PassThroughScenesReachStageStartInOneStep) {
    placeIn(scene::GAME_MAIN);
    // Stage numbers count from zero. NEXT_STAGE raises 1 to 2, and the init scenes after it pass
    // straight through, so the step ends at the stage's card.
    play::gmPlayState.stageNo = 1;
    scene::requestScene(scene::NEXT_STAGE);
    scene::stepScenes();
    EXPECT_EQ(scene::currentScene(), scene::STAGE_START);
    EXPECT_EQ(play::gmPlayState.stageNo, 2);
}

TEST_F(SceneTableTest, NextStageAfterTheLastStageRoutesByPlayMode) {
    struct RouteCase {
        std::int32_t playMode;
        std::int32_t scene;
    };
    const RouteCase cases[] = {
        {play::kPlayNormal, scene::ENDING},
        {play::kPlayPractice, scene::MENU},
        {play::kPlayDemo, scene::MENU},
        {play::kPlayStageReplay, scene::MENU},
        {play::kPlayRunReplay, scene::REPLAY_MENU},
        {9, scene::NEXT_STAGE},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.playMode);
        // The ending and replay menu are not built yet and hand a run straight on; held here, they show where
        // the run goes first.
        testing_support::heldScenes().set(scene::ENDING).set(scene::REPLAY_MENU);
        // Entered straight, not by leaving GAME MAIN, whose leave handler redirects practice and replays.
        placeIn(scene::STAGE_INIT);
        // Stage 4 is the last, so the increment gives 5 and the play mode decides where to go.
        // Mode 9 has no route, and the scene stays at NEXT_STAGE.
        play::gmPlayState.stageNo = 4;
        play::gmPlayState.playMode = c.playMode;
        // A jump is used because it does not depend on which successors STAGE_INIT lists.
        scene::jumpToScene(scene::NEXT_STAGE);
        scene::stepScenes();
        EXPECT_EQ(play::gmPlayState.stageNo, 5);
        EXPECT_EQ(scene::currentScene(), c.scene);
    }
}

TEST_F(SceneTableTest, PlayDemoCyclesTheFirstThreeStages) {
    std::vector<int> stages;
    // Three rounds show stages 0, 1 and 2; the fourth shows the wrap back to 0. The cycle's
    // position has to survive the return to the menu at the start of each round.
    for (int i = 0; i < 4; ++i) {
        placeIn(scene::MENU);
        // Nonzero scores are put back each round, so the zeros checked below are the work of that
        // round's demo start.
        play::gmPlayState.stageScores = {9, 9, 9, 9, 9};
        scene::requestScene(scene::PLAY_DEMO);
        scene::stepScenes();
        stages.push_back(play::gmPlayState.stageNo);
        EXPECT_EQ(play::gmPlayState.playMode, play::kPlayDemo);
        EXPECT_EQ(play::gmPlayState.stageScores, (std::array<std::uint32_t, 5>{}));
        EXPECT_EQ(scene::currentScene(), scene::STAGE_START);
    }
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 0}));
}

}  // namespace
