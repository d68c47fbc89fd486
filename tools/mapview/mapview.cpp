// velnor-mapview: renders compiled stage layer data with its four tile banks into a 640 x 480 PNG, as the
// screen shows it at a scroll position, so map and tile work can be looked at without running the game.
//
//   velnor-mapview LAYERS BANK0.png BANK1.png BANK2.png BANK3.png SCROLLX SCROLLY OUTPUT.png
// (a bank given as "-" is left out)
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datakit/output.hpp"
#include "datakit/picture.hpp"
#include "datakit/text.hpp"

namespace {

// Paints the stage layers held in a little-endian binary from back to front onto a black canvas
// and saves the result as a PNG. The data is read in place: a table of offsets leads to one
// 24-byte record per layer, with the layer's tile codes right behind it, and a read past the end
// stops the tool. Each layer is placed by the scroll position times its own factors; each of its
// tile codes then picks a bank and a tile there for drawTile to paint.
std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    if (at + 4 > b.size()) datakit::fail("layer data cut short");
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
unsigned le16(const std::vector<unsigned char>& b, std::size_t at) {
    if (at + 2 > b.size()) datakit::fail("layer data cut short");
    return b[at] | (b[at + 1] << 8);
}

// The low four bits of a code are the row and bits 8 to 11 the column; the caller has already used
// bits 4 and 5 to pick the bank. Code 0x0312 is thus row 2, column 3 of bank 1. Code 0 is an empty
// place, and a null bank leaves its tiles out.
void drawTile(cairo_t* cr, cairo_surface_t* bank, unsigned code, double x, double y) {
    if (!code || !bank) return;
    int row = code & 15, col = (code >> 8) & 15;
    int bw = cairo_image_surface_get_width(bank), bh = cairo_image_surface_get_height(bank);
    double sx = 32.0 * 16 / bw, sy = 32.0 * 16 / bh;  // banks are 16 x 16 tiles drawn 32 x 32
    cairo_save(cr);
    // The clip is set while coordinates are still screen pixels; after it the whole bank is
    // shifted so that the wanted tile lies under this one 32 x 32 window.
    cairo_rectangle(cr, x, y, 32, 32);
    cairo_clip(cr);
    cairo_translate(cr, x - col * 32, y - row * 32);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, bank, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr, "usage: velnor-mapview LAYERS BANK0 BANK1 BANK2 BANK3 SCROLLX SCROLLY OUTPUT.png\n");
        return 2;
    }
    auto data = datakit::readBytes(argv[1]);
    cairo_surface_t* banks[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (std::string(argv[2 + i]) == "-") continue;
        banks[i] = cairo_image_surface_create_from_png(argv[2 + i]);
        if (cairo_surface_status(banks[i]) != CAIRO_STATUS_SUCCESS) datakit::fail(std::string("cannot read ") + argv[2 + i]);
    }
    double scrollX = std::atof(argv[6]), scrollY = std::atof(argv[7]);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 480);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    int n = static_cast<std::int16_t>(le16(data, 0));
    struct L {
        double z;
        std::size_t at;
    };
    std::vector<L> layers;
    for (int i = 0; i < n; ++i) {
        // The offsets start at byte 4, four bytes each. The check below covers only the fixed 24
        // bytes of a record; its tile codes are checked as le16 reads them.
        std::size_t at = le32(data, 4 + 4 * i);
        if (at + 24 > data.size()) datakit::fail("layer record past the data");
        layers.push_back({data[at + 2] / 256.0, at});
    }
    // A larger z lies further back and is painted first. Layers of equal z keep their order in the
    // data, so the later one covers the earlier.
    std::stable_sort(layers.begin(), layers.end(), [](const L& a, const L& b) { return a.z > b.z; });
    for (const auto& l : layers) {
        std::size_t at = l.at;
        int type = data[at];
        unsigned w = le16(data, at + 4), h = le16(data, at + 6);
        // The factors are 16.16 fixed point: 0x8000 is 0.5, so a scroll of 101 moves the layer by
        // 50 whole pixels.
        double fx = le32(data, at + 8) / 65536.0, fy = le32(data, at + 12) / 65536.0;
        int rx = static_cast<int>(le32(data, at + 16)), ry = static_cast<int>(le32(data, at + 20));
        double px = -std::trunc(scrollX * fx), py = -std::trunc(scrollY * fy);
        auto bankOf = [&](unsigned code) { return banks[(code >> 4) & 3]; };
        if (type == 0) {
            for (int r = 0; r < 32; ++r)
                for (int c = 0; c < 32; ++c) {
                    // The 1024-pixel map wraps around. fmod keeps the sign of its input, hence the
                    // added 1024 and second fmod: -50 becomes 974, and the step below turns that
                    // back into -50, so a tile cut by the left edge still shows.
                    double x = std::fmod(std::fmod(px + c * 32, 1024) + 1024, 1024), y = std::fmod(std::fmod(py + r * 32, 1024) + 1024, 1024);
                    if (x >= 960) x -= 1024;
                    if (y >= 960) y -= 1024;
                    unsigned code = le16(data, at + 24 + 2 * (r * 32 + c));
                    drawTile(cr, bankOf(code), code, x, y);
                }
        } else if (type == 1) {
            while (rx > 0 && px < 640 - 32.0 * w) px += 32.0 * rx;
            while (ry > 0 && py < 480 - 32.0 * h) py += 32.0 * ry;
            for (unsigned r = 0; r < h; ++r)
                for (unsigned c = 0; c < w; ++c) {
                    double x = px + c * 32, y = py + r * 32;
                    if (x < -32 || x >= 640 || y < -32 || y >= 480) continue;
                    unsigned code = le16(data, at + 24 + 2 * (r * w + c));
                    drawTile(cr, bankOf(code), code, x, y);
                }
        }
    }
    cairo_destroy(cr);
    datakit::writeOutput(argv[8], datakit::pngBytes(out));
    cairo_surface_destroy(out);
    for (auto* b : banks)
        if (b) cairo_surface_destroy(b);
    return 0;
}
