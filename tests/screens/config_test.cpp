// The configuration screen on the real scene table: the top menu's way in and out, the sound page's moves,
// limits, cancel and save, and the key page's button steps, pad assignment, save refusal and file.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/settings.hpp"
#include "input/game_input.hpp"
#include "kit/files.hpp"
#include "kit/input.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/config_screen.hpp"
#include "support/scene_fixture.hpp"

namespace {

using input::kBtnDown;
using input::kBtnLeft;
using input::kBtnNo;
using input::kBtnRight;
using input::kBtnUp;
using input::kBtnYes;

// Drives the configuration screen frame by frame through its real input words. The key masks and
// the settings are globals that saving changes, so they go back to their defaults both before and
// after a test; otherwise one test's save would leak into the next. A test opens a page with
// openPage, walks it with moveTo, presses buttons and reads the page's working copy through
// work(). Closing is checked by expectBackOnTheMenu, which counts the fade-out to the frame.
class ConfigTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to look for it
        // and stop as well.
        if (IsSkipped()) return;
        ASSERT_TRUE(kit::makeFolder("save"));
        input::keyMasks = input::defaultKeyMasks();
        app::sysSettings = {};
    }
    void TearDown() override {
        SceneFixture::TearDown();
        input::keyMasks = input::defaultKeyMasks();
        app::sysSettings = {};
    }

    screens::ConfigWork& work() {
        task::sysTask* t = screens::configTask();
        EXPECT_NE(t, nullptr);
        // ASSERT cannot be used in a function that returns a reference. With no screen open the
        // EXPECT above records the failure, and this empty work is returned so that the caller
        // does not follow a null pointer.
        static screens::ConfigWork none{};
        return t ? *t->work<screens::ConfigWork>() : none;
    }
    // One frame with the buttons pressed, the repeat word and the pad buttons pressed given apart.
    void step(std::uint32_t pressed, std::uint32_t repeat, std::uint32_t padPressed = 0) {
        input::padInput.btnPressed = pressed;
        // A button that repeats is also held down, so the held word carries both sets of bits.
        input::padInput.btnHeld = pressed | repeat;
        input::padInput.padPressed = padPressed;
        input::padRepeat = repeat;
        scene::stepScenes();
        render::discardDrawList();
        // Input lasts for exactly one frame. Without this reset a later step of the scenes would
        // see the same press again.
        input::padInput = {};
        input::padRepeat = 0;
    }
    void press(std::uint32_t button) { frame(button); }
    // The pressed word stays 0 here, so the page sees a held button that repeats and not a new
    // press. Sound values move by 2 on such a step and by 1 on a press.
    void repeatStep(std::uint32_t button) { step(0, button); }
    // Opens the page of top-menu item 0 (sound) or 1 (keys): past the fade-in, the choice, the fade-out and
    // the page's own fade-in.
    void openPage(int item) {
        enter(scene::CONFIG);
        frames(30);
        // The top menu opens on item 0, so the item number is also the number of downward presses.
        for (int i = 0; i < item; ++i) press(kBtnDown);
        press(kBtnYes);
        frames(30 + 30);
    }
    // Walks to the row the shorter way round, by real presses, so whatever the page does on a move
    // happens here too. Adding rows keeps the left side of % from going negative: in a list of 9
    // rows, from row 1 to row 8, (8 - 1 + 9) % 9 = 7 is more than 4, so it goes up and wraps. The
    // row must be one the cursor can reach and rows must match the page's own wrap, or the loop
    // does not end.
    void moveTo(int row, int rows) {
        while (work().cursor != row) press(((row - work().cursor + rows) % rows) <= rows / 2 ? kBtnDown : kBtnUp);
    }
    // After a close: 30 frames of fade-out, then the change to the title in the next frame.
    void expectBackOnTheMenu() {
        frames(30);
        EXPECT_EQ(scene::currentScene(), scene::CONFIG) << "the fade-out is not over yet";
        frame();
        EXPECT_EQ(scene::currentScene(), scene::MENU);
    }
};

