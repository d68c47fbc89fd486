// Recording and playing back the key stream.
#include "input/key_player.hpp"

#include <algorithm>
#include <cstring>

#include "core/log.hpp"
#include "core/random.hpp"
#include "kit/clock.hpp"
#include "persist/records.hpp"
#include "persist/save_file.hpp"

namespace input {

// Records play input as run-length entries and feeds such a stream back frame by frame. A
// recording begins with startRecording, takes each frame through recordFrame, directly or by way
// of recordLiveFrame, and ends in saveRecording. For playback, both loadRecording forms decode
// into takeRecording, after which nextRecordedFrame walks the same entries_ with cursor_ and
// counter_. The stateHash hook serves both directions: its value is stored when an entry begins
// and compared when playback reaches that entry.
sysKeyPlayer keyPlayer;

namespace {

StateHashFunction stateHash = nullptr;

}  // namespace

void setStateHashFunction(StateHashFunction function) { stateHash = function; }

void sysKeyPlayer::startRecording(std::uint32_t seed, const persist::stageRecord& start) {
    app::randSeed(seed);
    entries_.clear();
    entries_.reserve(kReservedEntries);
    cursor_ = 0;
    counter_ = 0;
    framesRecorded_ = 0;

    const kit::LocalTime now = kit::localTime();
    // The copy comes first because the stamped fields below overwrite what start holds in them.
    record_ = start;
    record_.version = persist::kRecordVersion;
    record_.headerSize = persist::kRecordHeaderSize;
    record_.year = static_cast<std::uint16_t>(now.year);
    record_.month = static_cast<std::uint8_t>(now.month);
    record_.day = static_cast<std::uint8_t>(now.day);
    record_.hour = static_cast<std::uint8_t>(now.hour);
    record_.minute = static_cast<std::uint8_t>(now.minute);
    record_.seed = seed;
}

void sysKeyPlayer::recordFrame(InputWords& input) {
    if (!entries_.empty()) {
        persist::KeyEntry& last = entries_.back();
        // Only the three words that play reads are compared, since the others describe the entry's
        // first frame. repeat counts the extra frames, so five equal frames make one entry with
        // repeat 4; at the maximum a new entry begins instead of wrapping to 0.
        if (last.input[0] == input[0] && last.input[1] == input[1] && last.input[2] == input[2] &&
            last.repeat != UINT32_MAX) {
            ++last.repeat;
            ++framesRecorded_;
            return;
        }
    }
    input[kStateHashWord] = stateHash ? stateHash() : 0;
    input[kFrameIndexWord] = framesRecorded_;
    input[kUnusedWord] = 0;
    entries_.push_back({0, input});
    ++framesRecorded_;
}

InputWords sysKeyPlayer::recordLiveFrame(std::uint32_t held, const InputWords& last) {
    InputWords input = last;
    input[0] = held;
    // With last held 0x90 and now 0x84, pressed is 0x04 and released is 0x10. A button held for
    // ten frames therefore takes two entries: the press frame, then nine frames stored as repeat
    // 8.
    input[1] = held & ~last[0];
    input[2] = last[0] & ~held;
    recordFrame(input);
    return input;
}

std::vector<std::uint8_t> sysKeyPlayer::recordingBytes() const {
    std::vector<std::uint8_t> bytes(sizeof(persist::stageRecord) + entries_.size() * sizeof(persist::KeyEntry));
    persist::stageRecord record = record_;
    record.entryCount = static_cast<std::uint32_t>(entries_.size());
    std::memcpy(bytes.data(), &record, sizeof record);
    if (!entries_.empty())
        std::memcpy(bytes.data() + sizeof record_, entries_.data(), entries_.size() * sizeof(persist::KeyEntry));
    return bytes;
}

bool sysKeyPlayer::saveRecording(const std::string& path, std::uint32_t stageScore) {
    record_.stageScore = stageScore;
    record_.entryCount = static_cast<std::uint32_t>(entries_.size());
    persist::SaveFile file;
    file.openWrite(path);
    const std::vector<std::uint8_t> bytes = recordingBytes();
    file.write(bytes.data(), bytes.size());
    return file.close() == persist::SaveFile::kOk;
}

bool parseRecording(const std::vector<std::uint8_t>& content, persist::stageRecord& record,
                    std::vector<persist::KeyEntry>& entries) {
    if (!persist::recordFromContent(content, record)) return false;
    // The subtraction relies on the length check above, as a shorter content would wrap. The
    // division drops a partial entry at the end.
    const std::size_t present = (content.size() - sizeof record) / sizeof(persist::KeyEntry);
    const std::size_t count = std::min<std::size_t>(present, record.entryCount);
    entries.resize(count);
    if (count > 0) std::memcpy(entries.data(), content.data() + sizeof record, count * sizeof(persist::KeyEntry));
    return true;
}

bool sysKeyPlayer::takeRecording(const std::vector<std::uint8_t>& content) {
    // Parsing into locals keeps the current recording intact when the content is refused.
    persist::stageRecord record;
    std::vector<persist::KeyEntry> entries;
    if (!parseRecording(content, record, entries)) {
        app::appLog("記録が短すぎます(%zuバイト)", content.size());
        return false;
    }
    record_ = record;
    entries_ = std::move(entries);
    cursor_ = 0;
    counter_ = 0;
    framesRecorded_ = 0;
    framesPlayed_ = 0;
    divergedAt_ = -1;
    return true;
}

bool sysKeyPlayer::loadRecording(const std::string& path) {
    persist::SaveFile file;
    if (file.openRead(path) != persist::SaveFile::kOk) return false;
    return takeRecording(file.data());
}

bool sysKeyPlayer::loadRecording(const std::uint8_t* image, std::size_t length) {
    std::vector<std::uint8_t> content;
    if (persist::decodeSaveImage(image, length, content) != persist::SaveFile::kOk) return false;
    return takeRecording(content);
}

InputWords sysKeyPlayer::nextRecordedFrame() {
    if (cursor_ >= entries_.size()) return {};
    const persist::KeyEntry& entry = entries_[cursor_];
    const std::uint32_t check = entry.input[kStateHashWord];
    // counter_ is 0 only on an entry's first frame, the moment the hash was taken, so this has to
    // be called at the same point of the frame as recording was. Only the first mismatch is kept.
    if (counter_ == 0 && check != 0 && stateHash && divergedAt_ < 0 && stateHash() != check) {
        divergedAt_ = static_cast<std::int64_t>(framesPlayed_);
        app::appLog("the replay no longer follows its recording from frame %llu",
                    static_cast<unsigned long long>(framesPlayed_));
    }
    ++framesPlayed_;
    ++counter_;
    // An entry lasts repeat + 1 frames: with repeat 4, counter_ reaches 5 on the fifth frame and
    // the cursor moves on.
    if (entry.repeat < counter_) {
        counter_ = 0;
        ++cursor_;
    }
    return entry.input;
}

std::uint64_t sysKeyPlayer::framesCovered() const {
    std::uint64_t frames = 0;
    // Widening before the addition keeps a repeat of UINT32_MAX from wrapping to 0.
    for (const persist::KeyEntry& entry : entries_) frames += std::uint64_t{entry.repeat} + 1;
    return frames;
}

}  // namespace input
