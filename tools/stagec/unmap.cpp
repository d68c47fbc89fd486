// Layer data (an editor file) back into the text map source.
#include "stagec/unmap.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "datakit/output.hpp"
#include "datakit/text.hpp"
#include "editor/layer_data.hpp"
#include "stagec/maps.hpp"

namespace stagec {

using datakit::fail;
using editor::LayerData;
using editor::LayerRecord;

namespace {

// Rows of a free layer are cut into pieces of this many columns, matching the 32 columns a 'chunk'
// statement stands for.
constexpr std::size_t kChunkColumns = 32;
constexpr double kMaxParallax = 60000;
// Characters a new legend line may take: one byte, no blank, comma, quote, '#' or '.'.
constexpr const char* kLegendPool =
    "ABDEFGHIJKLMNOPQRSTUVWYZabcdefghijklmnopqrstuvwxyz0123456789!$%&*+-/:;<=>?@[]^_{|}~";

// The three codes one autotile character can stand for. codeOf picks among them by whether the
// same character lies above and below the cell.
struct AutoTile {
    std::uint16_t top, inner, bottom;
};

using Grid = std::vector<std::string>;  // one string of legend characters per row

// One layer of the original source: the lines that lead up to it (comments, blanks), its own lines, the
// statements among them that are not the layer's (legend, basis), and its characters cell by cell.
struct SourceLayer {
    // Zero-based line indexes with exclusive ends: the lead is leadBegin up to begin, the layer's
    // own lines are begin up to end.
    std::size_t leadBegin = 0, begin = 0, end = 0;
    // Line indexes of the legend and basis statements inside the layer. They are copied even when
    // the layer is rewritten or gone, as later layers may depend on them.
    std::vector<std::size_t> carried;
    Grid chars;
};

// The original map seen twice: as lines of text to copy from, and as compiled layer data to
// compare with. Entry i of layers describes the same layer as entry i of data.layers.
struct Source {
    std::vector<std::string> lines;
    std::size_t preambleEnd = 0;
    std::vector<SourceLayer> layers;
    std::map<char, std::uint16_t> plain{{'.', 0}};  // legend characters of the preamble
    std::map<char, AutoTile> autos;
    // Covers legends inside layers as well as the preamble, so a character chosen for a new legend
    // line cannot clash with one defined further down.
    std::set<char> used{'.'};                       // every legend character anywhere
    std::optional<std::size_t> basisLine;
    std::size_t lastLegendLine = 0;  // in the preamble; 0 with none
    bool hasLegend = false;
    LayerData data;
};

// Reads the file as raw lines, as parsed statements and through the compiler. The statements'
// positions tie the parsed structure to the raw lines, so comments and blanks survive copying.
Source readOriginal(const std::string& path) {
    Source src;
    src.lines = datakit::readLines(path);
    const std::vector<datakit::SourceLine> statements = datakit::readSource(path);
    std::size_t previousStatementEnd = 0;  // the line after the last statement seen
    for (const datakit::SourceLine& s : statements) {
        const auto at = static_cast<std::size_t>(s.pos.line - 1);
        const std::string& op = s.tokens[0];
        if (op == "layer") {
            // A layer ends after its last statement, not at the next 'layer' line. Comments and
            // blanks between the two therefore become the lead of the next layer and stay with it.
            if (!src.layers.empty()) src.layers.back().end = previousStatementEnd;
            SourceLayer l;
            l.leadBegin = previousStatementEnd;
            l.begin = at;
            src.layers.push_back(l);
        } else if (op == "legend" && s.tokens.size() >= 3 && s.tokens[1].size() == 1) {
            const char c = s.tokens[1][0];
            src.used.insert(c);
            // Only preamble legends enter the lookup maps. A legend inside a layer has its
            // character reserved and its line carried, but its code is not offered to the writer,
            // since it is not defined for earlier layers.
            if (src.layers.empty()) {
                src.hasLegend = true;
                src.lastLegendLine = at;
                auto code = [&](const std::string& v) {
                    return static_cast<std::uint16_t>(datakit::toInt(s.pos, v, 0, 0xFFFF));
                };
                // Six words mean an autotile legend, whose last three are the top, inner and
                // bottom codes; the word before them is skipped. Otherwise the third word is the
                // single code.
                if (s.tokens.size() == 6)
                    src.autos[c] = {code(s.tokens[3]), code(s.tokens[4]), code(s.tokens[5])};
                else
                    src.plain[c] = code(s.tokens[2]);
            } else {
                src.layers.back().carried.push_back(at);
            }
        } else if (op == "basis") {
            // With several basis lines the last one is remembered. One inside a layer is also
            // carried, so rewriting that layer does not lose it.
            src.basisLine = at;
            if (!src.layers.empty()) src.layers.back().carried.push_back(at);
        } else if (op == "row" && s.tokens.size() == 2 && !src.layers.empty()) {
            src.layers.back().chars.push_back(s.tokens[1]);
        } else if (op == "chunk" && !src.layers.empty()) {
            src.layers.back().chars.push_back("");  // marks the start of a chunk
        }
        // One past this statement, which serves as both the exclusive end of one layer and the
        // start of the next one's lead.
        previousStatementEnd = at + 1;
    }
    // The last layer runs to the end of the file so that trailing comments are kept with it.
    if (!src.layers.empty()) src.layers.back().end = src.lines.size();
    // The preamble stops at the first layer's lead, so remarks just above that layer are copied
    // with the layer and not twice.
    src.preambleEnd = src.layers.empty() ? src.lines.size() : src.layers.front().leadBegin;
    // Fold chunks into whole rows.
    for (SourceLayer& l : src.layers) {
        Grid rows;
        std::size_t row = 0;
        bool firstBand = true;
        for (const std::string& r : l.chars) {
            // An empty string is a chunk mark: it restarts the row count, and later rows are
            // appended to the ones already there. Rows AB and CD, a chunk, then EF and GH become
            // ABEF and CDGH.
            if (r.empty()) {
                firstBand = false;
                row = 0;
                continue;
            }
            if (firstBand)
                rows.push_back(r);
            else if (row < rows.size())
                rows[row] += r;
            ++row;
        }
        l.chars = rows;
    }
    // Compiling the original gives layers in the same form as the edited ones, so a change is
    // judged by content and not by how the text is written.
    const std::vector<unsigned char> bytes = compileMap(path);
    if (const std::string fault = editor::readLayerData(bytes.data(), bytes.size(), src.data); !fault.empty())
        fail(path + ": " + fault);
    return src;
}

// Turns a 16.16 fixed-point value into the shortest decimal that rounds back to it. For 98304 one
// digit gives "2", which is 131072 and does not match; two digits give "1.5", which does.
std::string parallaxText(std::uint32_t value, int layer, const char* which) {
    if (static_cast<double>(value) / 65536.0 > kMaxParallax)
        fail("layer " + std::to_string(layer) + "'s " + which + " parallax " + std::to_string(value) +
             "/65536 is beyond what a map source holds (60000)");
    char text[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value) / 65536.0);
        if (static_cast<std::uint32_t>(std::strtod(text, nullptr) * 65536.0 + 0.5) == value) break;
    }
    return text;
}

