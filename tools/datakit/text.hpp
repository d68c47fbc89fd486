// Line-oriented source reading for the data tools: comments, tokens and checked numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datakit/diag.hpp"

namespace datakit {

struct SourceLine {
    SourcePos pos;
    std::string text;                 // the line without its comment, trimmed (a comment runs from a '#' that
                                      // starts the line or stands as a word of its own)
    std::vector<std::string> tokens;  // text split at blanks and commas
};

// Reads a text source; keeps only lines that hold something after the comment is cut.
std::vector<SourceLine> readSource(const std::string& path);
// Raw lines (comments kept, nothing dropped), numbered from 1; fails when the file cannot be read.
std::vector<std::string> readLines(const std::string& path);
std::vector<unsigned char> readBytes(const std::string& path);

// Checked conversions; a malformed number fails at pos.
long long toInt(const SourcePos& pos, const std::string& token, long long lo, long long hi);
double toFloat(const SourcePos& pos, const std::string& token);
std::vector<std::string> splitTokens(const std::string& text);

}  // namespace datakit
