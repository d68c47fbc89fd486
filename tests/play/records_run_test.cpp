// The records of whole runs, played headless through the real scene table: the stage bests and the ranking a
// run leaves, a weaker run that keeps them, a restart that reads the same summaries, and a start-up over
// damaged records that still reaches the title.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/files.hpp"
#include "persist/cp932.hpp"
#include "persist/records.hpp"
#include "persist/stage_record.hpp"
#include "scene/scene.hpp"
#include "support/run_fixture.hpp"
#include "world/play_state.hpp"

namespace {

using namespace scene;
using persist::StageScores;

class RecordsRun : public testing_support::RunFixture {
protected:
    // BOOT makes the folders and reads the records, then hands on to the logo.
    void boot() {
        enter(BOOT);
        ASSERT_TRUE(runUntilIn(LOGO, 2));
    }
    // A new game through all five stages, each ending with the given score, through the name entry, where name
    // is typed, into the results. Returns the position the run took.
    int playRun(const StageScores& scores, const char* name) {
        jumpToScene(GAME_INIT);
        frame();
        decidePlayerSelect();
        for (int stage = 0; stage < play::kStageCount; ++stage) {
            playFromTheCard();
            play::gmPlayState.stageScores[static_cast<std::size_t>(stage)] = scores[static_cast<std::size_t>(stage)];
            clearStage();
        }
        EXPECT_TRUE(passTheEnding());
        enterName(name);
        const std::uint8_t position = play::runState.rankingPosition;
        return position == 255 ? persist::kNoRankPosition : position;
    }
    static std::string file(const std::string& path) { return testing_support::readText(path); }
};

TEST_F(RecordsRun, AWholeRunKeepsItsStageBestsAndRankingAndAWeakerRunDoesNotReplaceThem) {
    boot();
    const StageScores first = {50000, 60000, 70000, 80000, 90000};
    ASSERT_EQ(playRun(first, "ほし"), 0);
    const StageScores kept = play::gmPlayState.stageScores;  // as play left them
    for (int k = 0; k < play::kStageCount; ++k) {
        EXPECT_TRUE(kit::fileExists(persist::stageBestPath(k))) << k;
        EXPECT_TRUE(kit::fileExists(persist::rankingPath(0, k))) << k;
    }
    EXPECT_EQ(persist::results.stageBest.stageScore, kept);
    EXPECT_EQ(persist::results.rankings[0].total, persist::cappedScoreSum(kept.data(), kept.size()));
    EXPECT_EQ(persist::cp932ToUtf8(persist::results.rankings[0].name.data(), persist::kNameBytes), "ほし");
    std::string bests[play::kStageCount];
    for (int k = 0; k < play::kStageCount; ++k) bests[k] = file(persist::stageBestPath(k));

    ASSERT_EQ(playRun({10, 20, 30, 40, 50}, "ゆき"), 1);
    for (int k = 0; k < play::kStageCount; ++k)
        EXPECT_EQ(file(persist::stageBestPath(k)), bests[k]) << "stage " << k << " keeps the first run's best";
    EXPECT_EQ(persist::results.stageBest.stageScore, kept);
    EXPECT_EQ(persist::cp932ToUtf8(persist::results.rankings[0].name.data(), persist::kNameBytes), "ほし");
    EXPECT_EQ(persist::cp932ToUtf8(persist::results.rankings[1].name.data(), persist::kNameBytes), "ゆき");

    // The game started again on these files shows the same summaries.
    const persist::gmResult before = persist::results;
    persist::results = {};
    boot();
    EXPECT_EQ(persist::results.rankings, before.rankings);
    EXPECT_EQ(persist::results.stageBest, before.stageBest);
    EXPECT_EQ(persist::results.lastPlay, before.lastPlay);
    EXPECT_EQ(persist::results.replays, before.replays);
    // Nothing failed in these runs, so nothing was logged: the log holds failures only.
    EXPECT_EQ(file("AppLog.txt"), "");
}

TEST_F(RecordsRun, TheGameStartsOverADamagedRecordInEveryPlace) {
    const std::string damaged[] = {persist::rankingPath(0, 0), persist::replayPath(0, 0), persist::stageBestPath(0),
                                   persist::lastPlayPath(0)};
    for (const char* folder : {"save/ranking", "save/replay", "save/stagebest"}) ASSERT_TRUE(kit::makeFolder(folder));
    for (const std::string& path : damaged) testing_support::writeText(path, "not a record");
    boot();
    for (const std::string& path : damaged) EXPECT_FALSE(kit::fileExists(path)) << path << " is moved aside";
    EXPECT_EQ(kit::listFiles("save/damaged", ".bin").size(), 4u);
    EXPECT_TRUE(persist::results.rankings[0].empty());
    EXPECT_TRUE(persist::results.stageBest.empty());
}

}  // namespace