TEST_F(ConfigTest, TopMenuLeadsToThePagesOrBackToTheTitle) {
    struct Case {
        const char* what;
        std::uint32_t move;
        // May carry kBtnUp beside the deciding button, which stands for one more upward press
        // before it. In the wrapping case the cursor goes from sound up to back, then up to keys,
        // and YES follows.
        std::uint32_t decide;
        screens::ConfigPage page;  // where the screen is after the fades (top: it has left)
    };
    const Case cases[] = {
        {"sound", 0, kBtnYes, screens::ConfigPage::sound},
        {"keys", kBtnDown, kBtnYes, screens::ConfigPage::keys},
        {"keys, wrapping up past the first item", kBtnUp, kBtnUp | kBtnYes, screens::ConfigPage::keys},
        {"back", kBtnUp, kBtnYes, screens::ConfigPage::top},
        {"NO on any item", kBtnDown, kBtnNo, screens::ConfigPage::top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(scene::CONFIG);
        frames(30);
        if (c.move) press(c.move);
        if (c.decide & kBtnUp) press(kBtnUp);
        // The Up bit was already spent on its own press and is taken out, so the deciding button
        // arrives alone.
        press(c.decide & ~kBtnUp);
        if (c.page == screens::ConfigPage::top) {
            expectBackOnTheMenu();
            continue;
        }
        // Covers the top menu's fade-out only. The page has changed by then, though its own
        // fade-in is still running.
        frames(30);
        ASSERT_EQ(scene::currentScene(), scene::CONFIG);
        EXPECT_EQ(work().page, c.page);
    }
}

TEST_F(ConfigTest, SoundPageStartsOnCancelAndMovesWithWrapAround) {
    app::sysSettings.bgmVolume = 17;
    openPage(0);
    EXPECT_EQ(work().cursor, screens::kRowSoundCancel);
    // The page edits its own copy of the settings, filled when it opens.
    EXPECT_EQ(work().bgmVolume, 17);
    press(kBtnDown);
    press(kBtnDown);
    EXPECT_EQ(work().cursor, screens::kRowTutorial);
    press(kBtnUp);
    EXPECT_EQ(work().cursor, screens::kRowSoundOk);
    press(kBtnNo);
    // A close would need 30 frames of fade-out and one more for the change, so 40 frames are
    // enough to show that none was started.
    frames(40);
    EXPECT_EQ(scene::currentScene(), scene::CONFIG) << "NO does nothing on the sound page";
}

// The limits are met from one step away: 254 plus two repeat steps of 2 would be 258 and stays at
// 255, and 1 minus 2 stops at 0 instead of going negative.
TEST_F(ConfigTest, SoundValuesStepByOneOrTwoAndStayWithinTheirLimits) {
    struct Case {
        const char* what;
        int row;
        std::int32_t start;
        std::uint32_t button;
        bool repeat;  // a repeat step of a held button, not a new press
        int times;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"music up by a press", screens::kRowBgmVolume, 100, kBtnRight, false, 1, 101},
        {"music up by repeat steps", screens::kRowBgmVolume, 100, kBtnRight, true, 3, 106},
        {"music stops at 255", screens::kRowBgmVolume, 254, kBtnRight, true, 2, 255},
        {"effects down by repeat steps", screens::kRowSeVolume, 10, kBtnLeft, true, 2, 6},
        {"effects stop at 0", screens::kRowSeVolume, 1, kBtnLeft, true, 3, 0},
        {"voice stops at 255 by presses", screens::kRowVoVolume, 254, kBtnRight, false, 4, 255},
        {"voice stops at 0 by presses", screens::kRowVoVolume, 1, kBtnLeft, false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::sysSettings.bgmVolume = app::sysSettings.seVolume = app::sysSettings.voVolume = c.start;
        openPage(0);
        moveTo(c.row, screens::kSoundRowCount);
        for (int i = 0; i < c.times; ++i) c.repeat ? repeatStep(c.button) : press(c.button);
        const screens::ConfigWork& w = work();
        const std::int16_t value[] = {w.bgmVolume, w.seVolume, w.voVolume};
        // The music, effect and voice rows follow one another on the page, so the distance from
        // the music row picks the matching value.
        EXPECT_EQ(value[c.row - screens::kRowBgmVolume], c.expected);
        if (c.row == screens::kRowBgmVolume) {
            EXPECT_EQ(render::music.musicVolume, c.expected) << "heard at once";
        }
        // Leaves the page without OK or cancel, so the next case can open it afresh with its own
        // start value.
        scene::jumpToScene(scene::MENU);
        frame();
    }
}

TEST_F(ConfigTest, OkWritesTheFiveSoundValuesAndKeepsTheOtherLines) {
    // BGMVOLUME is changed by the page, SCRNWIDTH and BACKCOLOR are known keys it does not edit,
    // and the comment and MYKEY are lines that must survive as they are, MYKEY even with its own
    // \r\n.
    testing_support::writeText("save/settings.txt",
                               "SCRNWIDTH 0800\nBGMVOLUME 0100\n# comment\nMYKEY     x\r\nBACKCOLOR 102030\n");
    // Loading comes before the page opens because the page copies the settings then. Music starts
    // at 100, and one press makes the 0101 expected below.
    ASSERT_TRUE(app::SettingFileIF().loadSettings());
    openPage(0);
    press(kBtnUp);
    press(kBtnUp);
    press(kBtnUp);  // music volume
    press(kBtnRight);
    press(kBtnUp);
    press(kBtnRight);  // title music off
    press(kBtnUp);
    press(kBtnLeft);  // tutorial off
    press(kBtnUp);    // OK
    ASSERT_EQ(work().cursor, screens::kRowSoundOk);
    press(kBtnYes);
    // The known keys come first in a fixed order, with defaults for those the file lacked, such as
    // SEVOLUME 0160. Names fill ten columns, so SCRNHEIGHT touches its value. The comment and the
    // unknown key follow at the end.
    EXPECT_EQ(testing_support::readText("save/settings.txt"),
              "SCRNWIDTH 0800\nSCRNHEIGHT0480\nWINDOWMODE1\nSEVOLUME  0160\nBGMVOLUME 0101\nVOVOLUME  0200\n"
              "TITLEBGM  0\nTUTORIAL  0\nINPTPOV   0\nBACKCOLOR 102030\n# comment\nMYKEY     x\r\n");
    EXPECT_EQ(app::sysSettings.bgmVolume, 101);
    EXPECT_FALSE(app::sysSettings.tutorial);
    expectBackOnTheMenu();
}

TEST_F(ConfigTest, CancelRestoresTheVolumesAndWritesNothing) {
    openPage(0);
    press(kBtnUp);
    press(kBtnUp);
    press(kBtnUp);  // music volume
    // Five repeat steps of 2 take the default of 200 down to the 190 heard at once.
    for (int i = 0; i < 5; ++i) repeatStep(kBtnLeft);
    EXPECT_EQ(render::music.musicVolume, 190);
    press(kBtnDown);  // effect volume
    press(kBtnLeft);
    press(kBtnDown);  // voice volume: the move applies the edited effect volume
    EXPECT_EQ(render::seVolume, 159);
    press(kBtnDown);  // cancel
    press(kBtnYes);
    EXPECT_EQ(render::music.musicVolume, 200);
    EXPECT_EQ(render::seVolume, 160);
    EXPECT_EQ(app::sysSettings.bgmVolume, 200);
    EXPECT_FALSE(kit::fileExists("save/settings.txt"));
    expectBackOnTheMenu();
}

TEST_F(ConfigTest, KeyPageTakesTheLowestButtonOfEachFunction) {
    input::keyMasks[7] = kit::padButtonBit(6) | kit::padButtonBit(3);  // SHOT on buttons 3 and 6
    openPage(1);
    // One value per function row, counted from 0, while padButtonBit counts from 1. SHOT is on
    // buttons 3 and 6, so the lower one gives 2.
    const std::array<std::int32_t, screens::kKeyFunctionCount> expected = {2, 1, 2, screens::kNoButton, 3, 0, 1};
    EXPECT_EQ(work().buttons, expected);
    EXPECT_EQ(work().cursor, screens::kRowShot);
}

// The steps start from the default assignment. M-CHNG N starts at 2, so three steps left go 1, 0,
// none and a fourth wraps to 7. PAUSE starts at 3, and five steps right go 4, 5, 6, 7, 0.
TEST_F(ConfigTest, KeyRowsStepAndWrapBetweenTheirLowestValueAndButton8) {
    struct Case {
        const char* what;
        int row;
        std::uint32_t button;
        int times;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"SHOT wraps from button 1 down to 8", screens::kRowShot, kBtnLeft, 1, 7},
        {"OPTION steps up", screens::kRowOption, kBtnRight, 2, 3},
        {"M-CHNG N below button 1 is none", screens::kRowMagicNext, kBtnLeft, 3, screens::kNoButton},
        {"M-CHNG N wraps from none to 8", screens::kRowMagicNext, kBtnLeft, 4, 7},
        {"M-CHNG R up from none", screens::kRowMagicPrev, kBtnRight, 1, 0},
        {"PAUSE wraps from 8 to 1", screens::kRowPause, kBtnRight, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openPage(1);
        moveTo(c.row, screens::kKeyRowCount);
        for (int i = 0; i < c.times; ++i) repeatStep(c.button);
        EXPECT_EQ(work().buttons[static_cast<std::size_t>(c.row)], c.expected);
        scene::jumpToScene(scene::MENU);
        frame();
    }
}

TEST_F(ConfigTest, FunctionsThePlayNeedsNeverLoseTheirButton) {
    openPage(1);
    // The two M-CHNG rows are left out because they may go without a button.
    for (int row : {screens::kRowShot, screens::kRowOption, screens::kRowPause, screens::kRowYes, screens::kRowNo}) {
        SCOPED_TRACE(row);
        moveTo(row, screens::kKeyRowCount);
        // Eight buttons make a full round in eight steps, so nine steps each way pass the wrap
        // where "none" would turn up.
        for (std::uint32_t way : {kBtnLeft, kBtnRight})
            for (int i = 0; i < 9; ++i) {
                repeatStep(way);
                EXPECT_NE(work().buttons[static_cast<std::size_t>(row)], screens::kNoButton);
            }
    }
}

TEST_F(ConfigTest, APadButtonPressedOnARowIsAssignedAndTheCursorMovesOn) {
    openPage(1);
    step(kBtnYes, 0, kit::padButtonBit(5) | kit::padButtonBit(1));  // the pad gives YES on button 1 too
    // The lowest pressed button wins: button 1 is stored as 0, where button 5 would have given 4.
    // SHOT already had 0, so it is the cursor's move that shows the assignment took place.
    EXPECT_EQ(work().buttons[screens::kRowShot], 0);
    EXPECT_EQ(work().cursor, screens::kRowOption);
    step(0, 0, kit::padButtonBit(8));
    EXPECT_EQ(work().buttons[screens::kRowOption], 7);
    EXPECT_EQ(work().cursor, screens::kRowMagicNext);
    press(kBtnUp);
    press(kBtnUp);
    press(kBtnUp);
    EXPECT_EQ(work().cursor, screens::kRowKeySave) << "up from the first row goes to the last";
}

TEST_F(ConfigTest, SavingWithYesAndNoOnOneButtonIsRefused) {
    openPage(1);
    moveTo(screens::kRowNo, screens::kKeyRowCount);
    repeatStep(kBtnLeft);  // NO onto button 1, where YES is
    moveTo(screens::kRowKeySave, screens::kKeyRowCount);
    press(kBtnYes);
    // Longer than the fade-out and the scene change together, so a close that had begun would
    // show.
    frames(40);
    EXPECT_EQ(scene::currentScene(), scene::CONFIG);
    EXPECT_EQ(work().page, screens::ConfigPage::keys);
    EXPECT_FALSE(kit::fileExists("save/button.txt"));
}

TEST_F(ConfigTest, SaveWritesButtonNumbersPlusOneInTheFileOrderAndReloads) {
    openPage(1);
    step(0, 0, kit::padButtonBit(6));  // SHOT on button 6
    // The assignment above already moved the cursor on to OPTION, so this step needs no move of
    // its own.
    repeatStep(kBtnRight);             // OPTION from button 2 to 3
    moveTo(screens::kRowMagicNext, screens::kKeyRowCount);
    for (int i = 0; i < 3; ++i) repeatStep(kBtnLeft);  // M-CHNG N to none
    moveTo(screens::kRowKeySave, screens::kKeyRowCount);
    press(kBtnYes);
    // The stored number plus one appears as both digits: PAUSE holds 3 and is written 44, and a
    // function without a button is written 00.
    EXPECT_EQ(testing_support::readText("save/button.txt"),
              "YES       11\r\nNO        22\r\nPAUSE     44\r\nSHOT      66\r\nOPTION    33\r\n"
              "M-CHNG N  00\r\nM-CHNG R  00\r\n");
    // Saving also changes the masks in use at once. Only the pad bits are compared, since a mask
    // may hold others.
    EXPECT_EQ(input::keyMasks[7] & input::kPadButtonMask, kit::padButtonBit(6));
    EXPECT_EQ(input::keyMasks[9] & input::kPadButtonMask, 0u);
    expectBackOnTheMenu();
}

TEST_F(ConfigTest, CloseWithoutSavingKeepsTheAssignment) {
    openPage(1);
    // Changes SHOT in the page's copy, so the comparison with the defaults below would fail if
    // closing applied it.
    repeatStep(kBtnRight);
    moveTo(screens::kRowKeyCancel, screens::kKeyRowCount);
    press(kBtnYes);
    EXPECT_FALSE(kit::fileExists("save/button.txt"));
    EXPECT_EQ(input::keyMasks, input::defaultKeyMasks());
    expectBackOnTheMenu();
}

}  // namespace
