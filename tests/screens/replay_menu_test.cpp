// The replay menu as a player drives it: the three pages and what each row offers, a stage or a whole run played
// and the way back to the same page, row and item, a slot deleted, a slot and a stage best exported and
// imported into empty slots under the typed comment, records of another version refused, and the import list's
// pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "input/key_player.hpp"
#include "kit/files.hpp"
#include "kit/text.hpp"
#include "persist/bundle.hpp"
#include "persist/cp932.hpp"
#include "persist/records.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/records_screens.hpp"
#include "support/run_fixture.hpp"
#include "world/play_state.hpp"

namespace {

using namespace scene;
using screens::ReplayMessage;
using testing_support::sceneNames;

// These are compared as bare 24-bit values, so a draw command must carry exactly this number for
// its line to match. DARK is what the list's other rows take on while a submenu is open.
constexpr std::uint32_t W = 0xFFFFFF, DARK = 0x004040;
// The sound effect number that refusedOn listens for.
constexpr std::int32_t kRefusal = 19;
constexpr std::uint16_t bit(int n) { return static_cast<std::uint16_t>(1u << n); }
// Bit k stands for stage index k, counted from 0, so this is 0b0110: the second and third stages.
// In a submenu mask stage k is item k + 1, so the cases below shift it left by one to 0b1100,
// items 2 and 3.
constexpr std::uint16_t kStages12 = bit(1) | bit(2);

// Folds position, colour and text into one string, so a single comparison checks all of them and a
// failure prints readably. textLine(66, 61, W, "1") gives "66,61 #FFFFFF 1". Coordinates lose
// their fraction in the cast, and the head needs at most 34 characters plus the terminator, so 40
// bytes hold it.
std::string textLine(float x, float y, std::uint32_t color, const std::string& text) {
    char head[40];
    std::snprintf(head, sizeof head, "%d,%d #%06X ", static_cast<int>(x), static_cast<int>(y), color);
    return head + text;
}

// Records keep their text in CP932 while the literals here and the drawn lines are UTF-8. EXPECT
// is used because ASSERT cannot stand in a function that returns a value.
std::string cp932(const char* utf8) {
    std::string bytes;
    EXPECT_TRUE(persist::utf8ToCp932(utf8, bytes)) << utf8;
    return bytes;
}

// A stage record file: a start a playback can take (full life, a new game's magic) and a long stretch of no
// input.
void writeRecord(const std::string& path, std::uint32_t score, const char* title = "",
                 std::uint32_t version = persist::kRecordVersion, const char* name = "") {
    persist::stageRecord record;
    record.version = version;
    record.headerSize = persist::kRecordHeaderSize;
    record.year = 2026;
    record.month = 12;
    record.day = 1;
    record.stageScore = score;
    record.life = 29999;
    record.magicGauge = 8192;
    record.magicTypes = {0, 3, 2};
    // The seed follows the score, so records written with different scores also differ in their
    // seed.
    record.seed = score;
    const std::string t = cp932(title), n = cp932(name);
    // Text longer than the field is cut at the field's size instead of running over into the next
    // member.
    std::memcpy(record.title.data(), t.data(), std::min(t.size(), record.title.size()));
    std::memcpy(record.name.data(), n.data(), std::min(n.size(), record.name.size()));
    record.entryCount = 1;
    persist::KeyEntry idle;
    // One entry repeated 100000 times stands for the whole input, so the tests can play for long
    // stretches without the recording running out. entryCount must stay equal to the number of
    // entries appended after the header.
    idle.repeat = 100000;
    std::vector<std::uint8_t> content(sizeof record + sizeof idle);
    std::memcpy(content.data(), &record, sizeof record);
    std::memcpy(content.data() + sizeof record, &idle, sizeof idle);
    // ASSERT returns from this helper alone. The calling test carries on, so a failed write shows
    // up here first and then again in whatever the test expects of the file.
    ASSERT_EQ(persist::writeSaveFile(path, content.data(), content.size()), persist::SaveFile::kOk) << path;
}

// Runs the real scenes a frame at a time over record files in the save folders. A test writes its
// files, calls load() to bring them into persist::results, enters the menu through
// openFromTheTitle(), and then drives it with single-frame button presses while reading its global
// state and the drawn text.
class ReplayMenu : public testing_support::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // A skip raised in the base SetUp returns from that function only, so it has to be asked
        // for here before anything touches the folders.
        if (IsSkipped()) return;
        // The menu's state is a global that outlives the scene, which is how a playback finds its
        // way back. Without the reset a test would start with the page and cursor of the one
        // before it.
        screens::replayMenu = {};
        for (const char* folder :
             {"save/ranking", "save/replay", "save/stagebest", persist::kImportFolder, persist::kExportFolder})
            ASSERT_TRUE(kit::makeFolder(folder));
    }
    void TearDown() override {
        RunFixture::TearDown();
        screens::replayMenu = {};
    }
    static screens::ReplayMenuState& menu() { return screens::replayMenu; }
    // Files written after this call are not in persist::results until the next load, so it belongs
    // after the writeRecord calls and before the menu is entered.
    static void load() { ASSERT_EQ(persist::results.loadAll(), 0); }

    // Enters the menu as the title does and waits until it takes input.
    void openFromTheTitle() {
        // The entry goes through a scene request from MENU because the menu starts afresh when it
        // is entered from the title, but keeps page, row and item when it is entered from a
        // playback.
        placeIn(MENU);
        ASSERT_TRUE(requestScene(REPLAY_MENU));
        frame();
        ASSERT_EQ(currentScene(), REPLAY_MENU);
        frames(30);
    }
    // From the list: turns to page (rightwards, each slide over) and moves the cursor from wherever it is to row.
    void goTo(std::int32_t page, std::int32_t row) {
        while (menu().page != page) {
            frame(input::kBtnRight);
            // A slide starts at 640 and loses 40 a frame, so 640 / 40 = 16 frames bring it to 0,
            // where the next press counts again.
            frames(16);
        }
        while (menu().cursor[static_cast<std::size_t>(page)] != row) frame(input::kBtnDown);
    }
    // Opens the row's submenu and moves its cursor to item.
    void openItem(std::int32_t page, std::int32_t row, std::int32_t item) {
        goTo(page, row);
        frame(input::kBtnYes);
        ASSERT_NE(menu().submenu, screens::kSubmenuClosed);
        // Down skips the items the row does not offer, so the cursor may never reach the one
        // wanted. The limit of kReplayItems presses turns that into a failure at the check below
        // instead of an endless loop.
        for (int i = 0; i < screens::kReplayItems && menu().submenu != item; ++i) frame(input::kBtnDown);
        ASSERT_EQ(menu().submenu, item);
    }
    // Steps the scenes itself in order to read the draw list before it is discarded. Each call
    // therefore advances the game by a frame, so check several lines against one result when they
    // must belong to the same frame.
    std::vector<std::string> textsOfAFrame() {
        stepScenes();
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < render::drawListSize(); ++i) {
            const render::drawCommand& c = render::drawListBegin()[i];
            // Commands of other forms share the list; the masked kind picks out the text ones.
            if ((c.kind & render::kFormMask) == render::formText) texts.push_back(textLine(c.x, c.y, c.color, c.text));
        }
        render::discardDrawList();
        return texts;
    }
    // The whole line has to match, position and colour included, and asking costs a frame.
    bool shows(const std::string& line) {
        const std::vector<std::string> texts = textsOfAFrame();
        return std::find(texts.begin(), texts.end(), line) != texts.end();
    }
    // Presses buttons one frame each and tells whether the refusal was heard.
    bool refusedOn(std::uint32_t button) {
        // Silences whatever is still sounding, so a refusal from an earlier press cannot be taken
        // for this one. The press itself is a real one: where it is not refused, it has its normal
        // effect, and the tests go on from there.
        render::stopAllSe();
        frame(button);
        return render::isSePlaying(kRefusal);
    }
    // Types text into the field that has the keyboard and finishes it.
    static void typeAndFinish(const char* text) {
        // An empty string posts no text, only the Enter key. The posted input reaches the field
        // when the messages are pumped, and the menu notices the finished field on a later frame.
        if (*text) kit::postTextInput(text);
        kit::postEditKey(kit::EditKey::enter);
        ASSERT_TRUE(kit::pumpMessages());
    }
};

