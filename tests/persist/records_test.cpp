// The records kept from run to run: loading the summaries, the ranking's order and its files, stage bests,
// replay slots, and what becomes of damaged files and failed writes. Every case also reads the records back
// as a restart would and expects the same summaries.
#include "persist/records.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "kit/files.hpp"
#include "persist/cp932.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using persist::gmResult;
using persist::kNoRankPosition;
using persist::SaveFile;
using persist::StageScores;
using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, std::string>;

// A record with a few key-stream entries, as a stage's tear-down writes it.
Bytes recordContent(std::uint32_t score, std::uint8_t day = 1, std::size_t bytes = 0) {
    // The default arguments give a complete record; score and day are what the tests use to tell
    // one record from another.
    persist::stageRecord record;
    record.version = persist::kRecordVersion;
    record.headerSize = persist::kRecordHeaderSize;
    record.year = 2024;
    record.month = 5;
    record.day = day;
    record.stageScore = score;
    // Mixing the score into the seed makes records of different scores differ in more than the
    // score field.
    record.seed = 0x1234ABCD ^ score;
    record.entryCount = 3;
    // The size counts the header struct plus the three entries announced in entryCount, so the
    // content is consistent with its own header.
    Bytes content(sizeof record + 3 * sizeof(persist::KeyEntry));
    std::memcpy(content.data(), &record, sizeof record);
    // The entry bytes get a fixed pattern instead of zeros, so a copy that loses or shifts them no
    // longer compares equal.
    for (std::size_t i = sizeof record; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 7);
    // A size other than 0 overrides the natural length. The damage test passes one byte less than
    // the header to get a record that is too short.
    if (bytes > 0) content.resize(bytes);
    return content;
}

void writeCoded(const std::string& path, const Bytes& content) {
    // A fatal assertion returns from this helper alone; the calling test is marked as failed but
    // runs on.
    ASSERT_EQ(persist::writeSaveFile(path, content.data(), content.size()), SaveFile::kOk) << path;
}

void writeRecord(const std::string& path, std::uint32_t score, std::uint8_t day = 1) {
    writeCoded(path, recordContent(score, day));
}

// Every file under save/ with its bytes.
Files saveFiles() {
    Files files;
    // The iterator throws when save/ does not exist, so the folder must be there before a snapshot
    // is taken.
    for (const auto& entry : fs::recursive_directory_iterator("save")) {
        // Generic paths use forward slashes on every platform, so the keys can be matched against
        // the paths the records use. The map also makes comparisons independent of the order in
        // which the directory is listed.
        if (entry.is_regular_file()) files[entry.path().generic_string()] = testing_support::readText(entry.path());
    }
    return files;
}

std::string cp932(const char* utf8) {
    std::string out;
    EXPECT_TRUE(persist::utf8ToCp932(utf8, out)) << utf8;
    return out;
}

