// The generated effect names against the data: every named effect of the start-up set plays a sound entry
// that the manifest lists and builds from a source that exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ids/sound_effects.hpp"
#include "render/media_sets.hpp"

namespace {

// Cross-checks three tables: the effect names in ids::se::commonEffects, the first set in
// render::seSets and data/manifest.txt. readManifest turns the text file into a map keyed by entry
// number, and the test follows each name's index through the set to an entry number, then looks up
// that number's kind and source.
struct ManifestRow {
    std::string kind;
    std::string source;
};

std::map<int, ManifestRow> readManifest() {
    std::map<int, ManifestRow> rows;
    std::ifstream in(VELNOR_SOURCE_DIR "/data/manifest.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int number = 0;
        ManifestRow row;
        // A row counts only if all three fields parse, so source is not empty when the test reads
        // its first character.
        if (line.empty() || line[0] == '#' || !(fields >> number >> row.kind >> row.source)) continue;
        rows[number] = row;
    }
    return rows;
}

TEST(SoundEffectIds, EveryNamedEffectOfSetZeroIsASoundTheManifestBuilds) {
    const auto manifest = readManifest();
    ASSERT_FALSE(manifest.empty());
    const auto& set0 = render::seSets[0];
    for (const auto& effect : ids::se::commonEffects) {
        SCOPED_TRACE(effect.name);
        // A negative index becomes a huge value in the cast and fails here too, before it is used
        // to read the set.
        ASSERT_LT(static_cast<std::size_t>(effect.index), set0.size());
        const std::int32_t entry = set0[static_cast<std::size_t>(effect.index)];
        ASSERT_NE(entry, render::kEmptySe) << "a named effect sits on an empty place";
        const auto row = manifest.find(entry);
        ASSERT_NE(row, manifest.end()) << "entry " << entry << " is not in the manifest";
        EXPECT_TRUE(row->second.kind == "sfx" || row->second.kind == "voice") << row->second.kind;
        if (row->second.source[0] != '@') {
            EXPECT_TRUE(std::filesystem::exists(std::string(VELNOR_SOURCE_DIR "/data/") + row->second.source))
                << row->second.source;
        }
    }
}

}  // namespace