// The codes an autotiled grid gives, as the compiler makes them.
std::uint16_t codeOf(const Grid& g, std::size_t r, std::size_t c, const std::map<char, std::uint16_t>& plain,
                     const std::map<char, AutoTile>& autos) {
    const char ch = g[r][c];
    auto a = autos.find(ch);
    // plain.at throws for a character that is in neither map; grid avoids this by asking only
    // about autotile characters.
    if (a == autos.end()) return plain.at(ch);
    const bool above = r > 0 && g[r - 1][c] == ch;
    const bool below = r + 1 < g.size() && g[r + 1][c] == ch;
    // Row 0 is never a top and the last row never a bottom: at the layer's edges a run counts as
    // continuing. In a five-row layer a run in rows 1 to 3 gives top, inner, bottom, while a run
    // in rows 0 and 1 gives inner, bottom. A single cell in a middle row is a top, as that test
    // comes first.
    return !above && r > 0 ? a->second.top : !below && r + 1 < g.size() ? a->second.bottom : a->second.inner;
}

// Chooses legend characters for tile codes. One writer serves all layers, so a legend line added
// for one is reused by the next. It keeps a reference to the source and marks characters as used
// there, so the source must outlive it.
class Writer {
public:
    Writer(Source& src, const std::map<char, std::uint16_t>& known) : src_(src), plain_(known) {
        for (const auto& [c, code] : plain_) byCode_.emplace(code, c);  // first character by order wins
    }

