// The key assignment file save/button.txt: seven 13-character lines "KEY       nn\r" (the key padded to ten
// characters, the pad button number written twice, a carriage return), each ended by a line feed, in the
// order YES, NO, PAUSE, SHOT, OPTION, M-CHNG N, M-CHNG R. Only pad buttons 1..8 can be assigned.
#pragma once

#include <array>
#include <string>

namespace input {

inline constexpr const char* kButtonConfigPath = "save/button.txt";
inline constexpr int kAssignableCount = 7;

// Reads the file into keyMasks. Lines of another length are skipped; a known key with anything but two
// digits 1..8 loses its button. False when the file cannot be opened (keyMasks unchanged).
[[nodiscard]] bool loadButtonConfig(const std::string& path = kButtonConfigPath);

// Writes the seven button numbers (1..8, in the file's order) and reloads. False when the file cannot be
// written; the old file then stays as it was.
[[nodiscard]] bool saveButtonConfig(const std::array<int, kAssignableCount>& buttons,
                                    const std::string& path = kButtonConfigPath);

}  // namespace input
