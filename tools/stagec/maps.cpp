// Stage layer data, terrain tables and tile animation.
#include "stagec/maps.hpp"

#include <map>

#include "datakit/output.hpp"
#include "datakit/text.hpp"

namespace stagec {

using datakit::fail;
using datakit::SourcePos;
using datakit::toFloat;
using datakit::toInt;

namespace {

// Collects one layer while the source is read. The rows and chars members must keep the same
// shape, because the autotiling pass indexes both with the same row and column.
struct Layer {
    // Where the 'layer' statement stood, for errors that can only be found once the whole source
    // is read.
    SourcePos pos;
    bool free = false;
    int opacity = 255, depth = 128;
    double fx = 1, fy = 1;
    int rx = 0, ry = 0;
    std::vector<std::vector<std::uint16_t>> rows;
    std::vector<std::string> chars;  // the source characters, for autotiling
    int band = 0;         // chunks of 32 columns: band 0 makes the rows, later bands extend them
    // Rows read so far in the current band, and so the index of the row that the next line of a
    // later band extends.
    std::size_t bandRow = 0;
    // Zero until the first row of a band sets it. Each band has its own width, so a chunk may be
    // narrower than the one before.
    std::size_t bandWidth = 0;
};

}  // namespace

// Reads the source in one pass, then checks the layers, resolves autotiles and writes the image.
// Autotiling has to wait for the end because a cell depends on the row below it, which may not
// have been read yet.
std::vector<unsigned char> compileMap(const std::string& path) {
    std::map<char, std::uint16_t> legend{{'.', 0}};
    struct Auto {
        std::uint16_t top, inner, bottom;
    };
    std::map<char, Auto> autoTiles;
    std::vector<Layer> layers;
    // Stays -1 when the source has no 'basis' statement, which the range check before writing
    // rejects.
    int basis = -1;
    SourcePos basisPos{path, 0};
    // Called wherever a band can end: at 'chunk', at the next 'layer' and after the last line.
    // Band 0 sets the row count and needs no check; a later band that stopped short would leave
    // rows of unequal length.
    auto finishBand = [](Layer& l, const SourcePos& pos) {
        if (l.band > 0 && l.bandRow != l.rows.size())
            fail(pos, "a chunk has " + std::to_string(l.bandRow) + " rows, the first has " + std::to_string(l.rows.size()));
    };
    for (const auto& line : datakit::readSource(path)) {
        const auto& t = line.tokens;
        const auto& pos = line.pos;
        // The reference is good only until the next layer is added, as that can move the vector's
        // elements.
        auto cur = [&]() -> Layer& {
            if (layers.empty()) fail(pos, "'" + t[0] + "' before the first 'layer'");
            return layers.back();
        };
        // The count includes the statement word itself, so 'basis' with one value needs 2.
        auto need = [&](std::size_t n) {
            if (t.size() != n) fail(pos, "wrong number of values for '" + t[0] + "'");
        };
        if (t[0] == "legend") {
            if (t.size() != 3 && !(t.size() == 6 && t[2] == "auto")) fail(pos, "usage: legend C CODE | legend C auto TOP INNER BOTTOM");
            if (t[1].size() != 1 || t[1][0] == '.') fail(pos, "a legend names one character other than '.'");
            if (t.size() == 6) {
                // Autotiled: the cell takes its top, inner or bottom code from the cells above and below.
                auto code = [&](const std::string& v) { return static_cast<std::uint16_t>(toInt(pos, v, 0, 0xFFFF)); };
                autoTiles[t[1][0]] = {code(t[3]), code(t[4]), code(t[5])};
                // A placeholder that lets 'row' accept the character: the first autotiled one gets
                // 0xFFFF, the second 0xFFFE. It does not reach the output, since the later pass
                // finds these cells by character and replaces their codes.
                legend[t[1][0]] = static_cast<std::uint16_t>(0xFFFF - autoTiles.size() + 1);
            } else {
                legend[t[1][0]] = static_cast<std::uint16_t>(toInt(pos, t[2], 0, 0xFFFF));
            }
        } else if (t[0] == "basis") {
            need(2);
            basis = static_cast<int>(toInt(pos, t[1], 0, 255));
            basisPos = pos;
        } else if (t[0] == "layer") {
            need(2);
            if (t[1] != "fix" && t[1] != "free") fail(pos, "a layer is 'fix' or 'free'");
            // Must run before the new layer is added, while the last element is still the layer
            // being closed.
            if (!layers.empty()) finishBand(layers.back(), pos);
            Layer l;
            l.pos = pos;
            l.free = t[1] == "free";
            layers.push_back(l);
        } else if (t[0] == "opacity") {
            need(2);
            cur().opacity = static_cast<int>(toInt(pos, t[1], 0, 255));
        } else if (t[0] == "depth") {
            need(2);
            cur().depth = static_cast<int>(toInt(pos, t[1], 0, 255));
        } else if (t[0] == "parallax") {
            need(3);
            cur().fx = toFloat(pos, t[1]);
            cur().fy = toFloat(pos, t[2]);
            if (cur().fx < 0 || cur().fy < 0 || cur().fx > 60000 || cur().fy > 60000) fail(pos, "parallax out of range");
        } else if (t[0] == "return") {
            need(3);
            cur().rx = static_cast<int>(toInt(pos, t[1], 0, 65535));
            cur().ry = static_cast<int>(toInt(pos, t[2], 0, 65535));
        } else if (t[0] == "picture") {
            // The layer shows a bank's picture in order, tile (row, column) of the sheet at every (row mod 16,
            // column mod 16) of the layer; on bank 0 tile (0, 1) stands in for tile (0, 0).
            need(4);
            Layer& l = cur();
            if (!l.rows.empty()) fail(pos, "'picture' makes all the rows of a layer");
            int bank = static_cast<int>(toInt(pos, t[1], 0, 3));
            auto w = static_cast<std::size_t>(toInt(pos, t[2], 1, 4096)), h = static_cast<std::size_t>(toInt(pos, t[3], 1, 4096));
            for (std::size_t r = 0; r < h; ++r) {
                std::vector<std::uint16_t> codes;
                for (std::size_t c = 0; c < w; ++c) {
                    // Code 0 draws nothing, so bank 0's top-left tile cannot be shown: its right neighbour
                    // stands in (pictures on bank 0 keep their top-left corner plain).
                    std::size_t col = c % 16;
                    if (bank == 0 && r % 16 == 0 && col == 0) col = 1;
                    // Sheet row in the low four bits, bank from bit 4, sheet column from bit 8.
                    // Bank 2 at row 17, column 35 gives row 1, column 3 and so code 0x321.
                    codes.push_back(static_cast<std::uint16_t>((r % 16) | (static_cast<unsigned>(bank) << 4) | (col << 8)));
                }
                l.rows.push_back(codes);
                // Blanks stand in for source characters, to keep chars in step with rows.
                l.chars.push_back(std::string(w, ' '));
            }
            // Leaves the layer as if these rows had been typed, so a following 'row' must match
            // the width and a 'chunk' can extend the picture to the right.
            l.bandRow = l.rows.size();
            l.bandWidth = w;
        } else if (t[0] == "chunk") {
            need(1);
            Layer& l = cur();
            if (!l.free) fail(pos, "only free layers are written in chunks");
            if (l.rows.empty()) fail(pos, "'chunk' before any row");
            // Checks the band just finished, so it has to come before the counters are reset.
            finishBand(l, pos);
            ++l.band;
            l.bandRow = 0;
            l.bandWidth = 0;
        } else if (t[0] == "row") {
            need(2);
            Layer& l = cur();
            std::vector<std::uint16_t> codes;
            for (char c : t[1]) {
                auto it = legend.find(c);
                if (it == legend.end()) fail(pos, std::string("unknown legend character '") + c + "'");
                codes.push_back(it->second);
            }
            // The first row of a band fixes the width for the rest of it.
            if (l.bandWidth == 0) l.bandWidth = codes.size();
            if (codes.size() != l.bandWidth)
                fail(pos, "row is " + std::to_string(codes.size()) + " tiles wide, the rows above are " +
                              std::to_string(l.bandWidth));
            if (l.band == 0) {
                l.rows.push_back(codes);
                l.chars.push_back(t[1]);
            } else {
                // Later bands append to the right of existing rows: 3 rows of 32 followed by a
                // chunk of 3 rows of 32 make 3 rows of 64. An extra row would have nothing to
                // extend.
                if (l.bandRow >= l.rows.size()) fail(pos, "this chunk has more rows than the first");
                auto& r = l.rows[l.bandRow];
                r.insert(r.end(), codes.begin(), codes.end());
                l.chars[l.bandRow] += t[1];
            }
            ++l.bandRow;
        } else {
            fail(pos, "unknown map statement '" + t[0] + "'");
        }
    }
    SourcePos endPos{path, 0};
    if (layers.empty()) fail(endPos, "a map needs at least one layer");
    // No 'layer' or 'chunk' follows the last band, so it is checked here.
    finishBand(layers.back(), layers.back().pos);
    for (const auto& l : layers) {
        if (l.rows.empty()) fail(l.pos, "layer has no rows");
        // Every band has one width and a full set of rows by now, so the first row's size speaks
        // for all of them.
        if (!l.free && (l.rows.size() != 32 || l.rows[0].size() != 32)) fail(l.pos, "a fix layer is 32 rows of 32 tiles");
        // Both sizes are written as 16-bit numbers.
        if (l.rows[0].size() > 65535 || l.rows.size() > 65535) fail(l.pos, "layer too large");
    }
    for (auto& l : layers) {
        for (std::size_t r = 0; r < l.rows.size(); ++r) {
            for (std::size_t c = 0; c < l.rows[r].size(); ++c) {
                auto it = autoTiles.find(l.chars[r][c]);
                if (it == autoTiles.end()) continue;
                // Neighbours are compared by source character, not by code, so cells already
                // replaced do not affect later ones. The map's edges do not count as open: in a
                // column of '#', '.', '#', '#' the cells become bottom, untouched, top, inner. A
                // cell open on both sides takes top, which is tested first.
                bool above = r > 0 && l.chars[r - 1][c] == it->first;
                bool below = r + 1 < l.rows.size() && l.chars[r + 1][c] == it->first;
                // Ground shows its surface on top; a ceiling (solid above, open below) its underside.
                l.rows[r][c] = !above && r > 0 ? it->second.top : !below && r + 1 < l.rows.size() ? it->second.bottom
                                                                                                 : it->second.inner;
            }
        }
    }
    // Checked only now because 'basis' may stand before the layers it refers to. The number counts
    // all layers from 0, fix ones included.
    if (basis < 0 || basis >= static_cast<int>(layers.size()) || !layers[static_cast<std::size_t>(basis)].free)
        fail(basisPos, "the basis layer must name a free layer");

    datakit::ByteWriter w;
    w.u16(static_cast<unsigned>(layers.size()));
    w.u16(static_cast<unsigned>(basis));
    std::size_t table = w.size();
    // Reserves one 32-bit offset per layer, filled in as each layer's start becomes known. With
    // two layers the first begins at 4 + 8 = 12; its 24-byte header and 32 by 32 cells of two
    // bytes put the second at 2084.
    w.zeros(4 * layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Layer& l = layers[i];
        w.patchU32(table + 4 * i, static_cast<std::uint32_t>(w.size()));
        w.u8(l.free ? 1 : 0);
        w.u8(static_cast<unsigned>(l.opacity));
        w.u8(static_cast<unsigned>(l.depth));
        w.u8(0);
        w.u16(static_cast<unsigned>(l.rows[0].size()));
        w.u16(static_cast<unsigned>(l.rows.size()));
        // 16.16 fixed point, rounded to nearest: 0.5 becomes 32768. The limit of 60000 set when
        // parsing keeps the product within 32 bits.
        w.u32(static_cast<std::uint32_t>(l.fx * 65536.0 + 0.5));
        w.u32(static_cast<std::uint32_t>(l.fy * 65536.0 + 0.5));
        w.u32(static_cast<std::uint32_t>(l.rx));
        w.u32(static_cast<std::uint32_t>(l.ry));
        for (const auto& r : l.rows)
            for (auto c : r) w.u16(c);
    }
    return std::move(w.bytes());
}

namespace {

struct Terrain {
    // Pattern number to mask. Being ordered, its last key gives the length of the table in
    // compileHpi.
    std::map<int, std::uint16_t> patterns;
    std::map<int, int> tiles;  // HDT index -> pattern
};

// Shared by compileHpi and compileHdt, which each write one half of the same source. Pattern 0
// starts out defined with mask 0, so tiles may use it undeclared and the pattern map is not empty;
// a 'pattern 0' line replaces the mask.
Terrain readTerrain(const std::string& path) {
    Terrain t{{{0, 0}}, {}};
    // Tile uses are kept and checked after the last line, so a tile may name a pattern defined
    // further down.
    std::vector<std::pair<SourcePos, int>> uses;
    for (const auto& line : datakit::readSource(path)) {
        const auto& k = line.tokens;
        if (k[0] == "pattern" && k.size() == 3) {
            int n = static_cast<int>(toInt(line.pos, k[1], 0, 255));
            t.patterns[n] = static_cast<std::uint16_t>(toInt(line.pos, k[2], 0, 0xFFFF));
        } else if (k[0] == "tile" && k.size() == 3) {
            int code = static_cast<int>(toInt(line.pos, k[1], 0, 0xFFFF));
            int pat = static_cast<int>(toInt(line.pos, k[2], 0, 255));
            // Low seven bits of the code times 16, plus bits 8 to 11: code 0x0312 gives 0x123. The
            // largest index is 2047, the last byte of the table in compileHdt. A repeated tile
            // takes the later pattern.
            t.tiles[((code & 0x7F) << 4) | ((code >> 8) & 0xF)] = pat;
            uses.push_back({line.pos, pat});
        } else {
            fail(line.pos, "expected 'pattern N MASK' or 'tile CODE PATTERN'");
        }
    }
    for (const auto& [pos, pat] : uses)
        if (!t.patterns.count(pat)) fail(pos, "pattern " + std::to_string(pat) + " is not defined");
    return t;
}

}  // namespace

std::vector<unsigned char> compileHpi(const std::string& path) {
    Terrain t = readTerrain(path);
    datakit::ByteWriter w;
    // The table is indexed by pattern number, so gaps are filled with 0: patterns 0, 1 and 4 give
    // five entries, with 2 and 3 zero.
    int n = t.patterns.rbegin()->first + 1;
    for (int i = 0; i < n; ++i) w.u16(t.patterns.count(i) ? t.patterns[i] : 0);
    return std::move(w.bytes());
}

std::vector<unsigned char> compileHdt(const std::string& path) {
    Terrain t = readTerrain(path);
    // One byte per index, holding the pattern number; tiles the source does not list keep pattern
    // 0.
    std::vector<unsigned char> table(128 * 16, 0);
    for (const auto& [index, pat] : t.tiles) table[static_cast<std::size_t>(index)] = static_cast<unsigned char>(pat);
    return table;
}

std::vector<unsigned char> compileTileAnim(const std::string& path) {
    std::vector<int> clocks;
    std::vector<unsigned char> table(1024, 0);
    for (const auto& line : datakit::readSource(path)) {
        const auto& k = line.tokens;
        if (k[0] == "clock" && k.size() == 2) {
            // Clocks are numbered 0 to 3 in the order they appear, so moving a 'clock' line
            // changes which one the 'animate' lines mean.
            if (clocks.size() == 4) fail(line.pos, "at most four clocks");
            clocks.push_back(static_cast<int>(toInt(line.pos, k[1], 0, 127)));
        } else if (k[0] == "animate" && k.size() == 4) {
            int code = static_cast<int>(toInt(line.pos, k[1], 0, 0xFFFF));
            int clock = static_cast<int>(toInt(line.pos, k[2], 0, 3));
            // Only clocks already read count, so a 'clock' line must come before the lines that
            // use it.
            if (clock >= static_cast<int>(clocks.size())) fail(line.pos, "clock " + k[2] + " is not defined");
            int mask = static_cast<int>(toInt(line.pos, k[3], 0, 15));
            // Six low bits of the code are used here, not seven as for terrain, so the index ends
            // at 1023. Clock 2 with mask 5 is stored as 0x25; an unlisted tile stays 0, the same
            // as clock 0 with mask 0.
            table[static_cast<std::size_t>(((code & 0x3F) * 16) + ((code >> 8) & 15))] =
                static_cast<unsigned char>((clock << 4) | mask);
        } else {
            fail(line.pos, "expected 'clock LIMIT' or 'animate CODE CLOCK MASK'");
        }
    }
    datakit::ByteWriter w;
    w.u8(static_cast<unsigned>(clocks.size()));
    w.zeros(3);
    // One byte per defined clock with no padding up to four, so the table starts at 4 plus the
    // clock count; with four clocks the result is 1032 bytes.
    for (int c : clocks) w.u8(static_cast<unsigned>(c));
    w.raw(table.data(), table.size());
    return std::move(w.bytes());
}

}  // namespace stagec
