// Replay bundles: export of a slot and of a stage best and their import into other slots, damaged bundles
// refused without touching the slot, a write that fails half-way, and the import folder.
#include "persist/bundle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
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
using persist::SaveFile;
using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, std::string>;

// A record of score with a short key stream and a title.
Bytes recordContent(std::uint32_t score, const std::string& title = "old title") {
    persist::stageRecord record;
    record.version = persist::kRecordVersion;
    record.headerSize = persist::kRecordHeaderSize;
    // A fixed date makes the result depend on the arguments alone, so tests can call this again
    // and compare byte for byte.
    record.year = 2024;
    record.month = 5;
    record.day = 2;
    record.stageScore = score;
    // Must agree with the room for two entries made in content below.
    record.entryCount = 2;
    // Copies no terminator and checks no length, so title has to fit in the record's array; the
    // longest used here has 63 characters.
    std::memcpy(record.title.data(), title.data(), title.size());
    Bytes content(sizeof record + 2 * sizeof(persist::KeyEntry));
    std::memcpy(content.data(), &record, sizeof record);
    // Fills the key stream with bytes that depend on position and score, wrapping at 256, so
    // streams of different stages can be told apart.
    for (std::size_t i = sizeof record; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 5 + score);
    return content;
}

void writeCoded(const std::string& path, const Bytes& content) {
    // A fatal assertion only leaves this helper; the calling test goes on.
    ASSERT_EQ(persist::writeSaveFile(path, content.data(), content.size()), SaveFile::kOk) << path;
}

Bytes readCoded(const std::string& path) {
    SaveFile file;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(file.openRead(path), SaveFile::kOk) << path;
    return file.data();
}

void putWord(Bytes& bytes, std::size_t at, std::uint32_t v) {
    // Lowest byte first: 0xFFFFFF00 is stored as 00 FF FF FF.
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Every file under save/ with its bytes.
Files saveFiles() {
    // Keyed by path, so comparing two of these maps finds added, removed and changed files alike,
    // including leftovers of an unfinished import.
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator("save")) {
        if (entry.is_regular_file()) files[entry.path().generic_string()] = testing_support::readText(entry.path());
    }
    return files;
}

// Reads up to the first zero byte, so the title must be terminated.
std::string titleOf(const persist::resultSummary& summary) { return summary.title.data(); }

class Bundles : public ::testing::Test {
protected:
    void SetUp() override {
        app::setLogPath("AppLog.txt");
        // "save" comes first because makeFolder does not create missing parents.
        for (const char* folder : {"save", "save/temp", "save/ranking", "save/replay", "save/stagebest",
                                   persist::kImportFolder, persist::kExportFolder})
            ASSERT_TRUE(kit::makeFolder(folder));
    }
    // Reads the log and deletes it, so the next call returns only what was logged in between.
    std::string takeLog() {
        std::string text = testing_support::readText("AppLog.txt");
        (void)kit::deleteFile("AppLog.txt");
        return text;
    }

    testing_support::ScratchDir scratch;
    persist::gmResult records;
};

