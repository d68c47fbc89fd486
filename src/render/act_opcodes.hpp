// The instructions of act scripts, shared by the act compiler (tools/chrc) and the act interpreter. An
// instruction is opcode (signed byte), total length L (unsigned byte), operands little-endian and unaligned.
// Each row is one opcode with the word that names it in an act source and the shape of its operand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace render {

enum class ActOpcode : std::int8_t {
    cell = 1,         // cell shown (u16)
    offset = 2,       // offset (x, y), its velocity cleared
    offsetVel = 3,    // offset velocity (x, y)
    scale = 4,        // scale (x, y), its velocity cleared
    scaleVel = 5,     // scale velocity (x, y)
    angle = 6,        // angle, its velocity cleared
    angleVel = 7,     // angle velocity
    alpha = 8,        // opacity (u8), its velocity cleared
    alphaVel = 9,     // opacity velocity (s8)
    circles = 10,     // strike and body circle (x, y, r)
    boxes = 11,       // strike and body box (x, y, w, h)
    flagsSet = 12,    // flags = v
    flagsOr = 13,     // flags |= v
    flagsClear = 14,  // flags &= ~v
    wait = 15,        // wait n frames (s16)
    stop = 16,        // freeze the instance
    end = 17,         // end the instance
    loop = 18,        // go back n bytes from this instruction (u32)
    spawn = 19,       // start another instance of an act (s16)
    sound = 20,       // play a sound effect (s16)
    blend = 21,       // blend value (u8)
    bodyCircle = 22,  // body circle only (x, y, r)
    bodyBox = 23,     // body box only (x, y, w, h)
};

// The operand of an instruction as a source writes it.
enum class ActOperand : std::uint8_t {
    none,
    u8,
    s8,
    s16,
    cell,  // u16, a cell number of the graphics set
    u32,
    floats,  // `values` floats
    label,   // u32, the distance back to a label
    act,     // s16, an act number or the label an act number runs
};

struct ActOpcodeRow {
    ActOpcode opcode;
    std::string_view name;  // the word in an act source
    ActOperand operand = ActOperand::none;
    std::uint8_t values = 0;  // source values the operand takes
};

inline constexpr ActOpcodeRow kActOpcodes[] = {
    {.opcode = ActOpcode::cell, .name = "cell", .operand = ActOperand::cell, .values = 1},
    {.opcode = ActOpcode::offset, .name = "offset", .operand = ActOperand::floats, .values = 2},
    {.opcode = ActOpcode::offsetVel, .name = "offsetv", .operand = ActOperand::floats, .values = 2},
    {.opcode = ActOpcode::scale, .name = "scale", .operand = ActOperand::floats, .values = 2},
    {.opcode = ActOpcode::scaleVel, .name = "scalev", .operand = ActOperand::floats, .values = 2},
    {.opcode = ActOpcode::angle, .name = "angle", .operand = ActOperand::floats, .values = 1},
    {.opcode = ActOpcode::angleVel, .name = "anglev", .operand = ActOperand::floats, .values = 1},
    {.opcode = ActOpcode::alpha, .name = "alpha", .operand = ActOperand::u8, .values = 1},
    {.opcode = ActOpcode::alphaVel, .name = "alphav", .operand = ActOperand::s8, .values = 1},
    {.opcode = ActOpcode::circles, .name = "circles", .operand = ActOperand::floats, .values = 3},
    {.opcode = ActOpcode::boxes, .name = "boxes", .operand = ActOperand::floats, .values = 4},
    {.opcode = ActOpcode::flagsSet, .name = "flags", .operand = ActOperand::u32, .values = 1},
    {.opcode = ActOpcode::flagsOr, .name = "setflags", .operand = ActOperand::u32, .values = 1},
    {.opcode = ActOpcode::flagsClear, .name = "clearflags", .operand = ActOperand::u32, .values = 1},
    {.opcode = ActOpcode::wait, .name = "wait", .operand = ActOperand::s16, .values = 1},
    {.opcode = ActOpcode::stop, .name = "stop"},
    {.opcode = ActOpcode::end, .name = "end"},
    {.opcode = ActOpcode::loop, .name = "loop", .operand = ActOperand::label, .values = 1},
    {.opcode = ActOpcode::spawn, .name = "spawn", .operand = ActOperand::act, .values = 1},
    {.opcode = ActOpcode::sound, .name = "se", .operand = ActOperand::s16, .values = 1},
    {.opcode = ActOpcode::blend, .name = "blend", .operand = ActOperand::u8, .values = 1},
    {.opcode = ActOpcode::bodyCircle, .name = "bodycircle", .operand = ActOperand::floats, .values = 3},
    {.opcode = ActOpcode::bodyBox, .name = "bodybox", .operand = ActOperand::floats, .values = 4},
};
static_assert(std::size(kActOpcodes) == 23, "one row per opcode 1..23");

// Operand bytes of an instruction (L - 2).
constexpr std::size_t actOperandBytes(const ActOpcodeRow& row) {
    switch (row.operand) {
        case ActOperand::none:
            return 0;
        case ActOperand::u8:
        case ActOperand::s8:
            return 1;
        case ActOperand::s16:
        case ActOperand::cell:
        case ActOperand::act:
            return 2;
        case ActOperand::u32:
        case ActOperand::label:
            return 4;
        case ActOperand::floats:
            return 4 * std::size_t{row.values};
    }
    return 0;
}

// The row of an opcode byte; nullptr for a byte that is no opcode (it ends an instance).
constexpr const ActOpcodeRow* actOpcodeRow(std::int8_t opcode) {
    if (opcode < 1 || static_cast<std::size_t>(opcode) > std::size(kActOpcodes)) return nullptr;
    return &kActOpcodes[static_cast<std::size_t>(opcode) - 1];
}

// The row of a source word; nullptr for a word that is no instruction.
constexpr const ActOpcodeRow* findActOpcode(std::string_view name) {
    for (const ActOpcodeRow& row : kActOpcodes)
        if (row.name == name) return &row;
    return nullptr;
}

namespace detail {
// Rows stand in opcode order, so an opcode finds its row by index; every operand but `none` takes a value.
constexpr bool actRowsInOrder() {
    for (std::size_t i = 0; i < std::size(kActOpcodes); ++i) {
        const ActOpcodeRow& row = kActOpcodes[i];
        if (static_cast<std::size_t>(row.opcode) != i + 1) return false;
        if ((row.operand == ActOperand::none) != (row.values == 0)) return false;
        if (row.operand != ActOperand::floats && row.values > 1) return false;
    }
    return true;
}
static_assert(actRowsInOrder());
}  // namespace detail

}  // namespace render
