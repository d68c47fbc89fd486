// Start-up, the frame loop and its arithmetic, run headless.
#include "app/frame_loop.hpp"

#include <gtest/gtest.h>

#include "core/app_state.hpp"
#include "core/log.hpp"
#include "core/version.hpp"
#include "kit/files.hpp"
#include "render/archive.hpp"
#include "scene/scene.hpp"
#include "support/test_support.hpp"

namespace {

// The version packs the major number in the high 16 bits, the minor in the next byte and the
// revision in the lowest. The minor is printed as two hex digits, so 0x00011A00 gives "1.1a" with
// no revision letter at all. Revisions 1 to 26 become a to z; 0 and 27 (0x1B) add nothing.
TEST(VersionText, FormatsMajorMinorAndRevisionLetter) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x00010001, "1.00a"}, {0x00020103, "2.01c"}, {0x00010000, "1.00"},
        {0x00011A00, "1.1a"},  {0x0001001A, "1.00z"}, {0x0001001B, "1.00"},
    };
    for (const auto& [version, text] : cases) EXPECT_EQ(app::versionText(version), text);
    // Pins the whole title, version included, so this text has to change whenever the version
    // does.
    EXPECT_EQ(app::windowTitle(), "ステラノート：ver.1.00a");
}

// Each offset is half the spare size, rounded down: 800 x 600 gives (800 - 640) / 2 = 80 and (600
// - 480) / 2 = 60. A width of 643 gives 1 and leaves one column over. The windowed case asks for
// 800 x 600 to show that the configured size is ignored there.
TEST(BackBuffer, WindowedIsAlways640By480AndFullScreenCentres) {
    struct Case {
        bool windowed;
        int w, h;
        app::BackBuffer expected;
        int margins;
    };
    const Case cases[] = {
        {true, 800, 600, {640, 480, 0, 0}, 0},
        {false, 800, 600, {800, 600, 80, 60}, 4},
        {false, 1024, 768, {1024, 768, 192, 144}, 4},
        {false, 641, 480, {641, 480, 0, 0}, 0},  // the odd column stays black from the clear
        {false, 643, 480, {643, 480, 1, 0}, 2},
        {false, 640, 480, {640, 480, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.windowed ? " windowed" : " full"));
        app::SettingsRecord settings;
        settings.windowMode = c.windowed;
        settings.scrnWidth = c.w;
        settings.scrnHeight = c.h;
        const app::BackBuffer b = app::chooseBackBuffer(settings);
        EXPECT_EQ(b.width, c.expected.width);
        EXPECT_EQ(b.height, c.expected.height);
        EXPECT_EQ(b.offsetX, c.expected.offsetX);
        EXPECT_EQ(b.offsetY, c.expected.offsetY);
        app::MarginRect margins[4];
        const int count = app::letterboxMargins(b, margins);
        EXPECT_EQ(count, c.margins);
        long area = 0;
        for (int i = 0; i < count; ++i) area += static_cast<long>(margins[i].w) * margins[i].h;
        // The margins must cover what is left after the picture and the odd strip that halving
        // leaves over. For 643 x 480 that is 308640 - 307200 - 480 = 960, two margins of 1 x 480.
        // Corners counted twice would make the sum too large, a gap too small.
        const long expectedArea = static_cast<long>(b.width) * b.height - 640L * 480L -
                                  (b.width - 640 - 2 * b.offsetX) * 480L -
                                  (b.height - 480 - 2 * b.offsetY) * static_cast<long>(b.width);
        EXPECT_EQ(area, expectedArea);
    }
}

// Scene manager, application state and settings are globals, so they are reset on both sides of a
// test to keep one test's run out of the next.
class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::installBuiltArchive()) GTEST_SKIP() << "the build made no data archive";
        scene::resetSceneManager();
        app::sysAppState = {};
        app::sysSettings = {};
        app::setLogPath("AppLog.txt");
    }
    // Runs even when SetUp skipped the test or the test has already shut down, so shutDown must
    // accept a call without a start and a second call.
    void TearDown() override {
        app::shutDown();
        scene::resetSceneManager();
        app::sysAppState = {};
        app::sysSettings = {};
    }
    // As a member it exists before SetUp and outlives TearDown, so files named by relative paths
    // stay in the scratch folder throughout.
    testing_support::ScratchDir scratch;
};

TEST_F(FrameLoopTest, StartUpDeletesTheOldLogAndEntersBootThenLogo) {
    testing_support::writeText("AppLog.txt", "old run\n");
    ASSERT_TRUE(app::startUp());
    EXPECT_FALSE(kit::fileExists("AppLog.txt"));  // a run without failures leaves no log
    // One frame is enough to pass through the boot scene and arrive at the logo.
    ASSERT_TRUE(app::runFrame());
    EXPECT_EQ(app::sysAppState.frameCount, 1);
    EXPECT_EQ(scene::currentScene(), scene::LOGO);
    EXPECT_TRUE(kit::folderExists("save/export"));
}

