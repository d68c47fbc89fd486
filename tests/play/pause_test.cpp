// The pause panel: the warm-up before it may open, freezing and dimming, the menu, the resume timing, the quit
// routes by play mode, and the demo and replay watch.
#include "play/pause.hpp"

#include <gtest/gtest.h>

#include "input/game_input.hpp"
#include "play/play_fixture.hpp"
#include "scene/scene.hpp"
#include "stage/fade.hpp"

namespace {

// Plays the pause panel frame by frame, feeding it button presses and reading back the pause mask,
// the screen fade and the requested scene. start() sets the play mode and puts the panel and a
// counting play object under the tree; frame() then runs the whole tree once. The panel keeps its
// state in its task's update pointer, which the tests compare with the panel's own functions. An
// idle GAME MAIN is the current scene, so quitting leaves just a pending request to read.
class PauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage::screenFade = {};
        play_fixture::makeGameMainCurrent();
    }
    void start(std::int32_t mode) {
        // Set before the panel is created, so the panel has the right mode from its first moment.
        play::gmPlayState.playMode = mode;
        pause = play::createPause(tree.main);
        // A play object that counts its updates.
        mover = play::createObjTask(
            tree.main, 0x3000, task::kGroupPlay, [](task::sysTask* t) { play::objStep(play::objOf(t)); }, play::objDraw,
            "MOVER");
    }
    void TearDown() override {
        stage::screenFade = {};
        scene::resetSceneManager();
    }
    // One frame with the given newly pressed buttons.
    void frame(std::uint32_t pressed = 0) {
        // Clearing the copy first makes a press last one frame only; index 1 holds the newly
        // pressed buttons.
        play::gmPlayState.menuInputCopy = {};
        play::gmPlayState.menuInputCopy[1] = pressed;
        task::runTask(tree.root.get());
    }
    // objStep adds one per update, so a number that stands still means play is frozen.
    std::int32_t moverFrames() { return play::objOf(mover)->frame; }
    std::int32_t pendingScene() { return play_fixture::pendingScene(); }

    play_fixture::PlayTree tree;
    task::sysTask* pause = nullptr;
    task::sysTask* mover = nullptr;
};

TEST_F(PauseTest, OpensOnlyAfterItsWarmUpAndOnlyWhilePlayIsActive) {
    start(play::kPlayNormal);
    EXPECT_EQ(play::gmPlayState.playActive, 1);
    // Pressing pause during the 61 warm-up updates has no effect, and the presses are not
    // remembered.
    for (int i = 1; i <= 61; ++i) frame(input::kBtnPause);
    EXPECT_EQ(task::pauseMask, 0);
    play::gmPlayState.playActive = 0;
    frame(input::kBtnPause);  // the 62nd update, but play has ended
    EXPECT_EQ(task::pauseMask, 0);
    play::gmPlayState.playActive = 1;
    // The warm-up does not start over after play was inactive: this press opens the panel at once.
    frame(input::kBtnPause);
    EXPECT_EQ(task::pauseMask, task::kMaskPause);
}

TEST_F(PauseTest, FreezesPlayDimsAndResumesEightFramesAfterYes) {
    start(play::kPlayNormal);
    for (int i = 0; i < 61; ++i) frame();
    frame(input::kBtnPause);
    const std::int32_t frozenAt = moverFrames();
    int dimFrames = 0;
    // The limit of 100 makes a panel that never reaches its menu fail the count below instead of
    // hanging the test.
    while (pause->update != play::pauseMenu && dimFrames < 100) {
        frame();
        ++dimFrames;
    }
    // Dimming to 0.4 at 0.05 a frame takes 8 frames.
    EXPECT_EQ(dimFrames, 8);
    EXPECT_EQ(stage::screenFade.fadeAmount, 0.4f);
    EXPECT_EQ(stage::screenFade.fadeDepth, play::kPauseDepth);
    ASSERT_EQ(play::objOf(pause)->acts.size(), 2u);
    frame(input::kBtnDown);
    frame(input::kBtnUp);
    // The choice wraps around: down gives 1, up gives 0, and up again gives 1.
    frame(input::kBtnUp);
    EXPECT_EQ(play::objOf(pause)->workAs<std::int32_t>(), 1);
    frame(input::kBtnDown);  // back to continue
    frame(input::kBtnYes);
    // The menu disappears in the frame of the YES, while play stays frozen until the screen has
    // brightened.
    EXPECT_TRUE(play::objOf(pause)->acts.empty());
    EXPECT_EQ(moverFrames(), frozenAt);
    int resumeFrames = 0;
    while (task::pauseMask != 0 && resumeFrames < 100) {
        frame();
        ++resumeFrames;
    }
    EXPECT_EQ(resumeFrames, 8);
    EXPECT_EQ(stage::screenFade.fadeAmount, 0.0f);
    // The panel runs before play: play moves again in the frame in which the screen is bright again.
    EXPECT_EQ(moverFrames(), frozenAt + 1);
    EXPECT_EQ(pause->update, play::pauseReady);
}

