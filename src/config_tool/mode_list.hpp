// The full-screen sizes the dialog offers, built from the primary display's modes as the display lists them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace config_tool {

struct DisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = 0;  // the pixel format the mode was listed under
};

struct ModeList {
    std::vector<DisplayMode> modes;  // one per list entry, in list order
    int selection = 0;               // the entry to select; 0 when the stored size is not listed
};

// Keeps the listed modes of at least 640 x 480 in the display's order, one entry per size (other refresh
// rates and formats of a listed size are skipped), and selects the entry of the stored size.
ModeList buildModeList(const std::vector<DisplayMode>& listed, std::int32_t scrnWidth, std::int32_t scrnHeight);

// The text of a list entry, "800 × 600".
std::string modeText(const DisplayMode& mode);

}  // namespace config_tool