TEST_F(ReplayMenu, ThePagesShowTheRecordsWithTheCursorOnTheWayBack) {
    // Two stages of one ranking entry: the page shows their sum, 1200 + 300 = 1500, padded to
    // eight characters.
    writeRecord(persist::rankingPath(0, 0), 1200, "", persist::kRecordVersion, "ほし");
    writeRecord(persist::rankingPath(0, 1), 300);
    writeRecord(persist::replayPath(2, 1), 4000, "ゆめ");
    writeRecord(persist::lastPlayPath(0), 10);
    writeRecord(persist::stageBestPath(0), 777);
    load();
    openFromTheTitle();
    struct Case {
        std::int32_t page;
        std::uint16_t present;
        std::vector<std::string> lines;
    };
    // Bits in present are rows. On the slot page they are row 2 (the slot written above), row 10
    // (the last play) and row 11 (the way back); on the other two pages the way back is row 5.
    // Slot rows lie 33 pixels apart from y 37, so row 2 is at 103 and row 11 at 400. Ranking and
    // stage best rows lie 56 apart from y 61, so row 5 is at 341.
    const Case cases[] = {
        {screens::kRankingPage,
         bit(0) | bit(5),
         {textLine(66, 61, W, "1"), textLine(114, 69, W, "    1500"), textLine(154, 91, W, "2026/12/ 1  ほし"),
          textLine(66, 117, W, "2"), textLine(234, 147, W, "--------"), textLine(134, 341, W, "戻る")}},
        {screens::kSlotPage,
         bit(2) | bit(10) | bit(11),
         {textLine(22, 37, W, " 1"), textLine(72, 37, W, "--------"), textLine(22, 103, W, " 3"),
          textLine(46, 104, W, "ゆめ"), textLine(172, 119, W, "2026/12/ 1               4000"),
          textLine(92, 367, W, "最新プレイ"), textLine(92, 400, W, "戻る")}},
        {screens::kStageBestPage,
         bit(0) | bit(5),
         {textLine(114, 61, W, "STAGE 1"), textLine(194, 91, W, "2026/12/ 1         777"),
          textLine(114, 117, W, "STAGE 2"), textLine(234, 147, W, "--------"), textLine(134, 341, W, "戻る")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        goTo(c.page, screens::kReplayBackRow[static_cast<std::size_t>(c.page)]);
        EXPECT_EQ(menu().cursor[static_cast<std::size_t>(c.page)],
                  screens::kReplayBackRow[static_cast<std::size_t>(c.page)])
            << "never moved: still on the way back";
        EXPECT_EQ(menu().present[static_cast<std::size_t>(c.page)], c.present);
        // One frame's texts serve for all of the page's lines.
        const std::vector<std::string> texts = textsOfAFrame();
        for (const std::string& line : c.lines)
            EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
    }
    // The slide: the page comes in from 640 pixels to the side, 40 a frame, and input waits for it.
    frame(input::kBtnRight);
    EXPECT_EQ(menu().page, screens::kRankingPage) << "the pages wrap";
    EXPECT_EQ(menu().slideX, 640);
    // The press lands in the slide's second frame: slideX goes on from 640 to 600 while the cursor
    // stays on row 5.
    frame(input::kBtnDown);
    EXPECT_EQ(menu().slideX, 600);
    EXPECT_EQ(menu().cursor[screens::kRankingPage], 5) << "ignored while sliding";
    // 600 - 14 * 40 = 40, one step short of the end; the next frame finishes the slide and sets
    // slideFrom to -1.
    frames(14);
    EXPECT_EQ(menu().slideX, 40);
    frame();
    EXPECT_EQ(menu().slideFrom, -1);
    // Left from the first page wraps to the last, the opposite way to the press above.
    frame(input::kBtnLeft);
    frames(16);
    EXPECT_EQ(menu().page, screens::kStageBestPage);
    EXPECT_EQ(menu().slideX, 0);
}

TEST_F(ReplayMenu, EachRowOpensWithTheItemsItOffersOrIsRefused) {
    writeRecord(persist::rankingPath(0, 0), 100);
    writeRecord(persist::rankingPath(0, 1), 100);
    writeRecord(persist::replayPath(3, 1), 100, "t");
    writeRecord(persist::replayPath(3, 2), 100, "t");
    writeRecord(persist::stageBestPath(0), 100);
    constexpr std::uint16_t back = bit(screens::kItemBack), all = bit(screens::kItemPlayAll);
    constexpr std::uint16_t del = bit(screens::kItemDelete), exp = bit(screens::kItemExport);
    struct Case {
        const char* what;
        bool lastPlay;  // a last play of stages 2 and 3 exists
        std::int32_t page, row;
        std::uint16_t items;   // 0: refused
        std::int32_t upTwice;  // the item two presses of up lead to from 戻る (the first wraps)
    };
    // The masks follow from the files written above: the ranking entry has stage indexes 0 and 1,
    // hence items 1 and 2, while slot 3 has indexes 1 and 2, hence items 2 and 3. An empty slot is
    // the one empty row that still opens, because it can take an import.
    const Case cases[] = {
        {"a ranking entry", false, screens::kRankingPage, 0,
         static_cast<std::uint16_t>(all | bit(1) | bit(2) | exp | back), 7},
        {"an empty ranking place", false, screens::kRankingPage, 1, 0, 0},
        {"a filled slot", false, screens::kSlotPage, 3,
         static_cast<std::uint16_t>(all | kStages12 << 1 | del | exp | back), 7},
        {"an empty slot offers the import", false, screens::kSlotPage, 4,
         static_cast<std::uint16_t>(bit(screens::kItemImport) | back), 8},
        {"no last play", false, screens::kSlotPage, screens::kLastPlayRow, 0, 0},
        {"the last play: neither delete nor export", true, screens::kSlotPage, screens::kLastPlayRow,
         static_cast<std::uint16_t>(all | kStages12 << 1 | back), 3},
        {"a stage best", false, screens::kStageBestPage, 0, static_cast<std::uint16_t>(all | exp | back), 7},
        {"a missing stage best", false, screens::kStageBestPage, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the files an earlier case may have left, so the row is filled only in the case
        // that asks for it.
        persist::results.deleteLastPlay();
        if (c.lastPlay) {
            writeRecord(persist::lastPlayPath(1), 100);
            writeRecord(persist::lastPlayPath(2), 100);
        }
        // Memory is emptied before the reload, so each case sees just what is on disk now.
        persist::results = {};
        load();
        screens::replayMenu = {};
        openFromTheTitle();
        goTo(c.page, c.row);
        EXPECT_EQ(refusedOn(input::kBtnYes), c.items == 0);
        if (c.items == 0) {
            EXPECT_EQ(menu().submenu, screens::kSubmenuClosed);
            continue;
        }
        EXPECT_EQ(menu().submenuItems, c.items);
        EXPECT_EQ(menu().submenu, screens::kItemBack) << "the submenu opens on 戻る";
        const bool slots = c.page == screens::kSlotPage;
        // The way back stands in for all the rows not chosen, since none of the cases opens it.
        EXPECT_TRUE(shows(textLine(slots ? 92 : 134, slots ? 400 : 341, DARK, "戻る")))
            << "the rows but the chosen one go dark";
        // From the last item down wraps to the first one offered: PLAY ALL where there is
        // something to play, otherwise the import.
        frame(input::kBtnDown);
        EXPECT_EQ(menu().submenu, (c.items & all) ? screens::kItemPlayAll : screens::kItemImport) << "down wraps";
        // The first press wraps back to 戻る, the second climbs to the nearest offered item above
        // it. For the last play that is item 3, its highest stage, as neither delete nor export
        // lies between.
        frame(input::kBtnUp);
        frame(input::kBtnUp);
        EXPECT_EQ(menu().submenu, c.upTwice) << "up to the nearest item offered";
        frame(input::kBtnNo);
        EXPECT_EQ(menu().submenu, screens::kSubmenuClosed);
    }
}

TEST_F(ReplayMenu, APlaybackComesBackToTheSamePageRowAndItem) {
    for (int k = 0; k < 3; ++k) writeRecord(persist::replayPath(4, k), 100u * (k + 1), "みっつ");
    writeRecord(persist::stageBestPath(0), 500);
    writeRecord(persist::stageBestPath(1), 600);
    writeRecord(persist::rankingPath(0, 0), 700);
    writeRecord(persist::lastPlayPath(2), 800);
    load();
    struct Case {
        const char* what;
        std::int32_t page, row, item;
        std::int32_t playMode, stageNo;
        std::uint32_t source;
    };
    // source tells where the record comes from: 0 ranking, 1 slot, 2 stage best, 3 last play. A
    // whole run starts at the lowest stage present, so the last play, which has only stage index
    // 2, starts at 2. A stage best's row is its stage, so its PLAY ALL plays as a single stage.
    const Case cases[] = {
        {"a slot's stage 2 alone", screens::kSlotPage, 4, screens::kItemStage1 + 1, play::kPlayStageReplay, 1, 1},
        {"a stage best's PLAY ALL plays that stage", screens::kStageBestPage, 1, screens::kItemPlayAll,
         play::kPlayStageReplay, 1, 2},
        {"a slot's whole run starts at its first stage", screens::kSlotPage, 4, screens::kItemPlayAll,
         play::kPlayRunReplay, 0, 1},
        {"a ranking entry's stage 1", screens::kRankingPage, 0, screens::kItemStage1, play::kPlayStageReplay, 0, 0},
        {"the last play's whole run", screens::kSlotPage, screens::kLastPlayRow, screens::kItemPlayAll,
         play::kPlayRunReplay, 2, 3},
    };
    openFromTheTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openItem(c.page, c.row, c.item);
        frame(input::kBtnYes);
        ASSERT_TRUE(runUntilIn(STAGE_START, 40));
        const play::PlayState& s = play::gmPlayState;
        EXPECT_EQ(s.playMode, c.playMode);
        EXPECT_EQ(s.stageNo, c.stageNo);
        EXPECT_EQ(s.replaySource, c.source);
        EXPECT_EQ(s.replaySlot, c.row);
        EXPECT_EQ(play::runState.rankingPosition, 255);
        playFromTheCard();
        // Fast-forward: YES held plays three frames in one.
        const std::uint64_t before = input::keyPlayer.framesPlayed();
        // The second argument holds YES down without a new press. The counter moves by 3 in this
        // frame and by 1 in the next, which makes the 4 expected below.
        frame(0, input::kBtnYes);
        EXPECT_EQ(input::keyPlayer.framesPlayed() - before, 3u);
        frame();
        EXPECT_EQ(input::keyPlayer.framesPlayed() - before, 4u);
        // Drops the scenes entered so far, so the comparison below covers only what follows the
        // last life: the replay menu, with no other scene on the way.
        takeEntered();
        loseTheLastLife();
        EXPECT_EQ(sceneNames(takeEntered()), sceneNames({REPLAY_MENU}));
        frames(30);
        EXPECT_EQ(menu().page, c.page);
        EXPECT_EQ(menu().cursor[static_cast<std::size_t>(c.page)], c.row);
        EXPECT_EQ(menu().submenu, c.item);
        frame(input::kBtnUp);
        frame(input::kBtnDown);
        EXPECT_EQ(menu().submenu, c.item) << "the submenu takes input again";
        // Closing the submenu also puts the next case back on the list, where openItem has to
        // start.
        frame(input::kBtnNo);
        EXPECT_EQ(menu().submenu, screens::kSubmenuClosed);
    }
    // Back at the title, the menu starts afresh.
    frame(input::kBtnNo);
    ASSERT_TRUE(runUntilIn(MENU, 40));
    openFromTheTitle();
    EXPECT_EQ(menu().page, screens::kRankingPage);
    // Compares the cursors of all the pages at once: each is on its own way back again.
    EXPECT_EQ(menu().cursor, screens::kReplayBackRow);
}

TEST_F(ReplayMenu, AWholeRunPlaysOnIntoItsNextStage) {
    // Stage index 0 is left out, so the run has to begin at index 1 rather than at the game's
    // first stage.
    for (int k = 1; k < 3; ++k) writeRecord(persist::replayPath(0, k), 100, "ふたつ");
    load();
    openFromTheTitle();
    openItem(screens::kSlotPage, 0, screens::kItemPlayAll);
    frame(input::kBtnYes);
    ASSERT_TRUE(runUntilIn(STAGE_START, 40));
    EXPECT_EQ(play::gmPlayState.stageNo, 1) << "the slot's first stage";
    playFromTheCard();
    clearStage();
    ASSERT_TRUE(runUntilIn(STAGE_START, 40));
    EXPECT_EQ(play::gmPlayState.stageNo, 2);
    playFromTheCard();
    clearStage();
    // After index 2 the run looks for index 3, finds none in the slot, and returns to the menu
    // instead of going on.
    ASSERT_TRUE(runUntilIn(REPLAY_MENU, 40)) << "the slot holds no stage 4";
    frames(30);
    EXPECT_EQ(menu().submenu, screens::kItemPlayAll);
}

TEST_F(ReplayMenu, ARecordThatCannotBeReadSendsThePlaybackBack) {
    writeRecord(persist::replayPath(8, 0), 100, "きえる");
    load();
    openFromTheTitle();
    openItem(screens::kSlotPage, 8, screens::kItemStage1);
    // The menu keeps showing the slot because it draws from the records loaded earlier; the
    // playback needs the file itself.
    ASSERT_TRUE(kit::deleteFile(persist::replayPath(8, 0)));  // removed by hand while the menu shows it
    frame(input::kBtnYes);
    ASSERT_TRUE(runUntilIn(REPLAY_MENU, 300));
    frames(30);
    EXPECT_EQ(menu().cursor[screens::kSlotPage], 8);
    EXPECT_EQ(menu().submenu, screens::kItemStage1);
}

TEST_F(ReplayMenu, DeletingASlotAsksFirst) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> answer;  // buttons on the question, which opens on "no"
        bool deleted;
    };
    // The deleting case must stay last. The ones before it leave the slot filled and the submenu
    // on DELETE, so the next case can ask again without reopening it.
    const Case cases[] = {
        {"YES on no keeps it", {input::kBtnYes}, false},
        {"NO keeps it", {input::kBtnNo}, false},
        {"right twice comes back to no", {input::kBtnRight, input::kBtnRight, input::kBtnYes}, false},
        {"left, then YES on yes deletes it", {input::kBtnLeft, input::kBtnYes}, true},
    };
    writeRecord(persist::replayPath(6, 0), 100, "けす");
    writeRecord(persist::replayPath(6, 1), 100, "けす");
    load();
    openFromTheTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (menu().submenu == screens::kSubmenuClosed) openItem(screens::kSlotPage, 6, screens::kItemDelete);
        frame(input::kBtnYes);
        EXPECT_TRUE(menu().deleteOpen);
        EXPECT_FALSE(menu().deleteYes);
        // The question names the slot by its title, so the player sees what would go.
        EXPECT_TRUE(shows(textLine(112, 168, W, "けす")));
        for (const std::uint32_t button : c.answer) frame(button);
        EXPECT_FALSE(menu().deleteOpen);
        // The deletion has to show in three places: the file on disk, the loaded records, and the
        // row's bit in present.
        EXPECT_EQ(kit::fileExists(persist::replayPath(6, 1)), !c.deleted);
        EXPECT_EQ(persist::results.replays[6].empty(), c.deleted);
        EXPECT_EQ((menu().present[screens::kSlotPage] >> 6) & 1, c.deleted ? 0 : 1);
        if (c.deleted) {
            EXPECT_EQ(menu().submenu, screens::kSubmenuClosed);
            // Slot 6 is drawn at 37 + 33 * 6 = 235, now with the dashes of an empty slot.
            EXPECT_TRUE(shows(textLine(72, 235, W, "--------")));
        } else {
            EXPECT_EQ(menu().submenu, screens::kItemDelete) << "back in the submenu, on the item";
        }
    }
}

