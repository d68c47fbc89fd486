// Reading and writing save/settings.txt. Lines are split on line feeds only: a carriage return stays part of
// its line, which the number and switch rules below ignore and preserved lines keep.
#include "core/settings.hpp"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/log.hpp"
#include "kit/files.hpp"

namespace app {

SettingsRecord sysSettings;

namespace {

// A number as atol reads it (leading blanks, a sign, digits up to the first non-digit; none gives 0),
// held to the 32-bit range.
std::int32_t leadingDecimal(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// A base-16 number with strtol rules on a 32-bit long: out-of-range values give the largest or smallest.
std::int32_t leadingHex(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 16);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

bool switchValue(const std::string& text) { return text.empty() || text[0] != '0'; }

}  // namespace

bool applySettingsLine(const std::string& line, SettingsRecord& s) {
    const std::string key = line.substr(0, kSettingsKeyWidth);
    const std::string value = line.substr(kSettingsKeyWidth);
    if (key == "SCRNWIDTH ") {
        if (const std::int32_t n = leadingDecimal(value); n >= 640) s.scrnWidth = n;
    } else if (key == "SCRNHEIGHT") {
        if (const std::int32_t n = leadingDecimal(value); n >= 480) s.scrnHeight = n;
    } else if (key == "WINDOWMODE") {
        s.windowMode = switchValue(value);
    } else if (key == "SEVOLUME  ") {
        if (const std::int32_t n = leadingDecimal(value); n <= 255) s.seVolume = n;
    } else if (key == "BGMVOLUME ") {
        if (const std::int32_t n = leadingDecimal(value); n <= 255) s.bgmVolume = n;
    } else if (key == "VOVOLUME  ") {
        if (const std::int32_t n = leadingDecimal(value); n <= 255) s.voVolume = n;
    } else if (key == "TITLEBGM  ") {
        s.titleBgm = switchValue(value);
    } else if (key == "INPTPOV   ") {
        s.inputPov = switchValue(value);
    } else if (key == "TUTORIAL  ") {
        s.tutorial = switchValue(value);
    } else if (key == "WINSCALE  ") {
        if (const std::int32_t n = leadingDecimal(value); n >= 0 && n <= kMaxWindowScale) s.windowScale = n;
    } else if (key == "BACKCOLOR ") {
        const auto v = static_cast<std::uint32_t>(leadingHex(value));
        s.backColor[0] = static_cast<std::uint8_t>(v >> 16);
        s.backColor[1] = static_cast<std::uint8_t>(v >> 8);
        s.backColor[2] = static_cast<std::uint8_t>(v);
    } else {
        return false;
    }
    return true;
}

std::vector<std::string> settingsLines(const std::vector<unsigned char>& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        if (end > start) {
            lines.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                               bytes.begin() + static_cast<std::ptrdiff_t>(end));
        }
        start = end + 1;
    }
    return lines;
}

bool SettingFileIF::loadSettings() {
    std::vector<unsigned char> bytes;
    if (!kit::readWholeFile(path_, bytes)) return false;
    preservedLines.clear();
    for (const std::string& line : settingsLines(bytes)) {
        // Short lines and unknown keys are kept; a known key is taken or, when out of range, dropped.
        if (line.size() <= kSettingsKeyWidth || !applySettingsLine(line, sysSettings)) preservedLines.push_back(line);
    }
    return true;
}

std::string settingsText(const SettingsRecord& s, const std::vector<std::string>& preserved) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "SCRNWIDTH %04d\nSCRNHEIGHT%04d\nWINDOWMODE%c\nSEVOLUME  %04d\nBGMVOLUME %04d\n"
                  "VOVOLUME  %04d\nTITLEBGM  %c\nTUTORIAL  %c\nINPTPOV   %c\nBACKCOLOR %02X%02X%02X\n",
                  s.scrnWidth, s.scrnHeight, s.windowMode ? '1' : '0', s.seVolume, s.bgmVolume, s.voVolume,
                  s.titleBgm ? '1' : '0', s.tutorial ? '1' : '0', s.inputPov ? '1' : '0', s.backColor[0],
                  s.backColor[1], s.backColor[2]);
    std::string result = text;
    if (s.windowScale != 1) {
        std::snprintf(text, sizeof text, "WINSCALE  %d\n", s.windowScale);
        result += text;
    }
    for (const std::string& line : preserved) {
        result += line;
        result += '\n';
    }
    return result;
}

bool SettingFileIF::saveSettings() {
    const std::string text = settingsText(sysSettings, preservedLines);
    if (kit::writeFileAtomically(path_, text.data(), text.size())) return true;
    appLog("the settings cannot be written to %s; the file stays as it was", path_.c_str());
    return false;
}

}  // namespace app
