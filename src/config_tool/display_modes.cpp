// Listing the primary display's modes through SDL's video subsystem, started and shut down around the query.
#include "config_tool/display_modes.hpp"

#include <SDL.h>

namespace config_tool {

ModeQuery listDisplayModes(std::vector<DisplayMode>& out) {
    out.clear();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return ModeQuery::cannotInitialise;
    const int count = SDL_GetNumVideoDisplays() > 0 ? SDL_GetNumDisplayModes(0) : -1;
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
        out.push_back({static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h), mode.format});
    }
    SDL_Quit();
    return count < 0 ? ModeQuery::noDisplay : ModeQuery::listed;
}

}  // namespace config_tool
