// The golden clears: recorded plays of stages 1 to 5 on the built archive, replayed as stage replays, follow
// the state check of every key change of the recording and reach STAGE CLEAR (GAME CLEAR after the last stage)
// with the recorded frame count, life and score. A recording with one changed button leaves its checks.
// scripts/record-clear makes the recordings anew when a change to the game is meant to change play. The attract demos
// are the same plays.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "app/scene_table.hpp"
#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "kit/window.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"
#include "play/game_main.hpp"
#include "play/state_hash.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "stage/fade.hpp"
#include "stage/scroll.hpp"
#include "support/test_support.hpp"
#include "world/play_state.hpp"

namespace {

const std::string kGoldenDir = VELNOR_SOURCE_DIR "/tests/golden/clear/";
constexpr int kTenMinutes = 60 * 60 * 10;

// "name value" lines of the expectation file that scripts/record-clear writes.
std::map<std::string, std::string> readExpectations(const std::string& path) {
    std::map<std::string, std::string> values;
    std::istringstream in(testing_support::readText(path));
    std::string name, value;
    while (in >> name && std::getline(in, value)) values[name] = value.substr(value.find_first_not_of(' '));
    return values;
}

struct Outcome {
    int frames = 0;
    bool cleared = false;
    std::int64_t divergedAt = -1;
};

class GoldenClear : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::installBuiltArchive()) GTEST_SKIP() << "the build made no archive";
        kit::ScreenMode mode;
        mode.renderer = "software";
        ASSERT_TRUE(kit::openWindow("golden clear", mode));
        std::filesystem::create_directories("save/temp");
    }
    void TearDown() override {
        play::playRoot.reset();
        scene::resetSceneManager();
        render::releaseAllMedia();
        kit::closeWindow();
        input::setStateHashFunction(nullptr);
        stage::screenFade = {};
        render::discardDrawList();
    }

    // Plays the record file's bytes back as a replay of the stage's last play (stage 0 is stage 1), GAME MAIN
    // alone.
    Outcome replay(const std::vector<std::uint8_t>& record, int frameLimit = kTenMinutes,
                   std::vector<std::uint32_t>* hashes = nullptr, std::int32_t stage = 0) {
        persist::SaveFile file;
        file.openWrite(persist::lastPlayPath(stage));
        file.write(record.data(), record.size());
        EXPECT_EQ(file.close(), persist::SaveFile::kOk);
        return run(play::kPlayStageReplay, frameLimit, hashes, stage);
    }

    // Runs GAME MAIN alone on the stage in the play mode (a stage replay of the last play, or the demo) until
    // it hands on or the frame limit is reached; with `hashes`, the play state of every frame is kept.
    Outcome run(std::int32_t mode, int frameLimit, std::vector<std::uint32_t>* hashes, std::int32_t stage = 0) {
        static const auto table = [] {
            auto rows = scene::sceneTable;
            for (auto& row : rows)
                if (&row != &rows[scene::GAME_MAIN]) row.enter = row.update = row.leave = nullptr;
            return rows;
        }();
        play::playRoot.reset();  // a stage left running by an earlier run ends here
        scene::resetSceneManager();
        scene::installSceneTable(table.data(), scene::kSceneCount);
        input::padInput = {};
        play::resetForNewGame();
        play::gmPlayState.playMode = mode;
        play::gmPlayState.replaySource = 3;
        play::gmPlayState.stageNo = static_cast<std::int8_t>(stage);
        scene::jumpToScene(scene::GAME_MAIN);
        Outcome out;
        for (int i = 0; i < frameLimit; ++i) {
            scene::stepScenes();
            render::discardDrawList();
            if (scene::currentScene() != scene::GAME_MAIN || !play::gameMainTask()) break;
            ++out.frames;
            if (hashes) hashes->push_back(play::playStateHash());
            for (const auto& c : play::gameMainTask()->children)
                out.cleared |= !c->isMarked() && c->taskName &&
                               (std::string(c->taskName) == "STAGE CLEAR" || std::string(c->taskName) == "GAME CLEAR");
        }
        out.divergedAt = input::keyPlayer.divergedAt();
        return out;
    }

    testing_support::ScratchDir scratch;
};

// The golden recording of a stage (0 is stage 1).
std::vector<std::uint8_t> goldenRecord(std::int32_t stage = 0) {
    persist::SaveFile file;
    if (file.openRead(kGoldenDir + "stage" + std::to_string(stage + 1) + ".rec") != persist::SaveFile::kOk) return {};
    return file.data();
}

