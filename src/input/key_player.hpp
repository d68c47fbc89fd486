// The replay key stream. A stage records its starting state (a stageRecord) and the play input of every frame
// as run-length entries; the demo and replays play such a recording back instead of the controller. Play is
// deterministic, so the same record and the same input reproduce the stage exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "persist/stage_record.hpp"

namespace input {

using InputWords = std::array<std::uint32_t, 6>;

// Words of the input record that play does not read. The recorder keeps a check of the play state there, so
// a tool or a test can find the first frame at which a replay went another way than the recording.
inline constexpr std::size_t kStateHashWord = 3;   // state hash at the entry's first frame (0 without a hash)
inline constexpr std::size_t kFrameIndexWord = 4;  // number of frames recorded before the entry
inline constexpr std::size_t kUnusedWord = 5;      // always 0

// Supplies the play-state hash for the recorder; nullptr (the default) records 0.
using StateHashFunction = std::uint32_t (*)();
void setStateHashFunction(StateHashFunction function);

class sysKeyPlayer {
public:
    // Entries reserved at the start of every recording (a reservation, not a limit).
    static constexpr std::size_t kReservedEntries = 65536;

    sysKeyPlayer() = default;
    virtual ~sysKeyPlayer() = default;

    // Seeds the generator, empties the stream and starts the record from start (the play state the stage
    // begins with: flags, carried score, life, magic), stamped with the version, the local clock and the seed.
    void startRecording(std::uint32_t seed, const persist::stageRecord& start);
    // Appends a frame's input: merged into the last entry when its held, pressed and released words are the
    // same, a new entry otherwise, whose three words play does not read are then filled in input too.
    void recordFrame(InputWords& input);
    // The live frame of play: the input from the held game buttons (pressed and released against the held word
    // of last, the frame before), recorded. Returns the frame's input; the words play does not read keep last's
    // values unless a new entry began.
    [[nodiscard]] InputWords recordLiveFrame(std::uint32_t held, const InputWords& last);
    // Writes the record (with the stage's score and the entry count) and the stream as a save file.
    [[nodiscard]] bool saveRecording(const std::string& path, std::uint32_t stageScore);

    // Reads a record file (or an in-memory container image, as the demo recordings are kept); the caller gives
    // the record's starting state to play. False, with the player unchanged, when it cannot be read or is shorter
    // than a record.
    [[nodiscard]] bool loadRecording(const std::string& path);
    [[nodiscard]] bool loadRecording(const std::uint8_t* image, std::size_t length);
    // Takes a decoded record file: the record, then the whole entries the record's count asks for and the
    // data holds. False when the data is shorter than a record.
    [[nodiscard]] bool takeRecording(const std::vector<std::uint8_t>& content);

    // The input of the next recorded frame; six zeros once the stream is used up. At the first frame of every
    // entry that carries a state check, the live play state is compared with it.
    InputWords nextRecordedFrame();
    // The frame (counted from 0 at the start of playback) at which the play state first differed from the
    // recording's check, or -1 while every check so far agreed.
    std::int64_t divergedAt() const { return divergedAt_; }
    // Frames played back since the recording was taken.
    std::uint64_t framesPlayed() const { return framesPlayed_; }

    // The record (with the entry count of the stream) followed by the stream: the content of a record file.
    std::vector<std::uint8_t> recordingBytes() const;

    persist::stageRecord& record() { return record_; }
    const persist::stageRecord& record() const { return record_; }
    const std::vector<persist::KeyEntry>& entries() const { return entries_; }
    std::uint32_t cursor() const { return cursor_; }
    // Frames the stream stands for (the sum of repeat + 1 over its entries).
    std::uint64_t framesCovered() const;

private:
    std::vector<persist::KeyEntry> entries_;
    persist::stageRecord record_;
    std::uint32_t cursor_ = 0;
    std::uint32_t counter_ = 0;
    std::uint32_t framesRecorded_ = 0;
    std::uint64_t framesPlayed_ = 0;
    std::int64_t divergedAt_ = -1;
};

// The one key player of the game.
extern sysKeyPlayer keyPlayer;

// Splits a decoded record file into its record and entries (only whole entries, at most the record's count).
// False when content is shorter than a record.
[[nodiscard]] bool parseRecording(const std::vector<std::uint8_t>& content, persist::stageRecord& record,
                                  std::vector<persist::KeyEntry>& entries);

}  // namespace input
