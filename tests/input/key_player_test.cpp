// The replay key stream: run-length recording, playback, the record's fields in and out of the play state,
// files and images, and the repeat trigger.
#include "input/key_player.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "core/log.hpp"
#include "core/random.hpp"
#include "input/game_input.hpp"
#include "input/repeat_trigger.hpp"
#include "persist/save_codec.hpp"
#include "persist/save_file.hpp"
#include "play/recorded_state.hpp"
#include "support/test_support.hpp"
#include "world/play_state.hpp"

namespace {

using input::InputWords;
using input::sysKeyPlayer;
using persist::KeyEntry;
using play::gmPlayState;

// Each test drives the fixture's player against global state: the play state in gmPlayState, the
// random generator behind app::randNext and the installed state hash function. Recording needs
// startRecording first, then one recordLiveFrame per frame, whose result goes back into
// gmPlayState.playInput as the previous input of the next frame. Playback reads the same entries
// through nextRecordedFrame, directly after recording or after a trip through a file, a coded
// image or plain bytes. Because that state outlives a test, SetUp and TearDown put the play state
// and the hash function back.
class KeyPlayerTest : public ::testing::Test {
protected:
    // A default play state is assigned before resetForNewGame runs, so fields the reset leaves
    // alone cannot carry over from an earlier test.
    void SetUp() override {
        app::setLogPath("AppLog.txt");
        gmPlayState = play::PlayState{};
        play::resetForNewGame();
        input::setStateHashFunction(nullptr);
    }
    // Two tests install hash functions that read their own static variables; clearing the function
    // here keeps those values out of later recordings.
    void TearDown() override {
        gmPlayState = play::PlayState{};
        input::setStateHashFunction(nullptr);
    }

    // Records frames of held words, live, as MAKE PLAYER INPUT does.
    static void recordHeld(sysKeyPlayer& player, const std::vector<std::uint32_t>& held) {
        // The returned words must be stored before the next frame, since a press is found against
        // the previous input: with 0x80 held, frame 0 gives 0x80 in word 1 and frame 1 gives 0
        // there.
        for (const std::uint32_t h : held) gmPlayState.playInput = player.recordLiveFrame(h, gmPlayState.playInput);
    }

    // The running stage's score, as GAME MAIN passes it when it writes the last play.
    static std::uint32_t stageScore() { return gmPlayState.stageScores[static_cast<std::size_t>(gmPlayState.stageNo)]; }

