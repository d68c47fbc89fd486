// The window icon, drawn at start-up: a five-pointed gold star with a dark outline on a transparent field.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

struct IconImage {
    int size = 0;
    std::vector<std::uint32_t> pixels;  // ARGB, row by row
};

IconImage drawIcon(int size = 32);

}  // namespace kit