TEST_F(ReplayMenu, ASlotAndAStageBestExportedComeBackInEmptySlotsUnderTheirComments) {
    writeRecord(persist::replayPath(2, 0), 100, "ふるい");
    writeRecord(persist::replayPath(2, 1), 200, "ふるい");
    writeRecord(persist::stageBestPath(0), 50);
    writeRecord(persist::stageBestPath(1), 900);
    load();
    openFromTheTitle();
    struct Export {
        std::int32_t page, row;
        const char* preset;  // what the field holds when it opens
        const char* typed;
        const char* bundle;  // where the bundle is put for the import
    };
    // The field opens with the slot's title and typing adds to it, so the first bundle's comment
    // becomes ふるいとあたらしい. A stage best has no title and starts empty. The names a_ and b_ fix the
    // order in which the import list shows the two.
    const Export exports[] = {
        {screens::kSlotPage, 2, "ふるい", "とあたらしい", "save/import/a_slot.rep"},
        {screens::kStageBestPage, 1, "", "ベスト", "save/import/b_best.rep"},
    };
    for (const Export& e : exports) {
        SCOPED_TRACE(e.bundle);
        openItem(e.page, e.row, screens::kItemExport);
        frame(input::kBtnYes);
        ASSERT_TRUE(menu().exportOpen);
        EXPECT_EQ(kit::keyInputString(menu().keyInput), e.preset);
        typeAndFinish(e.typed);
        // The export takes two frames: this one puts up the working message, the next does the
        // writing, so the message is on screen while the work runs.
        frame();
        EXPECT_EQ(menu().message, ReplayMessage::working) << "for the one frame of the export";
        frame();
        EXPECT_EQ(menu().message, ReplayMessage::none);
        EXPECT_FALSE(menu().exportOpen);
        EXPECT_EQ(menu().submenu, screens::kItemExport) << "the submenu keeps its cursor";
        const std::vector<std::string> exported = kit::listFiles(persist::kExportFolder, persist::kBundleSuffix);
        // Exactly one bundle is there each time round, because the rename below moves it out of
        // the export folder into the import folder.
        ASSERT_EQ(exported.size(), 1u);
        ASSERT_TRUE(kit::renameFile(std::string(persist::kExportFolder) + "/" + exported[0], e.bundle));
        frame(input::kBtnNo);
    }
    // Import: slot 5 takes the first bundle of the list (sorted by name), slot 7 the second.
    struct Import {
        std::int32_t slot, file;
        const char* title;
        std::uint8_t stages;
    };
    // stages is a mask of stage indexes: the slot held 0 and 1, giving 0b11, while the stage best
    // of index 1 arrives as a slot with that stage alone, 0b10.
    for (const Import i : {Import{5, 0, "ふるいとあたらしい", 0b11}, Import{7, 1, "ベスト", 0b10}}) {
        SCOPED_TRACE(i.slot);
        openItem(screens::kSlotPage, i.slot, screens::kItemImport);
        frame(input::kBtnYes);
        ASSERT_TRUE(menu().importOpen);
        EXPECT_EQ(menu().importRow, screens::kImportBackRow);
        // The cursor starts on the way back, and the first press down wraps to row 0. Reaching
        // file n therefore takes n + 1 presses.
        for (int r = 0; r <= i.file; ++r) frame(input::kBtnDown);
        frame(input::kBtnYes);
        EXPECT_EQ(menu().message, ReplayMessage::working);
        frame();
        EXPECT_EQ(menu().message, ReplayMessage::imported);
        EXPECT_EQ(menu().submenu, screens::kItemExport) << "EXPORT now stands where IMPORT was";
        EXPECT_EQ(persist::results.replays[static_cast<std::size_t>(i.slot)].stageMask, i.stages);
        EXPECT_EQ(std::string(persist::results.replays[static_cast<std::size_t>(i.slot)].title.data()), cp932(i.title));
        // Either colour is accepted for the title, and each shows() looks at a frame of its own.
        // For slot 5 the line is at y 37 + 165 + 1 = 203.
        EXPECT_TRUE(shows(textLine(46, static_cast<float>(37 + 33 * i.slot + 1), DARK, i.title)) ||
                    shows(textLine(46, static_cast<float>(37 + 33 * i.slot + 1), W, i.title)));
        frame(input::kBtnLeft);  // any button
        EXPECT_EQ(menu().message, ReplayMessage::none);
        EXPECT_TRUE(kit::fileExists(i.file == 0 ? "save/import/a_slot.rep" : "save/import/b_best.rep"))
            << "the bundle stays";
        frame(input::kBtnNo);
    }
}

