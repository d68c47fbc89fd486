// The display modes of the primary display, asked of SDL. The only file of the tool that touches SDL.
#pragma once

#include <vector>

#include "config_tool/mode_list.hpp"

namespace config_tool {

enum class ModeQuery {
    listed,            // out holds the modes, in the display's order
    cannotInitialise,  // the video system could not be started
    noDisplay,         // no display answered
};

[[nodiscard]] ModeQuery listDisplayModes(std::vector<DisplayMode>& out);

}  // namespace config_tool
