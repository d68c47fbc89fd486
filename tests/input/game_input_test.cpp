// The input step: game bits through the key masks and the fixed keys, presses and releases, the hat's
// sectors and the menu auto-repeat; and the key assignment file.
#include "input/game_input.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/button_config.hpp"
#include "kit/input.hpp"
#include "support/test_support.hpp"

namespace {

using input::RawInput;
using testing_support::readText;
using testing_support::writeText;

// The masks and the input state are globals, so each test starts from the defaults, and the masks
// are put back afterwards because some tests change them.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        input::keyMasks = input::defaultKeyMasks();
        input::resetInputState();
        input::padInput = {};
        input::padRepeat = 0;
    }
    void TearDown() override { input::keyMasks = input::defaultKeyMasks(); }

    // A sample with pad bits alone: the hat is centred (-1, since 0 means up) and no key is down.
    static RawInput pad(std::uint32_t bits) { return {bits, -1, 0}; }
};

// btnHeld has game bits, padHeld the raw pad bits. Keys arrive already as game bits, so the second
// half sees the same btnHeld while padHeld stays 0.
TEST_F(InputTest, PadButtonOneAndKeyZBothGiveYesAndShot) {
    input::stepInput(pad(kit::padButtonBit(1)), false);
    EXPECT_EQ(input::padInput.btnHeld, input::kBtnYes | input::kBtnShot);
    EXPECT_EQ(input::padInput.padHeld, kit::padButtonBit(1));
    // Without this reset the buttons would still count as held, and the next step would report no
    // new press.
    input::resetInputState();
    input::stepInput({0, -1, input::kBtnYes | input::kBtnShot}, false);
    EXPECT_EQ(input::padInput.btnHeld, input::kBtnYes | input::kBtnShot);
    EXPECT_EQ(input::padInput.btnPressed, input::kBtnYes | input::kBtnShot);
    EXPECT_EQ(input::padInput.padHeld, 0u);
}

// Pressed and released compare a step with the one before, so each shows up in the very frame of
// the change and the opposite one is zero.
TEST_F(InputTest, ReleaseThenPressInConsecutiveFrames) {
    const std::uint32_t b2 = kit::padButtonBit(2);
    input::stepInput(pad(b2), false);
    input::stepInput(pad(0), false);
    EXPECT_EQ(input::padInput.btnReleased, input::kBtnNo | input::kBtnOption);
    EXPECT_EQ(input::padInput.btnPressed, 0u);
    EXPECT_EQ(input::padInput.padReleased, b2);
    input::stepInput(pad(b2), false);
    EXPECT_EQ(input::padInput.btnPressed, input::kBtnNo | input::kBtnOption);
    EXPECT_EQ(input::padInput.btnReleased, 0u);
    EXPECT_EQ(input::padInput.padPressed, b2);
}

// The hat angle is in hundredths of a degree, clockwise from up. Each of the eight sectors is 4500
// wide and centred on its direction, with the lower bound included: 2249 is still up, 2250 is up
// and right. From 33750 on the circle wraps round to up.
TEST_F(InputTest, HatSectors) {
    const struct {
        std::int32_t hat;
        std::uint32_t buttons;
    } cases[] = {
        {-1, 0},
        {0, input::kBtnUp},
        {2249, input::kBtnUp},
        {2250, input::kBtnUp | input::kBtnRight},
        {4500, input::kBtnUp | input::kBtnRight},
        {6750, input::kBtnRight},
        {11250, input::kBtnRight | input::kBtnDown},
        {15750, input::kBtnDown},
        {20250, input::kBtnDown | input::kBtnLeft},
        {24750, input::kBtnLeft},
        {29250, input::kBtnLeft | input::kBtnUp},
        {33749, input::kBtnLeft | input::kBtnUp},
        {33750, input::kBtnUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hat);
        input::resetInputState();
        input::stepInput({0, c.hat, 0}, true);
        EXPECT_EQ(input::padInput.btnHeld, c.buttons);
        input::resetInputState();
        input::stepInput({0, c.hat, 0}, false);  // the hat is ignored unless asked for
        EXPECT_EQ(input::padInput.btnHeld, 0u);
    }
}

TEST_F(InputTest, HeldButtonRepeatsAfter19FramesThenEvery5) {
    std::vector<int> repeatFrames;
    for (int frame = 1; frame <= 40; ++frame) {
        input::stepInput(pad(kit::kPadRight), false);
        if (input::padRepeat) {
            EXPECT_EQ(input::padRepeat, input::kBtnRight);
            repeatFrames.push_back(frame);
        }
    }
    // The press itself counts as the first repeat in frame 1. The next comes 19 frames later, in
    // frame 20, and then one every 5.
    EXPECT_EQ(repeatFrames, (std::vector<int>{1, 20, 25, 30, 35, 40}));

    // A second button pressed while right is held restarts the delay.
    input::stepInput(pad(kit::kPadRight | kit::padButtonBit(3)), false);
    // In the frame of the new press only the new button is reported, although right is still held.
    EXPECT_EQ(input::padRepeat, input::kBtnMagicNext);
    repeatFrames.clear();
    for (int frame = 1; frame <= 24; ++frame) {
        input::stepInput(pad(kit::kPadRight | kit::padButtonBit(3)), false);
        if (input::padRepeat) repeatFrames.push_back(frame);
    }
    // The loop starts one frame after the press, so the 19-frame delay ends at 19 here and not at
    // 20.
    EXPECT_EQ(repeatFrames, (std::vector<int>{19, 24}));
    // Frame 24, the last of the loop, is a repeat frame, and a repeat reports all held buttons
    // together.
    EXPECT_EQ(input::padRepeat, input::kBtnRight | input::kBtnMagicNext);
}