TEST_F(ReplayMenu, AnImportThatFailsSaysSoAndLeavesTheSlotEmpty) {
    // The suffix alone gets the file into the list; its content is not looked at until the import
    // runs.
    testing_support::writeText("save/import/broken.rep", "not a bundle");
    load();
    openFromTheTitle();
    openItem(screens::kSlotPage, 0, screens::kItemImport);
    frame(input::kBtnYes);
    frame(input::kBtnDown);
    frame(input::kBtnYes);
    frame();
    EXPECT_EQ(menu().message, ReplayMessage::importFailed);
    EXPECT_EQ(menu().submenu, screens::kItemImport);
    // A failed import must leave nothing behind, neither in the loaded records nor as a file in
    // the slot.
    EXPECT_TRUE(persist::results.replays[0].empty());
    EXPECT_FALSE(kit::fileExists(persist::replayPath(0, 0)));
    frame(input::kBtnYes);
    EXPECT_EQ(menu().message, ReplayMessage::none);
}

TEST_F(ReplayMenu, ARecordOfAnotherVersionIsRefusedWithItsVersion) {
    struct Case {
        std::uint32_t version;
        const char* shown;  // empty: it plays
    };
    // The upper 16 bits are the major number, the next byte the minor in hex, the low byte a
    // letter: 0x00020103 reads 2, 01, 3 = c. A low byte of 0 or FF shows no letter. It does not
    // count for the match either, so 0x00010000 and 0x000100FF both play.
    const Case cases[] = {
        {0x00020103, "2.01c"}, {0x00010100, "1.01"}, {0x0000FFFF, "0.ff"}, {0x00010000, ""}, {0x000100FF, ""},
    };
    // It is enough to see this scene entered, so it is held and no stage has to be played.
    testing_support::heldScenes().set(STAGE_1ST_INIT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        persist::results = {};
        writeRecord(persist::replayPath(1, 0), 100, "むかし", c.version);
        load();
        screens::replayMenu = {};
        openFromTheTitle();
        openItem(screens::kSlotPage, 1, screens::kItemPlayAll);
        const bool plays = *c.shown == '\0';
        EXPECT_EQ(refusedOn(input::kBtnYes), !plays);
        if (plays) {
            takeEntered();
            // Leaving the menu takes 31 frames after the press, the same count as on the way to
            // the title.
            frames(31);
            EXPECT_EQ(sceneNames(takeEntered()), sceneNames({STAGE_1ST_INIT}));
            continue;
        }
        EXPECT_EQ(menu().message, ReplayMessage::otherVersion);
        EXPECT_TRUE(shows(textLine(280, 250, W, c.shown)));
        frame(input::kBtnDown);  // any button: back to the submenu
        EXPECT_EQ(menu().message, ReplayMessage::none);
        EXPECT_EQ(menu().submenu, screens::kItemPlayAll);
        // A further press down moves the cursor, which shows that the button that closed the
        // message was used up by it.
        frame(input::kBtnDown);
        EXPECT_EQ(menu().submenu, screens::kItemStage1);
    }
}

