// The screens that close a run: the name entry takes a name within the record's 16 bytes counted in CP932 and
// ranks the run under it, a run that used a continue or has no place skips it, the results show what the
// records hold, and the replay save keeps the last play in a slot under a title, asking before it overwrites.
// Practice chooses a stage among those with stage bests, starts it with a practice run's values and comes
// back through the replay save.
#include "screens/records_screens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/files.hpp"
#include "kit/text.hpp"
#include "persist/cp932.hpp"
#include "persist/records.hpp"
#include "persist/stage_record.hpp"
#include "play/game_main.hpp"
#include "render/draw_list.hpp"
#include "scene/scene.hpp"
#include "support/run_fixture.hpp"
#include "world/play_state.hpp"

namespace {

using namespace scene;
using testing_support::sceneNames;
using Scenes = std::vector<std::int32_t>;

// The two reds differ so that the mark for an equalled stage best cannot be taken for the run's
// own row in the ranking.
constexpr std::uint32_t W = 0xFFFFFF, RECORD_RED = 0xFF2020, RANK_RED = 0xFF0000, GREY = 0xC0C0C0;

// One text of the screen, as "x,y #colour text".
std::string textLine(float x, float y, std::uint32_t color, const std::string& text) {
    // Large enough for two full-length integers, the colour and the separators. The casts cut
    // fractions, so positions are compared in whole pixels.
    char head[40];
    std::snprintf(head, sizeof head, "%d,%d #%06X ", static_cast<int>(x), static_cast<int>(y), color);
    return head + text;
}

// Follows the end of a run through its screens: loseTheFirstStage reaches the name entry,
// onToTheReplaySave passes the name and the results, chooseSlot picks a row of the save list, and
// typeTitle finishes the title and waits for the game over screen. The helpers rely on that order,
// since each starts where the one before it stops. An ASSERT inside a helper leaves only the
// helper, and the test itself runs on with the failure recorded.
class RecordsScreens : public testing_support::RunFixture {
protected:
    // A new game's first stage lost with the last life: the stage is the last play and the run stands on the
    // name entry.
    void loseTheFirstStage() {
        play::resetForNewGame();
        jumpToScene(STAGE_1ST_INIT);
        frame();
        playFromTheCard();
        loseTheLastLife();
        ASSERT_EQ(currentScene(), NAME_ENTRY);
    }
    // The texts the current scene queues in one frame, sorted.
    std::vector<std::string> textsOfAFrame() {
        // Steps the scenes directly, because the draw list has to be read before it is discarded.
        stepScenes();
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < render::drawListSize(); ++i) {
            const render::drawCommand& c = render::drawListBegin()[i];
            // The kind holds more than the form, so the form bits are cut out before the
            // comparison.
            if ((c.kind & render::kFormMask) == render::formText) texts.push_back(textLine(c.x, c.y, c.color, c.text));
        }
        render::discardDrawList();
        // Sorting makes the comparison independent of the order in which the screen draws.
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // From NAME ENTRY's first frame into the replay save, taking input.
    void onToTheReplaySave() {
        enterName("");
        leaveResults();
        // The replay save ignores buttons while it fades in.
        frames(30);
    }
    screens::ReplaySaveWork& saveWork() {
        task::sysTask* screen = screens::replaySaveTask();
        EXPECT_NE(screen, nullptr);
        return *screen->work<screens::ReplaySaveWork>();
    }
    // On the replay save's list: moves the cursor from "保存しない" down to slot and presses YES.
    void chooseSlot(int slot) {
        // The row for not saving lies just above slot 0, so slot 3 takes four presses. The cursor
        // must be on that row when this is called.
        for (int i = 0; i <= slot; ++i) frame(input::kBtnDown);
        ASSERT_EQ(saveWork().cursor, slot);
        frame(input::kBtnYes);
    }
    // In the title input: types title, finishes it, and runs on out of the replay save.
    void typeTitle(const char* title) {
        ASSERT_TRUE(saveWork().inputOpen);
        // With an empty title only Enter is sent, which lets a test post its own pieces of text
        // first and finish with typeTitle("").
        if (*title) kit::postTextInput(title);
        kit::postEditKey(kit::EditKey::enter);
        // Posted text and keys wait in a queue until the messages are pumped, in the order they
        // were posted.
        ASSERT_TRUE(kit::pumpMessages());
        ASSERT_TRUE(runUntilIn(GAME_OVER, 70));
    }
    static std::string cp932(const char* utf8) {
        std::string bytes;
        EXPECT_TRUE(persist::utf8ToCp932(utf8, bytes)) << utf8;
        return bytes;
    }
    static std::string titleOnDisk(int slot, int stage) {
        persist::stageRecord record;
        EXPECT_EQ(persist::readRecordFile(persist::replayPath(slot, stage), record), persist::RecordRead::ok);
        const std::string field(record.title.data(), record.title.size());
        // A title that fills the field has no zero byte. find then returns npos, and substr keeps
        // the whole field.
        return field.substr(0, field.find('\0'));
    }
    static void setRanking(const std::vector<std::uint32_t>& totals) {
        for (std::size_t p = 0; p < totals.size(); ++p) {
            // The stage mask marks the place as taken, so places beyond the given totals stay
            // empty. The totals are stored as they come and must already run from high to low.
            persist::results.rankings[p].stageMask = 1;
            persist::results.rankings[p].total = totals[p];
        }
    }
};

TEST_F(RecordsScreens, NameEntryTakesJapaneseWithinSixteenCp932BytesAndRanksTheRunUnderIt) {
    struct Case {
        const char* what;
        std::vector<const char*> typed;  // as the input method hands the text over, piece by piece
        const char* shown;               // what the field holds
        std::string cp932;               // the name field of the ranking's records
    };
    // One case per place of the ranking, because each case registers the run one place lower. The
    // limit of 16 bytes is counted character by character: eight kana fill it, the 18 half-width
    // kana lose their last two, and six letters leave room for five kana. A piece that does not
    // fit as a whole is still taken up to the limit.
    const Case cases[persist::kRankingEntries] = {
        {"kana take two bytes: the ninth does not fit",
         {"ほしの", "ゆめみ", "かなた"},
         "ほしのゆめみかな",
         "\x82\xD9\x82\xB5\x82\xCC\x82\xE4\x82\xDF\x82\xDD\x82\xA9\x82\xC8"},
        {"half-width kana take one byte each",
         {"ｽﾃﾗﾉｰﾄ", "ｽﾃﾗﾉｰﾄ", "ｽﾃﾗﾉｰﾄ"},
         "ｽﾃﾗﾉｰﾄｽﾃﾗﾉｰﾄｽﾃﾗﾉ",
         "\xBD\xC3\xD7\xC9\xB0\xC4\xBD\xC3\xD7\xC9\xB0\xC4\xBD\xC3\xD7\xC9"},
        {"letters and kana",
         {"STELLA", "ノート", "でした"},
         "STELLAノートでし",
         "STELLA\x83\x6D\x81\x5B\x83\x67\x82\xC5\x82\xB5"},
        {"a character CP932 cannot hold is refused",
         {"ほし", "한", "ゆき"},
         "ほしゆき",
         "\x82\xD9\x82\xB5\x82\xE4\x82\xAB"},
        {"Enter at once: an empty name", {}, "", ""},
    };
    ASSERT_TRUE(kit::makeFolder("save/ranking"));
    loseTheFirstStage();
    const std::uint32_t total = persist::results.lastPlay.total;
    // The same run is named once per case: each ties with the entries before it and goes below them.
    for (int position = 0; position < persist::kRankingEntries; ++position) {
        const Case& c = cases[position];
        SCOPED_TRACE(c.what);
        // Returns to the name entry without another stage; the last play is still in the results
        // and can be ranked again.
        jumpToScene(NAME_ENTRY);
        frame();
        task::sysTask* screen = screens::nameEntryTask();
        ASSERT_NE(screen, nullptr);
        const screens::NameEntryWork* w = screen->work<screens::NameEntryWork>();
        EXPECT_EQ(w->position, position);
        EXPECT_EQ(w->total, total);
        for (const char* piece : c.typed) kit::postTextInput(piece);
        ASSERT_TRUE(kit::pumpMessages());
        EXPECT_EQ(kit::keyInputString(w->keyInput), c.shown);
        // Adds no text and only finishes the input with what the field already holds.
        enterName("");
        EXPECT_EQ(play::runState.rankingPosition, position);
        const persist::resultSummary& entry = persist::results.rankings[static_cast<std::size_t>(position)];
        // Reads up to the first zero byte, so even a name of 16 bytes must be followed by one in
        // memory. The record on the disk has exactly 16 bytes, filled up with zeros and without a
        // terminator.
        EXPECT_EQ(std::string(entry.name.data()), c.cp932);
        persist::stageRecord record;
        ASSERT_EQ(persist::readRecordFile(persist::rankingPath(position, 0), record), persist::RecordRead::ok);
        std::string padded = c.cp932;
        padded.resize(persist::kNameBytes, '\0');
        EXPECT_EQ(std::string(record.name.data(), record.name.size()), padded) << "the bytes on the disk";
        // The current scene is now the results. Ranking rows are 32 pixels apart, so the third
        // place is at 316 + 64 = 380.
        const std::vector<std::string> texts = textsOfAFrame();
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            textLine(330, static_cast<float>(316 + 32 * position), RANK_RED, c.shown)),
                  texts.end())
            << "the results show the name in red on its row";
    }
}

