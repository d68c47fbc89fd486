// The settings file: fixed-width keys, the number and switch rules, preserved lines and their round trip.
#include "core/settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.hpp"

namespace {

using app::SettingFileIF;
using app::SettingsRecord;
using testing_support::readText;
using testing_support::writeText;

// The loaded values go into the global sysSettings, so it returns to its defaults around each
// test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { app::sysSettings = SettingsRecord{}; }
    void TearDown() override { app::sysSettings = SettingsRecord{}; }

    // Loads text as the settings file and returns the record it gave.
    SettingsRecord load(const std::string& text, SettingFileIF& file) {
        // The name is fixed, so the file object passed in must also be built on settings.txt.
        writeText("settings.txt", text);
        EXPECT_TRUE(file.loadSettings());
        // Returned as a copy, so a later load does not change a record already taken.
        return app::sysSettings;
    }

    testing_support::ScratchDir scratch;
};

// The member pointer names the one field a line is meant to set, so one loop can check them all.
struct LineCase {
    const char* line;
    int SettingsRecord::*field;
    int expected;
};

// Where a line is ignored, the expected number is the default: 640, 480 or 160. Four digits are
// the written form but not a limit on reading, and a number too large for an int stops at
// 2147483647.
TEST_F(SettingsTest, NumberLinesFollowTheRangeRules) {
    const LineCase cases[] = {
        {"SCRNWIDTH 0800", &SettingsRecord::scrnWidth, 800},
        {"SCRNHEIGHT0600", &SettingsRecord::scrnHeight, 600},
        {"SCRNWIDTH 0320", &SettingsRecord::scrnWidth, 640},  // below 640: ignored
        {"SCRNHEIGHT0479", &SettingsRecord::scrnHeight, 480},
        {"SEVOLUME  0300", &SettingsRecord::seVolume, 160},  // above 255: ignored
        {"SEVOLUME  -010", &SettingsRecord::seVolume, -10},  // no lower bound
        {"BGMVOLUME 0255", &SettingsRecord::bgmVolume, 255},
        {"VOVOLUME   12x", &SettingsRecord::voVolume, 12},     // leading blank, stops at a non-digit
        {"VOVOLUME  abc", &SettingsRecord::voVolume, 0},       // no digits read as 0
        {"SEVOLUME  0100\r", &SettingsRecord::seVolume, 100},  // carriage return ignored
        {"SCRNWIDTH 99999999999", &SettingsRecord::scrnWidth, 2147483647},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this an ignored line would show the value of the row before instead of the
        // default.
        app::sysSettings = SettingsRecord{};
        SettingFileIF file("settings.txt");
        EXPECT_EQ(load(std::string(c.line) + "\n", file).*c.field, c.expected);
        // A known key with a rejected value is dropped, not kept as an unknown line.
        EXPECT_TRUE(file.preservedLines.empty());
    }
}

TEST_F(SettingsTest, SwitchIsOffOnlyForALeadingZero) {
    const std::pair<const char*, bool> cases[] = {
        {"WINDOWMODE0", false},   {"WINDOWMODE1", true}, {"WINDOWMODE ", true},
        {"WINDOWMODE0\r", false}, {"WINDOWMODEx", true},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        app::sysSettings = SettingsRecord{};
        // Starting from the opposite value proves that the line itself set the switch.
        app::sysSettings.windowMode = !expected;
        SettingFileIF file("settings.txt");
        EXPECT_EQ(load(std::string(line) + "\n", file).windowMode, expected);
    }
}

// The number is read as a whole and its low 24 bits are split into red, green and blue. FF alone
// is therefore blue, and -1 becomes all ones, which is white.
TEST_F(SettingsTest, BackColorReadsHexWithStrtolRules) {
    struct ColorCase {
        const char* line;
        std::uint8_t r, g, b;
    };
    const ColorCase cases[] = {
        {"BACKCOLOR 102030", 0x10, 0x20, 0x30},
        {"BACKCOLOR FF", 0, 0, 0xFF},
        {"BACKCOLOR 0x0a0B0c", 0x0A, 0x0B, 0x0C},
        {"BACKCOLOR FFFFFFFFFF", 0xFF, 0xFF, 0xFF},  // out of range: the largest 32-bit value
        {"BACKCOLOR -1", 0xFF, 0xFF, 0xFF},
        {"BACKCOLOR zz", 0, 0, 0},
        {"BACKCOLOR 123456\r", 0x12, 0x34, 0x56},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.line);
        SettingFileIF file("settings.txt");
        const SettingsRecord s = load(std::string(c.line) + "\n", file);
        EXPECT_EQ(s.backColor[0], c.r);
        EXPECT_EQ(s.backColor[1], c.g);
        EXPECT_EQ(s.backColor[2], c.b);
    }
}

// Numbers are padded to four digits, switches take one digit and the colour six hex digits. Keys
// fill ten columns, so the longest run straight into their values.
TEST_F(SettingsTest, DefaultsAreWrittenInTheStandardForm) {
    SettingFileIF file("settings.txt");
    ASSERT_TRUE(file.saveSettings());
    EXPECT_EQ(readText("settings.txt"),
              "SCRNWIDTH 0640\nSCRNHEIGHT0480\nWINDOWMODE1\nSEVOLUME  0160\nBGMVOLUME 0200\nVOVOLUME  0200\n"
              "TITLEBGM  1\nTUTORIAL  1\nINPTPOV   0\nBACKCOLOR 000000\n");
}

