// velnorconfig's logic: settings files read and written back through the tool, the resets and the size list.
#include "config_tool/tool_settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "config_tool/mode_list.hpp"
#include "support/test_support.hpp"

namespace {

using config_tool::ToolState;
using testing_support::readText;
using testing_support::writeText;

// Both paths are relative and so lie inside the scratch folder of the running test.
constexpr const char* kSettings = "save/settings.txt";
constexpr const char* kButtons = "save/button.txt";
// All ten standard lines in the order the game writes them, which differs from the tool's order,
// so the tool's reordering shows. The values differ from the defaults except BGMVOLUME and
// TUTORIAL.
constexpr const char* kGameFile =
    "SCRNWIDTH 0800\nSCRNHEIGHT0600\nWINDOWMODE0\nSEVOLUME  0100\nBGMVOLUME 0200\nVOVOLUME  0050\nTITLEBGM  0\n"
    "TUTORIAL  1\nINPTPOV   1\nBACKCOLOR 0080FF\n";

// One file as the tool finds it, and the exact text it must leave behind.
struct FileCase {
    const char* name;
    const char* text;  // nullptr: no file
    // Whether a settings reset is pending when the file is saved.
    bool settingsReset;
    const char* written;
};

// The tool keeps its data in a ToolState that each test makes for itself, so a folder is all that
// has to be shared.
class ToolSettingsTest : public ::testing::Test {
protected:
    testing_support::ScratchDir scratch;
};

// The five keys the tool edits are parsed and written first in a fixed order; other lines follow
// as they were. From the game's file the sound and title lines thus move behind BACKCOLOR, and
// with a reset pending they are gone. A preserved line keeps its carriage return, while a tool
// line is written anew without one.
TEST_F(ToolSettingsTest, FilesComeBackWithTheToolKeysFirst) {
    const FileCase cases[] = {
        {"missing", nullptr, false, "SCRNWIDTH 0640\nSCRNHEIGHT0480\nWINDOWMODE1\nINPTPOV   0\nBACKCOLOR 000000\n"},
        {"written by the game", kGameFile, false,
         "SCRNWIDTH 0800\nSCRNHEIGHT0600\nWINDOWMODE0\nINPTPOV   1\nBACKCOLOR 0080FF\nSEVOLUME  0100\n"
         "BGMVOLUME 0200\nVOVOLUME  0050\nTITLEBGM  0\nTUTORIAL  1\n"},
        {"settings reset", kGameFile, true,
         "SCRNWIDTH 0800\nSCRNHEIGHT0600\nWINDOWMODE0\nINPTPOV   1\nBACKCOLOR 0080FF\n"},
        {"CR LF", "SCRNWIDTH 1024\r\nSCRNHEIGHT0768\r\nWINDOWMODE0\r\nSEVOLUME  0100\r\nBACKCOLOR 102030\r\n", false,
         "SCRNWIDTH 1024\nSCRNHEIGHT0768\nWINDOWMODE0\nINPTPOV   0\nBACKCOLOR 102030\nSEVOLUME  0100\r\n"},
        // Short lines, unknown keys and the game's own keys travel verbatim, even values the game rejects;
        // blank lines go, and a size below the minimum keeps the game's default.
        {"preserved lines", "# note\n\nMYKEY     x\r\nSCRNWIDTH 0320\nSEVOLUME  0300\nSCRNHEIGHT0479\nx\n", false,
         "SCRNWIDTH 0640\nSCRNHEIGHT0480\nWINDOWMODE1\nINPTPOV   0\nBACKCOLOR 000000\n# note\nMYKEY     x\r\n"
         "SEVOLUME  0300\nx\n"},
        {"colour above 24 bits", "BACKCOLOR 1FF0000\n", false,
         "SCRNWIDTH 0640\nSCRNHEIGHT0480\nWINDOWMODE1\nINPTPOV   0\nBACKCOLOR FF0000\n"},
        {"colour beyond 32 bits", "BACKCOLOR FFFFFFFFFF\n", false,
         "SCRNWIDTH 0640\nSCRNHEIGHT0480\nWINDOWMODE1\nINPTPOV   0\nBACKCOLOR FFFFFF\n"},
        {"negative colour", "BACKCOLOR -1\n", false,
         "SCRNWIDTH 0640\nSCRNHEIGHT0480\nWINDOWMODE1\nINPTPOV   0\nBACKCOLOR FFFFFF\n"},
        {"colour without digits", "BACKCOLOR zz\nWINDOWMODE \n", false,
         "SCRNWIDTH 0640\nSCRNHEIGHT0480\nWINDOWMODE1\nINPTPOV   0\nBACKCOLOR 000000\n"},
        {"last duplicate wins", "SCRNWIDTH 1024\nSCRNWIDTH 0800\nSCRNWIDTH 0100\n", false,
         "SCRNWIDTH 0800\nSCRNHEIGHT0480\nWINDOWMODE1\nINPTPOV   0\nBACKCOLOR 000000\n"},
        // The window scale is the tool's own: written once, after the tool lines, kept through a settings reset.
        {"window scale", "TITLEBGM  0\nWINSCALE  2\n", true,
         "SCRNWIDTH 0640\nSCRNHEIGHT0480\nWINDOWMODE1\nINPTPOV   0\nBACKCOLOR 000000\nWINSCALE  2\n"},
        {"window scale out of range", "WINSCALE  12\n", false,
         "SCRNWIDTH 0640\nSCRNHEIGHT0480\nWINDOWMODE1\nINPTPOV   0\nBACKCOLOR 000000\n"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each row, or the first row's missing file and the check for a
        // damaged copy would depend on rows before.
        std::filesystem::remove_all("save");
        std::filesystem::create_directory("save");
        if (c.text) writeText(kSettings, c.text);
        ToolState state;
        // A missing file has its own result and leaves the defaults in the state, so the save
        // below still writes a complete file.
        EXPECT_EQ(config_tool::loadToolSettings(state, kSettings),
                  c.text ? config_tool::LoadResult::loaded : config_tool::LoadResult::fileMissing);
        // Set after loading, because the reset takes effect on saving: the game's lines have been
        // read by then and are left out of the output.
        state.settingsResetPending = c.settingsReset;
        ASSERT_TRUE(config_tool::saveToolSettings(state, kSettings));
        EXPECT_EQ(readText(kSettings), c.written);
        // A copy is put aside only for a file with unreadable lines, and none of these rows has
        // one.
        EXPECT_FALSE(std::filesystem::exists(config_tool::damagedCopyPath(kSettings)));
        // A second round trip changes nothing.
        ToolState again;
        // The fresh state has no reset pending, so this also shows that the first save left
        // nothing for a second one to change.
        ASSERT_EQ(config_tool::loadToolSettings(again, kSettings), config_tool::LoadResult::loaded);
        ASSERT_TRUE(config_tool::saveToolSettings(again, kSettings));
        EXPECT_EQ(readText(kSettings), c.written);
    }
}

// Readable lines before and after the garbage must survive, while the original goes to a separate
// copy so that nothing is lost.
TEST_F(ToolSettingsTest, DamagedFileIsPutAsideAndNeverWrittenBackWithItsGarbage) {
    std::string damaged = "SCRNWIDTH 1024\n";
    // 600 steps pass through all 256 byte values at least twice. Newlines are among them, so the
    // garbage falls into several lines.
    for (int i = 0; i < 600; ++i) damaged += static_cast<char>((i * 7919) % 256);
    // The last line has a known key but bytes outside ASCII in its value, so damage inside a tool
    // line is covered too.
    damaged += "\nSEVOLUME  0100\nBACKCOLOR 0000\xff\xfe\n";
    std::filesystem::create_directory("save");
    writeText(kSettings, damaged);
    ToolState state;
    ASSERT_EQ(config_tool::loadToolSettings(state, kSettings), config_tool::LoadResult::loaded);
    EXPECT_GT(state.unreadableLines, 0);
    EXPECT_EQ(state.settings.scrnWidth, 1024);
    ASSERT_TRUE(config_tool::saveToolSettings(state, kSettings));
    const std::string written = readText(kSettings);
    // 15 characters are the 14 of the line and its newline.
    EXPECT_EQ(written.substr(0, 15), "SCRNWIDTH 1024\n");
    EXPECT_NE(written.find("\nSEVOLUME  0100\n"), std::string::npos);
    for (const char c : written) {
        // Where char is signed, bytes from 0x80 up are negative and fail the lower bound; where it
        // is unsigned they fail the upper one. A carriage return is not allowed either.
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << static_cast<int>(static_cast<unsigned char>(c));
    }
    // The copy must equal the file as it was before saving, byte for byte.
    EXPECT_EQ(readText(config_tool::damagedCopyPath(kSettings)), damaged);
}

// Something that exists but cannot be read is told apart from a missing file, and the state keeps
// what it held.
TEST_F(ToolSettingsTest, FileThatCannotBeReadChangesNothing) {
    std::filesystem::create_directories(kSettings);  // a folder where the file should be
    ToolState state;
    // Neither value is a default, so a load that reset the state before failing would show.
    state.settings.scrnWidth = 1280;
    state.preservedLines = {"keep"};
    EXPECT_EQ(config_tool::loadToolSettings(state, kSettings), config_tool::LoadResult::cannotOpen);
    EXPECT_EQ(state.settings.scrnWidth, 1280);
    EXPECT_EQ(state.preservedLines, std::vector<std::string>{"keep"});
}

// Nothing has made the folder here, so the save has to. The game's own saveSettings fails in that
// situation.
TEST_F(ToolSettingsTest, SavingMakesTheSaveFolder) {
    ToolState state;
    ASSERT_TRUE(config_tool::saveToolSettings(state, kSettings));
    EXPECT_EQ(readText(kSettings).substr(0, 15), "SCRNWIDTH 0640\n");
}

// The key file is removed only when it exists and its reset is pending. A pending reset without a
// file still counts as success, and the settings are written in all four cases.
TEST_F(ToolSettingsTest, KeyFileGoesOnlyWhenItsResetIsPending) {
    struct KeyCase {
        bool pending;
        bool fileBefore;
        bool fileAfter;
    };
    const KeyCase cases[] = {{false, true, true}, {true, true, false}, {true, false, false}, {false, false, false}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pending " << c.pending << ", file " << c.fileBefore);
        std::filesystem::remove_all("save");
        std::filesystem::create_directory("save");
        // The content does not matter here, only whether the file is still there afterwards.
        if (c.fileBefore) writeText(kButtons, "YES       11\r\n");
        ToolState state;
        state.keyResetPending = c.pending;
        EXPECT_TRUE(config_tool::commitToolChanges(state, kSettings, kButtons));
        EXPECT_EQ(std::filesystem::exists(kButtons), c.fileAfter);
        EXPECT_TRUE(std::filesystem::exists(kSettings));
    }
}

// Sizes below 640 x 480 on either axis are dropped, and a repeated size keeps its first place even
// if its third number differs. In the first case two equal entries become one, so 640 x 480 moves
// from index 2 to 1.
TEST(ModeListTest, OneEntryPerSizeOfAtLeast640By480InTheDisplaysOrder) {
    using config_tool::DisplayMode;
    struct ModeCase {
        const char* name;
        std::vector<DisplayMode> listed;
        // The stored size that the list should have selected.
        int width, height;
        std::vector<std::string> entries;
        // An index into the filtered entries, not into the display's list; 0 when the stored size
        // is not there, even if no entry is left.
        int selection;
    };
    const ModeCase cases[] = {
        {"refresh rates of one size",
         {{800, 600, 1}, {800, 600, 1}, {640, 480, 1}},
         640,
         480,
         {"800 × 600", "640 × 480"},
         1},
        {"too small", {{720, 400, 1}, {640, 400, 1}, {600, 480, 1}, {640, 480, 1}}, 640, 480, {"640 × 480"}, 0},
        {"other formats of a size",
         {{1024, 768, 1}, {1024, 768, 2}, {1280, 720, 2}},
         1280,
         720,
         {"1024 × 768", "1280 × 720"},
         1},
        {"stored size not listed", {{1920, 1080, 1}, {1024, 768, 1}}, 1366, 768, {"1920 × 1080", "1024 × 768"}, 0},
        {"nothing large enough", {{320, 240, 1}}, 640, 480, {}, 0},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const config_tool::ModeList list = config_tool::buildModeList(c.listed, c.width, c.height);
        std::vector<std::string> entries;
        // Comparing the texts checks the order of the modes and the wording of modeText together.
        for (const DisplayMode& mode : list.modes) entries.push_back(config_tool::modeText(mode));
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(list.selection, c.selection);
    }
}

}  // namespace