TEST_F(Bundles, ASlotAndAStageBestComeBackInEmptySlotsUnderTheComment) {
    // Scores 100, 200 and 300, which give the total of 600 expected after the import.
    for (int k = 0; k < 3; ++k) writeCoded(persist::replayPath(2, k), recordContent(100u * (k + 1)));
    // A second stage best that is not packed; it would show up in the layout if the export took
    // more than the stage asked for.
    writeCoded(persist::stageBestPath(0), recordContent(7));
    writeCoded(persist::stageBestPath(1), recordContent(900));
    ASSERT_EQ(records.loadAll(), 0);
    std::string comment;
    // Titles are kept in CP932, so the comment is converted once and later compared as bytes.
    ASSERT_TRUE(persist::utf8ToCp932("見てほしい", comment));

    const std::string slotBundle = "save/import/slot.rep", bestBundle = "save/import/best.rep";
    ASSERT_TRUE(persist::packBundle(slotBundle, persist::replayBundlePaths(2), comment));
    ASSERT_TRUE(persist::packBundle(bestBundle, persist::stageBestBundlePaths(1), comment));

    // The stage best of the second stage is the bundle's only entry, right after the directory.
    const Bytes best = readCoded(bestBundle);
    persist::BundleLayout layout;
    std::string problem;
    ASSERT_TRUE(persist::readBundleLayout(best, layout, problem)) << problem;
    // Counts entries and is not a mask: the only entry belongs to index 1, as entries keep their
    // stage's position in the directory.
    EXPECT_EQ(layout.present, 1);
    EXPECT_EQ(layout.entries[1].offset, persist::kBundleDirectorySize);
    EXPECT_EQ(layout.entries[1].size, recordContent(900).size());

    ASSERT_TRUE(persist::importBundle(records, slotBundle, 5));
    ASSERT_TRUE(persist::importBundle(records, bestBundle, 6));
    EXPECT_EQ(titleOf(records.replays[5]), comment);
    EXPECT_EQ(titleOf(records.replays[6]), comment);
    EXPECT_EQ(records.replays[5].stageMask, 0b111);
    EXPECT_EQ(records.replays[5].total, 600u);
    EXPECT_EQ(records.replays[6].stageMask, 0b10);
    EXPECT_EQ(records.replays[6].stageScore[1], 900u);
    // Apart from the title, each record comes back as it was; the exported ones are untouched.
    for (int k = 0; k < 3; ++k) {
        Bytes expected = recordContent(100u * (k + 1));
        // The terminator is copied too. The comment is five double-byte characters, so its 10
        // bytes and the zero cover the 9-byte old title completely.
        std::memcpy(expected.data() + offsetof(persist::stageRecord, title), comment.c_str(), comment.size() + 1);
        EXPECT_EQ(readCoded(persist::replayPath(5, k)), expected) << "stage " << k;
        EXPECT_EQ(readCoded(persist::replayPath(2, k)), recordContent(100u * (k + 1)));
    }
    // The bundles stay where the player put them.
    EXPECT_EQ(persist::scanImportFolder().size(), 2u);
}

TEST_F(Bundles, ALongCommentIsCutAtACharacterAndTerminated) {
    // The old title is 63 characters of 'x', so if the new one were not terminated, the rest of
    // the old would show behind it.
    writeCoded(persist::stageBestPath(0), recordContent(1, std::string(63, 'x')));
    // 62 single bytes and a double-byte character: the character does not fit in 63 bytes.
    std::string comment(62, 'a');
    std::string wide;
    ASSERT_TRUE(persist::utf8ToCp932("星", wide));
    // Now 64 bytes. Cutting at 63 would keep half of the character, so the cut has to fall back to
    // 62.
    comment += wide;
    ASSERT_TRUE(persist::packBundle("save/import/b.rep", persist::stageBestBundlePaths(0), comment));
    const Bytes content = readCoded("save/import/b.rep");
    // The only entry follows the directory directly, so its title lies at the directory's size
    // plus the field's offset.
    const std::size_t title = persist::kBundleDirectorySize + offsetof(persist::stageRecord, title);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(content.data() + title)), std::string(62, 'a'));
}

TEST_F(Bundles, AnExportStopsAtARecordThatCannotBeRead) {
    writeCoded(persist::replayPath(1, 0), recordContent(5));
    // The first stage is readable and the second is not, so the export fails after it has already
    // had a good record in hand.
    testing_support::writeText(persist::replayPath(1, 1), "not a save file");
    EXPECT_FALSE(persist::packBundle("save/export/x.rep", persist::replayBundlePaths(1), "c"));
    // No partial bundle may be left under the target name.
    EXPECT_FALSE(kit::fileExists("save/export/x.rep"));
    // Nothing to export is no bundle either.
    EXPECT_FALSE(persist::packBundle("save/export/y.rep", persist::replayBundlePaths(4), "c"));
    EXPECT_FALSE(kit::fileExists("save/export/y.rep"));
}

