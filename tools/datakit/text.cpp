// Line-oriented source reading for the data tools.
#include "datakit/text.hpp"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace datakit {

// Turns text files into lines of tokens that carry their file and line number, so later checks can
// name the place of an error. Each raw line loses its comment and outer blanks, is dropped if
// nothing remains, and is then split. Quotes are tracked in both steps, so a '#', blank or comma
// inside them is ordinary text.
std::vector<std::string> splitTokens(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // The quotes stay in the token: text "a, b",3 gives the tokens text, "a, b" and 3.
            cur += c;
        } else if (!quoted && (c == ' ' || c == '\t' || c == ',')) {
            // Runs of separators give no empty tokens.
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // The file is opened in binary mode, so the carriage return of a CRLF line end is still
        // there and is removed here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<SourceLine> readSource(const std::string& path) {
    std::vector<SourceLine> out;
    auto lines = readLines(path);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string t = lines[i];
        bool quoted = false;
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (t[k] == '"') quoted = !quoted;
            // A comment starts with '#' at the start of a line or as a word of its own ("# ..."), so colours
            // (#rrggbb) and map rows may hold the character.
            bool wordStart = k == 0 || t[k - 1] == ' ' || t[k - 1] == '\t';
            bool wordEnd = k + 1 == t.size() || t[k + 1] == ' ' || t[k + 1] == '\t';
            bool lineStart = t.find_first_not_of(" \t") == k;
            // In "tint #ff0000 # red" the first '#' stays because no blank follows it, and the
            // text is cut at the second. At the front of a line, "#red" is a comment even without
            // a blank.
            if (t[k] == '#' && !quoted && (lineStart || (wordStart && wordEnd))) {
                t.resize(k);
                break;
            }
        }
        auto b = t.find_first_not_of(" \t");
        if (b == std::string::npos) continue;
        auto e = t.find_last_not_of(" \t");
        t = t.substr(b, e - b + 1);
        // Numbers come from the raw line index, so dropped lines still count and positions match
        // the file.
        out.push_back({{path, static_cast<int>(i + 1)}, t, splitTokens(t)});
    }
    return out;
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

long long toInt(const SourcePos& pos, const std::string& token, long long lo, long long hi) {
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    // Base 0 reads the prefix: "0x10" is 16 and "010" is octal, 8.
    long long v = std::strtoll(token.c_str(), &end, 0);
    // An empty token needs its own test, because end then already points at the terminator.
    // Trailing characters, as in "12x", fail through *end.
    if (token.empty() || *end != '\0' || errno != 0) fail(pos, "not a whole number: '" + token + "'");
    if (v < lo || v > hi) {
        fail(pos, "value " + token + " out of range " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    return v;
}

double toFloat(const SourcePos& pos, const std::string& token) {
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(token.c_str(), &end);
    if (token.empty() || *end != '\0' || errno != 0) fail(pos, "not a number: '" + token + "'");
    return v;
}

}  // namespace datakit
