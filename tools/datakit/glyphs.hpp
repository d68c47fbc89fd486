// Glyph tables: which character of the scripts sits at which code of a 16 x 16 glyph sheet. The sheet
// renderer and the message compiler both derive the table from the same glyph list, so they always agree.
//
// Glyph list:
//   script FILE          a message source whose text lines use this sheet (relative to this file)
//   narrow C1 [C2]       the characters drawn narrow: codes 222 and 223
//   font FAMILY...       the face to draw with (default "VL Gothic")
//   size PIXELS          the glyph size (default 26)
#pragma once

#include <string>
#include <vector>

#include "datakit/diag.hpp"

namespace datakit {

struct GlyphTable {
    std::vector<std::string> byCode;  // 256 entries; "" = unused (code 0 is never a character)
    std::string font = "VL Gothic";
    double size = 26;
};

// Splits UTF-8 text into characters; fails at pos on malformed UTF-8.
std::vector<std::string> utf8Chars(const std::string& text, const SourcePos& pos);
// The quoted string of a message source's "text" line.
std::string messageText(const std::string& lineText, const SourcePos& pos);
// Builds the table: characters in order of first use over the listed scripts; more than the sheet holds fails.
GlyphTable readGlyphTable(const std::string& specPath);

}  // namespace datakit
