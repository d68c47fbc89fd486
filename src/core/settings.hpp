// User settings, kept in save/settings.txt as fixed-width "KEY       value" lines. Both the game and
// velnorconfig rewrite the keys they know and carry every other non-empty line over unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct SettingsRecord {
    std::int32_t scrnWidth = 640;  // full-screen back buffer
    std::int32_t scrnHeight = 480;
    bool windowMode = true;
    std::int32_t seVolume = 160;  // 0..255
    std::int32_t bgmVolume = 200;
    std::int32_t voVolume = 200;
    bool titleBgm = true;  // music and voice on the title, sound effects in the attract demo
    bool tutorial = true;
    bool inputPov = false;                  // the pad's hat switch also gives directions
    std::uint8_t backColor[3] = {0, 0, 0};  // letterbox margins, R G B
    // The window is 640 x 480 times this; 0 takes the largest multiple that fits the desktop. Written as the
    // line after the ten standard ones only when it is not 1, so files of players who never set it stay as
    // they were and older readers keep the line as one of their preserved lines.
    std::int32_t windowScale = 1;
};

inline constexpr std::int32_t kLargestWindowScale = 0;
inline constexpr std::int32_t kMaxWindowScale = 8;

// The one settings record of the program.
extern SettingsRecord sysSettings;

inline constexpr const char* kSettingsPath = "save/settings.txt";

class SettingFileIF {
public:
    explicit SettingFileIF(std::string path = kSettingsPath) : path_(std::move(path)) {}
    virtual ~SettingFileIF() = default;

    // Reads the file into sysSettings and preservedLines. False when it cannot be opened (nothing changes).
    [[nodiscard]] bool loadSettings();
    // Writes the ten standard lines, the window scale when it is not 1, then the preserved lines. False when it
    // cannot be written.
    [[nodiscard]] bool saveSettings();

    // Lines the reader did not recognise (with any carriage return kept), in file order.
    std::vector<std::string> preservedLines;

private:
    std::string path_;
};

// The settings file's text for the current record and preserved lines, as saveSettings writes it.
std::string settingsText(const SettingsRecord& settings, const std::vector<std::string>& preserved);

// Width of the key at the start of every line; the value follows from the next character on.
inline constexpr std::size_t kSettingsKeyWidth = 10;

// The non-empty lines of a settings file, split at line feeds only (a carriage return stays with its line).
std::vector<std::string> settingsLines(const std::vector<unsigned char>& bytes);

// Applies one line longer than the key to settings under the number, switch and colour rules; an out-of-range
// value leaves the setting as it was. False when the line's key is not one of the ten or the window scale.
bool applySettingsLine(const std::string& line, SettingsRecord& settings);

}  // namespace app
