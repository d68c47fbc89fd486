// Replay bundles: the records of one ranking entry, replay slot or stage best packed into a single save-file
// container, so that a run can leave the game and come back. The content of a bundle is a directory of five
// (offset, size) pairs, one per stage, followed by the decoded record files one after another. This header is
// the one description of that layout; the game and velnor-replay both include it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persist/records.hpp"

namespace persist {

inline constexpr int kBundleEntries = kRecordStages;
inline constexpr std::size_t kBundleEntrySize = 8;  // offset and size, little-endian 32-bit words
inline constexpr std::size_t kBundleDirectorySize = kBundleEntries * kBundleEntrySize;
// The comment written into every packed record's title field: at most this many bytes and a zero byte.
inline constexpr std::size_t kBundleCommentBytes = kTitleBytes - 1;
// What the export input lets a player type.
inline constexpr std::size_t kExportCommentBytes = 50;
inline constexpr const char* kExportFolder = "save/export";
inline constexpr const char* kImportFolder = "save/import";
inline constexpr const char* kBundleSuffix = ".rep";

// A directory entry; (0, 0) means the stage is absent.
struct BundleEntry {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    bool present() const { return size != 0; }
};

// The five record paths of a bundle, one per stage; an empty path means the stage is absent.
using BundlePaths = std::array<std::string, kBundleEntries>;

// Where each stage's record lies in a bundle's decoded content.
struct BundleLayout {
    std::array<BundleEntry, kBundleEntries> entries{};
    int present = 0;  // number of stages present
};

// Reads and checks the directory of a bundle's decoded content. False, with a short English description in
// problem, when the content is shorter than the directory, an entry points into the directory or beyond the
// content, two entries overlap, an entry is shorter than a stage record, or no stage is present. A layout
// that passes can be sliced without any further check.
[[nodiscard]] bool readBundleLayout(const std::vector<std::uint8_t>& content, BundleLayout& layout,
                                    std::string& problem);

// Packs the record files at records (absent entries and missing files give absent stages) into a new bundle
// at bundlePath, with comment (CP932 bytes, cut to kBundleCommentBytes at a character boundary) as every
// record's title. False, logged, and no bundle written when a record exists but cannot be read, when no stage
// is present, or when the bundle cannot be written.
[[nodiscard]] bool packBundle(const std::string& bundlePath, const BundlePaths& records, std::string_view comment);

// Unpacks the bundle at bundlePath onto targets: stage k's record becomes the file at targets[k], and a
// target whose stage the bundle does not hold is deleted. Every record is first written beside its target
// and only renamed into place once all are written, so a bundle that cannot be read or checked, or a write
// that fails, leaves every target as it was. False, logged, in those cases.
[[nodiscard]] bool unpackBundle(const std::string& bundlePath, const BundlePaths& targets);

// A bundle offered for import.
struct ImportEntry {
    std::string name;  // file name as found
    std::string path;  // kImportFolder/name
};

// The bundles in kImportFolder, sorted by name; empty when the folder is missing or holds none.
std::vector<ImportEntry> scanImportFolder();

// The name of a new export bundle: save/export/sn_YYYYMMDD_hhmmss.rep in local time. Two exports within one
// second get the same name, the second replacing the first.
std::string exportBundlePath();

// The record paths of each collection that can be exported.
BundlePaths rankingBundlePaths(int position);
BundlePaths replayBundlePaths(int slot);
BundlePaths stageBestBundlePaths(int stage);  // only that stage; the others absent

// Export as the replay menu does it: packs paths into a new bundle under kExportFolder. Returns the bundle's
// path, or an empty string (logged) when nothing was written.
std::string exportBundle(const BundlePaths& paths, std::string_view comment);

// Import as the replay menu does it: unpacks the bundle into replay slot (0..9) and reads the slot again.
// True when both succeeded.
[[nodiscard]] bool importBundle(gmResult& records, const std::string& bundlePath, int slot);

}  // namespace persist