    sysKeyPlayer player;
    // Constructed before SetUp and destroyed after TearDown, so it lives for the whole test,
    // including its use of relative file names.
    testing_support::ScratchDir scratch;
};

std::vector<std::uint32_t> repeated(std::uint32_t held, std::size_t frames) {
    return std::vector<std::uint32_t>(frames, held);
}

TEST_F(KeyPlayerTest, HoldingOneButtonGivesThePressAndOneRun) {
    player.startRecording(1, play::stageStartRecord());
    recordHeld(player, repeated(0x80, 100));
    // The press frame differs from the frames after it in word 1, so it needs its own entry. An
    // entry covers repeat + 1 frames: the first has repeat 0 and covers 1, the second has 98 and
    // covers 99, which makes 100.
    ASSERT_EQ(player.entries().size(), 2u);
    EXPECT_EQ(player.entries()[0].repeat, 0u);
    EXPECT_EQ(player.entries()[0].input[1], 0x80u);
    EXPECT_EQ(player.entries()[1].repeat, 98u);
    EXPECT_EQ(player.entries()[1].input[0], 0x80u);
    EXPECT_EQ(player.entries()[1].input[1], 0u);
    EXPECT_EQ(player.framesCovered(), 100u);
}

TEST_F(KeyPlayerTest, PlaybackGivesEveryRecordedFrameThenZeros) {
    std::vector<std::uint32_t> held;
    // Mixes run lengths and button changes: frames 0-6 hold 0x81, 7-10 nothing, 11-14 hold 0x10,
    // 15-20 nothing, and 21 starts 0x81 again.
    for (int i = 0; i < 300; ++i) held.push_back((i / 7) % 3 == 0 ? 0x81u : (i % 11 < 4 ? 0x10u : 0u));
    player.startRecording(5, play::stageStartRecord());
    std::vector<InputWords> live;
    for (const std::uint32_t h : held) {
        gmPlayState.playInput = player.recordLiveFrame(h, gmPlayState.playInput);
        live.push_back(gmPlayState.playInput);
    }
    // Playback begins at the first frame without a reload, because recording adds entries but
    // leaves the play cursor at the start.
    for (std::size_t i = 0; i < held.size(); ++i) {
        const InputWords got = player.nextRecordedFrame();
        // Just words 0 to 2 are compared; stored entries also carry a state hash and a frame index
        // in words that play ignores.
        ASSERT_EQ((std::array{got[0], got[1], got[2]}), (std::array{live[i][0], live[i][1], live[i][2]}))
            << "frame " << i;
    }
    // Past the end the player gives zeros instead of holding the last input. The second call shows
    // that reading past the end does not change this.
    EXPECT_EQ(player.nextRecordedFrame(), InputWords{});
    EXPECT_EQ(player.nextRecordedFrame(), InputWords{});
}

TEST_F(KeyPlayerTest, HoldLongerThanSixteenBitsRoundTrips) {
    // More than 65535, so a run counter cut to 16 bits would lose frames.
    constexpr std::size_t kFrames = 70000;
    // stageNo picks the score that stageScore() returns. The record starts with a stage score of
    // 0, and 777 gets in through the argument of saveRecording.
    gmPlayState.stageNo = 2;
    gmPlayState.stageScores[2] = 777;
    player.startRecording(0xC0FFEE, play::stageStartRecord());
    // One idle frame first, so the stream is three entries: idle, press, run. The run covers 70000
    // - 1 frames and is stored as repeat 69998.
    recordHeld(player, {0});
    recordHeld(player, repeated(0x08, kFrames));
    ASSERT_TRUE(player.saveRecording("long.bin", stageScore()));

    sysKeyPlayer back;
    ASSERT_TRUE(back.loadRecording("long.bin"));
    ASSERT_EQ(back.entries(), player.entries());
    EXPECT_EQ(back.entries().back().repeat, kFrames - 2);
    EXPECT_EQ(back.record().stageScore, 777u);
    EXPECT_EQ(back.record().entryCount, 3u);
    // Steps over the idle frame, whose held word is 0 and would end the counting loop at once.
    back.nextRecordedFrame();
    // Counts frames until the held word is no longer 0x08, which happens at the zeros after the
    // end of the stream.
    std::size_t held = 0;
    while (back.nextRecordedFrame()[0] == 0x08) ++held;
    EXPECT_EQ(held, kFrames);
}

TEST_F(KeyPlayerTest, RecordCapturesThePlayStateAtTheStart) {
    gmPlayState.playMode = play::kPlayPractice;
    gmPlayState.optionType = 1;
    // These add up to 110000000, and the record is expected to hold kScoreCap in place of the sum.
    gmPlayState.stageScores = {60000000, 50000000, 0, 0, 0};
    gmPlayState.life = 12345;
    gmPlayState.magicGauge = -2;
    gmPlayState.magicSlot = 2;
    // The play state keeps these as 32-bit values and the record as single bytes, so each must fit
    // in a byte.
    gmPlayState.magicTypes = {3, 1, 0};
    player.startRecording(0xABCDEF01, play::stageStartRecord());
    const persist::stageRecord& r = player.record();
    EXPECT_EQ(r.version, persist::kRecordVersion);
    EXPECT_EQ(r.headerSize, 124u);
    EXPECT_EQ(r.flags, persist::kRecordPractice | persist::kRecordOptionType);
    EXPECT_EQ(r.carriedScore, persist::kScoreCap);
    EXPECT_EQ(r.seed, 0xABCDEF01u);
    EXPECT_EQ(r.life, 12345);
    EXPECT_EQ(r.magicGauge, -2);  // sign-extended
    EXPECT_EQ(r.magicSlot, 2);
    EXPECT_EQ(r.magicTypes, (std::array<std::uint8_t, 3>{3, 1, 0}));
    EXPECT_EQ(r.stageScore, 0u);
    EXPECT_EQ(r.entryCount, 0u);
    EXPECT_EQ(r.name, (std::array<char, 16>{}));
    // The year comes from the clock, so the test can only set a lower bound.
    EXPECT_GE(r.year, 2024);
    // The generator is seeded from the stage seed.
    const std::uint32_t first = app::randNext();
    // The draw above was the first one after startRecording. Getting the same value after an
    // explicit reseed shows that nothing was drawn between the seeding and that point.
    app::randSeed(0xABCDEF01);
    EXPECT_EQ(app::randNext(), first);
}

TEST_F(KeyPlayerTest, ApplyingARecordSetsLifeCeilingAndPractice) {
    const struct {
        const char* name;
        std::uint8_t flags;
        std::int32_t playMode;
        std::int8_t stage;
        std::uint32_t carried;
        std::int32_t life;
        // lifeMax and lifeAfter are the expected results. In a normal run the ceiling follows the
        // carried score: 29999 at 1499999, 39999 at 1500000 and 49999 at 4000000. The life left is
        // the smaller of the record's life and the ceiling, so 40000 becomes 39999 while 20000
        // stays.
        std::int32_t lifeMax, lifeAfter;
        // Expected to be 1 when the practice flag is set, except in the demo, where the flag has
        // no such effect.
        std::uint8_t practiceRun;
    } cases[] = {
        {"normal, no extend", 0, play::kPlayStageReplay, 1, 1499999, 40000, 29999, 29999, 0},
        {"normal, one extend", 0, play::kPlayStageReplay, 1, 1500000, 40000, 39999, 39999, 0},
        {"normal, two extends", 0, play::kPlayRunReplay, 3, 4000000, 20000, 49999, 20000, 0},
        {"practice, first stage", persist::kRecordPractice, play::kPlayStageReplay, 0, 0, 29999, 29999, 29999, 1},
        {"practice, stage 4", persist::kRecordPractice, play::kPlayStageReplay, 3, 9000000, 49999, 49999, 49999, 1},
        {"practice in the demo", persist::kRecordPractice, play::kPlayDemo, 2, 0, 49999, 29999, 29999, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state per row keeps one row's results from passing for the next. The mode and
        // stage are set before applying because the outcome depends on them.
        gmPlayState = play::PlayState{};
        gmPlayState.playMode = c.playMode;
        gmPlayState.stageNo = c.stage;
        // record() gives a reference into the player, so these writes change the record that is
        // applied below.
        persist::stageRecord& r = player.record();
        r = persist::stageRecord{};
        r.flags = static_cast<std::uint8_t>(c.flags | persist::kRecordOptionType);
        r.carriedScore = c.carried;
        r.life = c.life;
        r.magicGauge = 0x12345678;  // readers take the low 16 bits
        r.magicSlot = 1;
        r.magicTypes = {2, 0, 3};
        play::applyStageRecord(player.record());
        EXPECT_EQ(gmPlayState.lifeMax, c.lifeMax);
        EXPECT_EQ(gmPlayState.life, c.lifeAfter);
        EXPECT_EQ(gmPlayState.practiceRun, c.practiceRun);
        EXPECT_EQ(gmPlayState.optionType, 1);
        EXPECT_EQ(gmPlayState.magicGauge, 0x5678);
        EXPECT_EQ(gmPlayState.magicSlot, 1);
        EXPECT_EQ(gmPlayState.magicTypes, (std::array<std::int32_t, 3>{2, 0, 3}));
        // The whole carried score lands in the first slot, even when the stage being played is a
        // later one; the other slots are zero.
        EXPECT_EQ(gmPlayState.stageScores, (std::array<std::uint32_t, 5>{c.carried, 0, 0, 0, 0}));
    }
}

TEST_F(KeyPlayerTest, SameSeedAndInputReplayTheSameRandomDraws) {
    gmPlayState.stageNo = 0;
    player.startRecording(42, play::stageStartRecord());
    std::vector<std::uint32_t> drawn;
    for (int i = 0; i < 50; ++i) {
        gmPlayState.playInput = player.recordLiveFrame(i % 9 < 3 ? 0x80 : 0, gmPlayState.playInput);
        // One draw per frame, after the recorder has run. Playback below keeps this order, so a
        // draw made by only one of the two sides would shift every later value.
        drawn.push_back(app::randNext());
    }
    ASSERT_TRUE(player.saveRecording("r.bin", stageScore()));
    // Moves the generator off the recorded sequence, so the match below has to come from the seed
    // in the record.
    app::randSeed(7);
    gmPlayState.playMode = play::kPlayStageReplay;
    ASSERT_TRUE(player.loadRecording("r.bin"));
    play::applyStageRecord(player.record());  // as GAME MAIN does: the record's seed seeds the generator
    for (int i = 0; i < 50; ++i) {
        player.nextRecordedFrame();
        ASSERT_EQ(app::randNext(), drawn[static_cast<std::size_t>(i)]) << "frame " << i;
    }
}

TEST_F(KeyPlayerTest, EntryWordsPlayIgnoresHoldTheStateHashAndFrame) {
    // Static because the hash function is a lambda without captures, which can read a static but
    // not an ordinary local; the test changes it between frames.
    static std::uint32_t hashValue = 0;
    input::setStateHashFunction([] { return hashValue; });
    player.startRecording(3, play::stageStartRecord());
    hashValue = 0x1111;
    recordHeld(player, repeated(0x10, 3));  // the press and a run
    hashValue = 0x2222;
    recordHeld(player, repeated(0, 2));
    const auto& e = player.entries();
    ASSERT_EQ(e.size(), 4u);
    // The hash and frame are those of an entry's first frame. Three frames of 0x10 make a press at
    // 0 and a run from 1; the release is at 3 and the idle run starts at 4.
    const std::uint32_t expected[4][2] = {{0x1111, 0}, {0x1111, 1}, {0x2222, 3}, {0x2222, 4}};
    for (std::size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i].input[input::kStateHashWord], expected[i][0]) << "entry " << i;
        EXPECT_EQ(e[i].input[input::kFrameIndexWord], expected[i][1]) << "entry " << i;
        EXPECT_EQ(e[i].input[input::kUnusedWord], 0u);
    }
}

