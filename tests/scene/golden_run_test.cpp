// The golden whole game: a normal game that the play bot played from GAME INIT to the ending
// (tests/golden/run/game.txt, written by scripts/record-run), played again with its buttons through the real
// scene table and the built archive, the clock held as it was held then. Every stage ends as it ended then, with
// its score and byte for byte the record the game wrote; the fifth ends with GAME CLEAR and its bonus for the life
// left; then the story, the credit, the staff roll, the name entry, the results and the farewell lead back to the
// menu, and the run stands first in the ranking. The five records are then played back as one whole-run replay:
// each stage follows its checks to its end, and the replay goes back to the replay menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "kit/clock.hpp"
#include "kit/files.hpp"
#include "persist/records.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"
#include "play/game_main.hpp"
#include "scene/scene.hpp"
#include "support/run_fixture.hpp"
#include "task/task.hpp"
#include "world/play_state.hpp"

namespace {

using namespace scene;
using testing_support::sceneNames;

const std::string kGameFile = VELNOR_SOURCE_DIR "/tests/golden/run/game.txt";

struct GoldenStage {
    std::uint32_t score = 0;
    std::uint32_t recordHash = 0;
    std::vector<std::uint32_t> buttons;  // every frame's, from the frame GAME MAIN is entered
};

struct GoldenGame {
    std::uint32_t tick = 0;
    kit::LocalTime time;
    std::vector<GoldenStage> stages;
    std::int32_t life = 0;
};

// The file scripts/record-run writes; false (with the reason) when it does not read as one.
bool readGame(const std::string& path, GoldenGame& game, std::string& why) {
    std::istringstream in(testing_support::readText(path));
    std::string line;
    bool ended = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "tick") {
            words >> game.tick;
        } else if (word == "time") {
            kit::LocalTime& t = game.time;
            words >> t.year >> t.month >> t.day >> t.hour >> t.minute >> t.second;
        } else if (word == "stage") {
            GoldenStage s;
            int number = 0, hits = 0;
            std::size_t frames = 0;
            std::string f, h, sc, r;
            words >> number >> f >> frames >> h >> hits >> sc >> s.score >> r >> std::hex >> s.recordHash;
            if (number != static_cast<int>(game.stages.size()) + 1 || r != "record") {
                why = "bad stage line: " + line;
                return false;
            }
            s.buttons.reserve(frames);
            game.stages.push_back(std::move(s));
        } else if (word == "hold") {
            std::size_t count = 0;
            std::uint32_t buttons = 0;
            words >> count >> std::hex >> buttons;
            if (game.stages.empty() || count == 0) {
                why = "bad hold line: " + line;
                return false;
            }
            game.stages.back().buttons.insert(game.stages.back().buttons.end(), count, buttons);
        } else if (word == "end") {
            words >> word >> game.life;
            ended = word == "life";
        }
        if (!words && !words.eof()) {
            why = "unreadable line: " + line;
            return false;
        }
    }
    if (game.stages.size() != static_cast<std::size_t>(play::kStageCount) || !ended) {
        why = "not a whole game";
        return false;
    }
    return true;
}

// FNV-1a over a save file's content, 0 when it cannot be read (as the play bot hashes it).
std::uint32_t recordHash(const std::string& path) {
    persist::SaveFile file;
    if (file.openRead(path) != persist::SaveFile::kOk) return 0;
    std::uint32_t h = 2166136261u;
    for (const std::uint8_t byte : file.data()) h = (h ^ byte) * 16777619u;
    return h;
}

bool taskRuns(const char* name) {
    task::sysTask* main = play::gameMainTask();
    if (!main) return false;
    for (const auto& c : main->children)
        if (!c->isMarked() && c->taskName && std::string(c->taskName) == name) return true;
    return false;
}

bool gameMainIsNext() { return sceneManager && sceneManager->pending && sceneManager->next == GAME_MAIN; }

class GoldenRun : public testing_support::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        if (IsSkipped()) return;
        std::string why;
        ASSERT_TRUE(readGame(kGameFile, game, why)) << kGameFile << ": " << why;
        // The rest of the folders BOOT makes: the ranking, the replay slots and the stage bests are written.
        for (const char* folder : {"save/ranking", "save/replay", "save/stagebest"}) ASSERT_TRUE(kit::makeFolder(folder));
        kit::holdClock(game.tick, game.time);
    }
    void TearDown() override {
        kit::releaseClock();
        RunFixture::TearDown();
    }

    // A frame of play with the pad as the bot held it: what went down since the last frame counts as pressed.
    void padFrame(std::uint32_t held) {
        input::padInput = {};
        input::padInput.btnHeld = held;
        input::padInput.btnPressed = held & ~lastHeld;
        input::padInput.btnReleased = lastHeld & ~held;
        lastHeld = held;
        scene::stepScenes();
        render::discardDrawList();
    }
    void screenFrame(std::uint32_t pressed = 0) {
        frame(pressed);
        lastHeld = pressed;
    }
    [[nodiscard]] bool screensUntilGameMain(int limit) {
        for (int i = 0; i < limit && !gameMainIsNext(); ++i) screenFrame();
        return gameMainIsNext();
    }

    GoldenGame game;
    std::uint32_t lastHeld = 0;
};

