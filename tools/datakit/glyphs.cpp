// Glyph tables.
#include "datakit/glyphs.hpp"

#include <algorithm>
#include <filesystem>

#include "datakit/text.hpp"

namespace datakit {

// Turns a glyph list into a table of 256 codes. The whole list is read first, gathering script
// paths and narrow characters, and codes are handed out only afterwards, so narrow and script
// lines may come in either order. Each script's quoted texts are then split into characters, and a
// character takes the next free code when it is first met.
std::vector<std::string> utf8Chars(const std::string& text, const SourcePos& pos) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xE3 >> 4 is 14, so the character has three bytes. A
        // continuation byte in lead position, such as 0x80, matches no case and gives 0, which
        // fails.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size()) fail(pos, "text is not valid UTF-8");
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) fail(pos, "text is not valid UTF-8");
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string messageText(const std::string& lineText, const SourcePos& pos) {
    // Runs from the first quote to the last, so quotes in between stay in the text. A single quote
    // makes both positions equal and fails.
    auto b = lineText.find('"'), e = lineText.rfind('"');
    if (b == std::string::npos || e == b) fail(pos, "text needs a quoted string");
    return lineText.substr(b + 1, e - b - 1);
}

GlyphTable readGlyphTable(const std::string& specPath) {
    GlyphTable table;
    table.byCode.assign(256, "");
    std::vector<std::string> narrow;
    std::vector<std::string> scripts;
    for (const auto& line : readSource(specPath)) {
        const auto& t = line.tokens;
        if (t[0] == "script" && t.size() == 2) {
            auto p = std::filesystem::path(specPath).parent_path() / t[1];
            if (!std::filesystem::exists(p)) fail(line.pos, "no such file: " + p.string());
            scripts.push_back(p.string());
        } else if (t[0] == "narrow" && (t.size() == 2 || t.size() == 3)) {
            for (std::size_t i = 1; i < t.size(); ++i) {
                if (utf8Chars(t[i], line.pos).size() != 1) fail(line.pos, "narrow takes single characters");
                narrow.push_back(t[i]);
            }
        } else if (t[0] == "font" && t.size() >= 2) {
            table.font = line.text.substr(line.text.find_first_not_of(" \t", 4));
        } else if (t[0] == "size" && t.size() == 2) {
            table.size = toFloat(line.pos, t[1]);
        } else {
            fail(line.pos, "expected script, narrow, font or size");
        }
    }
    // Placed before the scripts are read, so the search below finds these characters and gives
    // them no second code.
    for (std::size_t i = 0; i < narrow.size(); ++i) table.byCode[222 + i] = narrow[i];
    int next = 1;
    for (const auto& script : scripts) {
        for (const auto& line : readSource(script)) {
            if (line.tokens[0] != "text") continue;
            for (const auto& ch : utf8Chars(messageText(line.text, line.pos), line.pos)) {
                if (std::find(table.byCode.begin(), table.byCode.end(), ch) != table.byCode.end()) continue;
                while (next == 222 || next == 223) ++next;
                // Codes 222 and 223 are passed over even when unassigned, which leaves 1..221 and
                // 224..255, or 253 codes, for the other characters.
                if (next > 255) fail(line.pos, "more than 255 glyphs for one sheet (at '" + ch + "')");
                table.byCode[static_cast<std::size_t>(next++)] = ch;
            }
        }
    }
    return table;
}

}  // namespace datakit
