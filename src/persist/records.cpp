// The record summaries and the operations on the record files. Every operation does its file work first and
// then reads the collection it touched back from the disk, so the summaries never claim a record that the
// disk does not hold.
#include "persist/records.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/log.hpp"
#include "kit/clock.hpp"
#include "kit/files.hpp"
#include "persist/cp932.hpp"
#include "persist/save_file.hpp"

namespace persist {

gmResult results;

namespace {

enum class Collection : std::uint8_t { ranking, replay, stageBest, lastPlay };

// What a summary read does with a record that exists but cannot be read: at start-up it is moved out of the
// way so that the game starts; afterwards it stays where it is and only counts as absent.
enum class OnDamage : std::uint8_t { moveAside, keep };

// Reads the record at path for a summary; counts (and, by policy, moves aside) a damaged one.
RecordRead readForSummary(const std::string& path, stageRecord& record, OnDamage policy, int& damaged) {
    const RecordRead got = readRecordFile(path, record);
    if (got == RecordRead::damaged) {
        ++damaged;
        if (policy == OnDamage::moveAside) (void)moveAside(path);
    }
    return got;
}

template <std::size_t N>
void copyField(std::array<char, N>& to, const char* from, std::size_t size) {
    to = {};
    std::memcpy(to.data(), from, size < N - 1 ? size : N - 1);
}

// Adds stage's record to summary.
void absorb(resultSummary& summary, Collection collection, int stage, const stageRecord& record) {
    const auto k = static_cast<std::size_t>(stage);
    if (summary.empty()) {
        summary.version = record.version;
        if (collection == Collection::replay) copyField(summary.title, record.title.data(), record.title.size());
    }
    summary.stageMask = static_cast<std::uint8_t>(summary.stageMask | (1u << stage));
    summary.stageScore[k] = record.stageScore;
    summary.stageVersion[k] = record.version;
    summary.year = static_cast<std::int16_t>(record.year);
    summary.month = record.month;
    summary.day = record.day;
    if (collection != Collection::ranking) {
        summary.stageYear[k] = summary.year;
        summary.stageMonth[k] = summary.month;
        summary.stageDay[k] = summary.day;
    }
    if (stage == 0 && collection != Collection::replay) copyField(summary.name, record.name.data(), record.name.size());
    if (collection == Collection::ranking || collection == Collection::replay) {
        summary.total = cappedScoreSum(summary.stageScore.data(), summary.stageScore.size());
    } else {
        summary.total = 0;
        for (const std::uint32_t score : summary.stageScore) summary.total += score;
    }
}

// Rankings: each entry runs from stage 0 until its first missing stage; an entry without stage 0 ends the
// ranking.
void loadRankings(std::array<resultSummary, kRankingEntries>& rankings, OnDamage policy, int& damaged) {
    rankings = {};
    for (int p = 0; p < kRankingEntries; ++p) {
        for (int k = 0; k < kRecordStages; ++k) {
            stageRecord record;
            if (readForSummary(rankingPath(p, k), record, policy, damaged) != RecordRead::ok) {
                if (k == 0) return;
                break;
            }
            absorb(rankings[static_cast<std::size_t>(p)], Collection::ranking, k, record);
        }
    }
}

// A replay slot: missing stages are skipped until the first one found; after that the first missing one ends
// the slot.
void loadReplaySlot(resultSummary& slot, int index, OnDamage policy, int& damaged) {
    slot = {};
    for (int k = 0; k < kRecordStages; ++k) {
        stageRecord record;
        if (readForSummary(replayPath(index, k), record, policy, damaged) == RecordRead::ok)
            absorb(slot, Collection::replay, k, record);
        else if (!slot.empty())
            return;
    }
}

// Stage bests: from stage 0 until the first missing one.
void loadStageBests(resultSummary& bests, OnDamage policy, int& damaged) {
    bests = {};
    for (int k = 0; k < kRecordStages; ++k) {
        stageRecord record;
        if (readForSummary(stageBestPath(k), record, policy, damaged) != RecordRead::ok) return;
        absorb(bests, Collection::stageBest, k, record);
    }
}

// The last play: every stage that has a file.
void loadLastPlay(resultSummary& last, OnDamage policy, int& damaged) {
    last = {};
    for (int k = 0; k < kRecordStages; ++k) {
        stageRecord record;
        if (readForSummary(lastPlayPath(k), record, policy, damaged) == RecordRead::ok)
            absorb(last, Collection::lastPlay, k, record);
    }
}

// Deletes the file at path when there is one; a failure is logged.
void removeRecord(const std::string& path) {
    if (fileExists(path) && !kit::deleteFile(path)) app::appLog("cannot delete the record %s", path.c_str());
}

// Writes the record file src again at dst with field (zero-padded to its size) at offset of the record.
// False, logged, when src cannot be read or dst cannot be written (dst is then as it was).
bool copyRecordWithField(const std::string& src, const std::string& dst, std::size_t offset, std::string_view text,
                         std::size_t size) {
    SaveFile in;
    if (in.openRead(src) != SaveFile::kOk) return false;
    std::vector<std::uint8_t> content = std::move(in.data());
    in.close();
    stageRecord record;
    if (!recordFromContent(content, record)) {
        app::appLog("the record %s holds %zu bytes, less than a record", src.c_str(), content.size());
        return false;
    }
    std::memset(content.data() + offset, 0, size);
    std::memcpy(content.data() + offset, text.data(), cp932Fit(text, size));
    if (writeSaveFile(dst, content.data(), content.size()) != SaveFile::kOk) {
        app::appLog("the record %s cannot be written", dst.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool recordFromContent(const std::vector<std::uint8_t>& content, stageRecord& record) {
    if (content.size() < sizeof record) return false;
    std::memcpy(&record, content.data(), sizeof record);
    return true;
}

RecordRead readRecordFile(const std::string& path, stageRecord& record) {
    if (!fileExists(path)) return RecordRead::absent;
    SaveFile file;
    if (file.openRead(path) != SaveFile::kOk) return RecordRead::damaged;  // openRead has logged why
    if (!recordFromContent(file.data(), record)) {
        app::appLog("the record %s holds %zu bytes, less than a record", path.c_str(), file.data().size());
        return RecordRead::damaged;
    }
    return RecordRead::ok;
}

std::string moveAside(const std::string& path) {
    if (!kit::folderExists(kDamagedFolder) && !kit::makeFolder(kDamagedFolder)) {
        app::appLog("cannot create the folder %s; the damaged record %s stays in place", kDamagedFolder, path.c_str());
        return {};
    }
    // save/ranking/rank0_0.bin -> ranking_rank0_0, .bin
    std::string origin = path.rfind("save/", 0) == 0 ? path.substr(5) : path;
    for (char& c : origin) {
        if (c == '/') c = '_';
    }
    const std::size_t dot = origin.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string{} : origin.substr(dot);
    const std::string stem = origin.substr(0, dot);
    const kit::LocalTime now = kit::localTime();
    std::string target;
    for (int n = 0;; ++n) {
        // A second file set aside in the same second gets a count after the time.
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, n > 0 ? "-%04d%02d%02d-%02d%02d%02d-%d" : "-%04d%02d%02d-%02d%02d%02d",
                      now.year, now.month, now.day, now.hour, now.minute, now.second, n);
        target.assign(kDamagedFolder).append("/").append(stem).append(stamp).append(extension);
        if (!fileExists(target)) break;
    }
    if (!kit::renameFile(path, target)) {
        app::appLog("cannot move the damaged record %s aside to %s; it stays in place", path.c_str(), target.c_str());
        return {};
    }
    app::appLog("the record %s cannot be read; it is kept as %s and the game goes on without it", path.c_str(),
                target.c_str());
    return target;
}

int gmResult::loadAll() {
    int damaged = 0;
    loadRankings(rankings, OnDamage::moveAside, damaged);
    for (int s = 0; s < kReplaySlots; ++s)
        loadReplaySlot(replays[static_cast<std::size_t>(s)], s, OnDamage::moveAside, damaged);
    loadStageBests(stageBest, OnDamage::moveAside, damaged);
    loadLastPlay(lastPlay, OnDamage::moveAside, damaged);
    return damaged;
}

bool gmResult::noteLastPlay(int stage) {
    int damaged = 0;
    loadLastPlay(lastPlay, OnDamage::keep, damaged);
    return lastPlay.has(stage);
}

bool gmResult::updateStageBest(int stage) {
    if (!lastPlay.has(stage)) return false;
    const std::uint32_t score = lastPlay.stageScore[static_cast<std::size_t>(stage)];
    // The file decides, not the summary: a best that a damaged earlier stage hides from the summary is still
    // a best, and is not overwritten by a lower score.
    stageRecord best;
    if (readRecordFile(stageBestPath(stage), best) == RecordRead::ok && best.stageScore >= score) return false;
    const bool copied = copyFileBytes(stageBestPath(stage), lastPlayPath(stage));
    if (!copied) app::appLog("the stage best of stage %d cannot be written", stage);
    int damaged = 0;
    loadStageBests(stageBest, OnDamage::keep, damaged);
    return copied;
}

void gmResult::deleteLastPlay() {
    for (int k = 0; k < kRecordStages; ++k) removeRecord(lastPlayPath(k));
    int damaged = 0;
    loadLastPlay(lastPlay, OnDamage::keep, damaged);
}

int gmResult::rankPosition(std::uint32_t total) const {
    for (int p = 0; p < kRankingEntries; ++p) {
        const resultSummary& entry = rankings[static_cast<std::size_t>(p)];
        if (entry.empty() || entry.total < total) return p;
    }
    return kNoRankPosition;
}

int gmResult::registerRanking(std::string_view name, const StageScores& stageScores) {
    const int p = rankPosition(cappedScoreSum(stageScores.data(), stageScores.size()));
    if (p == kNoRankPosition) return p;
    stageRecord first;
    if (readRecordFile(lastPlayPath(0), first) != RecordRead::ok) {
        app::appLog("the run has no readable record of stage 1; the ranking is left as it was");
        return kNoRankPosition;
    }
    // Make room: every entry from p down moves one place; the fifth drops out. Files are copied down over
    // the ones below, never renamed away, and the new entry is written over the old one: a game killed
    // half-way leaves every ranking file whole, as it was or as it was becoming, and never a place without
    // its first stage (which would empty the ranking from there on). A copy that fails (a full disk, a
    // folder that cannot be written) stops the registration there, with every entry still on the disk.
    std::array<std::uint8_t, kRankingEntries> expected{};
    for (int d = kRankingEntries - 1; d > p; --d) {
        const resultSummary& above = rankings[static_cast<std::size_t>(d - 1)];
        for (int k = 0; k < kRecordStages; ++k) {
            if (above.has(k)) {
                if (!copyFileBytes(rankingPath(d, k), rankingPath(d - 1, k))) {
                    app::appLog("cannot move the record %s down the ranking; the run is not ranked",
                                rankingPath(d - 1, k).c_str());
                    int damaged = 0;
                    loadRankings(rankings, OnDamage::keep, damaged);
                    return kNoRankPosition;
                }
            } else if (rankings[static_cast<std::size_t>(d)].has(k)) {
                removeRecord(rankingPath(d, k));
            }
        }
        expected[static_cast<std::size_t>(d)] = above.stageMask;
    }
    // The run's records, from stage 0 while they last, with the name; the old entry's further stages go. When
    // not even the first can be written, the old entry stays where it was (it is also one place down now).
    int k = 0;
    for (; k < kRecordStages && fileExists(lastPlayPath(k)); ++k) {
        if (!copyRecordWithField(lastPlayPath(k), rankingPath(p, k), offsetof(stageRecord, name), name, kNameBytes))
            break;
    }
    if (k == 0) {
        app::appLog("the run's records cannot be written into the ranking; the run is not ranked");
        int damaged = 0;
        loadRankings(rankings, OnDamage::keep, damaged);
        return kNoRankPosition;
    }
    for (int j = k; j < kRecordStages; ++j) removeRecord(rankingPath(p, j));
    expected[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>((1u << k) - 1);
    // A file that none of the entries from p down owns (left behind where an entry was cut short) would join
    // an entry on the next reading; it is kept aside instead.
    for (int d = p; d < kRankingEntries; ++d) {
        for (int j = 0; j < kRecordStages; ++j) {
            const std::string path = rankingPath(d, j);
            if (!((expected[static_cast<std::size_t>(d)] >> j) & 1u) && fileExists(path)) (void)moveAside(path);
        }
    }
    int damaged = 0;
    loadRankings(rankings, OnDamage::keep, damaged);
    return rankings[static_cast<std::size_t>(p)].empty() ? kNoRankPosition : p;
}

bool gmResult::saveReplay(int slot, std::string_view title) {
    // Each stage is written over the slot's old file, and only then are the stages the new run lacks (or could
    // not be written) deleted: a game killed half-way leaves every file of the slot whole, the old run's or the
    // new one's.
    std::array<bool, kRecordStages> written{};
    for (int k = 0; k < kRecordStages; ++k) {
        if (fileExists(lastPlayPath(k)))
            written[static_cast<std::size_t>(k)] = copyRecordWithField(
                lastPlayPath(k), replayPath(slot, k), offsetof(stageRecord, title), title, kTitleBytes);
    }
    // When nothing could be written (a full disk, a folder that cannot be written) the slot keeps its old run.
    const bool any = std::find(written.begin(), written.end(), true) != written.end();
    if (any) {
        for (int k = 0; k < kRecordStages; ++k)
            if (!written[static_cast<std::size_t>(k)]) removeRecord(replayPath(slot, k));
    }
    int damaged = 0;
    loadReplaySlot(replays[static_cast<std::size_t>(slot)], slot, OnDamage::keep, damaged);
    return any && !replays[static_cast<std::size_t>(slot)].empty();
}

void gmResult::deleteReplay(int slot) {
    for (int k = 0; k < kRecordStages; ++k) removeRecord(replayPath(slot, k));
    int damaged = 0;
    loadReplaySlot(replays[static_cast<std::size_t>(slot)], slot, OnDamage::keep, damaged);
}

bool gmResult::reloadReplay(int slot) {
    int damaged = 0;
    loadReplaySlot(replays[static_cast<std::size_t>(slot)], slot, OnDamage::keep, damaged);
    return damaged == 0;
}

}  // namespace persist
