// The records a player keeps from run to run: the last play, the stage bests, the five-entry ranking and the
// ten replay slots, each a set of stage record files under save/. gmResult holds a summary of every collection,
// filled from the disk at start-up, and makes every change to the record files. A summary only ever describes
// what is on the disk: every operation re-reads the files it wrote, so a write that failed leaves no trace
// in a summary, and a restart reads the same summaries back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persist/stage_record.hpp"

namespace persist {

inline constexpr int kRecordStages = 5;
inline constexpr int kRankingEntries = 5;
inline constexpr int kReplaySlots = 10;
inline constexpr std::size_t kNameBytes = 16;   // the record's name field
inline constexpr std::size_t kTitleBytes = 64;  // the record's title field
inline constexpr int kNoRankPosition = -1;
// Where a record that cannot be read at start-up is kept, out of the game's way.
inline constexpr const char* kDamagedFolder = "save/damaged";

using StageScores = std::array<std::uint32_t, kRecordStages>;

// What the screens know of one ranking entry, replay slot, the stage bests or the last play.
struct resultSummary {
    // Ranking entries and replay slots: the capped sum of the stage scores; the others: the plain sum.
    std::uint32_t total = 0;
    StageScores stageScore{};
    std::array<char, kNameBytes + 1> name{};    // CP932 bytes from the stage-0 record, terminated
    std::array<char, kTitleBytes + 1> title{};  // CP932 bytes from the first record of a replay slot, terminated
    std::int16_t year = 0, month = 0, day = 0;  // date of the most recently read record
    std::array<std::int16_t, kRecordStages> stageYear{}, stageMonth{}, stageDay{};  // not kept for rankings
    std::uint8_t stageMask = 0;                                                     // bit k: stage k has a record
    std::uint32_t version = 0;                                                      // of the first record read
    std::array<std::uint32_t, kRecordStages> stageVersion{};                        // of each stage's record

    bool has(int stage) const { return (stageMask >> stage) & 1u; }
    bool empty() const { return stageMask == 0; }
    bool operator==(const resultSummary&) const = default;
};

enum class RecordRead : std::uint8_t {
    ok,
    absent,   // no file
    damaged,  // a file that is not a readable container, or holds less than a record
};

// Reads the record at the start of the record file at path. Logs why a file that exists cannot be used.
[[nodiscard]] RecordRead readRecordFile(const std::string& path, stageRecord& record);
// Takes the record from the decoded content of a record file; false (content is damaged) when it is shorter
// than a record.
[[nodiscard]] bool recordFromContent(const std::vector<std::uint8_t>& content, stageRecord& record);

// Moves the file at path into kDamagedFolder under a name made of its folder, its own name and the local time
// (save/ranking/rank0_0.bin becomes ranking_rank0_0-20240501-134502.bin), and logs the move. Returns the new
// path, or an empty string (logged) when the file could not be moved.
std::string moveAside(const std::string& path);

class gmResult {
public:
    gmResult() = default;
    virtual ~gmResult() = default;

    // Start-up: reads every summary from the record files. A record that exists but cannot be read is logged,
    // moved aside (moveAside) and counts as absent, so the game always starts. Returns the number of records
    // moved aside.
    int loadAll();

    // End of a normal or practice stage, after its last-play file was written: the last play's stage is taken
    // from the file as it now is. False when the file cannot be read (the stage is then absent).
    [[nodiscard]] bool noteLastPlay(int stage);
    // Then: when the last play's stage beats the stage best (or there is none; an equal score does not), the
    // last-play file is copied over the stage best and the summary read back from the copy. True when the
    // stage best was replaced; a failed copy is logged and changes nothing.
    [[nodiscard]] bool updateStageBest(int stage);
    // A new game, a continue, a practice stage: every last-play file is deleted.
    void deleteLastPlay();

    // The position (0 first) a run's total would take in the ranking, or kNoRankPosition when all five
    // entries are at least as high: a tie goes below the older entry.
    int rankPosition(std::uint32_t total) const;
    // Name entry closed: the run of stageScores (its records are the last-play files) enters the ranking under
    // name (CP932 bytes; cut to 16 bytes at a character boundary). Entries below move down one place and the
    // fifth drops out. Returns the position taken, or kNoRankPosition when the run has no place or none of its
    // records could be written.
    int registerRanking(std::string_view name, const StageScores& stageScores);

    // The last play becomes replay slot (0..9) with title (CP932 bytes, cut to 64 bytes). False when no record
    // could be written.
    [[nodiscard]] bool saveReplay(int slot, std::string_view title);
    // Deletes the files of a replay slot.
    void deleteReplay(int slot);
    // Reads a replay slot again (after an import into it). False when one of its files cannot be read; the
    // file is then left where it is.
    [[nodiscard]] bool reloadReplay(int slot);

    std::array<resultSummary, kRankingEntries> rankings{};
    resultSummary stageBest;
    std::array<resultSummary, kReplaySlots> replays{};
    resultSummary lastPlay;
};

// The records of the game.
extern gmResult results;

}  // namespace persist
