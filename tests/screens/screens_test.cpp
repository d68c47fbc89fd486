// The front-end scenes run on the real scene table with the built archive: the way from boot through the logo
// to the title, the title's idle demo and its menu choices, a new game through player select and the stage
// card into play, the game-over choices, and the unbuilt scenes that hand a run straight on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/scene_table.hpp"
#include "core/app_state.hpp"
#include "core/log.hpp"
#include "core/settings.hpp"
#include "input/game_input.hpp"
#include "kit/files.hpp"
#include "kit/window.hpp"
#include "persist/stage_record.hpp"
#include "play/game_main.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/game_over_screen.hpp"
#include "screens/menu_screen.hpp"
#include "screens/screen_common.hpp"
#include "screens/tutorial.hpp"
#include "stage/fade.hpp"
#include "support/scene_fixture.hpp"
#include "world/play_state.hpp"

namespace {

using scene::Scene;

class ScreensTest : public testing_support::SceneFixture {
protected:
    // On the title: the fade-in and logo slide, then the menu opened.
    void openMenu() {
        enter(scene::MENU);
        frames(30);
        frame(input::kBtnYes);
        frames(20);
    }
};

TEST_F(ScreensTest, BootShowsTheLogoFor152FramesThenTheTitleFromWhite) {
    stage::screenFade.fadeAmount = 0.5f;
    frame();  // BOOT, then LOGO's first frame
    ASSERT_EQ(scene::currentScene(), scene::LOGO);
    EXPECT_EQ(stage::screenFade.fadeAmount, 0.0f);
    EXPECT_EQ(1 + framesUntilLeaving(1000), 152 + 1);  // the count ends with the title's first frame
    EXPECT_EQ(scene::currentScene(), scene::MENU);
    EXPECT_EQ(stage::screenFade.fadeColor, 0xFFFFFFu);
    EXPECT_GT(stage::screenFade.fadeAmount, 0.9f);
}

TEST_F(ScreensTest, BootOpensTheSoundTestWhileMagicChangeIsHeldAndItsExitLeadsToTheTitle) {
    frame(0, input::kBtnMagicNext);
    ASSERT_EQ(scene::currentScene(), scene::SOUND_TEST);
    EXPECT_EQ(render::music.currentMusicSet, 0) << "the set that holds every track";
    frame(input::kBtnUp);  // wraps to EXIT
    frame(input::kBtnYes);
    frame();
    EXPECT_EQ(scene::currentScene(), scene::MENU);
}

TEST_F(ScreensTest, TitleFadesInFromBlackWhenNotComingFromTheLogo) {
    enter(scene::MENU);
    EXPECT_EQ(stage::screenFade.fadeColor, 0x000000u);
    EXPECT_GT(stage::screenFade.fadeAmount, 0.9f);
}

TEST_F(ScreensTest, TitleLeftAloneStartsTheDemoAfterItsIdleTime) {
    enter(scene::MENU);
    // 30 frames of fade-in, the idle time, 30 frames of fade-out, then the demo's scenes run on to the card.
    EXPECT_EQ(1 + framesUntilLeaving(5000), 1 + 30 + screens::kMenuIdleFrames + 30 + 1);
    EXPECT_EQ(scene::currentScene(), scene::STAGE_START);
    EXPECT_EQ(play::gmPlayState.playMode, play::kPlayDemo);
    EXPECT_EQ(play::runState.demoCounter, 1);
}

TEST_F(ScreensTest, OpeningAndClosingTheMenuRestartsTheIdleTime) {
    enter(scene::MENU);
    frames(30 + 1000);
    frame(input::kBtnYes);
    frames(20);
    frame(input::kBtnNo);
    frames(19);
    ASSERT_EQ(scene::currentScene(), scene::MENU);
    // The close ends with the next frame; a full idle time, the fade-out and the change follow.
    EXPECT_EQ(framesUntilLeaving(5000), 1 + screens::kMenuIdleFrames + 30 + 1);
    EXPECT_EQ(play::gmPlayState.playMode, play::kPlayDemo);
}

TEST_F(ScreensTest, MenuItemsLeadToTheirScenes) {
    struct Case {
        const char* item;
        std::uint32_t move;  // the direction pressed
        int moves;
        std::int32_t landsIn;  // the scene current once every pass-through scene has handed on
    };
    const Case cases[] = {
        {"start a game", 0, 0, scene::PLAYER_SELECT},
        {"practice", input::kBtnDown, 1, scene::PRACTICE},
        {"replays", input::kBtnDown, 2, scene::REPLAY_MENU},
        {"configuration", input::kBtnDown, 3, scene::CONFIG},
        {"quit", input::kBtnDown, 4, scene::TERMINATE},
        {"quit, by wrapping up from the first item", input::kBtnUp, 1, scene::TERMINATE},
        {"start a game, by wrapping down from the last item", input::kBtnDown, 5, scene::PLAYER_SELECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        app::sysAppState = {};
        openMenu();
        for (int i = 0; i < c.moves; ++i) {
            frame(c.move);
            frame();
        }
        task::sysTask* menu = screens::menuTask();
        ASSERT_NE(menu, nullptr);
        const std::int32_t cursor = menu->work<screens::MenuWork>()->cursor;
        frame(input::kBtnYes);
        frames(30);
        EXPECT_EQ(scene::currentScene(), scene::MENU) << "the fade-out is not over yet";
        frame();
        EXPECT_EQ(scene::currentScene(), c.landsIn) << "cursor " << cursor;
        EXPECT_EQ(app::sysAppState.quitRequested, c.landsIn == scene::TERMINATE);
        if (c.landsIn == scene::MENU) {  // a fresh title, cursor on the first item
            ASSERT_NE(screens::menuTask(), nullptr);
            EXPECT_EQ(screens::menuTask()->work<screens::MenuWork>()->cursor, 0);
        }
    }
}

TEST_F(ScreensTest, NewGameRunsThroughPlayerSelectAndTheStageCardIntoPlay) {
    play::gmPlayState.stageNo = 3;
    openMenu();
    frame(input::kBtnYes);
    frames(31);  // the fade-out, then the change
    ASSERT_EQ(scene::currentScene(), scene::PLAYER_SELECT);
    EXPECT_EQ(play::gmPlayState.stageNo, 0);
    frame(input::kBtnRight);  // still dropping in: ignored
    EXPECT_EQ(play::runState.playerSelectChoice, 0);
    frames(30);
    frame(input::kBtnRight);
    EXPECT_EQ(play::runState.playerSelectChoice, 1);
    frame(input::kBtnLeft);
    frame(input::kBtnRight);
    frame(input::kBtnNo);   // no way back from here
    frame(input::kBtnYes);  // 30 frames of fade-out, then the change
    frames(30);
    ASSERT_EQ(scene::currentScene(), scene::PLAYER_SELECT);
    frame();
    ASSERT_EQ(scene::currentScene(), scene::STAGE_START);  // through STAGE 1ST INIT and STAGE INIT
    EXPECT_EQ(play::gmPlayState.optionType, 1);
    EXPECT_EQ(1 + framesUntilLeaving(500), 121 + 1);
    EXPECT_EQ(scene::currentScene(), scene::GAME_MAIN);
    EXPECT_EQ(play::runState.playerSelectChoice, 1) << "the choice is kept for the next visit";
}

TEST_F(ScreensTest, TheTutorialComesBeforeTheSelectionOnlyOnANewGameWithTheSwitchOn) {
    struct Case {
        const char* what;
        bool tutorialSetting;
        std::int32_t playMode;
        bool continuing;
        bool tutorial;
    };
    const Case cases[] = {
        {"a new game", true, play::kPlayNormal, false, true},
        {"the switch off", false, play::kPlayNormal, false, false},
        {"a practice stage", true, play::kPlayPractice, false, false},
        {"a continue", true, play::kPlayNormal, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::sysSettings.tutorial = c.tutorialSetting;
        play::gmPlayState.playMode = c.playMode;
        screens::continuingRun = c.continuing;
        enter(scene::PLAYER_SELECT);
        EXPECT_FALSE(screens::continuingRun) << "taken by the screen";
        frames(31);
        frame(input::kBtnYes);
        EXPECT_EQ(runUntilIn(scene::STAGE_START, 40), !c.tutorial);
        if (c.tutorial) {
            EXPECT_EQ(scene::currentScene(), scene::PLAYER_SELECT);
        }
    }
}

TEST_F(ScreensTest, PauseSkipsTheTutorialToTheSelection) {
    app::sysSettings.tutorial = true;
    enter(scene::PLAYER_SELECT);
    frames(40);
    frame(input::kBtnPause);
    frames(31);  // the selection drops in
    frame(input::kBtnYes);
    EXPECT_TRUE(runUntilIn(scene::STAGE_START, 40));
}

TEST_F(ScreensTest, TheLessonReadToItsEndHandsOverToTheSelection) {
    app::setLogPath("AppLog.txt");
    app::sysSettings.tutorial = true;
    openMenu();
    frame(input::kBtnYes);
    ASSERT_TRUE(runUntilIn(scene::PLAYER_SELECT, 40));
    // YES every 12 frames: each shows a page at once, the next answers its wait. The lesson is a few pages.
    int presses = 0;
    for (; presses < 60 && scene::currentScene() == scene::PLAYER_SELECT; ++presses) {
        frame(input::kBtnYes);
        frames(11);
    }
    EXPECT_EQ(scene::currentScene(), scene::STAGE_START) << "the last YES decided the selection";
    EXPECT_GT(presses, 10) << "the lesson has its pages";
    const std::string log = testing_support::readText("AppLog.txt");
    EXPECT_EQ(log.find("message script"), std::string::npos) << log;
    EXPECT_EQ(log.find("tutorial"), std::string::npos) << log;
}

TEST_F(ScreensTest, ContinueResumesTheSameStageWithTheScoreReset) {
    struct Case {
        std::uint16_t continuesBefore;
        std::uint16_t continuesAfter;
    };
    for (const Case c : {Case{0, 1}, Case{99, 99}}) {
        SCOPED_TRACE(c.continuesBefore);
        play::PlayState& s = play::gmPlayState;
        s.stageNo = 2;
        s.life = -1;
        s.lifeMax = 49999;
        s.magicGauge = 5;
        s.magicSlot = 2;
        s.stageScores = {100, 200, 300, 0, 0};
        s.scoreGain = 7;
        play::runState.continueCount = c.continuesBefore;
        play::runState.rankingPosition = 2;
        ASSERT_TRUE(kit::makeFolder("save") || kit::folderExists("save"));
        ASSERT_TRUE(kit::makeFolder("save/temp") || kit::folderExists("save/temp"));
        testing_support::writeText(persist::lastPlayPath(0), "stage 1");
        enter(scene::GAME_OVER);
        frames(30);
        frame(input::kBtnYes);
        frames(30);
        ASSERT_EQ(scene::currentScene(), scene::GAME_OVER);
        frame();
        EXPECT_EQ(scene::currentScene(), scene::PLAYER_SELECT);
        EXPECT_EQ(play::runState.continueCount, c.continuesAfter);
        EXPECT_EQ(s.stageNo, 2);
        EXPECT_EQ(s.life, play::kStartLife);
        EXPECT_EQ(s.lifeMax, play::kStartLife);
        EXPECT_EQ(s.magicGauge, 16384);
        EXPECT_EQ(s.magicSlot, 2);
        EXPECT_EQ(s.stageScores, (std::array<std::uint32_t, 5>{}));
        EXPECT_EQ(s.scoreGain, 0);
        EXPECT_EQ(play::runState.rankingPosition, 255);
        EXPECT_FALSE(kit::fileExists(persist::lastPlayPath(0)));
    }
}

TEST_F(ScreensTest, GiveUpShowsTheFarewellThenYesReturnsToTheTitle) {
    play::gmPlayState.stageNo = 1;
    enter(scene::GAME_OVER);
    frame(input::kBtnYes);  // the choice is not open during the fade-in
    frames(30);
    ASSERT_EQ(scene::currentScene(), scene::GAME_OVER);
    frame(input::kBtnDown);
    task::sysTask* screen = screens::gameOverTask();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->work<screens::GameOverWork>()->choice, 1);
    frame(input::kBtnYes);
    EXPECT_EQ(screen->work<screens::GameOverWork>()->continueLabel, nullptr);
    frame(input::kBtnYes);  // the farewell takes YES at once after giving up
    frames(30);
    ASSERT_EQ(scene::currentScene(), scene::GAME_OVER);
    frame();
    EXPECT_EQ(scene::currentScene(), scene::MENU);
    EXPECT_EQ(play::runState.continueCount, 0);
}

TEST_F(ScreensTest, AfterTheLastStageOnlyTheFarewellIsShown) {
    play::gmPlayState.stageNo = play::kStageCount;
    enter(scene::GAME_OVER);
    task::sysTask* screen = screens::gameOverTask();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->work<screens::GameOverWork>()->continueLabel, nullptr);
    frames(10);
    frame(input::kBtnYes);  // too early: the farewell waits 30 frames
    frames(40);
    EXPECT_EQ(scene::currentScene(), scene::GAME_OVER);
    frame(input::kBtnYes);
    frames(31);
    EXPECT_EQ(scene::currentScene(), scene::MENU);
}

TEST_F(ScreensTest, UnbuiltScenesShowAPlaceholderCardAndHandTheRunOn) {
    using Scenes = std::vector<std::int32_t>;
    struct Case {
        std::int32_t from;
        std::int32_t playMode;
        Scenes path;  // every scene entered until the run stands on a built screen
    };
    const Case cases[] = {
        {scene::ENDING, play::kPlayNormal, {scene::ENDING, scene::CREDIT, scene::STAFF_ROLL, scene::NAME_ENTRY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(scene::sceneTable[static_cast<std::size_t>(c.from)].name);
        play::gmPlayState.playMode = c.playMode;
        play::gmPlayState.stageNo = 1;
        takeEntered();
        enter(c.from);
        ASSERT_TRUE(runUntilIn(c.path.back(), 1000));
        EXPECT_EQ(testing_support::sceneNames(takeEntered()), testing_support::sceneNames(c.path));
    }
}

TEST_F(ScreensTest, APlaceholderCardStaysItsTimeUnlessYesSkipsIt) {
    enter(scene::ENDING);
    EXPECT_EQ(1 + framesUntilLeaving(200), 90 + 1);
    EXPECT_EQ(scene::currentScene(), scene::CREDIT);
    frames(5);
    frame(input::kBtnYes);  // too early: a press held over from the last screen does not skip the card
    EXPECT_EQ(scene::currentScene(), scene::CREDIT);
    frames(10);
    frame(input::kBtnYes);
    frame();  // the change asked for is made at the next frame
    EXPECT_EQ(scene::currentScene(), scene::STAFF_ROLL);
}

TEST_F(ScreensTest, ScreensAfterAStageTakeTheMenusEffectSetBack) {
    for (const std::int32_t screen :
         {scene::MENU, scene::GAME_OVER, scene::PLAYER_SELECT, scene::PRACTICE, scene::REPLAY_MENU}) {
        SCOPED_TRACE(scene::sceneTable[static_cast<std::size_t>(screen)].name);
        ASSERT_TRUE(render::loadSeSet(1));  // as the stage card of stage 1 leaves it
        ASSERT_EQ(render::seCount(), render::seSets[1].size());
        enter(screen);
        EXPECT_EQ(render::seCount(), render::seSets[screens::kMenuEffectSet].size());
    }
    // The stage card keeps the stage's own set.
    play::gmPlayState.stageNo = 2;
    enter(scene::STAGE_START);
    EXPECT_EQ(render::seCount(), render::seSets[3].size());
}

TEST_F(ScreensTest, PracticeWithoutStageBestsOffersOnlyTheWayBack) {
    enter(scene::PRACTICE);
    frame(input::kBtnYes);  // ignored during the fade-in
    frames(30);
    EXPECT_EQ(scene::currentScene(), scene::PRACTICE);
    frame(input::kBtnDown);
    frame(input::kBtnYes);
    frames(30);
    ASSERT_EQ(scene::currentScene(), scene::PRACTICE);
    frame();
    EXPECT_EQ(scene::currentScene(), scene::MENU);
    EXPECT_EQ(play::gmPlayState.playMode, play::kPlayNormal);
}

}  // namespace
