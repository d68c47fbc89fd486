// The kit headless: window life cycle, screenshots, the icon, files and time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "kit/clock.hpp"
#include "kit/files.hpp"
#include "kit/icon.hpp"
#include "kit/window.hpp"
#include "support/test_support.hpp"

namespace {

// Checks the kit's platform layer without a display, each test standing alone with its own window,
// files or clock reading. A window goes through open, draw, present and pump. After destroyWindow,
// pumpMessages returns false, which tells a main loop to stop, and closeWindow ends the cycle.
// File tests work with relative paths.
TEST(KitWindow, HeadlessWindowRunsUnpacedUntilDestroyed) {
    testing_support::ScratchDir scratch;
    ASSERT_TRUE(kit::openWindow("ステラノート：ver.1.00a", kit::ScreenMode{}));
    EXPECT_TRUE(kit::isHeadless());
    EXPECT_EQ(kit::pacing(), kit::Pacing::unpaced);
    EXPECT_TRUE(kit::isWindowActive());
    kit::clearScreen();
    kit::fillRect(0, 0, 10, 10, 255, 0, 0);
    EXPECT_TRUE(kit::saveScreenshot("shot.png"));
    EXPECT_GT(std::filesystem::file_size("shot.png"), 0u);
    kit::presentFrame();
    EXPECT_TRUE(kit::pumpMessages());
    kit::destroyWindow();
    EXPECT_FALSE(kit::isWindowActive());
    EXPECT_FALSE(kit::pumpMessages());
    kit::presentFrame();  // harmless after destruction
    kit::closeWindow();
    kit::closeWindow();   // and twice
}

TEST(KitWindow, BothRenderersOpen) {
    for (const char* renderer : {"software", "opengl"}) {
        SCOPED_TRACE(renderer);
        kit::ScreenMode mode;
        mode.renderer = renderer;
        if (!kit::openWindow("test", mode)) {
            // A failed open is accepted for opengl, which a machine may lack, but not for
            // software.
            EXPECT_STRNE(renderer, "software") << "the software renderer must always be available";
            continue;
        }
        EXPECT_STREQ(kit::rendererName(), renderer);
        kit::closeWindow();
    }
}

TEST(KitIcon, StarIsOpaqueInTheMiddleAndClearInTheCorners) {
    const kit::IconImage icon = kit::drawIcon(32);
    ASSERT_EQ(icon.pixels.size(), 32u * 32u);
    // The top byte of a pixel is its alpha, and the index is row * 32 + column, so this is row 16,
    // column 16.
    EXPECT_EQ(icon.pixels[16 * 32 + 16] >> 24, 255u);
    EXPECT_EQ(icon.pixels[0] >> 24, 0u);
    EXPECT_EQ(icon.pixels[31 * 32 + 31] >> 24, 0u);
}

TEST(KitFiles, CreateRenameListDelete) {
    testing_support::ScratchDir scratch;
    EXPECT_TRUE(kit::makeFolder("save"));
    EXPECT_TRUE(kit::makeFolder("save"));  // already there
    // Parent folders are not created along the way.
    EXPECT_FALSE(kit::makeFolder("missing/inner"));
    EXPECT_TRUE(kit::writeFileAtomically("save/b.rep", "bb", 2));
    EXPECT_TRUE(kit::writeFileAtomically("save/a.rep", "a", 1));
    EXPECT_TRUE(kit::writeFileAtomically("save/c.txt", "c", 1));
    // b.rep was written first, so this order shows that the list is sorted; c.txt drops out by its
    // suffix.
    EXPECT_EQ(kit::listFiles("save", ".rep"), (std::vector<std::string>{"a.rep", "b.rep"}));
    EXPECT_TRUE(kit::listFiles("nowhere", ".rep").empty());
    EXPECT_TRUE(kit::renameFile("save/a.rep", "save/b.rep"));  // replaces
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(kit::readWholeFile("save/b.rep", bytes));
    // The content of a.rep under the name b.rep shows that the rename replaced the file.
    EXPECT_EQ(bytes, (std::vector<unsigned char>{'a'}));
    EXPECT_FALSE(kit::fileExists("save/a.rep"));
    EXPECT_TRUE(kit::fileExists("save/b.rep"));
    // A folder does not count as a file.
    EXPECT_FALSE(kit::fileExists("save"));
    EXPECT_TRUE(kit::folderExists("save"));
    EXPECT_TRUE(kit::deleteFile("save/b.rep"));
    EXPECT_FALSE(kit::deleteFile("save/b.rep"));
    EXPECT_FALSE(kit::readWholeFile("save/b.rep", bytes));
    EXPECT_FALSE(kit::writeFileAtomically("missing/x", "x", 1));
    // A failed write must leave no temporary file behind.
    EXPECT_FALSE(kit::fileExists("missing/x.tmp"));
}

TEST(KitClock, LocalTimeIsPlausibleAndTicksAdvance) {
    const kit::LocalTime now = kit::localTime();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    const std::uint32_t before = kit::tickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Unsigned subtraction stays right even if the counter wraps between the readings. The bound
    // is 4 for a 5 ms sleep because whole ticks can lose a part at either end.
    EXPECT_GE(static_cast<std::uint32_t>(kit::tickCount() - before), 4u);
}

}  // namespace
