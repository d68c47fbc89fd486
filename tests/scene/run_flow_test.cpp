// Whole runs through the real scene table and the built archive: a new game from GAME INIT through the five
// stages, the ending's scenes and the farewell back to the menu; the loss of the last life with a continue
// into the same stage, or giving up; the title's attract demo and its way back; and the last stage played to its
// last boss, whose fall ends the game. Stage ends are otherwise asked of the game main task the way a boss's
// death asks for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "kit/files.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"
#include "play/event_sequencer.hpp"
#include "play/game_main.hpp"
#include "play/pause.hpp"
#include "render/archive.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/menu_screen.hpp"
#include "support/run_fixture.hpp"
#include "task/task.hpp"
#include "world/enemy_params.hpp"
#include "world/enemy_work.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace {

using namespace scene;
using testing_support::sceneNames;
using Scenes = std::vector<std::int32_t>;

constexpr std::size_t kMenuEffects = 50;  // the front end's effect set: the effects every set begins with

class RunFlow : public testing_support::RunFixture {
protected:
    static void writeStaleLastPlay(int stage) {
        testing_support::writeText(persist::lastPlayPath(stage), "a record of an earlier run");
    }
};

const Scenes kIntoStage = {STAGE_1ST_INIT, STAGE_INIT, STAGE_START, GAME_MAIN};

Scenes operator+(Scenes a, const Scenes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(RunFlow, ANewGameRunsThroughTheFiveStagesAndTheEndingBackToTheMenu) {
    writeStaleLastPlay(4);
    jumpToScene(GAME_INIT);
    frame();
    EXPECT_FALSE(kit::fileExists(persist::lastPlayPath(4))) << "a new game forgets the last play";
    decidePlayerSelect();
    for (int stage = 0; stage < play::kStageCount; ++stage) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(play::gmPlayState.stageNo, stage);
        EXPECT_EQ(render::seCount(), render::seSets[static_cast<std::size_t>(stage + 1)].size())
            << "the card loads the stage's effects";
        playFromTheCard();
        clearStage();
        if (stage + 1 < play::kStageCount) {
            ASSERT_EQ(currentScene(), STAGE_START);
        }
        EXPECT_TRUE(kit::fileExists(persist::lastPlayPath(stage)));
    }
    // The story is read page by page: YES completes a page and, once its wait has lasted ten frames, turns it;
    // after the last page CREDIT follows. The credit is deaf to YES for 30 frames, then YES skips it; the staff
    // roll waits 90 frames before YES leads on to the name entry. Then the results and the farewell, where YES
    // leads back to the title.
    ASSERT_TRUE(runUntilIn(ENDING, 1000));
    int pages = 0;
    for (; currentScene() == ENDING && pages < 100; ++pages) {
        frame(input::kBtnYes);
        frames(11);
    }
    EXPECT_GT(pages, 8) << "the story has its pages";
    ASSERT_EQ(currentScene(), CREDIT);
    for (int n = 0; n < 29; ++n) frame(input::kBtnYes);
    frames(60);
    EXPECT_EQ(currentScene(), CREDIT);
    frame(input::kBtnYes);
    ASSERT_TRUE(runUntilIn(STAFF_ROLL, 31));
    for (int n = 0; n < 89; ++n) frame(input::kBtnYes);
    frames(60);
    EXPECT_EQ(currentScene(), STAFF_ROLL);
    frame(input::kBtnPause);
    ASSERT_TRUE(runUntilIn(NAME_ENTRY, 31));
    enterName("");
    leaveResults();
    declineReplaySave();
    ASSERT_TRUE(runUntilIn(GAME_OVER, 200));
    EXPECT_EQ(render::seCount(), kMenuEffects) << "the screens after play have the menus' effects back";
    frames(30);
    frame(input::kBtnYes);
    ASSERT_TRUE(runUntilIn(MENU, 40));
    EXPECT_EQ(render::seCount(), kMenuEffects);

    const Scenes stageToStage = Scenes{NEXT_STAGE} + kIntoStage;
    const Scenes expected =
        Scenes{GAME_INIT, PLAYER_SELECT} + kIntoStage + stageToStage + stageToStage + stageToStage + stageToStage +
        Scenes{NEXT_STAGE, ENDING, CREDIT, STAFF_ROLL, NAME_ENTRY, RESULT_DISP, REPLAY_SAVE, GAME_OVER, MENU};
    EXPECT_EQ(sceneNames(takeEntered()), sceneNames(expected));
}