TEST_F(RecordsScreens, NameEntryRanksOnlyARunWithoutAContinueThatHasAPlace) {
    struct Case {
        const char* what;
        std::uint16_t continues;
        std::vector<std::uint32_t> ranking;
        std::uint32_t total;
        Scenes path;
        std::uint8_t position;  // 255: none
    };
    // A run takes the place below the entries that equal it. 400 against 500, 400, 400, 300 comes
    // to index 3, while 200 against a full ranking ending in 200 would come to index 5, which does
    // not exist. An empty ranking gives even a total of 0 the first place.
    const Case cases[] = {
        {"a continue skips to the replay save", 1, {}, 500, {NAME_ENTRY, REPLAY_SAVE}, 255},
        {"a tie with the fifth of a full ranking", 0, {500, 400, 400, 300, 200}, 200, {NAME_ENTRY, RESULT_DISP}, 255},
        {"just above the fifth", 0, {500, 400, 400, 300, 200}, 201, {NAME_ENTRY}, 4},
        {"a tie goes below the older entries", 0, {500, 400, 400, 300}, 400, {NAME_ENTRY}, 3},
        {"nothing scored, an empty ranking", 0, {}, 0, {NAME_ENTRY}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        persist::results = {};
        setRanking(c.ranking);
        play::runState.continueCount = c.continues;
        play::runState.rankingPosition = 255;  // as a new game or a continue leaves it
        // The whole total goes into the first stage's score, and the other four stages add
        // nothing.
        play::gmPlayState.stageScores = {c.total, 0, 0, 0, 0};
        // Throws away the scenes noted so far, so that the path below starts with the name entry.
        takeEntered();
        enter(NAME_ENTRY);
        frame();
        EXPECT_EQ(sceneNames(takeEntered()), sceneNames(c.path));
        EXPECT_EQ(play::runState.rankingPosition, c.position);
        // A path of one scene means that the name entry stayed open instead of passing the run on.
        const bool shown = c.path.size() == 1;
        ASSERT_EQ(screens::nameEntryTask() != nullptr, shown);
        if (shown) {
            EXPECT_EQ(screens::nameEntryTask()->work<screens::NameEntryWork>()->position, c.position);
        }
        EXPECT_FALSE(kit::fileExists(persist::rankingPath(0, 0))) << "nothing is registered before the name";
        if (c.path.back() == RESULT_DISP) {
            // Position 255 must not colour a row, so the red of the run's row may not turn up in a
            // text.
            for (const std::string& text : textsOfAFrame())
                EXPECT_EQ(text.find("#FF0000"), std::string::npos) << "no row is the run's: " << text;
        }
    }
}

TEST_F(RecordsScreens, NameEntryShowsTheTotalWithoutLeadingZeros) {
    struct Case {
        std::uint32_t total;
        const char* digits;  // ten millions first; '-' not shown
    };
    // Zeros are hidden only in front of the first other digit: 10203 keeps its inner zeros, and a
    // total of 0 still shows its last digit.
    for (const Case c :
         {Case{0, "-------0"}, Case{7, "-------7"}, Case{10203, "---10203"}, Case{persist::kScoreCap, "99999990"}}) {
        const auto digits = screens::scoreDigits(c.total);
        std::string shown;
        for (const std::int8_t d : digits) shown += d == screens::kHiddenDigit ? '-' : static_cast<char>('0' + d);
        EXPECT_EQ(shown, c.digits) << c.total;
    }
}

TEST_F(RecordsScreens, ResultsShowTheRunAgainstTheStageBestsAndTheRanking) {
    // A run that ended in stage 2: stage 1 equalled its best, stage 2 fell short of it.
    persist::gmResult& r = persist::results;
    r.lastPlay.stageMask = 0b11;
    // Stage 1 equals its best and gets the RECORD mark. Stage 2 gives 3000 - 5000 = -2000. The
    // totals are 15000 and 41000, hence -26000: the best total also counts the stages this run did
    // not reach.
    r.lastPlay.stageScore = {12000, 3000, 0, 0, 0};
    r.stageBest.stageMask = 0b11111;
    r.stageBest.stageScore = {12000, 5000, 7000, 8000, 9000};
    play::gmPlayState.stageScores = {12000, 3000, 0, 0, 0};
    setRanking({90000, 15000});
    std::string name;
    ASSERT_TRUE(persist::utf8ToCp932("ほし", name));
    // Only the name's bytes are copied, so the zeros already in the field end it.
    std::copy(name.begin(), name.end(), r.rankings[0].name.begin());
    // The second place is the run's own and is expected in red. Its name is empty, but a text is
    // still queued for it, so the list below contains an empty one.
    play::runState.rankingPosition = 1;
    enter(RESULT_DISP);
    std::vector<std::string> expected = {
        textLine(226, 114, W, "   12000"),
        textLine(332, 114, W, "   12000"),
        textLine(428, 114, RECORD_RED, "   RECORD "),
        textLine(226, 146, W, "    3000"),
        textLine(332, 146, W, "    5000"),
        textLine(428, 146, W, "     -2000"),
        textLine(226, 178, W, "--------"),
        textLine(332, 178, W, "    7000"),
        textLine(428, 178, W, "  --------"),
        textLine(226, 210, W, "--------"),
        textLine(332, 210, W, "    8000"),
        textLine(428, 210, W, "  --------"),
        textLine(226, 242, W, "--------"),
        textLine(332, 242, W, "    9000"),
        textLine(428, 242, W, "  --------"),
        textLine(226, 274, W, "   15000"),
        textLine(332, 274, W, "   41000"),
        textLine(428, 274, W, "    -26000"),
        textLine(234, 316, W, "   90000"),
        textLine(330, 316, W, "ほし"),
        textLine(234, 348, RANK_RED, "   15000"),
        textLine(330, 348, RANK_RED, ""),
    };
    for (int p = 2; p < persist::kRankingEntries; ++p) {
        // Places without an entry are grey and show dashes for both the total and the name.
        expected.push_back(textLine(234, static_cast<float>(316 + 32 * p), GREY, "--------"));
        expected.push_back(textLine(330, static_cast<float>(316 + 32 * p), GREY, "--------"));
    }
    std::sort(expected.begin(), expected.end());
    // The lists must match completely, so a text too many fails the test just as a missing one
    // does.
    EXPECT_EQ(textsOfAFrame(), expected);
}

TEST_F(RecordsScreens, ResultsTakeYesOrNoOnlyAfterTheFadeIn) {
    for (const std::uint32_t button : {input::kBtnYes, input::kBtnNo}) {
        SCOPED_TRACE(button);
        enter(RESULT_DISP);
        frame(button);  // still fading in: ignored
        // Had the early press been taken, the fade-out and the change would be over by now.
        frames(40);
        ASSERT_EQ(currentScene(), RESULT_DISP);
        frame(button);
        // The fade-out takes 30 frames and the change comes in the next one, so both sides of that
        // border are checked.
        frames(30);
        ASSERT_EQ(currentScene(), RESULT_DISP) << "the fade-out is not over yet";
        frame();
        EXPECT_EQ(currentScene(), REPLAY_SAVE);
    }
}

TEST_F(RecordsScreens, ReplaySaveKeepsTheLastPlayInAnEmptySlotUnderItsTitle) {
    ASSERT_TRUE(kit::makeFolder("save/ranking") && kit::makeFolder("save/replay"));
    loseTheFirstStage();
    // Kept from the last play before the save, to be compared with what arrives in the slot.
    const std::uint32_t stageScore = persist::results.lastPlay.stageScore[0];
    onToTheReplaySave();
    EXPECT_EQ(saveWork().cursor, screens::kNoSaveRow) << "the cursor starts on 保存しない";
    chooseSlot(3);
    // Empties the list of entered scenes, so the check after the title sees only where the save
    // leads.
    takeEntered();
    typeTitle("ほしのゆめ STAGE1");
    EXPECT_EQ(sceneNames(takeEntered()), sceneNames({GAME_OVER}));
    const persist::resultSummary& slot = persist::results.replays[3];
    // Only stage 1 was played, so only the lowest bit is set.
    EXPECT_EQ(slot.stageMask, 1);
    EXPECT_EQ(slot.stageScore[0], stageScore);
    EXPECT_EQ(std::string(slot.title.data()), cp932("ほしのゆめ STAGE1"));
    EXPECT_EQ(titleOnDisk(3, 0), cp932("ほしのゆめ STAGE1"));
    // Saving one slot must leave the others as empty as they were.
    for (int other = 0; other < persist::kReplaySlots; ++other)
        if (other != 3) {
            EXPECT_TRUE(persist::results.replays[static_cast<std::size_t>(other)].empty()) << other;
        }
}

TEST_F(RecordsScreens, ReplaySaveAsksBeforeItOverwritesAFilledSlot) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> answer;  // buttons on the question, which opens on "no"
        bool inputOpens;
    };
    // The question has two answers and left or right changes between them, so one step reaches
    // "yes" and two steps return to "no". Only YES on "yes" goes on to the title input; the other
    // ways lead back to the list.
    const Case cases[] = {
        {"YES on no: back to the list", {input::kBtnYes}, false},
        {"NO closes the question", {input::kBtnNo}, false},
        {"left, then YES on yes: the title input", {input::kBtnLeft, input::kBtnYes}, true},
        {"right twice comes back to no", {input::kBtnRight, input::kBtnRight, input::kBtnYes}, false},
    };
    ASSERT_TRUE(kit::makeFolder("save/ranking") && kit::makeFolder("save/replay"));
    loseTheFirstStage();
    onToTheReplaySave();
    chooseSlot(0);
    typeTitle("ふるい");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read again for each case and copied, because the third case replaces the title and the
        // fourth must find the new one kept.
        const std::string before(persist::results.replays[0].title.data());
        jumpToScene(REPLAY_SAVE);
        frame();
        frames(30);
        chooseSlot(0);
        EXPECT_EQ(saveWork().answer, screens::Overwrite::no);
        EXPECT_FALSE(saveWork().inputOpen);
        for (const std::uint32_t button : c.answer) frame(button);
        // The question is closed whichever way it was answered; only inputOpen tells the two
        // results apart.
        EXPECT_EQ(saveWork().answer, screens::Overwrite::closed);
        EXPECT_EQ(saveWork().inputOpen, c.inputOpens);
        if (!c.inputOpens) {
            EXPECT_EQ(saveWork().cursor, 0) << "the list, on the slot";
            // On the list NO does not leave the screen. It takes the cursor to the row for not
            // saving, where YES then leaves.
            frame(input::kBtnNo);
            EXPECT_EQ(saveWork().cursor, screens::kNoSaveRow);
            frame(input::kBtnYes);
            ASSERT_TRUE(runUntilIn(GAME_OVER, 40));
            EXPECT_EQ(std::string(persist::results.replays[0].title.data()), before) << "the slot is kept";
        } else {
            typeTitle("あたらしい");
            EXPECT_EQ(std::string(persist::results.replays[0].title.data()), cp932("あたらしい"));
            EXPECT_EQ(titleOnDisk(0, 0), cp932("あたらしい"));
        }
    }
}