// Playback compares the live state with the check of every entry at the entry's first frame; the first
// frame that differs is kept (later ones do not move it), and a check of 0 means "no check".
TEST_F(KeyPlayerTest, PlaybackFindsTheFirstFrameThatLeftTheRecording) {
    static std::uint32_t hashValue = 0;
    input::setStateHashFunction([] { return hashValue; });
    player.startRecording(3, play::stageStartRecord());
    // Each value lasts three frames, with the button alternating between up and down. New entries
    // therefore start at frames 3, 6 and 9, just where the hash changes. The 0 makes the third
    // block unchecked.
    const std::uint32_t checks[] = {0x1111, 0x2222, 0, 0x4444};
    for (std::size_t i = 0; i < 4; ++i) {
        hashValue = checks[i];
        recordHeld(player, repeated(static_cast<std::uint32_t>(i % 2) * 0x80, 3));
    }
    ASSERT_TRUE(player.takeRecording(player.recordingBytes()));

    struct Case {
        const char* what;
        // Each value covers three frames. In the third block 0x9999 meets a check of 0 and is
        // ignored, so the second row first differs at frame 3 and the third row at frame 9.
        std::uint32_t liveHashes[4];  // the live state at the start of each recorded entry
        std::int64_t divergedAt;
    };
    const Case cases[] = {
        {"same state throughout", {0x1111, 0x2222, 0x9999, 0x4444}, -1},
        {"differs from the second entry on", {0x1111, 0x7777, 0x9999, 0x8888}, 3},
        {"differs only at the last", {0x1111, 0x2222, 0x9999, 0x5555}, 9},
    };
    for (const Case& c : cases) {
        // Taking the bytes again rewinds the player and clears the divergence and the frame count;
        // otherwise the second row would not end at 12 frames played.
        ASSERT_TRUE(player.takeRecording(player.recordingBytes()));
        for (int frame = 0; frame < 12; ++frame) {
            // The live hash must be set before the call, since the comparison is made inside
            // nextRecordedFrame.
            hashValue = c.liveHashes[frame / 3];
            (void)player.nextRecordedFrame();
        }
        EXPECT_EQ(player.divergedAt(), c.divergedAt) << c.what;
        EXPECT_EQ(player.framesPlayed(), 12u) << c.what;
    }
}

