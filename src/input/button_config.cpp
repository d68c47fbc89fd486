// Reading and writing the key assignment. The file is read and written without newline translation: the
// carriage return is part of each 13-character line.
#include "input/button_config.hpp"

#include <cstdint>
#include <vector>

#include "core/log.hpp"
#include "input/game_input.hpp"
#include "kit/files.hpp"
#include "kit/input.hpp"

namespace input {

namespace {

struct AssignableKey {
    const char* key;  // exactly ten characters
    int entry;        // index into keyMasks
};

constexpr AssignableKey kAssignableKeys[] = {
    {"YES       ", 4}, {"NO        ", 5}, {"PAUSE     ", 6},  {"SHOT      ", 7},
    {"OPTION    ", 8}, {"M-CHNG N  ", 9}, {"M-CHNG R  ", 10},
};
static_assert(std::size(kAssignableKeys) == kAssignableCount);

constexpr std::size_t kKeyWidth = 10;
constexpr std::size_t kLineLength = 13;

bool isButtonDigit(char c) { return c >= '1' && c <= '8'; }

void applyLine(const std::string& line) {
    for (const AssignableKey& key : kAssignableKeys) {
        if (line.compare(0, kKeyWidth, key.key) != 0) continue;
        std::uint32_t& mask = keyMasks[static_cast<std::size_t>(key.entry)];
        mask &= ~kPadButtonMask;
        if (isButtonDigit(line[10]) && isButtonDigit(line[11])) mask |= kit::padButtonBit(line[11] - '0');
    }
}

}  // namespace

bool loadButtonConfig(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!kit::readWholeFile(path, bytes)) return false;
    std::string line;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\n') {
            line.push_back(static_cast<char>(bytes[i]));
            continue;
        }
        if (line.size() == kLineLength) applyLine(line);
        line.clear();
    }
    return true;
}

bool saveButtonConfig(const std::array<int, kAssignableCount>& buttons, const std::string& path) {
    std::string text;
    for (int i = 0; i < kAssignableCount; ++i) {
        const int n = buttons[static_cast<std::size_t>(i)];
        text += kAssignableKeys[i].key;
        // A number outside 1..8 is written as "00", which reads back as no button.
        const char digit = (n >= 1 && n <= kit::kPadButtonCount) ? static_cast<char>('0' + n) : '0';
        text += digit;
        text += digit;
        text += "\r\n";
    }
    if (!kit::writeFileAtomically(path, text.data(), text.size())) {
        app::appLog("the key assignment cannot be written to %s; the file stays as it was", path.c_str());
        return false;
    }
    return loadButtonConfig(path);
}

}  // namespace input