    // A plain legend character for code, adding a legend line when none exists.
    char plainFor(std::uint16_t code) {
        if (auto it = byCode_.find(code); it != byCode_.end()) return it->second;
        for (const char* p = kLegendPool; *p; ++p) {
            // Skips characters the original defines anywhere, as well as those handed out earlier.
            // If A is free, code 0x0123 produces "legend A 0x0123".
            if (src_.used.count(*p)) continue;
            src_.used.insert(*p);
            plain_[*p] = code;
            byCode_[code] = *p;
            char line[40];
            std::snprintf(line, sizeof line, "legend %c 0x%04X", *p, code);
            added_.push_back(line);
            return *p;
        }
        fail("more distinct tiles than a map source has legend characters");
    }

    // Characters for a layer's codes: the original's character where it still gives the code, else an
    // autotiled or plain one; cells that autotiling would not give take a plain character.
    Grid grid(const LayerRecord& l, const Grid* original) {
        // Works in two steps: first each cell gets a character that could stand for its code,
        // ignoring neighbours; then cells whose autotile result is wrong are made plain.
        const std::size_t w = l.width, h = l.height;
        Grid g(h, std::string(w, '.'));
        const auto code = [&](std::size_t r, std::size_t c) { return l.tiles[r * w + c]; };
        for (std::size_t r = 0; r < h; ++r) {
            for (std::size_t c = 0; c < w; ++c) {
                const std::uint16_t want = code(r, c);
                char pick = 0;
                // The bounds tests matter because an edited layer may be larger than the original,
                // and an original without row lines has no characters at all.
                if (original && r < original->size() && c < (*original)[r].size()) {
                    const char o = (*original)[r][c];
                    auto p = plain_.find(o);
                    auto a = src_.autos.find(o);
                    // Keeping the original character preserves the choice where several stand for
                    // the same code, so the new text differs from the old as little as possible.
                    if (p != plain_.end() && p->second == want) pick = o;
                    if (a != src_.autos.end() &&
                        (a->second.top == want || a->second.inner == want || a->second.bottom == want))
                        pick = o;
                }
                // A known plain character is preferred to an autotile one because it does not
                // depend on neighbours. Only when both fail is a new legend line made.
                if (!pick && byCode_.count(want)) pick = byCode_[want];
                if (!pick) {
                    for (const auto& [ch, a] : src_.autos)
                        if (!pick && (a.top == want || a.inner == want || a.bottom == want)) pick = ch;
                }
                g[r][c] = pick ? pick : plainFor(want);
            }
        }
        // Every cell that autotiling gets wrong becomes plain; that changes its neighbours, so repeat.
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t r = 0; r < h; ++r) {
                for (std::size_t c = 0; c < w; ++c) {
                    // Suppose a run in rows 1 to 3 of five wants top, inner, inner. Row 3 comes
                    // out as bottom and turns plain; row 2 then has nothing below, comes out as
                    // bottom too and turns plain on the next pass. Row 1 alone still gives top and
                    // stays.
                    if (!src_.autos.count(g[r][c]) || codeOf(g, r, c, plain_, src_.autos) == code(r, c)) continue;
                    g[r][c] = plainFor(code(r, c));
                    changed = true;
                }
            }
        }
        return g;
    }

    // Complete only once every layer body has been built, since building them is what adds lines.
    const std::vector<std::string>& addedLegend() const { return added_; }

