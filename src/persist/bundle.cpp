// Packing, checking and unpacking replay bundles, and the import and export folders.
#include "persist/bundle.hpp"

#include <cstdio>
#include <cstring>

#include "core/log.hpp"
#include "kit/clock.hpp"
#include "kit/files.hpp"
#include "persist/cp932.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"

namespace persist {

namespace {

// The lowest byte comes first, whatever the host's byte order or the pointer's alignment: 34 12 00
// 00 reads as 0x1234. Each byte is widened to unsigned 32 bits before its shift, because a byte of
// 0x80 or more moved up by 24 would not fit a signed int.
std::uint32_t readWord(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// The inverse of readWord: byte i takes bits 8*i to 8*i+7, so 0x1234 is stored as 34 12 00 00.
void putWord(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Where a record being imported waits until every record of the bundle is written.
std::string pendingPath(const std::string& target) { return target + ".importing"; }

// Runs after a failed write and again at the end of an import, so a target without a waiting file
// is normal and is passed over. Deletion is best effort: its result is dropped and does not change
// what the import reports.
void removePending(const BundlePaths& targets) {
    for (const std::string& target : targets) {
        if (!target.empty() && kit::fileExists(pendingPath(target))) (void)kit::deleteFile(pendingPath(target));
    }
}

}  // namespace

// Checks the directory before a caller uses its offsets to index content. On false, problem holds
// the reason and layout may be only partly filled, so use it only after true. Gaps between records
// and spare bytes at the end are accepted.
bool readBundleLayout(const std::vector<std::uint8_t>& content, BundleLayout& layout, std::string& problem) {
    layout = {};
    char text[160];
    if (content.size() < kBundleDirectorySize) {
        std::snprintf(text, sizeof text, "%zu bytes, too short for the %zu-byte directory", content.size(),
                      kBundleDirectorySize);
        problem = text;
        return false;
    }
    // Stage indexes of the present entries, packed at the front. With only stages 1 and 4 present
    // it starts 0, 3, so the overlap check compares just that pair and can still name the stages.
    std::array<int, kBundleEntries> order{};
    for (int k = 0; k < kBundleEntries; ++k) {
        BundleEntry& e = layout.entries[static_cast<std::size_t>(k)];
        const std::uint8_t* at = content.data() + static_cast<std::size_t>(k) * kBundleEntrySize;
        e.offset = readWord(at);
        e.size = readWord(at + 4);
        if (!e.present()) {
            e.offset = 0;  // an absent entry's offset means nothing
            continue;
        }
        // The sum needs 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits
        // and pass as inside the content.
        const std::uint64_t end = std::uint64_t{e.offset} + e.size;
        if (e.offset < kBundleDirectorySize || end > content.size()) {
            std::snprintf(text, sizeof text, "stage %d lies at %u..%llu, outside the content (%zu..%zu)", k + 1,
                          e.offset, static_cast<unsigned long long>(end), kBundleDirectorySize, content.size());
            problem = text;
            return false;
        }
        if (e.size < kRecordHeaderSize) {
            std::snprintf(text, sizeof text, "stage %d holds %u bytes, less than a %u-byte record", k + 1, e.size,
                          kRecordHeaderSize);
            problem = text;
            return false;
        }
        order[static_cast<std::size_t>(layout.present++)] = k;
    }
    if (layout.present == 0) {
        problem = "no stage is present";
        return false;
    }
    // Five entries at most: every pair is compared.
    for (int i = 0; i < layout.present; ++i) {
        for (int j = i + 1; j < layout.present; ++j) {
            const BundleEntry& x = layout.entries[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
            const BundleEntry& y = layout.entries[static_cast<std::size_t>(order[static_cast<std::size_t>(j)])];
            // Ranges are half open, so records may touch: 100..200 and 200..300 pass because 200 <
            // 200 is false, while 100..201 and 200..300 are refused.
            if (x.offset < std::uint64_t{y.offset} + y.size && y.offset < std::uint64_t{x.offset} + x.size) {
                std::snprintf(text, sizeof text, "stages %d and %d overlap", order[static_cast<std::size_t>(i)] + 1,
                              order[static_cast<std::size_t>(j)] + 1);
                problem = text;
                return false;
            }
        }
    }
    return true;
}

// A stage with an empty path or no file is skipped and its directory entry stays zero. A record
// that exists but cannot be read, or is too short, stops the whole export. The file is written
// only after every record has been gathered in memory.
bool packBundle(const std::string& bundlePath, const BundlePaths& records, std::string_view comment) {
    std::vector<std::uint8_t> content(kBundleDirectorySize, 0);
    const std::size_t commentSize = cp932Fit(comment, kBundleCommentBytes);
    int present = 0;
    for (int k = 0; k < kBundleEntries; ++k) {
        const std::string& path = records[static_cast<std::size_t>(k)];
        if (path.empty() || !fileExists(path)) continue;
        SaveFile record;
        if (record.openRead(path) != SaveFile::kOk) {
            app::appLog("the record %s cannot be read; the bundle %s is not written", path.c_str(), bundlePath.c_str());
            return false;
        }
        std::vector<std::uint8_t>& bytes = record.data();
        // Must come before the title is patched, which writes inside the header. It is also the
        // minimum readBundleLayout demands when the bundle is read back.
        if (bytes.size() < kRecordHeaderSize) {
            app::appLog("the record %s holds %zu bytes, less than a record; the bundle %s is not written", path.c_str(),
                        bytes.size(), bundlePath.c_str());
            return false;
        }
        // The comment and a terminator; what follows the terminator in the title stays as it was.
        std::uint8_t* title = bytes.data() + offsetof(stageRecord, title);
        std::memcpy(title, comment.data(), commentSize);
        title[commentSize] = 0;
        std::uint8_t* entry = content.data() + static_cast<std::size_t>(k) * kBundleEntrySize;
        // The size of content before the append is where this record will start: the first lies
        // right after the directory, the second after the first one's bytes. Both words must be
        // stored before the insert, which may reallocate content and leave entry dangling.
        putWord(entry, static_cast<std::uint32_t>(content.size()));
        putWord(entry + 4, static_cast<std::uint32_t>(bytes.size()));
        content.insert(content.end(), bytes.begin(), bytes.end());
        ++present;
    }
    // readBundleLayout refuses a bundle without stages, so none is written.
    if (present == 0) {
        app::appLog("there is no record to export; the bundle %s is not written", bundlePath.c_str());
        return false;
    }
    if (writeSaveFile(bundlePath, content.data(), content.size()) != SaveFile::kOk) {
        app::appLog("the bundle %s cannot be written", bundlePath.c_str());
        return false;
    }
    return true;
}

// Works in two passes: write the pending files, then rename them over the targets. An empty target
// leaves that stage out of both. False from the first pass means no target was touched; false from
// the second may leave some already replaced.
bool unpackBundle(const std::string& bundlePath, const BundlePaths& targets) {
    std::vector<std::uint8_t> content;
    {
        SaveFile bundle;
        if (bundle.openRead(bundlePath) != SaveFile::kOk) {
            app::appLog("the bundle %s cannot be read; nothing is imported", bundlePath.c_str());
            return false;
        }
        content = std::move(bundle.data());
        bundle.close();
    }
    BundleLayout layout;
    std::string problem;
    if (!readBundleLayout(content, layout, problem)) {
        app::appLog("the bundle %s is damaged (%s); nothing is imported", bundlePath.c_str(), problem.c_str());
        return false;
    }
    // Every record is written beside its target first; the targets change only once all are on the disk.
    for (int k = 0; k < kBundleEntries; ++k) {
        const BundleEntry& e = layout.entries[static_cast<std::size_t>(k)];
        const std::string& target = targets[static_cast<std::size_t>(k)];
        if (!e.present() || target.empty()) continue;
        if (writeSaveFile(pendingPath(target), content.data() + e.offset, e.size) != SaveFile::kOk) {
            app::appLog("the record %s cannot be written; nothing is imported", target.c_str());
            removePending(targets);
            return false;
        }
    }
    bool whole = true;
    for (int k = 0; k < kBundleEntries; ++k) {
        const std::string& target = targets[static_cast<std::size_t>(k)];
        if (target.empty()) continue;
        // A failure here does not stop the loop; the remaining stages are still put in place. A
        // stage the bundle lacks has its target deleted, so an old record does not stay among the
        // imported ones.
        if (layout.entries[static_cast<std::size_t>(k)].present()) {
            if (!kit::renameFile(pendingPath(target), target)) {
                app::appLog("the imported record %s cannot be put in place", target.c_str());
                whole = false;
            }
        } else if (fileExists(target) && !kit::deleteFile(target)) {
            app::appLog("the record %s, absent from the bundle %s, cannot be deleted", target.c_str(),
                        bundlePath.c_str());
            whole = false;
        }
    }
    // After successful renames nothing is left to remove; this clears the files whose rename
    // failed.
    removePending(targets);
    return whole;
}

std::vector<ImportEntry> scanImportFolder() {
    std::vector<ImportEntry> found;
    for (std::string& name : kit::listFiles(kImportFolder, kBundleSuffix)) {
        // The path is built first, since name is moved from on the next line.
        std::string path = std::string(kImportFolder) + "/" + name;
        found.push_back({std::move(name), std::move(path)});
    }
    return found;
}

// Zero padding makes names sort by time: 5 March 2024 at 09:07:02 gives sn_20240305_090702 plus
// the suffix.
std::string exportBundlePath() {
    const kit::LocalTime now = kit::localTime();
    char name[1024];
    std::snprintf(name, sizeof name, "%s/sn_%04d%02d%02d_%02d%02d%02d%s", kExportFolder, now.year, now.month, now.day,
                  now.hour, now.minute, now.second, kBundleSuffix);
    return name;
}

// Index k is both the stage and the place in the bundle's directory, so the order here must match
// the one packBundle and unpackBundle use.
BundlePaths rankingBundlePaths(int position) {
    BundlePaths paths;
    for (int k = 0; k < kBundleEntries; ++k) paths[static_cast<std::size_t>(k)] = rankingPath(position, k);
    return paths;
}

BundlePaths replayBundlePaths(int slot) {
    BundlePaths paths;
    for (int k = 0; k < kBundleEntries; ++k) paths[static_cast<std::size_t>(k)] = replayPath(slot, k);
    return paths;
}

// Only one path is filled. The others stay empty, which packBundle skips and unpackBundle leaves
// alone. The stage counts from 0 and must be below kBundleEntries, as it indexes the array
// unchecked.
BundlePaths stageBestBundlePaths(int stage) {
    BundlePaths paths;
    paths[static_cast<std::size_t>(stage)] = stageBestPath(stage);
    return paths;
}

// Returns the path written, or an empty string on failure. The path is taken once, so the clock
// moving on during the write cannot change the name reported.
std::string exportBundle(const BundlePaths& paths, std::string_view comment) {
    const std::string path = exportBundlePath();
    return packBundle(path, paths, comment) ? path : std::string();
}

// The reload runs even when unpacking failed, because some of the slot's files may already have
// been replaced or deleted. Folding both calls into one && would skip it then.
bool importBundle(gmResult& records, const std::string& bundlePath, int slot) {
    const bool unpacked = unpackBundle(bundlePath, replayBundlePaths(slot));
    const bool reloaded = records.reloadReplay(slot);
    return unpacked && reloaded;
}

}  // namespace persist
