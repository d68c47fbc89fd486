// The message-script player on hand-made scripts: text and commands, the timing of steps, waits and the YES
// fast-forward, and damaged scripts that must end with a log line and never read past their bytes.
#include "screens/message_player.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "input/game_input.hpp"
#include "support/test_support.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using screens::MessagePlayer;

// Filled by notePicture, a free function that cannot reach the fixture. It outlives a single test,
// so SetUp and the command test empty it.
std::vector<std::int32_t> pictures;
void notePicture(std::int32_t n) { pictures.push_back(n); }

std::string line(const MessagePlayer& p, std::size_t n) {
    std::string s;
    // Stops at the first zero byte or at the end of the row, so a row filled completely is read
    // without running on.
    for (std::uint8_t c : p.text[n]) {
        if (c == 0) break;
        s += static_cast<char>(c);
    }
    return s;
}

// Runs the script with no buttons until it waits or ends (at most limit frames); the frames it took.
int runQuietly(MessagePlayer& p, int limit = 10000) {
    int n = 0;
    // The limit turns a script that neither waits nor ends into a wrong frame count instead of a
    // hang. On a player that already waits the result is 0.
    while (!p.ended && !screens::messageWaiting(p) && n < limit) {
        screens::runMessageFrame(p, 0);
        ++n;
    }
    return n;
}

// Runs a script given as bytes and keeps its log in a scratch folder, where the tests read it
// back. start() can be called several times in one test, each call beginning a new script.
class MessagePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::setLogPath("AppLog.txt");
        pictures.clear();
    }
    void start(const Bytes& bytes) {
        // runMessageFrame is given no script, so the bytes are kept in a member that lives as long
        // as the player, while a list written in the call is gone when start() returns.
        script = bytes;
        screens::startMessage(player, script.data(), script.size(), "test");
        player.onPicture = notePicture;
    }
    std::string log() { return testing_support::readText("AppLog.txt"); }

    testing_support::ScratchDir scratch;
    Bytes script;
    MessagePlayer player;
};