// Writes a record file whose record says entryCount but whose stream holds entries (and extra bytes).
void writeRecordFile(const std::string& path, std::uint32_t entryCount, std::size_t entries, std::size_t extra) {
    persist::stageRecord r;
    r.version = persist::kRecordVersion;
    r.headerSize = 124;
    r.entryCount = entryCount;
    // Zero-filled, so the extra bytes after the last whole entry are zeros.
    std::vector<std::uint8_t> bytes(sizeof r + entries * sizeof(KeyEntry) + extra, 0);
    // Records and entries are stored as their in-memory bytes, so a plain copy builds the stream.
    std::memcpy(bytes.data(), &r, sizeof r);
    for (std::size_t i = 0; i < entries; ++i) {
        KeyEntry e;
        e.repeat = 1;
        e.input[0] = static_cast<std::uint32_t>(i + 1);
        std::memcpy(bytes.data() + sizeof r + i * sizeof e, &e, sizeof e);
    }
    persist::SaveFile file;
    file.openWrite(path);
    file.write(bytes.data(), bytes.size());
    ASSERT_EQ(file.close(), persist::SaveFile::kOk);
}

TEST_F(KeyPlayerTest, LoadTakesOnlyWholeEntriesTheRecordCounts) {
    const struct {
        const char* name;
        std::uint32_t count;
        // taken is the smaller of the record's count and the whole entries present. In the torn
        // row the count is 9, but 3 entries and 27 bytes are there; the 27 do not make a fourth,
        // so 3 are taken.
        std::size_t present, extra, taken;
    } cases[] = {
        {"count as present", 4, 4, 0, 4},
        {"count above the stream", 1000000, 4, 0, 4},
        {"count below the stream", 2, 4, 0, 2},
        {"torn last entry", 9, 3, 27, 3},
        {"no entries", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeRecordFile("rec.bin", c.count, c.present, c.extra);
        ASSERT_TRUE(player.loadRecording("rec.bin"));
        EXPECT_EQ(player.entries().size(), c.taken);
        EXPECT_EQ(player.cursor(), 0u);
        // With no entries even the first frame lies past the end, so it must give zeros instead of
        // reading an entry.
        if (c.taken == 0) {
            EXPECT_EQ(player.nextRecordedFrame(), InputWords{});
        }
    }
}

TEST_F(KeyPlayerTest, UnreadableRecordingsAreRefused) {
    // Gives the player a recording first, so the last check can show that a failed load leaves the
    // entries as they were.
    player.startRecording(9, play::stageStartRecord());
    recordHeld(player, {1, 2, 3});
    const auto entriesBefore = player.entries();
    // One byte under the 124-byte record. The file itself is written properly, so the refusal has
    // to come from the length of its content.
    std::vector<std::uint8_t> shortContent(123, 1);
    persist::SaveFile file;
    file.openWrite("short.bin");
    file.write(shortContent.data(), shortContent.size());
    ASSERT_EQ(file.close(), persist::SaveFile::kOk);

    EXPECT_FALSE(player.loadRecording("missing.bin"));
    EXPECT_FALSE(player.loadRecording("short.bin"));
    const std::uint8_t garbage[] = {0, 0, 1, 0, 9, 9};
    EXPECT_FALSE(player.loadRecording(garbage, sizeof garbage));
    EXPECT_EQ(player.entries(), entriesBefore);
}

TEST_F(KeyPlayerTest, DemoRecordingsLoadFromMemoryImages) {
    player.startRecording(77, play::stageStartRecord());
    recordHeld(player, {0x80, 0x80, 0, 0x100});
    std::vector<std::uint8_t> image;
    ASSERT_EQ(persist::encodeSaveImage(player.recordingBytes(), image), persist::CodecResult::ok);
    // A separate player, so the equal entries can only have come out of the image.
    sysKeyPlayer demo;
    ASSERT_TRUE(demo.loadRecording(image.data(), image.size()));
    EXPECT_EQ(demo.entries(), player.entries());
    EXPECT_EQ(demo.record().seed, 77u);
}

TEST(RepTrg, FiresOnPressAfterTheDelayAndAtTheInterval) {
    input::sysRepTrg trigger(input::kBtnUp, 10, 3);
    std::vector<int> fired;
    trigger.step(0, 0);
    for (int frame = 1; frame <= 25; ++frame) {
        // The second argument is the press word and carries the button on frame 1 only; the first
        // stays set while the button is held.
        trigger.step(input::kBtnUp, frame == 1 ? input::kBtnUp : 0);
        if (trigger.trigger) fired.push_back(frame);
    }
    // Each gap is one frame longer than the number given: a delay of 10 fires 11 frames after the
    // press, at 12, and an interval of 3 then fires every 4 frames.
    EXPECT_EQ(fired, (std::vector<int>{1, 12, 16, 20, 24}));
    trigger.step(input::kBtnDown, input::kBtnDown);  // another button does not count
    EXPECT_EQ(trigger.trigger, 0);
    EXPECT_EQ(trigger.counter, 3);
}

}  // namespace