TEST_F(RecordsScreens, ReplaySaveTitlesHoldFiftyCp932BytesAndEscapeCancelsTheInput) {
    struct Case {
        const char* what;
        std::vector<const char*> typed;
        const char* kept;  // UTF-8 of the title saved
    };
    // The limit is 50 bytes: 25 kana fill it, and so do 26 capitals with 24 small letters. The 49
    // digits leave one byte, which is too little for a kana. The texts are cut into pieces because
    // of the size of an event; ten kana are 30 bytes in UTF-8.
    const Case cases[] = {
        {"kana take two bytes: the twenty-sixth does not fit",
         {"あいうえおかきくけこ", "さしすせそたちつてと", "なにぬねのはひふへほ"},
         "あいうえおかきくけこさしすせそたちつてとなにぬねの"},
        {"letters take one byte",
         {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx"},
        {"a kana does not fit in the last byte",
         {"0123456789012345678901234", "567890123456789012345678", "あい"},
         "0123456789012345678901234567890123456789012345678"},
        {"a character CP932 cannot hold is refused", {"ほし", "한", "ゆき"}, "ほしゆき"},
    };
    ASSERT_TRUE(kit::makeFolder("save/ranking") && kit::makeFolder("save/replay"));
    loseTheFirstStage();
    onToTheReplaySave();
    // Escape cancels the input: back on the list, the slot still empty.
    chooseSlot(5);
    kit::postEditKey(kit::EditKey::escape);
    ASSERT_TRUE(kit::pumpMessages());
    // The screen needs a frame to notice that the input was cancelled.
    frame();
    EXPECT_FALSE(saveWork().inputOpen);
    EXPECT_EQ(saveWork().cursor, 5);
    EXPECT_TRUE(persist::results.replays[5].empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        jumpToScene(REPLAY_SAVE);
        frame();
        frames(30);
        chooseSlot(5);
        // The slot is empty in the first case and opens the title input directly. From the second
        // case on it holds the title saved before, so the question comes first.
        if (!persist::results.replays[5].empty()) {  // overwrite: yes
            frame(input::kBtnLeft);
            frame(input::kBtnYes);
        }
        for (const char* piece : c.typed) kit::postTextInput(piece);  // an event holds at most 31 bytes
        // The pieces are already queued, so this only adds Enter behind them and runs on to the
        // game over screen.
        typeTitle("");
        EXPECT_EQ(std::string(persist::results.replays[5].title.data()), cp932(c.kept));
        EXPECT_LE(cp932(c.kept).size(), screens::kTitleInputBytes);
    }
}

TEST_F(RecordsScreens, ReplaySaveHandsTheRunOnByItsPlayMode) {
    struct Case {
        std::int32_t playMode;
        std::int32_t next;
    };
    for (const Case c : {Case{play::kPlayNormal, GAME_OVER}, Case{play::kPlayPractice, PRACTICE},
                         Case{play::kPlayStageReplay, MENU}}) {
        SCOPED_TRACE(c.playMode);
        // The mode is set directly, without a run, because it alone decides which scene follows.
        play::gmPlayState.playMode = c.playMode;
        enter(REPLAY_SAVE);
        frame(input::kBtnYes);  // still fading in: ignored
        declineReplaySave();
        EXPECT_EQ(currentScene(), c.next);
    }
}

TEST_F(RecordsScreens, PracticeOffersTheStagesWithStageBestsFromTheFirstOn) {
    struct Case {
        const char* what;
        std::uint8_t bests;
        std::int32_t stageNo;  // the stage last played
        std::int32_t stages;
        std::int32_t cursor;  // where the cursor starts
        std::int32_t afterUp;
    };
    // Cursor 0 is the way back and stage n has row n. The list ends at the first missing bit, so
    // 0b01011 offers two stages. stageNo counts from 0, so the cursor starts at stageNo + 1 but
    // not beyond the list: 5 after the last clear gives 6 and is held at 5.
    const Case cases[] = {
        {"no stage best: only the way back", 0b00000, 0, 0, 0, 0},
        {"stage 1 played", 0b00001, 0, 1, 1, 0},
        {"a gap ends the list", 0b01011, 1, 2, 2, 1},
        {"every stage; the last played is stage 4", 0b11111, 3, 5, 4, 3},
        {"after the last stage's clear", 0b11111, 5, 5, 5, 4},
        {"up from the first stage wraps to the way back", 0b00111, 0, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        persist::results.stageBest.stageMask = c.bests;
        play::gmPlayState.stageNo = c.stageNo;
        enter(PRACTICE);
        // A reference into the open screen's work, so the later checks see the cursor as it is
        // after each frame.
        const screens::PracticeWork& w = *screens::practiceTask()->work<screens::PracticeWork>();
        EXPECT_EQ(w.stages, c.stages);
        EXPECT_EQ(w.cursor, c.cursor);
        frames(30);
        frame(input::kBtnUp);
        EXPECT_EQ(w.cursor, c.afterUp);
        // Up and then Down must cancel out. From row 0 this also crosses the wrap to the last
        // stage and back.
        frame(input::kBtnUp);
        frame(input::kBtnDown);
        EXPECT_EQ(w.cursor, c.afterUp);
    }
}

TEST_F(RecordsScreens, PracticeShowsTheSelectedStagesBestSlidingIn) {
    persist::results.stageBest.stageMask = 0b11;
    persist::results.stageBest.stageScore = {1234, 56789, 0, 0, 0};
    play::gmPlayState.stageNo = 0;
    enter(PRACTICE);
    const screens::PracticeWork& w = *screens::practiceTask()->work<screens::PracticeWork>();
    // Long enough for the fade-in and for the digits to reach their places.
    frames(40);
    const std::vector<std::string> texts = textsOfAFrame();
    for (const auto& [x, digit] : {std::pair{468, "1"}, std::pair{500, "2"}, std::pair{532, "3"}, std::pair{564, "4"}})
        EXPECT_NE(std::find(texts.begin(), texts.end(), textLine(static_cast<float>(x), 260, W, digit)), texts.end())
            << x;
    // Counts the texts at height 260. Just four for 1234 means that nothing was queued for the
    // leading zeros.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find(",260 ") != std::string::npos; }),
              4)
        << "leading zeros are blank";
    frame(input::kBtnDown);
    EXPECT_EQ(w.digitX[7], 700) << "a new stage's digits start again from the right";
    frame();
    // Each frame moves the digit 12 pixels to the left.
    EXPECT_EQ(w.digitX[7], 700 - 12);
    frames(3);
    // The digit has moved in from 700 by now, so finding it there after 40 more frames shows that
    // it was put back and did not start again.
    frame(input::kBtnDown);  // the way back: nothing slides in
    frames(40);
    EXPECT_EQ(w.digitX[7], 700);
}

TEST_F(RecordsScreens, APracticeStageStartsWithItsOwnValuesAndItsRunEndsInTheReplaySave) {
    struct Case {
        std::int32_t stage;  // 0..4
        std::int32_t life;
        std::int16_t magicGauge;
    };
    // The first stage starts with less life and magic than the later ones; stages 1 and 4 stand
    // for those.
    for (const Case c : {Case{0, 29999, 8192}, Case{1, 49999, 16384}, Case{4, 49999, 16384}}) {
        SCOPED_TRACE(c.stage);
        // What a finished normal run leaves behind.
        play::gmPlayState.playMode = play::kPlayNormal;
        // These values all differ from what a practice run begins with, so one that the start
        // forgets to set shows up below.
        play::gmPlayState.magicSlot = 2;
        play::gmPlayState.magicTypes = {1, 1, 1};
        play::gmPlayState.stageScores = {500, 600, 0, 0, 0};
        play::gmPlayState.scoreGain = 30;
        play::runState.continueCount = 2;
        play::runState.rankingPosition = 1;
        persist::results.stageBest.stageMask = 0b11111;
        play::gmPlayState.stageNo = c.stage;  // the cursor starts on the stage
        enter(PRACTICE);
        frames(30);
        frame(input::kBtnYes);
        ASSERT_TRUE(runUntilIn(PLAYER_SELECT, 40));
        // Refers to the global state itself, so it shows what the choice has just written.
        const play::PlayState& s = play::gmPlayState;
        EXPECT_EQ(s.playMode, play::kPlayPractice);
        EXPECT_EQ(s.practiceRun, 1);
        EXPECT_EQ(s.stageNo, c.stage);
        EXPECT_EQ(s.life, c.life);
        EXPECT_EQ(s.lifeMax, c.life);
        EXPECT_EQ(s.magicGauge, c.magicGauge);
        EXPECT_EQ(s.magicSlot, 0);
        EXPECT_EQ(s.magicTypes, (std::array<std::int32_t, 3>{0, 3, 2}));
        EXPECT_EQ(s.stageScores, (std::array<std::uint32_t, 5>{}));
        EXPECT_EQ(s.scoreGain, 0);
        EXPECT_EQ(play::runState.continueCount, 0);
        // 255 means no place in the ranking, the same value a new game starts with.
        EXPECT_EQ(play::runState.rankingPosition, 255);
        decidePlayerSelect();
        playFromTheCard();
        // Drops the scenes entered on the way into the stage, so only the way out of it is
        // compared.
        takeEntered();
        loseTheLastLife();
        // A practice run passes neither the name entry nor the results.
        EXPECT_EQ(sceneNames(takeEntered()), sceneNames({REPLAY_SAVE}));
        // The last play is still written to the disk, under the number of the stage that was
        // practised.
        EXPECT_TRUE(kit::fileExists(persist::lastPlayPath(c.stage)));
        declineReplaySave();
        EXPECT_EQ(currentScene(), PRACTICE);
    }
}

}  // namespace
