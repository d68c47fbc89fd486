// A fixture for whole runs through the real scene table: the player select decided, stages played from their
// card and ended as a boss's death would end them, or lost with the last life.
#pragma once

#include <gtest/gtest.h>

#include "input/game_input.hpp"
#include "kit/files.hpp"
#include "play/game_main.hpp"
#include "scene/scene.hpp"
#include "support/scene_fixture.hpp"
#include "world/play_state.hpp"

namespace testing_support {

class RunFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped()) return;
        // The folders BOOT makes, for the records written at the end of every stage.
        ASSERT_TRUE(kit::makeFolder("save") && kit::makeFolder("save/temp"));
    }
    // On PLAYER SELECT: waits for the selection to drop in, decides, and runs on into the stage card.
    void decidePlayerSelect() {
        ASSERT_EQ(scene::currentScene(), scene::PLAYER_SELECT);
        frames(31);
        frame(input::kBtnYes);
        ASSERT_TRUE(runUntilIn(scene::STAGE_START, 40)) << sceneNames({scene::currentScene()});
    }
    // From the stage card into play.
    void playFromTheCard() {
        ASSERT_EQ(scene::currentScene(), scene::STAGE_START);
        ASSERT_TRUE(runUntilIn(scene::GAME_MAIN, 130));
        ASSERT_NE(play::gmPlayState.playerWork, nullptr);
    }
    // In play: the stage ends as a boss's death would end it, at once; then the scene moves on.
    void clearStage() {
        ASSERT_EQ(scene::currentScene(), scene::GAME_MAIN);
        play::stageEnd(1);
        EXPECT_EQ(framesUntilLeaving(400), play::gmPlayState.stageNo == play::kStageCount - 1 ? 360 : 241);
    }
    // In play: the player loses her last life and falls; the scene moves on once the fall is over.
    void loseTheLastLife() {
        ASSERT_EQ(scene::currentScene(), scene::GAME_MAIN);
        for (int i = 0; i < 400 && scene::currentScene() == scene::GAME_MAIN; ++i) {
            if (play::gmPlayState.life >= 0) play::gmPlayState.life = -1;
            frame();
        }
        ASSERT_NE(scene::currentScene(), scene::GAME_MAIN);
    }
};

}  // namespace testing_support