TEST_F(GoldenClear, EachStageReplaysToStageClearWithEveryCheckMet) {
    for (std::int32_t stage : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        const std::vector<std::uint8_t> record = goldenRecord(stage);
        ASSERT_GT(record.size(), sizeof(persist::stageRecord));
        const auto expected = readExpectations(kGoldenDir + "stage" + std::to_string(stage + 1) + ".txt");
        ASSERT_TRUE(expected.count("frames") && expected.count("score") && expected.count("life"));

        // The recording carries checks to meet, not only input.
        input::sysKeyPlayer reader;
        ASSERT_TRUE(reader.takeRecording(record));
        std::size_t checks = 0;
        for (const persist::KeyEntry& e : reader.entries()) checks += e.input[input::kStateHashWord] != 0;
        EXPECT_GT(checks, 100u);

        const Outcome out = replay(record, kTenMinutes, nullptr, stage);
        EXPECT_EQ(out.divergedAt, -1) << "the replay left the recording at this frame";
        EXPECT_TRUE(out.cleared);
        EXPECT_EQ(std::to_string(out.frames), expected.at("frames"));
        EXPECT_EQ(std::to_string(play::gmPlayState.life), expected.at("life"));
        EXPECT_EQ(std::to_string(play::gmPlayState.stageScores[static_cast<std::size_t>(stage)]), expected.at("score"));
    }
}

TEST_F(GoldenClear, ARecordingWithOneChangedButtonLeavesItsChecks) {
    std::vector<std::uint8_t> record = goldenRecord();
    input::sysKeyPlayer reader;
    ASSERT_TRUE(reader.takeRecording(record));
    // Flip "up" and "down" in a few entries a third of the way in (the entries follow the record in the file).
    for (std::size_t entry = reader.entries().size() / 3, n = 0; n < 5; ++entry, ++n) {
        const std::size_t at =
            sizeof(persist::stageRecord) + entry * sizeof(persist::KeyEntry) + offsetof(persist::KeyEntry, input);
        ASSERT_LT(at + 4, record.size());
        record[at] ^= static_cast<std::uint8_t>(input::kBtnUp | input::kBtnDown);
    }

    const Outcome out = replay(record);
    EXPECT_GE(out.divergedAt, 0);
}

}  // namespace

// The attract demo of stage 1 (archive entry 42, made from the same play by scripts/record-clear) plays
// exactly the clear's first 30 seconds.
TEST_F(GoldenClear, TheAttractDemoPlaysTheClearsOpening) {
    constexpr int kDemoFrames = 1800;
    std::vector<std::uint32_t> clear, demo;
    replay(goldenRecord(), kDemoFrames, &clear);
    const Outcome out = run(play::kPlayDemo, kDemoFrames, &demo);
    EXPECT_EQ(out.frames, kDemoFrames);
    ASSERT_EQ(clear.size(), demo.size());
    for (std::size_t i = 0; i < clear.size(); ++i) ASSERT_EQ(clear[i], demo[i]) << "frame " << i;
}

// The attract demos of stages 2 to 5 (archive entries 43 to 46, made from the openings of the golden
// clears by scripts/record-clear) fly their 30 seconds with the heroine alive and shoot enemies down. (A demo starts
// with the demo's life, not the practice run's, so its play state is not the clear's frame for frame.)
TEST_F(GoldenClear, TheLaterStagesAttractDemosFlyTheirOpenings) {
    struct Case {
        std::int32_t stage;
        float scrolledPast;  // the scroll has come at least this far
    };
    for (const Case& c : {Case{1, 1700.0f}, Case{2, 1200.0f}, Case{3, 2800.0f}, Case{4, 2800.0f}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage + 1));
        constexpr int kDemoFrames = 1800;
        const Outcome out = run(play::kPlayDemo, kDemoFrames, nullptr, c.stage);
        EXPECT_EQ(out.frames, kDemoFrames);
        EXPECT_GT(play::gmPlayState.life, 0);
        EXPECT_GT(stage::scroll.scrollX, c.scrolledPast);
        EXPECT_GT(play::gmPlayState.stageScores[static_cast<std::size_t>(c.stage)], 0u) << "the demo shoots enemies down";
    }
}
