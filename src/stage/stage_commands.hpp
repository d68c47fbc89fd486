// The stage script's records, shared by the stage compiler (tools/stagec) and the event sequencer. A record is
// command (1 byte), length (1 byte, signed, header included), operands little-endian. Each row below is one word
// of the script source: the command it writes, the record length, and where each source value goes in the record
// with the range the compiler accepts. Bytes of a record that no operand covers are zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace stage {

enum class StageCommand : std::uint8_t {
    wait = 1,            // resume after frame (u32); ends the frame's run
    nop = 2,             //
    jump = 3,            // script position = start of this record + delta (s32)
    scrollSpeed = 4,     // scroll velocity (f32 vx, vy)
    scrollTo = 5,        // scroll position (f32 x, y)
    scrollBy = 6,        // add to the scroll position (f32 x, y)
    playerAt = 7,        // the player's entry point (f32 x, y)
    playerBy = 8,        // add to the entry point (f32 x, y)
    enemyAt = 9,         // enemy at a world position, with a drop bonus
    enemyOnScreen = 10,  // enemy relative to the screen, with a drop bonus
    enemyPlain = 11,     // enemy at a world position, no drop bonus
    talk = 12,           // open a conversation (s16)
    fadeOutMusic = 13,   // fade the music out over frames (u8; 0 stops it)
    music = 14,          // request a track (u8)
    layers = 15,         // background layer mask (u32)
    halt = 16,           // halt until an enemy behaviour lets the script go on
    setFrame = 17,       // set the frame counter (u32)
    calm = 18,           // erase enemy shots this frame and calm play
};
inline constexpr std::size_t kStageCommandCount = 18;

enum class OperandType : std::uint8_t { u8, s16, u32, s32, f32 };

constexpr std::size_t operandBytes(OperandType type) {
    switch (type) {
        case OperandType::u8:
            return 1;
        case OperandType::s16:
            return 2;
        case OperandType::u32:
        case OperandType::s32:
        case OperandType::f32:
            return 4;
    }
    return 0;
}

// One value of a record. Integer values outside [min, max] are refused by the compiler; floats are not checked.
struct RecordOperand {
    std::uint8_t at = 0;  // byte offset within the record
    OperandType type = OperandType::u8;
    std::int64_t min = 0, max = 0;
};

// Enemy records end in a count byte and that many parameter bytes, copied into the enemy's param block.
inline constexpr std::size_t kMaxEnemyParamBytes = 100;

struct StageCommandRow {
    std::string_view name;  // the source word
    StageCommand command = StageCommand::nop;
    std::uint8_t length = 2;                  // record length; for enemy records, before the parameter bytes
    std::array<RecordOperand, 4> operands{};  // in the order of the source values
    std::uint8_t operandCount = 0;
    bool enemyParams = false;  // the last byte of `length` counts the parameter bytes that follow
};

namespace record_operand {
constexpr RecordOperand f32(std::uint8_t at) { return {.at = at, .type = OperandType::f32}; }
constexpr RecordOperand u8(std::uint8_t at, std::int64_t min, std::int64_t max) {
    return {.at = at, .type = OperandType::u8, .min = min, .max = max};
}
constexpr RecordOperand s16(std::uint8_t at, std::int64_t min, std::int64_t max) {
    return {.at = at, .type = OperandType::s16, .min = min, .max = max};
}
constexpr RecordOperand u32(std::uint8_t at, std::int64_t min, std::int64_t max) {
    return {.at = at, .type = OperandType::u32, .min = min, .max = max};
}
constexpr RecordOperand s32(std::uint8_t at) {
    return {.at = at, .type = OperandType::s32, .min = INT32_MIN, .max = INT32_MAX};
}
}  // namespace record_operand

// Operand order of the enemy rows: type, x, y, then (with a drop bonus) the bonus.
inline constexpr std::size_t kEnemyType = 0, kEnemyX = 1, kEnemyY = 2, kEnemyDrop = 3;

namespace detail {
using namespace record_operand;
constexpr std::array<RecordOperand, 4> kXY{f32(2), f32(6)};
constexpr std::array<RecordOperand, 4> kEnemyWithDrop{s16(2, 0, 32767), s16(8, -32768, 32767), s16(10, -32768, 32767),
                                                      u8(4, 0, 255)};
}  // namespace detail