// Fixture that keeps two views of the same state: the files under save/ and the summaries in
// records. Tests change both through the operations of records, or write files directly and then
// call loadAll or noteLastPlay to bring the summaries up to date.
class Records : public ::testing::Test {
protected:
    void SetUp() override {
        app::setLogPath("AppLog.txt");
        freshSave();
    }
    // Empty record folders, and the records read from them.
    void freshSave() {
        // Tests that loop over cases call this again, so files of the previous case have to go
        // first.
        fs::remove_all("save");
        for (const char* folder : {"save", "save/temp", "save/ranking", "save/replay", "save/stagebest"})
            ASSERT_TRUE(kit::makeFolder(folder));
        // Loading the empty folders also drops the summaries left in memory by the previous case.
        // The result counts damaged files, hence 0 here.
        ASSERT_EQ(records.loadAll(), 0);
    }
    // The log written so far, then cleared.
    std::string takeLog() {
        // Reading and then deleting the log means that a later search can match only what was
        // written since the last call.
        std::string text = testing_support::readText("AppLog.txt");
        (void)kit::deleteFile("AppLog.txt");
        return text;
    }
    // The last play of a run with these stage scores (stages from first up to the last non-zero one), written
    // and noted as the end of each stage does.
    void writeLastPlay(const StageScores& scores, int first = 0) {
        // Without this, a short run would keep stages of a longer one before it: after {150, 250}
        // a run of {300} would still have a stage 1 record.
        records.deleteLastPlay();
        // The search runs down from the last stage. For {10, 20, 30, 0, 0} it stops at 2 and
        // stages 0 to 2 are written; for {0, 0, 0, 777, 0} with first = 3 only stage 3 is. A run
        // of zeros still writes the stage at first.
        int last = persist::kRecordStages - 1;
        while (last > first && scores[static_cast<std::size_t>(last)] == 0) --last;
        for (int k = first; k <= last; ++k) {
            writeRecord(persist::lastPlayPath(k), scores[static_cast<std::size_t>(k)]);
            // The summary of the last play is updated stage by stage, after the file exists,
            // because noting a stage depends on its record being on the disk.
            EXPECT_TRUE(records.noteLastPlay(k));
        }
    }
    // A ranking entry on the disk: one record per score, with name.
    static void writeRankingEntry(int position, std::vector<std::uint32_t> scores, const std::string& name) {
        // This bypasses registerRanking, so the summaries do not know the entry until the test
        // calls loadAll.
        for (std::size_t k = 0; k < scores.size(); ++k) {
            Bytes content = recordContent(scores[k]);
            // The name is copied as raw bytes with neither a bounds check nor a terminator, so
            // callers must keep it shorter than the field.
            std::memcpy(content.data() + offsetof(persist::stageRecord, name), name.data(), name.size());
            writeCoded(persist::rankingPath(position, static_cast<int>(k)), content);
        }
    }
    // A restart reads the very summaries that the operations left in memory.
    void expectSameAfterRestart() {
        // A second object has nothing but the files to go by, so any difference means that memory
        // and disk have drifted apart. Its load must also find nothing damaged.
        gmResult restarted;
        EXPECT_EQ(restarted.loadAll(), 0);
        // Unused positions are compared too, which catches a file left behind by an entry that
        // memory regards as gone.
        for (int p = 0; p < persist::kRankingEntries; ++p)
            EXPECT_EQ(restarted.rankings[static_cast<std::size_t>(p)], records.rankings[static_cast<std::size_t>(p)])
                << "ranking " << p;
        for (int s = 0; s < persist::kReplaySlots; ++s)
            EXPECT_EQ(restarted.replays[static_cast<std::size_t>(s)], records.replays[static_cast<std::size_t>(s)])
                << "slot " << s;
        EXPECT_EQ(restarted.stageBest, records.stageBest);
        EXPECT_EQ(restarted.lastPlay, records.lastPlay);
    }
    std::vector<std::uint32_t> rankingTotals() const {
        std::vector<std::uint32_t> totals;
        for (const persist::resultSummary& entry : records.rankings) {
            // Empty positions are skipped, so the length of the result is the number of entries,
            // but a gap between entries would not show in it.
            if (!entry.empty()) totals.push_back(entry.total);
        }
        return totals;
    }

    // Declared before records, so it is set up first and outlives them.
    testing_support::ScratchDir scratch;
    gmResult records;
};

TEST_F(Records, RankPositionPutsATieBelowTheOlderEntry) {
    struct Case {
        std::vector<std::uint32_t> totals;
        std::uint32_t total;
        int position;
    };
    // Totals are listed best first. A 400 against {500, 400, 400, 300} passes both equal entries
    // and lands at 3, while 401 beats them and lands at 1. With five entries, equalling the last
    // is not enough to get in.
    const Case cases[] = {
        {{}, 0, 0},
        {{500, 400, 400, 300}, 400, 3},
        {{500, 400, 400, 300}, 401, 1},
        {{500, 400, 400, 300}, 299, 4},
        {{500, 400, 300, 200, 100}, 100, kNoRankPosition},  // a sixth best
        {{500, 400, 300, 200, 100}, 101, 4},
        {{500, 400, 300, 200, 100}, 4000000000u, 0},  // unsigned comparison
    };
    for (const Case& c : cases) {
        gmResult r;
        for (std::size_t p = 0; p < c.totals.size(); ++p) {
            // A stage bit marks the position as taken; those past the end of the list stay empty
            // and can receive the new total.
            r.rankings[p].stageMask = 1;
            r.rankings[p].total = c.totals[p];
        }
        EXPECT_EQ(r.rankPosition(c.total), c.position) << ::testing::PrintToString(c.totals) << " + " << c.total;
    }
}