// The sign takes one of the four columns, so -10 is written as -010, which the number rule reads
// back as -10.
TEST_F(SettingsTest, NegativeNumbersKeepTheirSignInFourDigits) {
    app::sysSettings.seVolume = -10;
    app::sysSettings.backColor[0] = 0xAB;
    EXPECT_NE(app::settingsText(app::sysSettings, {}).find("SEVOLUME  -010\n"), std::string::npos);
    EXPECT_NE(app::settingsText(app::sysSettings, {}).find("BACKCOLOR AB0000\n"), std::string::npos);
}

// Lines that are too short for a key or have an unknown one are kept in file order, carriage
// return included; blank lines are dropped.
TEST_F(SettingsTest, UnknownAndShortLinesSurviveAfterTheStandardLines) {
    SettingFileIF file("settings.txt");
    load("# comment\nSEVOLUME  0100\nMYKEY     value\r\nTITLEBGM  0\n\n\nx\r\n", file);
    EXPECT_EQ(app::sysSettings.seVolume, 100);
    EXPECT_FALSE(app::sysSettings.titleBgm);
    EXPECT_EQ(file.preservedLines, (std::vector<std::string>{"# comment", "MYKEY     value\r", "x\r"}));
    ASSERT_TRUE(file.saveSettings());
    const std::string text = readText("settings.txt");
    // BACKCOLOR is the last standard line here, so the text from there on shows what follows the
    // standard block.
    EXPECT_EQ(text.substr(text.find("BACKCOLOR")), "BACKCOLOR 000000\n# comment\nMYKEY     value\r\nx\r\n");
}

// The first save may reorder lines and drop blank ones. From then on loading and saving must give
// the same bytes, or the file would drift with every run.
TEST_F(SettingsTest, RepeatedLoadAndSaveIsStable) {
    SettingFileIF file("settings.txt");
    load("SCRNWIDTH 0800\n\n# note\nWINDOWMODE0\n", file);
    ASSERT_TRUE(file.saveSettings());
    const std::string first = readText("settings.txt");
    for (int i = 0; i < 3; ++i) {
        SettingFileIF again("settings.txt");
        ASSERT_TRUE(again.loadSettings());
        ASSERT_TRUE(again.saveSettings());
    }
    // Two newlines in a row would be a blank line that survived.
    EXPECT_EQ(readText("settings.txt"), first);
    EXPECT_EQ(first.find("\n\n"), std::string::npos);
}

// The carriage return must neither spoil a value nor turn a known line into a preserved one.
TEST_F(SettingsTest, CrLfFileReadsTheSameValues) {
    SettingFileIF file("settings.txt");
    load("SCRNWIDTH 1024\r\nSCRNHEIGHT0768\r\nWINDOWMODE0\r\nTUTORIAL  0\r\nINPTPOV   1\r\n", file);
    EXPECT_EQ(app::sysSettings.scrnWidth, 1024);
    EXPECT_EQ(app::sysSettings.scrnHeight, 768);
    EXPECT_FALSE(app::sysSettings.windowMode);
    EXPECT_FALSE(app::sysSettings.tutorial);
    EXPECT_TRUE(app::sysSettings.inputPov);
    EXPECT_TRUE(file.preservedLines.empty());
}

// 0999 is above 255 and ignored, so the 20 before it stays.
TEST_F(SettingsTest, LastValidDuplicateWinsAndOnlyOneLineIsWritten) {
    SettingFileIF file("settings.txt");
    load("BGMVOLUME 0010\nBGMVOLUME 0020\nBGMVOLUME 0999\n", file);
    EXPECT_EQ(app::sysSettings.bgmVolume, 20);
    ASSERT_TRUE(file.saveSettings());
    const std::string text = readText("settings.txt");
    // The first and the last occurrence are the same place, so the key stands there once.
    EXPECT_EQ(text.find("BGMVOLUME"), text.rfind("BGMVOLUME"));
}

TEST_F(SettingsTest, GarbageNeverCrashesAndKeepsDefaults) {
    std::string garbage;
    // 7919 is odd, so 256 steps pass through every byte value once and 4096 steps do so 16 times,
    // zero bytes and newlines included.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 256);
    garbage += std::string(100000, 'A');  // one very long line
    SettingFileIF file("settings.txt");
    load(garbage, file);
    EXPECT_EQ(app::sysSettings.scrnWidth, 640);
    ASSERT_TRUE(file.saveSettings());
    SettingFileIF again("settings.txt");
    EXPECT_TRUE(again.loadSettings());
}

// Both the record and the preserved lines start with values that differ from the defaults, so a
// load that cleared them before failing would be noticed.
TEST_F(SettingsTest, MissingFileChangesNothing) {
    app::sysSettings.seVolume = 77;
    SettingFileIF file("absent.txt");
    file.preservedLines = {"keep"};
    EXPECT_FALSE(file.loadSettings());
    EXPECT_EQ(app::sysSettings.seVolume, 77);
    EXPECT_EQ(file.preservedLines, std::vector<std::string>{"keep"});
}

TEST_F(SettingsTest, UnwritablePlaceFailsQuietly) {
    SettingFileIF missingFolder("nofolder/settings.txt");
    // Saving does not create a missing folder; it only reports false.
    EXPECT_FALSE(missingFolder.saveSettings());
    std::filesystem::create_directory("settings.txt.tmp");  // the temporary name is taken by a folder
    writeText("settings.txt", "SEVOLUME  0001\n");
    SettingFileIF blocked("settings.txt");
    // The new text goes to the temporary name first, so a failure there comes before the old file
    // is touched.
    EXPECT_FALSE(blocked.saveSettings());
    EXPECT_EQ(readText("settings.txt"), "SEVOLUME  0001\n");  // the old file is untouched
}

}  // namespace
