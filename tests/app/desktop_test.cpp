// The desktop conventions: where an installed game keeps its files, the window-scale setting, and the F12
// screenshot, which must hold the 640 x 480 picture exactly as drawn whatever size the window shows it at.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/frame_loop.hpp"
#include "core/app_state.hpp"
#include "core/run_place.hpp"
#include "core/settings.hpp"
#include "kit/draw.hpp"
#include "kit/files.hpp"
#include "kit/window.hpp"
#include "support/test_support.hpp"

namespace {

// ---- Where the files live ----------------------------------------------------------------------------------

struct PlaceCase {
    const char* name;
    const char* program;
    const char* xdg;
    const char* home;
    bool archiveInstalled;  // PREFIX/share/velnor/data.bin exists for the program's prefix
    bool installed;
    const char* archive;
    const char* homeFolder;
    bool problem;
};

TEST(RunPlace, DecidesFromTheProgramsFolderAndTheEnvironment) {
    const PlaceCase cases[] = {
        {"checkout build tree", "/src/velnor/build/release/velnor", "/x", "/home/a", false, false, "data/data.bin", "",
         false},
        {"a bin folder without the installed archive", "/opt/v/bin/velnor", "/x", "/home/a", false, false,
         "data/data.bin", "", false},
        {"installed, XDG_DATA_HOME set", "/usr/games/../bin/velnor", "/data", "/home/a", true, true,
         "/usr/games/../share/velnor/data.bin", "/data/velnor", false},
        {"installed, XDG_DATA_HOME unset", "/opt/v/bin/velnor", nullptr, "/home/a", true, true,
         "/opt/v/share/velnor/data.bin", "/home/a/.local/share/velnor", false},
        {"installed, XDG_DATA_HOME empty", "/opt/v/bin/velnor", "", "/home/a", true, true,
         "/opt/v/share/velnor/data.bin", "/home/a/.local/share/velnor", false},
        {"installed, a relative XDG_DATA_HOME is ignored", "/opt/v/bin/velnor", "rel/data", "/home/a", true, true,
         "/opt/v/share/velnor/data.bin", "/home/a/.local/share/velnor", false},
        {"installed, no usable folder at all", "/opt/v/bin/velnor", nullptr, "relative", true, true,
         "/opt/v/share/velnor/data.bin", "", true},
        {"no program path", "", "/x", "/home/a", true, false, "data/data.bin", "", false},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::string> asked;
        const app::RunPlace place = app::findRunPlace(c.program, c.xdg, c.home, [&](const std::string& path) {
            asked.insert(path);
            return c.archiveInstalled;
        });
        EXPECT_EQ(place.installed, c.installed);
        EXPECT_EQ(place.archive, c.archive);
        EXPECT_EQ(place.homeFolder, c.homeFolder);
        EXPECT_EQ(!place.problem.empty(), c.problem);
    }
}

TEST(RunPlace, EnteringMakesTheFolderAndWorksInIt) {
    testing_support::ScratchDir scratch;
    const std::string before = std::filesystem::current_path().string();
    app::RunPlace place;
    place.installed = true;
    place.homeFolder = before + "/xdg/velnor";
    ASSERT_TRUE(app::enterRunPlace(place)) << place.problem;
    EXPECT_EQ(std::filesystem::current_path().string(), place.homeFolder);
    std::filesystem::current_path(before);

    // A file where the folder should be: a clear reason, no change of folder.
    testing_support::writeText("blocked", "x");
    app::RunPlace blocked;
    blocked.installed = true;
    blocked.homeFolder = before + "/blocked/velnor";
    EXPECT_FALSE(app::enterRunPlace(blocked));
    EXPECT_NE(blocked.problem.find("cannot be made"), std::string::npos);
    EXPECT_EQ(std::filesystem::current_path().string(), before);

    app::RunPlace checkout;  // the run-folder mode changes nothing
    EXPECT_TRUE(app::enterRunPlace(checkout));
    EXPECT_EQ(std::filesystem::current_path().string(), before);
}

// ---- The window scale line ---------------------------------------------------------------------------------

TEST(WindowScaleSetting, ReadWithinItsRangeAndWrittenOnlyWhenNotOne) {
    struct Case {
        const char* line;
        int expected;
    };
    const Case cases[] = {{"WINSCALE  2", 2}, {"WINSCALE  0", 0}, {"WINSCALE  8", 8},
                          {"WINSCALE  9", 1}, {"WINSCALE  -1", 1}, {"WINSCALE  x", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        app::SettingsRecord s;
        EXPECT_TRUE(app::applySettingsLine(c.line, s));
        EXPECT_EQ(s.windowScale, c.expected);
    }
    app::SettingsRecord s;
    EXPECT_EQ(app::settingsText(s, {}).find("WINSCALE"), std::string::npos);  // files of old stay as they were
    s.windowScale = 3;
    const std::string text = app::settingsText(s, {"FUTURE    1"});
    EXPECT_NE(text.find("BACKCOLOR 000000\nWINSCALE  3\nFUTURE    1\n"), std::string::npos);
}

// ---- Screenshots -------------------------------------------------------------------------------------------

// A one-pixel checker of two colours with a red band on top and a blue one on the right, so
// a sampling that strays by a pixel or a picture taken from the wrong place shows.
std::uint32_t patternAt(int x, int y) {
    if (y < 8) return 0xFFFF0000u;
    if (x >= 632) return 0xFF0000FFu;
    return ((x + y) & 1) ? 0xFFFFFFFFu : 0xFF208040u;
}

void drawPattern() {
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t c = patternAt(x, y);
            kit::fillRect(app::letterboxX + x, app::letterboxY + y, 1, 1, static_cast<std::uint8_t>(c >> 16),
                          static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c));
        }
    }
}