TEST_F(FrameLoopTest, SettingsChooseTheBackBuffer) {
    ASSERT_TRUE(kit::makeFolder("save"));
    // Names fill ten columns and the value follows at once, which is why SCRNHEIGHT and WINDOWMODE
    // have no space before theirs.
    testing_support::writeText("save/settings.txt", "SCRNWIDTH 0800\nSCRNHEIGHT0600\nWINDOWMODE0\nBACKCOLOR 204060\n");
    ASSERT_TRUE(app::startUp());
    EXPECT_EQ(app::sysAppState.screenWidth, 800);
    EXPECT_EQ(app::sysAppState.screenHeight, 600);
    EXPECT_EQ(app::letterboxX, 80);
    EXPECT_EQ(app::letterboxY, 60);
    EXPECT_EQ(app::backgroundColor[1], 0x40);
}

TEST_F(FrameLoopTest, TerminateEndsTheLoopAfterItsFrameIsCompleted) {
    ASSERT_TRUE(app::startUp());
    ASSERT_TRUE(app::runFrame());
    scene::jumpToScene(scene::TERMINATE);
    // The result tells whether to go on, not whether the frame ran: this call returns false yet
    // completes its frame, while the next one returns false and counts nothing.
    EXPECT_FALSE(app::runFrame());
    EXPECT_EQ(app::sysAppState.frameCount, 2);  // the frame that entered TERMINATE was still counted
    EXPECT_FALSE(app::runFrame());
    EXPECT_EQ(app::sysAppState.frameCount, 2);
}

TEST_F(FrameLoopTest, FatalErrorLogsAndClosesTheWindowSoTheLoopEnds) {
    ASSERT_TRUE(app::startUp());
    ASSERT_TRUE(app::runFrame());
    // With a window open the call returns to its caller, and the loop learns of the failure at the
    // next runFrame.
    app::fatalError("FAILED loadGraphics Menu");
    EXPECT_FALSE(app::runFrame());
    EXPECT_NE(testing_support::readText("AppLog.txt").find("):FAILED loadGraphics Menu\n"), std::string::npos);
}

// Does without the fixture, which would install the archive. Start-up itself succeeds; the missing
// data is noticed only when the first frame enters the boot scene.
TEST(FatalError, BootWithoutTheArchiveLogsAndEndsTheLoop) {
    testing_support::ScratchDir scratch;
    render::setArchivePath(render::kArchivePath);  // nothing there in the scratch folder
    scene::resetSceneManager();
    app::setLogPath("AppLog.txt");
    ASSERT_TRUE(app::startUp());
    EXPECT_FALSE(app::runFrame());
    app::shutDown();
    EXPECT_NE(testing_support::readText("AppLog.txt").find("):FAILED loadGraphics Boot\n"), std::string::npos);
    scene::resetSceneManager();
}

TEST(FatalError, WithoutAWindowEndsTheProcessWithMinusOne) {
    testing_support::ScratchDir scratch;
    app::setLogPath("AppLog.txt");
    // The death test runs the call in a child process, whose exit status keeps only the low eight
    // bits, so -1 arrives as 255. The log is a file, so the parent can read what the child wrote.
    EXPECT_EXIT(app::fatalError("FAILED loadMusic Menu"), testing::ExitedWithCode(255), "");
    EXPECT_NE(testing_support::readText("AppLog.txt").find("FAILED loadMusic Menu"), std::string::npos);
}

TEST_F(FrameLoopTest, HooksRunInFrameOrder) {
    // Static so that the hooks, lambdas without captures, can reach it; cleared because it would
    // survive a repeated run.
    static std::vector<std::string> order;
    order.clear();
    // A copy to restore from, whereas hooks below refers to the live table. The replacements go in
    // before startUp, which already calls two of them.
    app::FrameHooks saved = app::frameHooks();
    app::FrameHooks& hooks = app::frameHooks();
    hooks.startSound = [] { order.push_back("startSound"); };
    hooks.startInput = [] { order.push_back("startInput"); };
    hooks.openSoundDevice = [] { order.push_back("openSoundDevice"); };
    hooks.updateInput = [](bool) { order.push_back("input"); };
    hooks.queueFade = [] { order.push_back("fade"); };
    hooks.updateSound = [] { order.push_back("sound"); };
    hooks.enableSoundEffects = [] { order.push_back("se"); };
    hooks.renderDrawList = [] { order.push_back("render"); };
    hooks.advanceClocks = [] { order.push_back("clocks"); };
    hooks.stopSound = [] { order.push_back("stopSound"); };
    ASSERT_TRUE(app::startUp());
    ASSERT_TRUE(app::runFrame());
    ASSERT_TRUE(app::runFrame());
    app::shutDown();
    // Restored only after shutDown, so that stopSound is still recorded, and before TearDown shuts
    // down again.
    app::frameHooks() = saved;
    // The sound device opens once, after the first frame is shown.
    EXPECT_EQ(order, (std::vector<std::string>{"startSound", "startInput", "input", "fade", "sound", "se", "render",
                                               "clocks", "openSoundDevice", "input", "fade", "sound", "se", "render",
                                               "clocks", "stopSound"}));
}

}  // namespace
