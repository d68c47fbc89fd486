// The program version and its text form, shown in the window title, on the title screen and on replays.
#pragma once

#include <cstdint>
#include <string>

namespace app {

inline constexpr std::uint32_t kProgramVersion = 0x00010001;

// "%d.%02x%c": major = version >> 16, minor in two lower-case hex digits, then the revision letter
// (index 0 adds none, 1..26 give a..z). Indices above 26 add no letter.
std::string versionText(std::uint32_t version);

// "ステラノート：ver." followed by versionText(kProgramVersion).
std::string windowTitle();

}  // namespace app