TEST_F(Records, ARegisteredRunMovesTheLowerEntriesDownWithTheirFiles) {
    writeRankingEntry(0, {500}, "A");
    writeRankingEntry(1, {400}, "B");
    // Two stages adding up to 400 tie with B, and give the entry a different number of files from
    // its neighbours, so a move has to cope with both.
    writeRankingEntry(2, {100, 300}, "C");
    writeRankingEntry(3, {300}, "D");
    ASSERT_EQ(records.loadAll(), 0);
    ASSERT_EQ(rankingTotals(), (std::vector<std::uint32_t>{500, 400, 400, 300}));
    // 150 + 250 = 400 ties with B and C and goes below them, at index 3, which pushes D from 3 to
    // 4.
    const StageScores run = {150, 250, 0, 0, 0};
    writeLastPlay(run);

    const std::string name = cp932("ほし");
    EXPECT_EQ(records.registerRanking(name, run), 3);
    EXPECT_EQ(rankingTotals(), (std::vector<std::uint32_t>{500, 400, 400, 400, 300}));
    EXPECT_STREQ(records.rankings[3].name.data(), name.c_str());
    EXPECT_STREQ(records.rankings[4].name.data(), "D") << "the 300 entry is fifth now, with its files";
    EXPECT_EQ(records.rankings[3].stageMask, 0b11);
    // D has one stage only, so a stage 1 file at position 4 would be a leftover from the move or
    // from the new entry.
    EXPECT_FALSE(kit::fileExists(persist::rankingPath(4, 1)));

    // The new entry's records are the last play with the name in place.
    persist::stageRecord record;
    ASSERT_EQ(persist::readRecordFile(persist::rankingPath(3, 1), record), persist::RecordRead::ok);
    EXPECT_EQ(record.stageScore, 250u);
    EXPECT_EQ(std::string(record.name.data(), name.size()), name);
    EXPECT_EQ(record.name[name.size()], '\0');
    expectSameAfterRestart();

    // A sixth best changes nothing at all; the first place pushes the fifth out and deletes its files.
    writeLastPlay({300, 0, 0, 0, 0});
    // Taken after the last play is written, so that the comparison covers registerRanking alone.
    // The 300 only equals the fifth entry and therefore gets no place.
    const Files before = saveFiles();
    EXPECT_EQ(records.registerRanking("X", {300, 0, 0, 0, 0}), kNoRankPosition);
    EXPECT_EQ(saveFiles(), before);
    // 900 + 1 = 901 takes first place and moves all the others down; the run that came in at 3 is
    // now at 4 and D drops out.
    writeLastPlay({900, 1, 0, 0, 0});
    EXPECT_EQ(records.registerRanking("Y", {900, 1, 0, 0, 0}), 0);
    EXPECT_EQ(rankingTotals(), (std::vector<std::uint32_t>{901, 500, 400, 400, 400}));
    EXPECT_STREQ(records.rankings[4].name.data(), name.c_str());
    expectSameAfterRestart();
}

