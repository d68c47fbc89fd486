// Reading and writing the tool's settings. The number, switch and colour rules are the game's own
// (core/settings); only the choice of keys and the order of the written lines belong to the tool.
#include "config_tool/tool_settings.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "kit/files.hpp"

namespace config_tool {

namespace {

// The keys the tool manages; every other line travels through preservedLines.
constexpr std::array<const char*, 6> kToolKeys = {"SCRNWIDTH ", "SCRNHEIGHT", "WINDOWMODE",
                                                  "INPTPOV   ", "BACKCOLOR ", "WINSCALE  "};

bool isToolKey(const std::string& line) {
    for (const char* key : kToolKeys) {
        if (line.compare(0, app::kSettingsKeyWidth, key) == 0) return true;
    }
    return false;
}

// A settings line is printable ASCII; tabs and carriage returns are allowed, anything else marks damage.
bool isTextLine(const std::string& line) {
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\r') || byte > 0x7E) return false;
    }
    return true;
}

bool makeParentFolder(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() || kit::folderExists(folder) || kit::makeFolder(folder);
}

}  // namespace

std::string damagedCopyPath(const std::string& settingsPath) { return settingsPath + ".damaged"; }

LoadResult loadToolSettings(ToolState& state, const std::string& path) {
    if (!kit::fileExists(path) && !kit::folderExists(path)) return LoadResult::fileMissing;
    std::vector<unsigned char> bytes;
    if (!kit::readWholeFile(path, bytes)) return LoadResult::cannotOpen;
    state.preservedLines.clear();
    state.unreadableLines = 0;
    state.unreadableFile.clear();
    for (const std::string& line : app::settingsLines(bytes)) {
        if (!isTextLine(line)) {
            ++state.unreadableLines;
        } else if (line.size() <= app::kSettingsKeyWidth || !isToolKey(line)) {
            state.preservedLines.push_back(line);
        } else {
            app::applySettingsLine(line, state.settings);
        }
    }
    if (state.unreadableLines > 0) state.unreadableFile = std::move(bytes);
    return LoadResult::loaded;
}

std::string toolSettingsText(const ToolState& state) {
    const app::SettingsRecord& s = state.settings;
    char text[160];
    std::snprintf(text, sizeof text,
                  "SCRNWIDTH %04d\nSCRNHEIGHT%04d\nWINDOWMODE%c\nINPTPOV   %c\nBACKCOLOR %02X%02X%02X\n", s.scrnWidth,
                  s.scrnHeight, s.windowMode ? '1' : '0', s.inputPov ? '1' : '0', s.backColor[0], s.backColor[1],
                  s.backColor[2]);
    std::string result = text;
    if (s.windowScale != 1) result += "WINSCALE  " + std::to_string(s.windowScale) + "\n";  // as the game writes it
    if (!state.settingsResetPending) {
        for (const std::string& line : state.preservedLines) {
            result += line;
            result += '\n';
        }
    }
    return result;
}

bool saveToolSettings(const ToolState& state, const std::string& path) {
    if (!makeParentFolder(path)) return false;
    if (!state.unreadableFile.empty() &&
        !kit::writeFileAtomically(damagedCopyPath(path), state.unreadableFile.data(), state.unreadableFile.size())) {
        return false;  // never replace a damaged file that could not be put aside
    }
    const std::string text = toolSettingsText(state);
    return kit::writeFileAtomically(path, text.data(), text.size());
}

bool commitToolChanges(const ToolState& state, const std::string& settingsPath, const std::string& buttonPath) {
    if (state.keyResetPending && kit::fileExists(buttonPath)) (void)kit::deleteFile(buttonPath);
    return saveToolSettings(state, settingsPath);
}

}  // namespace config_tool