std::vector<std::uint32_t> decodeFile(const std::string& path, int& w, int& h) {
    std::vector<unsigned char> bytes;
    std::vector<std::uint32_t> pixels;
    if (!kit::readWholeFile(path, bytes) || !kit::decodeImage(bytes.data(), bytes.size(), pixels, w, h)) return {};
    return pixels;
}

int mismatches(const std::vector<std::uint32_t>& pixels) {
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if ((pixels[static_cast<std::size_t>(y * 640 + x)] | 0xFF000000u) != patternAt(x, y)) ++wrong;
    return wrong;
}

TEST(Screenshot, HoldsThePictureAsDrawnAtEveryWindowScale) {
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        testing_support::ScratchDir scratch;
        kit::ScreenMode mode;
        mode.scale = scale;
        mode.renderer = "software";
        ASSERT_TRUE(kit::openWindow("test", mode));
        app::letterboxX = app::letterboxY = 0;
        kit::clearScreen();
        drawPattern();
        const std::string path = app::writeScreenshot();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.rfind("screenshots/velnor-", 0), 0u) << path;
        // At scale 1 the kit's own read-back of the back buffer is the reference the golden images use.
        if (scale == 1) {
            ASSERT_TRUE(kit::saveScreenshot("readback.png"));
        }
        kit::closeWindow();

        int w = 0, h = 0;
        const std::vector<std::uint32_t> shot = decodeFile(path, w, h);
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 480);
        EXPECT_EQ(mismatches(shot), 0);
        if (scale == 1) {
            int rw = 0, rh = 0;
            EXPECT_EQ(decodeFile("readback.png", rw, rh), shot);
        }
    }
}

TEST(Screenshot, TakesOnlyThePictureInsideTheLetterboxAndNeverOverwrites) {
    testing_support::ScratchDir scratch;
    kit::ScreenMode mode;
    mode.windowed = false;
    mode.width = 1024;  // the headless desktop's own size: the back buffer fills it, the picture in its middle
    mode.height = 768;
    mode.renderer = "software";
    ASSERT_TRUE(kit::openWindow("test", mode));
    app::letterboxX = 192;
    app::letterboxY = 144;
    kit::clearScreen(255, 0, 255);  // margins in a colour the picture never has
    drawPattern();
    const std::string first = app::writeScreenshot();
    const std::string second = app::writeScreenshot();  // the same second: a second name
    kit::closeWindow();
    app::letterboxX = app::letterboxY = 0;
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shot = decodeFile(first, w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    EXPECT_EQ(mismatches(shot), 0);
}

}  // namespace