TEST_F(Records, ARunRanksWithTheStagesItReachedAndItsTotalCapped) {
    struct Case {
        const char* what;
        StageScores scores;
        std::uint8_t mask;
        std::uint32_t total;
    };
    // Each mask has one bit per stage reached, stage 0 lowest. In the last case the sum is
    // 100000400, which must be stored as kScoreCap.
    const Case cases[] = {
        {"lost in stage 3", {10, 20, 30, 0, 0}, 0b00111, 60},
        {"all five stages", {1, 2, 3, 4, 5}, 0b11111, 15},
        {"beyond the cap", {99999000, 900, 500, 0, 0}, 0b00111, persist::kScoreCap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSave();
        writeLastPlay(c.scores);
        ASSERT_EQ(records.registerRanking("", c.scores), 0);
        EXPECT_EQ(records.rankings[0].stageMask, c.mask);
        EXPECT_EQ(records.rankings[0].total, c.total);
        // Saving the slot after the ranking shows that registering a run leaves the last play in
        // place for a replay to be made from it.
        ASSERT_TRUE(records.saveReplay(2, cp932("はじめての記録")));
        EXPECT_EQ(records.replays[2].stageMask, c.mask);
        EXPECT_EQ(records.replays[2].total, c.total);
        EXPECT_STREQ(records.replays[2].title.data(), cp932("はじめての記録").c_str());
        // A stage file must exist exactly where the mask has its bit: for 0b00111, stages 0 to 2
        // exist and 3 and 4 do not.
        for (int k = 0; k < persist::kRecordStages; ++k)
            EXPECT_EQ(kit::fileExists(persist::replayPath(2, k)), ((c.mask >> k) & 1) != 0) << k;
        expectSameAfterRestart();
    }
}

// The name field holds 16 bytes and the title field 64; longer text is cut before a character that no
// longer fits whole.
TEST_F(Records, ANameOrTitleTooLongIsCutAtACharacterBoundary) {
    struct Case {
        const char* utf8;
        std::size_t nameBytes;
        std::size_t titleBytes;
    };
    // Lengths are counted in CP932 bytes. The second text has 1 + 8 * 2 = 17 bytes: a cut at 16
    // would split the last character, so the name keeps 15, while the title has room for all 17.
    const Case cases[] = {
        {"ほしほしほしほし", 16, 16},
        {"Aほしほしほしほし", 15, 17},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 16, 26},
        {"記録記録記録記録記録記録記録記録記録記録記録記録記録記録記録記録記録", 16, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        freshSave();
        writeLastPlay({10, 0, 0, 0, 0});
        const std::string text = cp932(c.utf8);
        ASSERT_EQ(records.registerRanking(text, {10, 0, 0, 0, 0}), 0);
        // The summary's name is read up to its zero byte, so it must be terminated even when the
        // text uses all 16 bytes of the field.
        EXPECT_EQ(std::string(records.rankings[0].name.data()), text.substr(0, c.nameBytes));
        ASSERT_TRUE(records.saveReplay(0, text));
        EXPECT_EQ(std::string(records.replays[0].title.data()), text.substr(0, c.titleBytes));
        expectSameAfterRestart();
    }
}

TEST_F(Records, APracticeStageSavedToASlotHoldsThatStageAlone) {
    // Starting at stage 3 leaves stages 0 to 2 without files, so the mask has bit 3 alone,
    // 0b01000.
    writeLastPlay({0, 0, 0, 777, 0}, 3);
    ASSERT_TRUE(records.saveReplay(7, "practice"));
    EXPECT_EQ(records.replays[7].stageMask, 0b01000);
    EXPECT_STREQ(records.replays[7].title.data(), "practice");
    // The path is spelled out instead of built with replayPath, which pins the form of the name:
    // two digits for the slot, then the stage.
    EXPECT_TRUE(kit::fileExists("save/replay/replay07_3.bin"));
    records.deleteReplay(7);
    EXPECT_TRUE(records.replays[7].empty());
    EXPECT_FALSE(kit::fileExists("save/replay/replay07_3.bin"));
    expectSameAfterRestart();
}

TEST_F(Records, AStageBestIsReplacedOnlyByAHigherScore) {
    struct Play {
        std::uint32_t score;
        std::uint8_t day;
        bool replaces;
    };
    // The best so far: 500 on day 1.
    const Play plays[] = {{500, 1, true}, {500, 2, false}, {499, 3, false}, {501, 4, true}};
    for (const Play& play : plays) {
        SCOPED_TRACE(play.day);
        // The day makes the two plays of 500 different on the disk; without it, a tie that wrongly
        // replaced the best would leave identical bytes and go unnoticed.
        writeRecord(persist::lastPlayPath(0), play.score, play.day);
        ASSERT_TRUE(records.noteLastPlay(0));
        const std::string before = testing_support::readText(persist::stageBestPath(0));
        EXPECT_EQ(records.updateStageBest(0), play.replaces);
        EXPECT_EQ(testing_support::readText(persist::stageBestPath(0)) != before, play.replaces);
        EXPECT_EQ(records.stageBest.stageDay[0], play.replaces ? play.day : records.stageBest.stageDay[0]);
    }
    EXPECT_EQ(records.stageBest.stageScore[0], 501u);
    EXPECT_EQ(records.stageBest.stageDay[0], 4);
    expectSameAfterRestart();
}

// A write that fails leaves the summaries as the disk is, and says so in the log.
TEST_F(Records, AFailedWriteIsLoggedAndLeavesTheSummariesAsTheDiskIs) {
    writeRecord(persist::stageBestPath(0), 100);
    ASSERT_EQ(records.loadAll(), 0);
    writeRecord(persist::lastPlayPath(0), 900);
    ASSERT_TRUE(records.noteLastPlay(0));
    // Drops whatever the preparation logged, so the searches below see messages of the failed
    // writes only.
    takeLog();

    // Removing the target folder is what makes the write fail. The temp folder goes last of all,
    // since the best, the ranking and the replay all take their data from the last play.
    fs::remove_all("save/stagebest");
    EXPECT_FALSE(records.updateStageBest(0));
    EXPECT_TRUE(records.stageBest.empty()) << "the summary follows the disk, where the best is gone";
    EXPECT_NE(takeLog().find("the stage best of stage 0 cannot be written"), std::string::npos);

    fs::remove_all("save/ranking");
    // The ranking is empty, so 900 would take position 0; a failed write is reported with the same
    // value as a run that does not rank.
    EXPECT_EQ(records.registerRanking("Z", {900, 0, 0, 0, 0}), kNoRankPosition);
    EXPECT_TRUE(records.rankings[0].empty());
    EXPECT_NE(takeLog().find("cannot be written"), std::string::npos);

    fs::remove_all("save/replay");
    EXPECT_FALSE(records.saveReplay(0, "t"));
    EXPECT_TRUE(records.replays[0].empty());
    EXPECT_NE(takeLog().find("cannot be written"), std::string::npos);
    fs::remove_all("save/temp");
    // With its file gone the stage cannot be noted, and the summary must not keep the 900 it held
    // before.
    EXPECT_FALSE(records.noteLastPlay(0));
    EXPECT_TRUE(records.lastPlay.empty());
}

// Damaged files in every record place: the game goes on without them, each is moved aside whole, and nothing
// else changes.
TEST_F(Records, ADamagedRecordAtStartUpIsMovedAsideAndCountsAsAbsent) {
    // Each place names its stage 1 file; stage 0 next to it stays intact, to show that one bad
    // stage does not cost the other.
    struct Place {
        const char* origin;  // how the moved file's name begins
        std::string path;
        // A plain function pointer is enough because the lambdas capture nothing. It picks the
        // summary at the time of the call, after the reload.
        const persist::resultSummary& (*summary)(const gmResult&);
    };
    const Place places[] = {
        {"ranking_rank0_1-", persist::rankingPath(0, 1), [](const gmResult& r) -> auto& {return r.rankings[0];
}
}  // namespace
, {"replay_replay04_1-", persist::replayPath(4, 1), [](const gmResult& r) -> auto& {return r.replays[4];
}
}
, {"stagebest_stg1-", persist::stageBestPath(1), [](const gmResult& r) -> auto& {return r.stageBest;
}
}
, {"temp_lastplay01-", persist::lastPlayPath(1), [](const gmResult& r) -> auto& {return r.lastPlay;
}
}
,
}
;
struct Damage {
    const char* what;
    // Receives the bytes of the intact file, so a damage can be a small change to it or ignore it
    // altogether.
    std::string (*bytes)(const std::string& good);
};
// The code table starts at offset 20 and an entry's length is its sixth byte, so zeroing byte 25
// gives the first code a length of 0 while the file keeps its size.
const Damage damages[] = {
    {"a broken code table", [](const std::string& good) { return good.substr(0, 25) + '\0' + good.substr(26); }},
    {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
    {"zero-length", [](const std::string&) { return std::string{}; }},
    {"a foreign file", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n not a record"); }},
    {"a container shorter than a record",
     [](const std::string&) {
         SaveFile file;
         file.openWrite("short.bin");
         // The container itself decodes correctly here; only its content is one byte too short to
         // hold a record header, so the check after decoding has to catch it.
         const Bytes content = recordContent(5, 1, persist::kRecordHeaderSize - 1);
         file.write(content.data(), content.size());
         (void)file.close();
         // The file is read back after closing, and it lies outside save/, so the snapshots of
         // that folder never include it.
         std::string bytes = testing_support::readText("short.bin");
         (void)kit::deleteFile("short.bin");
         return bytes;
     }},
};
for (const Place& place : places) {
    for (const Damage& damage : damages) {
        SCOPED_TRACE(std::string(place.path) + ": " + damage.what);
        fs::remove_all("save");
        // The framework calls SetUp once per test, so the loop repeats it to give each pair of
        // place and damage an untouched start.
        SetUp();
        for (int k = 0; k < 2; ++k) {
            writeRecord(persist::rankingPath(0, k), 10);
            writeRecord(persist::replayPath(4, k), 20);
            writeRecord(persist::stageBestPath(k), 30);
            writeRecord(persist::lastPlayPath(k), 40);
        }
        for (const char* folder : {"save/temp", "save/ranking", "save/replay", "save/stagebest"})
            testing_support::writeText(std::string(folder) + "/notes.txt", "the player's own file");
        const std::string bad = damage.bytes(testing_support::readText(place.path));
        testing_support::writeText(place.path, bad);
        // The expectation is the folder with the damaged file already in it, minus that file: the
        // loader may take it away but must not touch the rest, notes.txt included.
        Files expected = saveFiles();
        expected.erase(place.path);
        takeLog();

        EXPECT_EQ(records.loadAll(), 1);
        Files after = saveFiles();
        std::string moved;
        for (const auto& [path, bytes] : after) {
            // A search fixed at position 0 tests whether the path begins with the folder name.
            if (path.rfind("save/damaged/", 0) == 0) moved = path;
        }
        ASSERT_FALSE(moved.empty()) << "nothing moved into save/damaged";
        // Only the beginning of the name is compared; what follows the dash is left open.
        EXPECT_EQ(fs::path(moved).filename().string().rfind(place.origin, 0), 0u) << moved;
        EXPECT_EQ(after[moved], bad) << "moved whole";
        // One moved file is taken out before the comparison, so a second one would remain and make
        // it fail.
        after.erase(moved);
        EXPECT_EQ(after, expected) << "nothing else changes";
        EXPECT_NE(takeLog().find(place.path), std::string::npos) << "the log names the file";

        // Stage 1 was damaged, so bit 1 is missing and bit 0 is left.
        EXPECT_EQ(place.summary(records).stageMask, 0b01) << "the damaged stage counts as absent";
        for (const Place& other : places) {
            if (&other != &place) {
                EXPECT_EQ(other.summary(records).stageMask, 0b11) << other.path;
            }
        }
        // The restart must count no damaged file, which holds only because the bad one has already
        // been moved out of its place.
        expectSameAfterRestart();
    }
}
}

TEST_F(Records, AReplaySlotReloadReportsADamagedFileAndLeavesItInPlace) {
    writeRecord(persist::replayPath(1, 0), 10);
    testing_support::writeText(persist::replayPath(1, 1), "damaged");
    // Unlike loadAll, a reload of one slot moves nothing. It returns false although stage 0 was
    // read, so the result speaks for the whole slot while the mask shows what is usable.
    EXPECT_FALSE(records.reloadReplay(1));
    EXPECT_EQ(records.replays[1].stageMask, 0b01);
    EXPECT_TRUE(kit::fileExists(persist::replayPath(1, 1)));
}

TEST(Cp932, TextIsConvertedAtTheRecordsEdgeAndCharactersItCannotHoldAreRefused) {
    struct Case {
        const char* utf8;
        bool ok;
        const char* bytes;
    };
    const Case cases[] = {
        {"ほし", true, "\x82\xD9\x82\xB5"},
        {"AB1", true, "AB1"},
        {"ｱ", true, "\xB1"},  // half-width katakana is one byte
        {"한", false, ""},    // Hangul has no CP932 code
        {"😀", false, ""},
        {"\xFF", false, ""},  // not UTF-8
    };
    for (const Case& c : cases) {
        // Starting from old text shows that the output is replaced, not appended to, and that a
        // refusal leaves it empty.
        std::string out = "stale";
        EXPECT_EQ(persist::utf8ToCp932(c.utf8, out), c.ok) << c.utf8;
        EXPECT_EQ(out, c.bytes) << c.utf8;
        if (c.ok) {
            // Going back to UTF-8 must restore the original text, including the half-width
            // character.
            EXPECT_EQ(persist::cp932ToUtf8(out.data(), out.size()), c.utf8);
        }
    }
    // A limit never cuts a double-byte character in two.
    const std::string mixed = "A\x82\xD9\x82\xB5";  // "Aほし"
    EXPECT_EQ(persist::cp932Fit(mixed, 5), 5u);
    // The characters end at bytes 1, 3 and 5. A limit of 4 falls inside the last one and gives 3;
    // a limit of 2 falls inside the middle one and gives 1.
    EXPECT_EQ(persist::cp932Fit(mixed, 4), 3u);
    EXPECT_EQ(persist::cp932Fit(mixed, 2), 1u);
    EXPECT_EQ(persist::cp932Fit("\x82", 16), 0u) << "a lone lead byte is not a character";
}

}  // namespace
