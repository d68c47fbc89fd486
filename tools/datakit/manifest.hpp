// The data manifest: one line per archive entry, "entry kind source status", shared by the packer, the data
// build and the build checks.
#pragma once

#include <string>
#include <vector>

#include "datakit/diag.hpp"

namespace datakit {

struct ManifestEntry {
    datakit::SourcePos pos;
    int number = 0;
    std::string kind;    // png, chr, act, tileanim, map, hpi, hdt, events, message, demo, sfx, voice, music
    std::string source;  // path under data/, or a generated source beginning with '@'
    bool placeholder = false;
};

// Reads and checks the manifest: numbers ascending and unique, known kinds, status real or placeholder.
std::vector<ManifestEntry> readManifest(const std::string& path);
// File name under the data build folder that the build writes for an entry's source and kind.
std::string builtPath(const ManifestEntry& e);

}  // namespace datakit