private:
    Source& src_;
    std::map<char, std::uint16_t> plain_;
    std::map<std::uint16_t, char> byCode_;
    std::vector<std::string> added_;
};

// A layer whose tiles are a bank's picture in order is written as 'picture' (as the compiler makes it).
std::optional<int> pictureBank(const LayerRecord& l) {
    // Tries each bank in turn and gives up on it at the first tile that differs.
    for (int bank = 0; bank < 4; ++bank) {
        bool same = true;
        for (std::size_t r = 0; r < l.height && same; ++r) {
            for (std::size_t c = 0; c < l.width && same; ++c) {
                std::size_t col = c % 16;
                // Row 0, column 0 of bank 0 would be code 0, the empty tile, so the cell is
                // expected to hold column 1 instead, code 0x0100.
                if (bank == 0 && r % 16 == 0 && col == 0) col = 1;
                // The row is in the low four bits, the bank above it and the column from bit 8:
                // bank 2, row 3, column 5 is 0x0523. Both coordinates wrap at 16, so a larger
                // layer must repeat the picture.
                same = l.tiles[r * l.width + c] == ((r % 16) | (static_cast<unsigned>(bank) << 4) | (col << 8));
            }
        }
        if (same) return bank;
    }
    return std::nullopt;
}

// Builds the statements for one layer: settings first, then either a single picture line or the
// rows. The index is used only in error messages.
std::vector<std::string> layerBody(const LayerRecord& l, int index, Writer& writer, const Grid* original) {
    std::vector<std::string> out;
    const bool free = l.type == editor::kLayerFree;
    out.push_back(free ? "layer free" : "layer fix");
    out.push_back("opacity " + std::to_string(l.alpha));
    out.push_back("depth " + std::to_string(l.z));
    out.push_back("parallax " + parallaxText(l.hSpeed, index, "horizontal") + " " +
                  parallaxText(l.vSpeed, index, "vertical"));
    if (l.returnDistanceX < 0 || l.returnDistanceY < 0 || l.returnDistanceX > 65535 || l.returnDistanceY > 65535)
        fail("layer " + std::to_string(index) + "'s return distances " + std::to_string(l.returnDistanceX) + ", " +
             std::to_string(l.returnDistanceY) + " are outside what a map source holds (0 to 65535)");
    // A fixed layer gets a return line only when a distance is not zero; a free layer always gets
    // one.
    if (free || l.returnDistanceX != 0 || l.returnDistanceY != 0)
        out.push_back("return " + std::to_string(l.returnDistanceX) + " " + std::to_string(l.returnDistanceY));
    if (auto bank = pictureBank(l)) {
        out.push_back("picture " + std::to_string(*bank) + " " + std::to_string(l.width) + " " + std::to_string(l.height));
        return out;
    }
    const Grid g = writer.grid(l, original);
    // For a fixed layer the band is the full width, so the loop runs once and writes no chunk. A
    // free layer 80 columns wide gives pieces of 32, 32 and 16, as substr stops at the row's end.
    const std::size_t band = free ? kChunkColumns : l.width;
    for (std::size_t from = 0; from < l.width; from += band) {
        if (from > 0) out.push_back("chunk");
        for (const std::string& row : g) out.push_back("row " + row.substr(from, band));
    }
    return out;
}

}  // namespace

