// Cell sources and their compiled form: a 16-byte header ("VLNRCHR", version, cell count) and 48 bytes per cell.
#include "chrc/cells.hpp"

#include <filesystem>

#include "datakit/output.hpp"
#include "datakit/text.hpp"

namespace chrc {

using datakit::fail;
using datakit::toFloat;
using datakit::toInt;

namespace {

// Checks one rectangle and stores it with texture coordinates as fractions of the slot's size.
// Both 'cell' and 'grid' end here, so they obey the same limits.
void addCell(const datakit::SourcePos& pos, CellSet& set, int n, int slot, double x, double y, double w, double h,
             double ax, double ay) {
    // The size is needed at once for the division below, so the 'texture' line must come first.
    // Changing a slot's size later leaves cells already added as they were.
    auto tex = set.textures.find(slot);
    if (tex == set.textures.end()) fail(pos, "texture slot " + std::to_string(slot) + " has no size (use 'texture')");
    auto [tw, th] = tex->second;
    // A cell may touch the right and bottom edges: x 224 with w 32 fits a texture 256 wide.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > tw || y + h > th)
        fail(pos, "cell " + std::to_string(n) + " lies outside its " + std::to_string(tw) + "x" + std::to_string(th) +
                      " texture");
    if (set.cells.count(n)) fail(pos, "cell " + std::to_string(n) + " is defined twice");
    Cell c;
    c.w = static_cast<float>(w);
    c.h = static_cast<float>(h);
    c.ax = static_cast<float>(ax);
    c.ay = static_cast<float>(ay);
    // x is a double, so this is no integer division: 64 in a texture 256 wide gives 0.25.
    c.u0 = static_cast<float>(x / tw);
    c.v0 = static_cast<float>(y / th);
    c.u1 = static_cast<float>((x + w) / tw);
    c.v1 = static_cast<float>((y + h) / th);
    c.slot = slot;
    set.cells[n] = c;
}

}  // namespace

// Adds to the given set without clearing it, so includes share textures, cells and count with the
// file that names them.
void readCells(const std::string& path, CellSet& set) {
    for (const auto& line : datakit::readSource(path)) {
        const auto& t = line.tokens;
        const auto& pos = line.pos;
        // The limits count the keyword too: 7 to 9 tokens for 'cell' are six values and up to two
        // for the anchor.
        auto need = [&](std::size_t lo, std::size_t hi) {
            if (t.size() < lo || t.size() > hi) fail(pos, "wrong number of values for '" + t[0] + "'");
        };
        if (t[0] == "texture") {
            need(4, 4);
            int slot = static_cast<int>(toInt(pos, t[1], 0, 255));
            set.textures[slot] = {static_cast<int>(toInt(pos, t[2], 1, 8192)),
                                  static_cast<int>(toInt(pos, t[3], 1, 8192))};
        } else if (t[0] == "cell") {
            need(7, 9);
            // Read ahead of the other values because the default anchor is half of them.
            double w = toFloat(pos, t[5]), h = toFloat(pos, t[6]);
            addCell(pos, set, static_cast<int>(toInt(pos, t[1], 1, 65535)), static_cast<int>(toInt(pos, t[2], 0, 255)),
                    toFloat(pos, t[3]), toFloat(pos, t[4]), w, h, t.size() > 7 ? toFloat(pos, t[7]) : w / 2,
                    t.size() > 8 ? toFloat(pos, t[8]) : h / 2);
        } else if (t[0] == "grid") {
            need(9, 11);
            int first = static_cast<int>(toInt(pos, t[1], 1, 65535));
            int slot = static_cast<int>(toInt(pos, t[2], 0, 255));
            double x = toFloat(pos, t[3]), y = toFloat(pos, t[4]), w = toFloat(pos, t[5]), h = toFloat(pos, t[6]);
            int cols = static_cast<int>(toInt(pos, t[7], 1, 1024));
            int n = static_cast<int>(toInt(pos, t[8], 1, 65535));
            // The last cell is first + n - 1, so a sum of exactly 65536 still fits.
            if (first + n > 65536) fail(pos, "grid runs past cell 65535");
            double ax = t.size() > 9 ? toFloat(pos, t[9]) : w / 2, ay = t.size() > 10 ? toFloat(pos, t[10]) : h / 2;
            // Fills row by row: with 4 columns, i = 5 lands in column 1 of row 1, one width right
            // and one height down from the start.
            for (int i = 0; i < n; ++i)
                addCell(pos, set, first + i, slot, x + (i % cols) * w, y + (i / cols) * h, w, h, ax, ay);
        } else if (t[0] == "count") {
            need(2, 2);
            // Can only raise the count; cells numbered above it still enlarge the set through
            // size().
            set.count = std::max(set.count, static_cast<int>(toInt(pos, t[1], 1, 65536)));
        } else if (t[0] == "name") {
            need(3, 3);  // for velnor-idgen; it adds no cell
        } else if (t[0] == "include") {
            need(2, 2);
            auto inc = std::filesystem::path(path).parent_path() / t[1];
            if (!std::filesystem::exists(inc)) fail(pos, "no such file: " + inc.string());
            readCells(inc.string(), set);
        } else {
            fail(pos, "unknown cell statement '" + t[0] + "'");
        }
    }
}

// Cells are found by position, so every number from 0 up to the size gets a record, used or not.
std::vector<unsigned char> encodeCells(const CellSet& set) {
    datakit::ByteWriter w;
    w.raw("VLNRCHR", 8);
    w.u32(1);
    w.u32(static_cast<std::uint32_t>(set.size()));
    for (int n = 0; n < set.size(); ++n) {
        auto it = set.cells.find(n);
        // A gap, and cell 0, which no statement can define, becomes an all-zero record; datacheck
        // takes a width of 0 as no picture.
        Cell c = it == set.cells.end() ? Cell{} : it->second;
        // The order is part of the format: datacheck reads the width as the first float of a
        // record.
        for (float f : {c.w, c.h, c.ax, c.ay, c.u0, c.v0, c.u1, c.v1}) w.f32(f);
        w.u8(static_cast<unsigned>(c.slot));
        // Eight floats and the slot byte make 33 bytes; the padding brings the record to 48.
        w.zeros(15);
    }
    return std::move(w.bytes());
}

}  // namespace chrc
