// The stage record: the 124 bytes at the start of every record file, holding the play state at the start of
// a stage, followed in the file by the stage's key stream. Also the names of the record files.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace persist {

inline constexpr std::uint32_t kRecordVersion = 0x00010001;
inline constexpr std::uint32_t kRecordHeaderSize = 124;
inline constexpr std::uint32_t kScoreCap = 99999990;

// Flag bits of stageRecord::flags.
inline constexpr std::uint8_t kRecordPractice = 0x1;
inline constexpr std::uint8_t kRecordOptionType = 0x2;

// The record exactly as it lies in the file (little-endian, no padding).
struct stageRecord {
    std::uint32_t version = 0;
    std::uint32_t headerSize = 0;
    std::uint16_t year = 0;  // local time at the start of the stage
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t flags = 0;
    std::uint8_t reserved = 0;
    std::array<char, 16> name{};   // CP932 bytes, zero-padded, no terminator required (ranking copies)
    std::array<char, 64> title{};  // CP932 bytes, zero-padded (replay slots and bundles)
    std::uint32_t stageScore = 0;
    std::uint32_t carriedScore = 0;  // the earlier stages of the run, capped at kScoreCap
    std::uint32_t seed = 0;
    std::int32_t life = 0;
    std::int32_t magicGauge = 0;  // a 16-bit value stored sign-extended; readers use the low 16 bits
    std::uint8_t magicSlot = 0;
    std::array<std::uint8_t, 3> magicTypes{};
    std::uint32_t entryCount = 0;  // key-stream entries that follow
};

static_assert(sizeof(stageRecord) == kRecordHeaderSize);
static_assert(offsetof(stageRecord, year) == 8);
static_assert(offsetof(stageRecord, flags) == 14);
static_assert(offsetof(stageRecord, name) == 16);
static_assert(offsetof(stageRecord, title) == 32);
static_assert(offsetof(stageRecord, stageScore) == 96);
static_assert(offsetof(stageRecord, carriedScore) == 100);
static_assert(offsetof(stageRecord, seed) == 104);
static_assert(offsetof(stageRecord, life) == 108);
static_assert(offsetof(stageRecord, magicGauge) == 112);
static_assert(offsetof(stageRecord, magicSlot) == 116);
static_assert(offsetof(stageRecord, magicTypes) == 117);
static_assert(offsetof(stageRecord, entryCount) == 120);
// The record is copied to and from files as it lies in memory.
static_assert(std::endian::native == std::endian::little);

// One entry of the key stream as stored after the record: the entry stands for repeat + 1 frames.
struct KeyEntry {
    std::uint32_t repeat = 0;
    std::array<std::uint32_t, 6> input{};  // held, pressed, released, then three words play does not read
    bool operator==(const KeyEntry&) const = default;
};
static_assert(sizeof(KeyEntry) == 28);

// The sum of stage scores in stage order, set to kScoreCap (and stopped) as soon as it reaches it.
std::uint32_t cappedScoreSum(const std::uint32_t* scores, std::size_t count);

// Record file names; stages 0..4, ranking positions 0..4, replay slots 0..9.
std::string rankingPath(int position, int stage);
std::string replayPath(int slot, int stage);
std::string stageBestPath(int stage);
std::string lastPlayPath(int stage);

}  // namespace persist
