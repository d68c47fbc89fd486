/*
 * Unpacks a version number into major, minor and revision letter and puts that text after the
 * fixed title, so 0x00010001 ends the window title with 1.00a.
 */
#include "core/version.hpp"

#include <cstdio>

namespace app {

std::string versionText(std::uint32_t version) {
    // The leading zero byte fills index 0, so revision 1 picks a.
    static constexpr char kRevisionLetters[] = "\0abcdefghijklmnopqrstuvwxyz";
    const unsigned revision = version & 0xFF;
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02x", static_cast<int>(version >> 16), (version >> 8) & 0xFF);
    std::string result = text;
    if (revision > 0 && revision <= 26) result += kRevisionLetters[revision];
    return result;
}

std::string windowTitle() { return "ステラノート：ver." + versionText(kProgramVersion); }

}  // namespace app