// Words of the source. "frame N:" leads a line and writes a wait for frame N - 1 when N lies ahead; "jump"
// takes a label and writes the distance to it; an enemy line reads "enemy TYPE at|screen|plain X Y [drop D]
// [param ...]" and finds its row by "enemy" and the placement word.
inline constexpr StageCommandRow kStageCommands[] = {
    {.name = "frame",
     .command = StageCommand::wait,
     .length = 6,
     .operands = {record_operand::u32(2, 1, 0x7FFFFFFF)},
     .operandCount = 1},
    {.name = "nop", .command = StageCommand::nop, .length = 2},
    {.name = "jump",
     .command = StageCommand::jump,
     .length = 6,
     .operands = {record_operand::s32(2)},
     .operandCount = 1},
    {.name = "scrollspeed",
     .command = StageCommand::scrollSpeed,
     .length = 10,
     .operands = detail::kXY,
     .operandCount = 2},
    {.name = "scrollto", .command = StageCommand::scrollTo, .length = 10, .operands = detail::kXY, .operandCount = 2},
    {.name = "scrollby", .command = StageCommand::scrollBy, .length = 10, .operands = detail::kXY, .operandCount = 2},
    {.name = "playerat", .command = StageCommand::playerAt, .length = 10, .operands = detail::kXY, .operandCount = 2},
    {.name = "playerby", .command = StageCommand::playerBy, .length = 10, .operands = detail::kXY, .operandCount = 2},
    {.name = "enemy at",
     .command = StageCommand::enemyAt,
     .length = 13,
     .operands = detail::kEnemyWithDrop,
     .operandCount = 4,
     .enemyParams = true},
    {.name = "enemy screen",
     .command = StageCommand::enemyOnScreen,
     .length = 13,
     .operands = detail::kEnemyWithDrop,
     .operandCount = 4,
     .enemyParams = true},
    {.name = "enemy plain",
     .command = StageCommand::enemyPlain,
     .length = 9,
     .operands = {record_operand::s16(2, 0, 32767), record_operand::s16(4, -32768, 32767),
                  record_operand::s16(6, -32768, 32767)},
     .operandCount = 3,
     .enemyParams = true},
    {.name = "talk",
     .command = StageCommand::talk,
     .length = 4,
     .operands = {record_operand::s16(2, 0, 4)},
     .operandCount = 1},
    {.name = "fadeout",
     .command = StageCommand::fadeOutMusic,
     .length = 3,
     .operands = {record_operand::u8(2, 1, 255)},
     .operandCount = 1},
    {.name = "stopmusic", .command = StageCommand::fadeOutMusic, .length = 3},  // a fade of 0 frames
    {.name = "music",
     .command = StageCommand::music,
     .length = 3,
     .operands = {record_operand::u8(2, 0, 127)},
     .operandCount = 1},
    {.name = "layers",
     .command = StageCommand::layers,
     .length = 6,
     .operands = {record_operand::u32(2, 0, 0xFFFFFFFFLL)},
     .operandCount = 1},
    {.name = "halt", .command = StageCommand::halt, .length = 2},
    {.name = "setframe",
     .command = StageCommand::setFrame,
     .length = 6,
     .operands = {record_operand::u32(2, 0, 0x7FFFFFFF)},
     .operandCount = 1},
    {.name = "calm", .command = StageCommand::calm, .length = 2},
};
static_assert(std::size(kStageCommands) == 19, "one row per source word");

// The row of a source word; nullptr for a word that is no command.
constexpr const StageCommandRow* findStageCommand(std::string_view name) {
    for (const StageCommandRow& row : kStageCommands)
        if (row.name == name) return &row;
    return nullptr;
}

// The row that lays out a command's records (the first, where two words write the same command); nullptr for
// a byte that is no command.
constexpr const StageCommandRow* stageCommandLayout(std::uint8_t command) {
    for (const StageCommandRow& row : kStageCommands)
        if (static_cast<std::uint8_t>(row.command) == command) return &row;
    return nullptr;
}

namespace detail {
// The index of the row that lays out a command, or the row count for none. (An index, not a pointer: a pointer
// compared with null is no constant expression under the undefined-behaviour sanitizer.)
constexpr std::size_t layoutIndex(std::uint8_t command) {
    for (std::size_t i = 0; i < std::size(kStageCommands); ++i)
        if (static_cast<std::uint8_t>(kStageCommands[i].command) == command) return i;
    return std::size(kStageCommands);
}

// Every command has a row, and words that share a command share its layout.
constexpr bool layoutsAgree() {
    for (std::size_t c = 1; c <= kStageCommandCount; ++c)
        if (layoutIndex(static_cast<std::uint8_t>(c)) == std::size(kStageCommands)) return false;
    for (const StageCommandRow& row : kStageCommands) {
        const StageCommandRow& first = kStageCommands[layoutIndex(static_cast<std::uint8_t>(row.command))];
        if (row.length != first.length || row.enemyParams != first.enemyParams) return false;
        for (std::size_t i = 0; i < row.operandCount; ++i)
            if (row.operands[i].at + operandBytes(row.operands[i].type) > row.length) return false;
    }
    return true;
}
static_assert(layoutsAgree());
}  // namespace detail

}  // namespace stage