// Each damaged bundle is refused, logged, and leaves an occupied slot and an empty one exactly as they were.
TEST_F(Bundles, ADamagedBundleIsRefusedAndTouchesNoSlot) {
    const Bytes a = recordContent(11), b = recordContent(22);
    // A good two-stage bundle: entries 0 and 1.
    Bytes good(persist::kBundleDirectorySize + a.size() + b.size());
    std::copy(a.begin(), a.end(), good.begin() + 40);
    std::copy(b.begin(), b.end(), good.begin() + 40 + static_cast<std::ptrdiff_t>(a.size()));
    // The 40-byte directory is a list of offset and size pairs, one per stage: bytes 0 and 4
    // describe stage 0, bytes 8 and 12 stage 1. The pairs left at zero mean that the stage is
    // absent.
    putWord(good, 0, 40);
    putWord(good, 4, static_cast<std::uint32_t>(a.size()));
    putWord(good, 8, static_cast<std::uint32_t>(40 + a.size()));
    putWord(good, 12, static_cast<std::uint32_t>(b.size()));
    // Works on a copy of the good bundle, so a case made this way has just the damage named in its
    // row.
    const auto changed = [&](auto change) {
        Bytes bytes = good;
        change(bytes);
        return bytes;
    };
    std::vector<std::uint8_t> goodImage;
    ASSERT_EQ(persist::encodeSaveImage(good, goodImage), persist::CodecResult::ok);

    struct Case {
        const char* name;
        Bytes content;       // coded into the bundle when rawFile is empty
        std::string raw;     // the bundle file's bytes as they are
        const char* logged;  // part of the log line
    };
    // In the overlap row stage 1 starts at 140 while stage 0 starts at 40 and is at least 124
    // bytes long, so the two share bytes although both lie inside the content. The under-124 row
    // asks for 123, one byte less than a record. The "(C)" and "cannot be read" rows fail before
    // there is a directory to look at.
    const std::vector<Case> cases = {
        {"entry beyond the content", changed([](Bytes& c) { putWord(c, 12, 4000); }), {}, "outside the content"},
        {"offset into the directory", changed([](Bytes& c) { putWord(c, 0, 8); }), {}, "outside the content"},
        {"offset and size wrap", changed([](Bytes& c) { putWord(c, 8, 0xFFFFFF00u); }), {}, "outside the content"},
        {"overlapping entries", changed([&](Bytes& c) { putWord(c, 8, 40 + 100); }), {}, "overlap"},
        {"record under 124 bytes", changed([](Bytes& c) { putWord(c, 12, 123); }), {}, "less than a 124-byte record"},
        {"directory cut short", Bytes(good.begin(), good.begin() + 39), {}, "too short"},
        {"no stage present", Bytes(40, 0), {}, "no stage"},
        {"truncated file", {}, std::string(goodImage.begin(), goodImage.begin() + goodImage.size() / 2), "(C)"},
        {"zero-length file", {}, "", "cannot be read"},
        {"not a container", {}, "seed 1234\nhold 5 s\n", "バージョン"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears both slots for each row, so a change made in one case cannot hide in the next.
        fs::remove_all("save/replay");
        ASSERT_TRUE(kit::makeFolder("save/replay"));
        for (int k = 0; k < 3; ++k) writeCoded(persist::replayPath(3, k), recordContent(500u + k, "kept"));
        // Brings the summaries in memory in line with the files just written; they are compared
        // after the refusals.
        ASSERT_TRUE(records.reloadReplay(3));
        ASSERT_TRUE(records.reloadReplay(4));
        const std::string path = "save/import/bad.rep";
        // When content and raw are both empty, this writes the zero-length file.
        if (c.content.empty())
            testing_support::writeText(path, c.raw);
        else
            writeCoded(path, c.content);
        // Taken after the bad bundle is written, so that file is in both snapshots and must not
        // change either.
        const Files before = saveFiles();
        const persist::resultSummary occupied = records.replays[3];
        (void)takeLog();

        EXPECT_FALSE(persist::importBundle(records, path, 3));
        EXPECT_FALSE(persist::importBundle(records, path, 4));
        // One comparison covers both attempts, on the occupied slot 3 and on the empty slot 4.
        EXPECT_EQ(saveFiles(), before);
        EXPECT_EQ(records.replays[3], occupied);
        EXPECT_TRUE(records.replays[4].empty());
        // The log was emptied just before the imports, so the text found here comes from them and
        // not from an earlier row.
        EXPECT_NE(takeLog().find(c.logged), std::string::npos);
    }
    // The good bundle itself goes in.
    writeCoded("save/import/good.rep", good);
    // Shows that the undamaged bundle is accepted, so the refusals above come from the damage and
    // not from how the bundle was built.
    EXPECT_TRUE(persist::importBundle(records, "save/import/good.rep", 4));
    EXPECT_EQ(records.replays[4].stageMask, 0b11);
}

TEST_F(Bundles, AnImportIntoAnOccupiedSlotReplacesItWhole) {
    // Stages 0 to 3 are occupied while the bundle holds stage 2 alone, so three of the old files
    // have no replacement.
    for (int k = 0; k < 4; ++k) writeCoded(persist::replayPath(0, k), recordContent(10u + k));
    writeCoded(persist::stageBestPath(2), recordContent(333));
    ASSERT_TRUE(persist::packBundle("save/import/b.rep", persist::stageBestBundlePaths(2), "new"));
    ASSERT_TRUE(persist::importBundle(records, "save/import/b.rep", 0));
    // importBundle refreshes the summary itself; the test makes no reload call.
    EXPECT_EQ(records.replays[0].stageMask, 0b100);
    EXPECT_EQ(titleOf(records.replays[0]), "new");
    // Old stages without a counterpart in the bundle have to go, or the slot would mix two runs.
    for (int k : {0, 1, 3}) EXPECT_FALSE(kit::fileExists(persist::replayPath(0, k))) << k;
}

TEST_F(Bundles, AWriteThatFailsHalfWayLeavesTheSlotAsItWas) {
    // Two stages here against three in the bundle, so a half-done import would show as changed
    // bytes or as an extra file.
    for (int k = 0; k < 2; ++k) writeCoded(persist::replayPath(8, k), recordContent(70u + k, "mine"));
    for (int k = 0; k < 3; ++k) writeCoded(persist::replayPath(1, k), recordContent(1u + k));
    ASSERT_TRUE(persist::packBundle("save/import/b.rep", persist::replayBundlePaths(1), "theirs"));
    ASSERT_TRUE(records.reloadReplay(8));
    const persist::resultSummary mine = records.replays[8];
    // Stage 2's record cannot be written (a folder stands where it would go) after stage 1's was.
    const std::string blocker = persist::replayPath(8, 1) + ".importing";
    ASSERT_TRUE(kit::makeFolder(blocker));
    // The snapshot lists regular files only, so the blocking folder is not in it, but a new file
    // left over from stage 1 would be.
    const Files before = saveFiles();

    EXPECT_FALSE(persist::importBundle(records, "save/import/b.rep", 8));
    EXPECT_EQ(saveFiles(), before);
    EXPECT_EQ(records.replays[8], mine);
}

TEST_F(Bundles, TheImportListHoldsTheBundlesByName) {
    for (const char* name : {"sn_2.rep", "a.bin", "sn_1.rep", "Z.rep"})
        testing_support::writeText(std::string("save/import/") + name, "x");
    // A folder with the right suffix must not be listed as a bundle.
    ASSERT_TRUE(kit::makeFolder("save/import/folder.rep"));
    std::vector<std::string> names, paths;
    for (const persist::ImportEntry& e : persist::scanImportFolder()) {
        names.push_back(e.name);
        paths.push_back(e.path);
    }
    // Sorted by byte value, which puts the capital Z before the small s; a.bin is dropped for its
    // suffix.
    EXPECT_EQ(names, (std::vector<std::string>{"Z.rep", "sn_1.rep", "sn_2.rep"}));
    EXPECT_EQ(paths.front(), "save/import/Z.rep");
    fs::remove_all(persist::kImportFolder);
    // A missing import folder gives an empty list and not an error.
    EXPECT_TRUE(persist::scanImportFolder().empty());
}

TEST_F(Bundles, AnExportIsNamedByTheLocalTime) {
    writeCoded(persist::stageBestPath(0), recordContent(3));
    const std::string path = persist::exportBundle(persist::stageBestBundlePaths(0), "c");
    // An empty path is how a failed export is reported.
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(kit::fileExists(path));
    EXPECT_EQ(fs::path(path).parent_path().generic_string(), persist::kExportFolder);
    const std::string name = fs::path(path).filename().string();
    // The digits depend on the clock, so only the length and the start are checked; "sn_2" fits
    // years from 2000 to 2999.
    EXPECT_EQ(name.size(), std::string("sn_20240502_134501.rep").size()) << name;
    EXPECT_EQ(name.rfind("sn_2", 0), 0u) << name;
}

}  // namespace