TEST_F(PauseTest, PauseAgainResumesAndNoStepsBackToContinue) {
    start(play::kPlayNormal);
    for (int i = 0; i < 61; ++i) frame();
    frame(input::kBtnPause);
    while (pause->update != play::pauseMenu) frame();
    // A reference into the panel's work bytes, so it follows the choice live; it holds only while
    // that buffer is not resized.
    const std::int32_t& choice = play::objOf(pause)->workAs<std::int32_t>();
    frame(input::kBtnNo);  // already on CONTINUE: NO changes nothing
    EXPECT_EQ(choice, 0);
    EXPECT_EQ(pause->update, play::pauseMenu);
    frame(input::kBtnDown);
    ASSERT_EQ(choice, 1);
    frame(input::kBtnNo);
    EXPECT_EQ(choice, 0);
    EXPECT_EQ(pause->update, play::pauseMenu);
    frame(input::kBtnDown);
    frame(input::kBtnPause);  // on QUIT, PAUSE still resumes and never quits
    EXPECT_EQ(pause->update, play::pauseResume);
    while (task::pauseMask != 0) frame();
    // -1 means that no scene was requested.
    EXPECT_EQ(pendingScene(), -1);
    EXPECT_EQ(pause->update, play::pauseReady);
}

TEST_F(PauseTest, QuitFadesToBlackAndLeavesByPlayMode) {
    struct Case {
        std::int32_t mode;
        std::int32_t scene;
    };
    const Case cases[] = {{play::kPlayNormal, scene::MENU}, {play::kPlayPractice, scene::REPLAY_SAVE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The previous case left a black screen and a pending scene, and either would spoil the
        // frame count below.
        SetUp();
        start(c.mode);
        for (int i = 0; i < 61; ++i) frame();
        frame(input::kBtnPause);
        while (pause->update != play::pauseMenu) frame();
        frame(input::kBtnDown);
        frame(input::kBtnYes);
        int n = 0;
        while (pendingScene() < 0 && n < 100) {
            frame();
            ++n;
        }
        EXPECT_EQ(n, 12);  // 0.4 -> 1 by 0.05
        EXPECT_EQ(pendingScene(), c.scene);
        EXPECT_EQ(stage::screenFade.fadeDepth, play::kQuitDepth);
        // Removes the old panel and mover, so that the next case runs with its own pair only.
        tree.main->children.clear();
        task::pauseMask = 0;
    }
}

TEST_F(PauseTest, DemoEndsByItselfAfterItsTimeOrOnAnyButton) {
    start(play::kPlayDemo);
    for (int i = 0; i < 61; ++i) frame();
    // After the same warm-up a demo goes to watching instead of waiting for a pause press.
    EXPECT_EQ(pause->update, play::pauseWatch);
    frame(input::kBtnPause);
    EXPECT_EQ(task::pauseMask, 0);  // the demo does not pause: the press ends it
    EXPECT_EQ(pause->update, play::pauseQuit);

    // Second run, with a fresh fade, scene manager and panel, this time without any press.
    SetUp();
    tree.main->children.clear();
    start(play::kPlayDemo);
    while (play::objOf(pause)->frame < play::kDemoFrames) frame();
    // Reaching kDemoFrames is not yet the end; the update after it starts the quit.
    EXPECT_EQ(pause->update, play::pauseWatch);
    frame();
    EXPECT_EQ(pause->update, play::pauseQuit);
    while (pendingScene() < 0) frame();
    EXPECT_EQ(pendingScene(), scene::MENU);
}

TEST_F(PauseTest, ReplaysEndOnNoOnly) {
    start(play::kPlayStageReplay);
    for (int i = 0; i < 61; ++i) frame();
    // Both buttons in one frame: neither may end or pause a replay.
    frame(input::kBtnYes | input::kBtnPause);
    EXPECT_EQ(pause->update, play::pauseWatch);
    frame(input::kBtnNo);
    EXPECT_EQ(pause->update, play::pauseQuit);
    while (pendingScene() < 0) frame();
    EXPECT_EQ(pendingScene(), scene::REPLAY_MENU);
}

}  // namespace
