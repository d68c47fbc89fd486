// Pictures of the data tools: cairo surfaces drawn at a supersampled size, reduced and written as PNG.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace datakit {

// Box-filters an ARGB32 surface by factor into a new surface (caller destroys both).
cairo_surface_t* downsample(cairo_surface_t* big, int factor);
// PNG bytes of a surface; cairo writes no time stamps, so equal pictures give equal bytes.
std::vector<unsigned char> pngBytes(cairo_surface_t* surface);
// Decodes PNG bytes; false when they are not a readable PNG. w and h receive the size.
[[nodiscard]] bool decodePng(const std::vector<unsigned char>& bytes, int& w, int& h);

}  // namespace datakit
