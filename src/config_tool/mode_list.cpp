// Building the list of full-screen sizes.
#include "config_tool/mode_list.hpp"

#include <algorithm>

namespace config_tool {

ModeList buildModeList(const std::vector<DisplayMode>& listed, std::int32_t scrnWidth, std::int32_t scrnHeight) {
    ModeList list;
    // With 320 x 240, 640 x 480, 640 x 480 and 800 x 600 listed and 800 x 600 stored, two entries
    // remain and selection becomes 1, an index into the kept entries rather than into listed.
    for (const DisplayMode& mode : listed) {
        if (mode.width < 640 || mode.height < 480) continue;
        const bool known = std::any_of(list.modes.begin(), list.modes.end(), [&](const DisplayMode& m) {
            return m.width == mode.width && m.height == mode.height;
        });
        if (known) continue;
        list.modes.push_back(mode);
        // Both sides are widened to 64 bits so that a negative stored size cannot match a huge
        // unsigned one.
        if (static_cast<std::int64_t>(mode.width) == scrnWidth &&
            static_cast<std::int64_t>(mode.height) == scrnHeight) {
            list.selection = static_cast<int>(list.modes.size()) - 1;
        }
    }
    return list;
}

std::string modeText(const DisplayMode& mode) {
    return std::to_string(mode.width) + " \u00D7 " + std::to_string(mode.height);
}

}  // namespace config_tool
