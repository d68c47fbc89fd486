// velnorconfig's settings logic, free of any user interface: the screen, hat-switch and margin-colour settings
// read from save/settings.txt under the game's own rules, written back with every line the tool does not manage,
// and the two resets the player can ask for (the key assignment, the other settings).
#pragma once

#include <string>
#include <vector>

#include "core/settings.hpp"
#include "input/button_config.hpp"

namespace config_tool {

struct ToolState {
    // The tool edits scrnWidth, scrnHeight, windowMode, inputPov, backColor and windowScale; it starts from the game's defaults,
    // so a missing file or a rejected line falls back exactly as the game would.
    app::SettingsRecord settings;
    // The lines the tool does not manage (the game's sound and front-end keys, comments, unknown keys), in file
    // order, with any carriage return kept.
    std::vector<std::string> preservedLines;
    // Lines holding bytes that are not text (a damaged file). They are neither applied nor written back; the
    // file as it was read is kept in unreadableFile so that saving can put it aside first.
    int unreadableLines = 0;
    std::vector<unsigned char> unreadableFile;
    bool keyResetPending = false;       // the player confirmed discarding save/button.txt
    bool settingsResetPending = false;  // the player confirmed dropping the settings the dialog does not show
};

enum class LoadResult { loaded, fileMissing, cannotOpen };

// Where a damaged settings file is put aside before the tool rewrites it.
std::string damagedCopyPath(const std::string& settingsPath);

// Reads the settings file into state. A missing file leaves the defaults; a file that exists but cannot be
// read changes nothing.
[[nodiscard]] LoadResult loadToolSettings(ToolState& state, const std::string& path = app::kSettingsPath);

// The file's text as saveToolSettings writes it: the five tool lines, the window scale when it is not 1, then
// the preserved lines unless the settings reset is pending.
std::string toolSettingsText(const ToolState& state);

// Writes the settings file through a temporary file and a rename, making its folder when needed. A file read
// with unreadable lines is first copied to damagedCopyPath. False when nothing could be written.
[[nodiscard]] bool saveToolSettings(const ToolState& state, const std::string& path = app::kSettingsPath);

// Carries out the player's "change and quit": the key file is deleted when its reset is pending (a missing
// file is no error), then the settings are saved. False when the settings could not be written.
[[nodiscard]] bool commitToolChanges(const ToolState& state, const std::string& settingsPath = app::kSettingsPath,
                                     const std::string& buttonPath = input::kButtonConfigPath);

}  // namespace config_tool