TEST_F(RunFlow, LosingTheLastLifeLeadsToGameOverAndAContinueRestartsTheSameStage) {
    play::resetForNewGame();
    play::gmPlayState.stageNo = 2;
    jumpToScene(STAGE_1ST_INIT);
    frame();
    playFromTheCard();
    takeEntered();
    loseTheLastLife();
    ASSERT_TRUE(runUntilIn(NAME_ENTRY, 10));
    enterName("");
    leaveResults();
    declineReplaySave();
    ASSERT_TRUE(runUntilIn(GAME_OVER, 200));
    EXPECT_TRUE(kit::fileExists(persist::lastPlayPath(2))) << "the lost stage is recorded";
    EXPECT_EQ(render::seCount(), kMenuEffects);
    frames(30);
    frame(input::kBtnYes);  // CONTINUE, the first choice
    ASSERT_TRUE(runUntilIn(PLAYER_SELECT, 40));
    EXPECT_FALSE(kit::fileExists(persist::lastPlayPath(2))) << "a continue forgets the last play";
    decidePlayerSelect();
    playFromTheCard();
    EXPECT_EQ(sceneNames(takeEntered()),
              sceneNames(Scenes{NAME_ENTRY, RESULT_DISP, REPLAY_SAVE, GAME_OVER, PLAYER_SELECT} + kIntoStage));
    EXPECT_EQ(play::gmPlayState.stageNo, 2);
    EXPECT_EQ(play::runState.continueCount, 1);
    EXPECT_EQ(play::gmPlayState.life, play::kStartLife);
    EXPECT_EQ(play::gmPlayState.stageScores, (std::array<std::uint32_t, 5>{}));
}

TEST_F(RunFlow, GivingUpAfterTheLastLifeReturnsToTheMenu) {
    play::resetForNewGame();
    jumpToScene(STAGE_1ST_INIT);
    frame();
    playFromTheCard();
    takeEntered();
    loseTheLastLife();
    ASSERT_TRUE(runUntilIn(NAME_ENTRY, 10));
    enterName("");
    leaveResults();
    declineReplaySave();
    ASSERT_TRUE(runUntilIn(GAME_OVER, 200));
    frames(30);
    frame(input::kBtnDown);
    frame(input::kBtnYes);  // GIVE UP
    frame(input::kBtnYes);  // the farewell takes YES at once
    ASSERT_TRUE(runUntilIn(MENU, 40));
    EXPECT_EQ(sceneNames(takeEntered()), sceneNames(Scenes{NAME_ENTRY, RESULT_DISP, REPLAY_SAVE, GAME_OVER, MENU}));
    EXPECT_EQ(render::seCount(), kMenuEffects);
    EXPECT_EQ(play::runState.continueCount, 0);
}

TEST_F(RunFlow, QuittingFromThePauseReturnsToTheMenuWithItsEffects) {
    play::resetForNewGame();
    jumpToScene(STAGE_1ST_INIT);
    frame();
    playFromTheCard();
    frames(play::kPauseWarmUpFrames + 1);
    frame(input::kBtnPause);
    frames(25);
    frame(input::kBtnDown);  // from "continue" to "quit"
    frame(input::kBtnYes);
    takeEntered();
    ASSERT_TRUE(runUntilIn(MENU, 60));
    EXPECT_EQ(sceneNames(takeEntered()), sceneNames({MENU}));
    EXPECT_EQ(render::seCount(), kMenuEffects);
}

// The attract demo: the title left alone plays stage 1 from its recording, and returns to the title after 30
// seconds of play or at the first button.
class AttractDemo : public RunFlow {
protected:
    // From a fresh title into the demo's play.
    void idleIntoTheDemo() {
        enter(MENU);
        EXPECT_EQ(1 + framesUntilLeaving(5000), 1 + 30 + screens::kMenuIdleFrames + 30 + 1);
        ASSERT_EQ(currentScene(), STAGE_START);
        playFromTheCard();
        EXPECT_EQ(play::gmPlayState.playMode, play::kPlayDemo);
        EXPECT_EQ(play::gmPlayState.stageNo, 0);
        EXPECT_EQ(sceneNames(takeEntered()), sceneNames(Scenes{MENU, PLAY_DEMO} + kIntoStage));
    }
};