class ButtonFileTest : public InputTest {
protected:
    testing_support::ScratchDir scratch;
};

// The count takes in the carriage return but not the line feed: a 10-character name field, two
// digits and the return make 13.
TEST_F(ButtonFileTest, LinesAreTakenOnlyAtExactlyThirteenCharacters) {
    const std::uint32_t defaultPause = input::defaultKeyMasks()[6];
    // The second digit picks the button, so 38 gives button 8. Yet 05 gives none, so a leading 0
    // clears the entry whatever follows.
    const struct {
        const char* name;
        std::string text;
        std::uint32_t pause;
    } cases[] = {
        {"two digits 5", "PAUSE     55\r\n", kit::padButtonBit(5)},
        {"the second digit decides", "PAUSE     38\r\n", kit::padButtonBit(8)},
        {"digits 0 and 5 clear the button", "PAUSE     05\r\n", 0},
        {"digit 9 clears the button", "PAUSE     99\r\n", 0},
        {"a single digit is 12 characters", "PAUSE     5\r\n", defaultPause},
        {"line feed only is 12 characters", "PAUSE     55\n", defaultPause},
        {"last line without a line feed", "PAUSE     77\r", kit::padButtonBit(7)},
        {"lower-case key", "pause     55\r\n", defaultPause},
        {"later line wins", "PAUSE     22\r\nPAUSE     33\r\n", kit::padButtonBit(3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading changes only the entries whose lines are accepted, so without this a rejected
        // line would show the mask of the case before.
        input::keyMasks = input::defaultKeyMasks();
        writeText("button.txt", c.text);
        // Loading succeeds even if no line was accepted, as with the lower-case key.
        ASSERT_TRUE(input::loadButtonConfig("button.txt"));
        EXPECT_EQ(input::keyMasks[6], c.pause);
        // Only the PAUSE entry moved.
        for (std::size_t i = 0; i < input::keyMasks.size(); ++i)
            if (i != 6) {
                EXPECT_EQ(input::keyMasks[i], input::defaultKeyMasks()[i]) << "entry " << i;
            }
    }
}

TEST_F(ButtonFileTest, SaveWritesTheFixedLinesAndReloads) {
    // The folder must exist first, since saving does not create it.
    std::filesystem::create_directory("save");
    // The numbers go in the order of the lines, from YES to M-CHNG R, and each digit is written
    // twice, which gives the 13 characters that loading asks for.
    ASSERT_TRUE(input::saveButtonConfig({3, 1, 8, 2, 4, 5, 6}));
    EXPECT_EQ(readText("save/button.txt"),
              "YES       33\r\nNO        11\r\nPAUSE     88\r\nSHOT      22\r\nOPTION    44\r\n"
              "M-CHNG N  55\r\nM-CHNG R  66\r\n");
    // Saving also puts the new masks into use. The seven numbers fill entries 4 to 10, so YES at
    // entry 4 has button 3 and the last, entry 10, has button 6.
    EXPECT_EQ(input::keyMasks[4], kit::padButtonBit(3));
    EXPECT_EQ(input::keyMasks[10], kit::padButtonBit(6));
    // Direction entries keep their pad bits.
    EXPECT_EQ(input::keyMasks[0], kit::kPadUp);
    input::stepInput(pad(kit::padButtonBit(6)), false);
    EXPECT_EQ(input::padInput.btnHeld, input::kBtnMagicPrev);
}

TEST_F(ButtonFileTest, MissingFileKeepsTheMasks) {
    // A value other than the default, so that keeping the mask can be told from resetting it.
    input::keyMasks[4] = kit::padButtonBit(7);
    EXPECT_FALSE(input::loadButtonConfig("nothing.txt"));
    EXPECT_EQ(input::keyMasks[4], kit::padButtonBit(7));
    // No save folder: the write fails and nothing is half written.
    EXPECT_FALSE(input::saveButtonConfig({1, 2, 3, 4, 5, 6, 7}, "save/button.txt"));
}

}  // namespace

namespace {

// This test does not use the fixture, so it sets the default masks itself and closes the pad
// system that startInput opened.
TEST(KitInput, WithoutAPadNothingIsHeldAndStartUpKeepsTheDefaults) {
    testing_support::ScratchDir scratch;
    input::keyMasks = input::defaultKeyMasks();
    input::startInput();  // opens the pad system; no save/button.txt here
    EXPECT_EQ(input::keyMasks, input::defaultKeyMasks());
    const RawInput raw = input::readRawInput();
    EXPECT_EQ(raw.pad, 0u);
    EXPECT_EQ(raw.hat, -1);
    EXPECT_EQ(raw.keys, 0u);
    // The hat is asked for here, so this also shows that the centred value -1 gives no direction.
    input::updateInput(true);
    EXPECT_EQ(input::padInput.btnHeld, 0u);
    kit::closeInput();
}

}  // namespace
