// The GAME MAIN scene end to end, on a hand-built archive with graphics set 1 and a small stage 0: entering
// builds the stage under the opening white fade, frames run the script and the scroll, and leaving a practice
// stage writes its last play and moves on to the replay save.
#include <gtest/gtest.h>

#include <cstring>

#include "app/scene_table.hpp"
#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "kit/files.hpp"
#include "kit/window.hpp"
#include "persist/stage_record.hpp"
#include "play/game_main.hpp"
#include "play/play_fixture.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_fixtures.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "stage/fade.hpp"
#include "stage/scroll.hpp"
#include "support/test_support.hpp"
#include "world/play_state.hpp"

namespace {

using play_fixture::Bytes;
using play_fixture::Script;

// Act data with one act that only waits: the 32-byte header, the table (act 0 unused, act 1), the script.
Bytes waitingAct() {
    const Bytes script = fixtures::ActAssembler().op(15, fixtures::u16(9)).take();
    Bytes out(40 + script.size(), 0);
    const std::uint32_t start = 40;
    std::memcpy(out.data() + 36, &start, 4);
    std::memcpy(out.data() + 40, script.data(), script.size());
    return out;
}

// Entries of graphics set 1 and of stage 0; pictures are tiny squares, the one act only waits.
bool writeSceneArchive(const Bytes& script) {
    const render::GraphicsSetRow& set = render::graphicsSets[1];
    play_fixture::StageData data(40, 15);
    render::ArchiveWriter writer;
    const Bytes picture = fixtures::encodePng(8, 8, std::vector<std::uint32_t>(64, 0xFF808080u), true);
    for (std::int32_t e = 0; e < 211; ++e) {
        bool isTexture = false;
        for (std::size_t s = 0; s < set.textureCount; ++s) isTexture |= set.textures[s] == e;
        if (e == 54)
            writer.addEntry(script);
        else if (e == 64)
            writer.addEntry(data.map());
        else if (e == 69)
            writer.addEntry(data.hpi);
        else if (e == 74)
            writer.addEntry(data.hdt);
        else if (e == set.chr)
            writer.addEntry(fixtures::chrData({{1, {8, 8, 4, 4, 0, 0, 1, 1, 0}}}, 2));
        else if (e == set.act)
            writer.addEntry(waitingAct());
        else if (e == set.tileAnimation) {
            Bytes animation{1, 0, 0, 0, 3};
            animation.resize(5 + 1024, 0);
            writer.addEntry(animation);
        } else if (isTexture)
            writer.addEntry(picture);
        else
            writer.addEntry(Bytes{});
    }
    return writer.writeTo("data.bin");
}

class GameMainScene : public ::testing::Test {
protected:
    void SetUp() override {
        kit::ScreenMode mode;
        mode.renderer = "software";
        ASSERT_TRUE(kit::openWindow("play", mode));
        ASSERT_TRUE(kit::makeFolder("save") && kit::makeFolder("save/temp"));
        scene::resetSceneManager();
        // The replay screens are not built yet and hand a run straight on; held here, they show where play
        // leads first.
        static const auto table = [] {
            auto rows = scene::sceneTable;
            rows[scene::REPLAY_SAVE].enter = nullptr;
            rows[scene::REPLAY_MENU].enter = nullptr;
            return rows;
        }();
        scene::installSceneTable(table.data(), scene::kSceneCount);
        input::padInput = {};
        stage::screenFade = {};
    }
    void TearDown() override {
        play::playRoot.reset();
        scene::resetSceneManager();
        render::releaseAllMedia();
        kit::closeWindow();
        render::setArchivePath(render::kArchivePath);
        input::setStateHashFunction(nullptr);
        stage::screenFade = {};
        render::discardDrawList();
    }
    void frame() {
        scene::stepScenes();
        render::discardDrawList();
    }
    testing_support::ScratchDir scratch;
};

TEST_F(GameMainScene, APracticeStageRunsAndEndsInTheReplaySave) {
    Script script;
    script.playerAt(-40, 200).scrollVel(2, 0).wait(1000);
    ASSERT_TRUE(writeSceneArchive(script.bytes));
    render::setArchivePath("data.bin");
    play::resetForNewGame();
    play::gmPlayState.playMode = play::kPlayPractice;
    play::gmPlayState.practiceRun = 1;
    play::gmPlayState.stageScores[0] = 1234;

    scene::jumpToScene(scene::GAME_MAIN);
    frame();
    ASSERT_EQ(scene::currentScene(), scene::GAME_MAIN);
    ASSERT_NE(play::gameMainTask(), nullptr);
    EXPECT_EQ(render::currentGraphicsSet, 1);
    EXPECT_EQ(stage::screenFade.fadeColor, 0xFFFFFFu);  // the opening fade clears from white
    EXPECT_GT(stage::screenFade.fadeAmount, 0.95f);
    for (int i = 1; i < 90; ++i) frame();
    EXPECT_EQ(stage::screenFade.fadeAmount, 0.0f);
    EXPECT_FLOAT_EQ(stage::scroll.scrollX, 180);
    EXPECT_EQ(input::keyPlayer.framesCovered(), 90u);

    ASSERT_TRUE(scene::requestScene(scene::NEXT_STAGE));
    frame();
    EXPECT_EQ(scene::currentScene(), scene::REPLAY_SAVE);
    EXPECT_FALSE(play::playRoot);
    EXPECT_EQ(play::gameMainTask(), nullptr);
    input::sysKeyPlayer written;
    ASSERT_TRUE(written.loadRecording(persist::lastPlayPath(0)));
    EXPECT_EQ(written.record().stageScore, 1234u);
    EXPECT_EQ(written.framesCovered(), 90u);
}

TEST_F(GameMainScene, AStageReplayOfAMissingRecordGoesBackToTheReplayMenu) {
    ASSERT_TRUE(writeSceneArchive(Script().wait(10).bytes));
    render::setArchivePath("data.bin");
    play::resetForNewGame();
    play::gmPlayState.playMode = play::kPlayStageReplay;
    play::gmPlayState.replaySource = 3;
    scene::jumpToScene(scene::GAME_MAIN);
    frame();
    frame();
    EXPECT_EQ(scene::currentScene(), scene::REPLAY_MENU);
    EXPECT_FALSE(play::playRoot);
}

}  // namespace