TEST_F(GoldenRun, TheBotsGamePlaysAgainToTheEndingAndItsRecordsReplayAsOneRun) {
    jumpToScene(GAME_INIT);
    ASSERT_TRUE(runUntilIn(PLAYER_SELECT, 100));
    for (int i = 0; i < 31; ++i) screenFrame();
    screenFrame(input::kBtnYes);

    std::uint32_t scoreBeforeClear = 0;
    std::int32_t clearLife = -1;
    for (int stage = 0; stage < play::kStageCount; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        const GoldenStage& golden = game.stages[static_cast<std::size_t>(stage)];
        ASSERT_TRUE(screensUntilGameMain(1000)) << "the stage never began; in " << sceneNames({currentScene()});
        bool cleared = false;
        std::uint32_t scoreBefore = 0;
        for (const std::uint32_t held : golden.buttons) {
            const play::PlayState& s = play::gmPlayState;
            scoreBefore = s.stageScores[static_cast<std::size_t>(stage)] + static_cast<std::uint32_t>(s.scoreGain);
            padFrame(held);
            const bool end = taskRuns(stage + 1 < play::kStageCount ? "STAGE CLEAR" : "GAME CLEAR");
            if (end && !cleared && stage + 1 == play::kStageCount) {
                scoreBeforeClear = scoreBefore;
                clearLife = s.life;
            }
            cleared = cleared || end;
        }
        EXPECT_TRUE(cleared) << "the stage did not end as it did";
        ASSERT_NE(currentScene(), GAME_MAIN) << "the stage's play outlasts its buttons";
        EXPECT_EQ(play::gmPlayState.stageScores[static_cast<std::size_t>(stage)], golden.score);
        EXPECT_EQ(recordHash(persist::lastPlayPath(stage)), golden.recordHash)
            << "the record the game wrote is not the one it wrote then";
    }
    EXPECT_EQ(play::gmPlayState.life, game.life);
    // The tally counts the life left into the score: 20 points for every ten of it, rounded up.
    ASSERT_GE(clearLife, 0) << "no GAME CLEAR";
    EXPECT_GE(play::gmPlayState.stageScores[4],
              scoreBeforeClear + static_cast<std::uint32_t>((clearLife + 9) / 10 * 20));

    ASSERT_TRUE(passTheEnding()) << "in " << sceneNames({currentScene()});
    enterName("TIRUNA");
    EXPECT_EQ(play::runState.rankingPosition, 0) << "the run is first in the ranking";
    leaveResults();
    declineReplaySave();
    ASSERT_TRUE(runUntilIn(GAME_OVER, 200));
    frames(30);
    frame(input::kBtnYes);
    ASSERT_TRUE(runUntilIn(MENU, 40));
    for (int k = 0; k < play::kStageCount; ++k)
        EXPECT_TRUE(kit::fileExists(persist::rankingPath(0, k))) << "with the record of stage " << k + 1;

    // The five records of the last play, as the replay menu plays them: one stage after another.
    play::gmPlayState.playMode = play::kPlayRunReplay;
    play::gmPlayState.replaySource = 3;
    play::gmPlayState.stageNo = 0;
    jumpToScene(STAGE_1ST_INIT);
    for (int stage = 0; stage < play::kStageCount; ++stage) {
        SCOPED_TRACE("replay of stage " + std::to_string(stage + 1));
        ASSERT_TRUE(runUntilIn(GAME_MAIN, 400)) << "in " << sceneNames({currentScene()});
        bool cleared = false;
        const int limit = static_cast<int>(game.stages[static_cast<std::size_t>(stage)].buttons.size()) + 10;
        for (int f = 0; f < limit && currentScene() == GAME_MAIN; ++f) {
            frame();
            cleared = cleared || taskRuns(stage + 1 < play::kStageCount ? "STAGE CLEAR" : "GAME CLEAR");
        }
        EXPECT_TRUE(cleared);
        EXPECT_LT(input::keyPlayer.divergedAt(), 0) << "the replay left its checks";
        EXPECT_EQ(play::gmPlayState.stageScores[static_cast<std::size_t>(stage)],
                  game.stages[static_cast<std::size_t>(stage)].score);
        ASSERT_NE(currentScene(), GAME_MAIN);
    }
    EXPECT_TRUE(runUntilIn(REPLAY_MENU, 10)) << "in " << sceneNames({currentScene()});
}

}  // namespace