TEST_F(AttractDemo, PlaysTheFirstStagesRecordingForThirtySecondsThenReturnsToTheTitle) {
    // The seed of the stage 1 recording, read from the archive as it lies there.
    render::BindFile demo;
    ASSERT_TRUE(demo.readEntry(42));
    std::vector<std::uint8_t> content;
    ASSERT_EQ(persist::decodeSaveImage(demo.data(), demo.size(), content), persist::SaveFile::kOk);
    ASSERT_GE(content.size(), sizeof(persist::stageRecord));
    persist::stageRecord header;
    std::memcpy(&header, content.data(), sizeof header);

    idleIntoTheDemo();
    EXPECT_EQ(input::keyPlayer.record().seed, header.seed) << "play follows the stage 1 recording";
    const int played = framesUntilLeaving(play::kDemoFrames + 200);
    ASSERT_EQ(currentScene(), MENU);
    EXPECT_GE(played, play::kDemoFrames) << "the recording plays for 30 seconds (the player must not fall)";
    EXPECT_LT(played, play::kDemoFrames + 40) << "the quit dims the screen for a moment only";
    EXPECT_EQ(sceneNames(takeEntered()), sceneNames({MENU}));
    EXPECT_EQ(stage::screenFade.fadeColor, 0x000000u) << "back on the title from black";
    EXPECT_EQ(render::seCount(), kMenuEffects);
    EXPECT_EQ(play::runState.demoCounter, 1) << "the next demo shows the next stage";
}

TEST_F(AttractDemo, AnyButtonEndsTheDemo) {
    struct Case {
        const char* name;
        std::uint32_t button;
    };
    for (const Case& c : {Case{"YES", input::kBtnYes}, Case{"SHOT", input::kBtnShot}, Case{"left", input::kBtnLeft}}) {
        SCOPED_TRACE(c.name);
        play::runState.demoCounter = 0;
        idleIntoTheDemo();
        frames(300);
        frame(c.button);
        EXPECT_LT(framesUntilLeaving(100), 40);
        EXPECT_EQ(currentScene(), MENU);
        takeEntered();
    }
}

// The last boss of the stage: the one enemy whose death is the finale (kind 7), or nullptr.
play::gmObjTaskWork* findLastBoss() {
    task::sysTask* main = play::gameMainTask();
    if (!main) return nullptr;
    for (task::sysTask_p& child : main->children) {
        if (child->isMarked() || !play::isObjTask(child.get())) continue;
        play::gmObjTaskWork* o = play::objOf(child.get());
        const enemy::gmEnemyWork* e = o ? enemy::enemyOf(o) : nullptr;
        if (e && e->deathKind == 7 && o->life >= 0) return o;
    }
    return nullptr;
}

// The last stage, for real: its script runs (the heroine's life kept full, SHOT held, the conversation's pages
// turned with SHOT, and a halt that lasts ten seconds let go as the player's option would let it go: the ledge
// crawler and the heavy crawler wait for it) until the last boss comes; struck down, she blasts, lets go of the
// crystal, and the heroine, brought to the middle of the screen, sends the option out to fetch it. Then GAME
// CLEAR, and the ending.
TEST_F(RunFlow, TheLastBossFallsAndTheCrystalBroughtHomeEndsTheGame) {
    play::resetForNewGame();
    play::gmPlayState.stageNo = 4;
    jumpToScene(STAGE_1ST_INIT);
    frame();
    playFromTheCard();
    bool talked = false;
    int halted = 0;
    play::gmObjTaskWork* boss = nullptr;
    for (int t = 0; t < 60 * 60 * 7 && !boss; ++t) {
        play::gmPlayState.life = play::gmPlayState.lifeMax;
        const bool talking = task::pauseMask == 2;
        talked = talked || talking;
        frame(talking && t % 8 == 0 ? input::kBtnShot : 0, talking ? 0 : input::kBtnShot);
        halted = stage::eventSequencer.scriptHalted ? halted + 1 : 0;
        if (halted > 600) stage::eventSequencer.scriptHalted = 0;
        boss = findLastBoss();
    }
    ASSERT_NE(boss, nullptr) << "no last boss within seven minutes";
    EXPECT_TRUE(talked) << "the queen speaks before she fights";
    // Her barrier broken (as the clinging option wears it down), she turns to her second form and fires; struck
    // down there, she has her finale.
    enemy::LastBossParams& c = enemy::paramsAs<enemy::LastBossParams>(enemy::enemyOf(boss));
    c.barrier = -1;
    for (int f = 0; f < 3000 && c.phase != 7; ++f) {
        play::gmPlayState.life = play::gmPlayState.lifeMax;
        frame(0, input::kBtnShot);
    }
    ASSERT_EQ(c.phase, 7) << "no second form";
    ASSERT_EQ(findLastBoss(), boss);
    boss->life = -1;
    bool cleared = false;
    int t = 0;
    for (; t < 2400 && currentScene() == GAME_MAIN; ++t) {
        frame();
        if (task::sysTask* main = play::gameMainTask()) {
            for (const auto& k : main->children)
                cleared = cleared || (!k->isMarked() && k->taskName && std::string(k->taskName) == "GAME CLEAR");
        }
    }
    EXPECT_TRUE(cleared) << "the crystal never reached her";
    EXPECT_LT(t, 2400);
    EXPECT_TRUE(runUntilIn(ENDING, 10)) << sceneNames({currentScene()});
}

}  // namespace