// A zero byte opens a command and the next byte names it: 0 ends the script, 1 starts a new line,
// 2 waits, 3 hands over a picture number with its low byte first, 9 delays and 11 is a voice.
// Other bytes are text.
TEST_F(MessagePlayerTest, CommandsShapeTheBoxAndTheTiming) {
    struct Case {
        const char* what;
        Bytes script;
        int frames;  // until the wait or the end
        std::vector<std::string> lines;
        std::vector<std::int32_t> pictures;
        bool ended;
    };
    // A step takes 4 frames, commands included, so "AB" and the end make 12. In the second case A
    // comes at frame 4, the new line at 8, B at 28 after the 20 frames, and the end at 32.
    const Case cases[] = {
        {"characters every 4 frames, then the end", {'A', 'B', 0, 0}, 12, {"AB"}, {}, true},
        {"a new line waits 20 frames", {'A', 0, 1, 'B', 0, 0}, 4 + 4 + 20 + 4, {"A", "B"}, {}, true},
        {"a delay holds only the next step", {0, 9, 60, 'A', 'B', 0, 2}, 4 + 60 + 4 + 4, {"AB"}, {}, false},
        {"a picture is handed over with its 16-bit number", {0, 3, 0x34, 0x12, 'A', 0, 0}, 12, {"A"}, {0x1234}, true},
        {"a voice is read past without a listener", {0, 11, 3, 'A', 0, 0}, 12, {"A"}, {}, true},
        {"a wait stops the script", {'A', 0, 2, 'B', 0, 0}, 8, {"A"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.script);
        EXPECT_EQ(runQuietly(player), c.frames);
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(line(player, i), c.lines[i]);
        EXPECT_EQ(pictures, c.pictures);
        EXPECT_EQ(player.ended, c.ended);
        pictures.clear();
    }
}

TEST_F(MessagePlayerTest, AWaitTakesYesOnlyAfterTenFramesThenClearsTheBox) {
    start({'A', 0, 2, 'B', 0, 0});
    runQuietly(player);
    ASSERT_TRUE(screens::messageWaiting(player));
    for (int i = 0; i < 10; ++i) screens::runMessageFrame(player, input::kBtnYes);  // too soon: ignored
    EXPECT_TRUE(screens::messageWaiting(player));
    EXPECT_EQ(line(player, 0), "A");
    // The eleventh frame of the wait is the first in which YES counts.
    screens::runMessageFrame(player, input::kBtnYes);
    EXPECT_FALSE(screens::messageWaiting(player));
    EXPECT_EQ(line(player, 0), "") << "the box starts again from the top line";
    runQuietly(player);
    EXPECT_EQ(line(player, 0), "B");
    EXPECT_TRUE(player.ended);
}

TEST_F(MessagePlayerTest, YesOrNoShowsTheTextUpToTheNextWaitAtOnce) {
    for (std::uint32_t button : {input::kBtnYes, input::kBtnNo}) {
        // The 90-frame delay and the line change are skipped within one frame, but the wait is
        // not: the script stops there and D stays unread.
        start({'A', 0, 9, 90, 'B', 0, 1, 'C', 0, 2, 'D', 0, 0});
        screens::runMessageFrame(player, button);
        EXPECT_TRUE(screens::messageWaiting(player));
        EXPECT_EQ(line(player, 0), "AB");
        EXPECT_EQ(line(player, 1), "C");
    }
}

TEST_F(MessagePlayerTest, TheMarkerBlinksThirtyTwoFramesInSixtyFour) {
    start({0, 2, 0, 0});
    runQuietly(player);
    int shown = 0;
    // With no button pressed the script stays on its wait, so the blink can be counted over a full
    // period of 64 frames.
    for (int i = 0; i < 64; ++i) {
        screens::runMessageFrame(player, 0);
        shown += screens::messageMarkerVisible(player) ? 1 : 0;
    }
    EXPECT_EQ(shown, 32);
}

TEST_F(MessagePlayerTest, DamagedScriptsEndWhereTheyBreakWithALogLine) {
    struct Case {
        const char* what;
        Bytes script;
        const char* logged;
        std::string firstLine;
    };
    // The byte in the message depends on the damage. A missing operand is reported where that
    // operand begins, so the cut picture gives 3 though one of its two bytes is there. An unknown
    // command is reported at its zero byte, and a missing end at the script's length.
    const Case cases[] = {
        {"no end command", {'A', 'B'}, "message script test: no end command at byte 2", "AB"},
        {"a zero as the last byte", {'A', 0}, "message script test: operand missing at byte 2", "A"},
        {"a picture cut short", {'A', 0, 3, 7}, "message script test: operand missing at byte 3", "A"},
        {"a delay without its byte", {0, 9}, "message script test: operand missing at byte 2", ""},
        {"an unknown command", {'A', 0, 77, 'B', 0, 0}, "message script test: unknown command at byte 1", "A"},
        {"an empty script", {}, "message script test: no end command at byte 0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.script);
        runQuietly(player);
        EXPECT_TRUE(player.ended);
        EXPECT_EQ(line(player, 0), c.firstLine);
        EXPECT_NE(log().find(c.logged), std::string::npos) << log();
        // Equality is allowed: a script without an end command stops exactly one past its last
        // byte.
        EXPECT_LE(player.at, c.script.size());
    }
}

TEST_F(MessagePlayerTest, TextBeyondTheBoxIsDroppedNotWritten) {
    Bytes s;
    for (int n = 0; n < 5; ++n) {  // five lines of 25 characters
        for (int i = 0; i < 25; ++i) s.push_back(static_cast<std::uint8_t>('A' + n));
        s.insert(s.end(), {0, 1});
    }
    s.insert(s.end(), {0, 0});
    start(s);
    // YES runs the whole script in one frame, as it holds no wait. The box keeps four lines of 20,
    // so five characters of each line and the whole fifth line are dropped.
    screens::runMessageFrame(player, input::kBtnYes);
    EXPECT_TRUE(player.ended);
    for (std::size_t n = 0; n < 4; ++n) EXPECT_EQ(line(player, n), std::string(20, static_cast<char>('A' + n)));
    EXPECT_NE(log().find("dropped"), std::string::npos);
}

}  // namespace