// Pairs edited and original layers by index, copies the text of those that are unchanged and
// regenerates the others. The result is compiled and compared before the output is written.
void unmapLayers(const std::string& editorFile, const std::string& originalMap, const std::string& output) {
    const std::vector<unsigned char> bytes = datakit::readBytes(editorFile);
    LayerData edited;
    if (const std::string fault = editor::readLayerData(bytes.data(), bytes.size(), edited); !fault.empty())
        fail(editorFile + ": " + fault);

    Source src;
    if (!originalMap.empty()) src = readOriginal(originalMap);
    const std::string basis = "basis " + std::to_string(edited.basis);
    // Changes the line in place before any lines are copied, so the new basis appears wherever the
    // old one stood, in the preamble or inside a layer.
    if (src.basisLine && src.data.basis != edited.basis) src.lines[*src.basisLine] = basis;
    Writer writer(src, src.plain);

    std::vector<std::string> body;  // everything after the preamble
    for (std::size_t i = 0; i < edited.layers.size(); ++i) {
        const LayerRecord& l = edited.layers[i];
        const int index = static_cast<int>(i);
        if (i < src.layers.size()) {
            const SourceLayer& o = src.layers[i];
            const bool same = i < src.data.layers.size() && src.data.layers[i] == l;
            // The lead is copied whether or not the layer changed, so comments above a rewritten
            // layer are kept.
            for (std::size_t k = o.leadBegin; k < o.begin; ++k) body.push_back(src.lines[k]);
            if (same) {
                for (std::size_t k = o.begin; k < o.end; ++k) body.push_back(src.lines[k]);
                continue;
            }
            // Legend and basis lines from inside a rewritten layer are placed before its 'layer'
            // line, since its old text is not copied.
            for (std::size_t k : o.carried) body.push_back(src.lines[k]);
            // Characters of the old layer serve as hints only if the type is the same; otherwise
            // the grid is chosen from the legend alone.
            const bool sameType = i < src.data.layers.size() && src.data.layers[i].type == l.type;
            for (std::string& line : layerBody(l, index, writer, sameType ? &o.chars : nullptr)) body.push_back(line);
        } else {
            if (!body.empty() && !body.back().empty()) body.push_back("");
            for (std::string& line : layerBody(l, index, writer, nullptr)) body.push_back(line);
        }
    }
    // Legend and basis lines of original layers that are gone stay in force for the ones that remain.
    for (std::size_t i = edited.layers.size(); i < src.layers.size(); ++i)
        for (std::size_t k : src.layers[i].carried) body.push_back(src.lines[k]);

    // The top of the file is put together after the body, because only then are all added legend
    // lines known.
    std::vector<std::string> out;
    if (originalMap.empty()) {
        out.push_back("# Stage layers written from the layer editor's " +
                      std::filesystem::path(editorFile).filename().string() + ".");
        for (const std::string& legend : writer.addedLegend()) out.push_back(legend);
        out.push_back(basis);
        out.push_back("");
    } else {
        for (std::size_t k = 0; k < src.preambleEnd; ++k) {
            out.push_back(src.lines[k]);
            // New legend lines follow the preamble's last one, ahead of every layer that may use
            // them.
            if (k == src.lastLegendLine && src.hasLegend)
                for (const std::string& legend : writer.addedLegend()) out.push_back(legend);
        }
        // With no legend in the preamble there is no line to follow, so the added ones go to the
        // very top.
        if (!src.hasLegend) out.insert(out.begin(), writer.addedLegend().begin(), writer.addedLegend().end());
        if (!src.basisLine) out.push_back(basis);
    }
    out.insert(out.end(), body.begin(), body.end());

    std::string text;
    for (const std::string& line : out) text += line + "\n";
    // The source must compile back to exactly the editor's layers before it replaces anything.
    const std::string check = output + ".check";
    // compileMap reads from a path, so the text is first written to a side file next to the
    // output.
    datakit::writeOutput(check, {text.begin(), text.end()});
    const std::vector<unsigned char> compiled = compileMap(check);
    // Removed before the comparison, so a mismatch leaves neither the side file nor a changed
    // output behind.
    std::filesystem::remove(check);
    // The edited layers are serialised again and compared byte for byte, so a difference in any
    // field the format stores is caught, not just one in the tiles.
    const std::vector<std::uint8_t> want = editor::writeLayerData(edited);
    if (compiled != std::vector<unsigned char>(want.begin(), want.end()))
        fail("the written source does not compile back to the same layers (a fault of the converter)");
    datakit::writeOutput(output, {text.begin(), text.end()});
}

}  // namespace stagec
