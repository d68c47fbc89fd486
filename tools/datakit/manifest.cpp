// The data manifest.
#include "datakit/manifest.hpp"

#include <set>

#include "datakit/text.hpp"

namespace datakit {

namespace {
// Reads the manifest into checked entries and derives the build path of each. Any bad line ends
// the tool, so a returned list holds only known kinds and strictly rising numbers. The kind
// doubles as the file extension of the built file.
const std::set<std::string> kKinds = {"png",    "chr",     "act",  "tileanim", "map",   "hpi",  "hdt",
                                      "events", "message", "demo", "sfx",      "voice", "music"};
}

std::vector<ManifestEntry> readManifest(const std::string& path) {
    std::vector<ManifestEntry> out;
    for (const auto& line : readSource(path)) {
        if (line.tokens.size() != 4) fail(line.pos, "expected: entry kind source status");
        ManifestEntry e;
        e.pos = line.pos;
        e.number = static_cast<int>(toInt(line.pos, line.tokens[0], 0, 4095));
        e.kind = line.tokens[1];
        e.source = line.tokens[2];
        if (!kKinds.count(e.kind)) fail(line.pos, "unknown entry kind '" + e.kind + "'");
        if (line.tokens[3] == "placeholder") {
            e.placeholder = true;
        } else if (line.tokens[3] != "real") {
            fail(line.pos, "status must be real or placeholder");
        }
        // Comparing with the last entry alone is enough, since the list is already ascending; an
        // equal number fails too, which keeps numbers unique.
        if (!out.empty() && e.number <= out.back().number)
            fail(line.pos, "entry " + line.tokens[0] + " is not above the entry before it");
        out.push_back(e);
    }
    return out;
}

// Example: source "@tone:a b" of kind "sfx" gives "out/_tone_a_b.sfx". Entries with the same
// source and kind share one path.
std::string builtPath(const ManifestEntry& e) {
    std::string name = e.source;
    for (char& c : name)
        if (c == '@' || c == ':' || c == ' ') c = '_';
    return "out/" + name + "." + e.kind;
}

}  // namespace datakit