TEST_F(ReplayMenu, TheImportListShowsTenBundlesAPageSortedByName) {
    struct Case {
        int files;
        int pages;
        std::vector<int> onPages;  // files shown on each page
    };
    // A page more than full, none at all, and exactly one page: the empty folder still has one
    // page, and ten bundles must not open a second, blank one.
    for (const Case& c : {Case{15, 2, {10, 5}}, Case{0, 1, {0}}, Case{10, 1, {10}}}) {
        SCOPED_TRACE(c.files);
        std::filesystem::remove_all(persist::kImportFolder);
        ASSERT_TRUE(kit::makeFolder(persist::kImportFolder));
        // Written from the highest number down, so an order of creation would not pass for an
        // order by name.
        for (int f = c.files - 1; f >= 0; --f) {
            char name[64];
            std::snprintf(name, sizeof name, "%s/run%02d.rep", persist::kImportFolder, f);
            testing_support::writeText(name, "x");
        }
        // Has the wrong suffix and must take up no row. With ten bundles it would otherwise make a
        // second page.
        testing_support::writeText(std::string(persist::kImportFolder) + "/notes.txt", "not a bundle");
        screens::replayMenu = {};
        openFromTheTitle();
        openItem(screens::kSlotPage, 0, screens::kItemImport);
        frame(input::kBtnYes);
        ASSERT_TRUE(menu().importOpen);
        for (int page = 0; page < c.pages; ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(menu().importPage, page);
            const std::vector<std::string> texts = textsOfAFrame();
            const auto names = std::count_if(texts.begin(), texts.end(),
                                             [](const std::string& t) { return t.find(".rep") != std::string::npos; });
            EXPECT_EQ(names, c.onPages[static_cast<std::size_t>(page)]);
            if (c.files > 0) {
                char first[32];
                // Page 0 starts with run00.rep and page 1 with run10.rep.
                std::snprintf(first, sizeof first, "run%02d.rep", page * 10);
                EXPECT_NE(std::find(texts.begin(), texts.end(), textLine(100, 58, W, first)), texts.end());
            }
            EXPECT_NE(std::find(texts.begin(), texts.end(), textLine(100, 358, W, "戻る")), texts.end());
            // A row past the last bundle is refused.
            const int shown = c.onPages[static_cast<std::size_t>(page)];
            // Rows count from 0, so the number of bundles shown is also the index of the first
            // empty row: 5 on the second page of fifteen. A full page has no such row.
            if (shown < screens::kImportRowsPerPage) {
                while (menu().importRow != shown) frame(input::kBtnDown);
                EXPECT_TRUE(refusedOn(input::kBtnYes));
                EXPECT_TRUE(menu().importOpen);
            }
            frame(input::kBtnRight);
        }
        EXPECT_EQ(menu().importPage, 0) << "the pages wrap";
        // Left from page 0 goes round to the last page; with a single page it stays on 0.
        frame(input::kBtnLeft);
        EXPECT_EQ(menu().importPage, c.pages - 1);
        while (menu().importRow != screens::kImportBackRow) frame(input::kBtnUp);
        frame(input::kBtnYes);
        EXPECT_FALSE(menu().importOpen);
        EXPECT_EQ(menu().submenu, screens::kItemImport);
        // The first press closes the submenu, the second leaves the menu for the title.
        frame(input::kBtnNo);
        frame(input::kBtnNo);
        ASSERT_TRUE(runUntilIn(MENU, 40));
    }
}

TEST_F(ReplayMenu, NoOrTheWayBackLeavesForTheTitle) {
    // Both buttons leave at once because the menu opens with its cursor on the way back, where YES
    // means the same as NO.
    for (const std::uint32_t button : {input::kBtnNo, input::kBtnYes}) {
        SCOPED_TRACE(button);
        openFromTheTitle();
        frame(button);
        EXPECT_EQ(framesUntilLeaving(40), 31);
        EXPECT_EQ(currentScene(), MENU);
    }
}

}  // namespace
