// Every instruction of the act-opcode table, compiled by the act compiler and stepped by the interpreter: the
// instruction comes out with its row's opcode and length, the interpreter moves past it by exactly that length,
// and its values land where the opcode puts them. The lines are made from the rows, so a new row is covered too.
#include "render/act_opcodes.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/act.hpp"
#include "support/test_support.hpp"

namespace {

using render::ActOpcode;
using render::ActOpcodeRow;
using render::ActOperand;

constexpr int kIntValue = 3;
constexpr std::int16_t kFollowingWait = 100;  // the instruction after the one under test
constexpr std::uint16_t kOtherCell = 9;       // shown by the code at label "other" (act 2)

float floatValue(std::size_t i) { return 1.5f + static_cast<float>(i); }

// The row's instruction as a source line.
std::string lineFor(const ActOpcodeRow& row) {
    std::string line(row.name);
    for (std::size_t i = 0; i < row.values; ++i) {
        line += ' ';
        switch (row.operand) {
            case ActOperand::floats:
                line += std::to_string(floatValue(i));
                break;
            case ActOperand::label:
            case ActOperand::act:
                line += "other";
                break;
            default:
                line += std::to_string(kIntValue);
                break;
        }
    }
    return line;
}

// Act 2 ("other") comes first, so a loop can go back to it; act 1 runs the instruction under test.
std::string sourceFor(const ActOpcodeRow& row) {
    return "count 3\nact 1 top\nact 2 other\nother:\ncell " + std::to_string(kOtherCell) + "\nwait 100\ntop:\n" +
           lineFor(row) + "\nwait " + std::to_string(kFollowingWait) + "\n";
}

// Checks what the instruction did in the instance's first step; true when the script went on past it.
bool expectEffect(const ActOpcodeRow& row, const render::sysActGenerator& player) {
    const render::actInstance& in = player.instances.front();
    auto f = [](std::size_t i) { return floatValue(i); };
    auto expectShapes = [&](std::uint32_t kindFlag, bool strikeToo) {
        EXPECT_TRUE(in.flags & kindFlag);
        for (std::size_t i = 0; i < row.values; ++i) {
            EXPECT_EQ(in.shape[4 + i], f(i));
            EXPECT_EQ(in.shape[i], strikeToo ? f(i) : 0.0f);
        }
    };
    switch (row.opcode) {
        case ActOpcode::cell:
            EXPECT_EQ(in.cell, kIntValue);
            return true;
        case ActOpcode::offset:
            EXPECT_TRUE(in.flags & render::kActOffset);
            EXPECT_EQ(in.offsetX, f(0));
            EXPECT_EQ(in.offsetY, f(1));
            return true;
        case ActOpcode::offsetVel:
            EXPECT_EQ(in.offsetVelX, f(0));
            EXPECT_EQ(in.offsetVelY, f(1));
            return true;
        case ActOpcode::scale:
            EXPECT_TRUE(in.flags & render::kActScale);
            EXPECT_EQ(in.scaleX, f(0));
            EXPECT_EQ(in.scaleY, f(1));
            return true;
        case ActOpcode::scaleVel:
            EXPECT_EQ(in.scaleVelX, f(0));
            EXPECT_EQ(in.scaleVelY, f(1));
            return true;
        case ActOpcode::angle:
            EXPECT_TRUE(in.flags & render::kActAngle);
            EXPECT_EQ(in.angle, f(0));
            return true;
        case ActOpcode::angleVel:
            EXPECT_EQ(in.angleVel, f(0));
            return true;
        case ActOpcode::alpha:
            EXPECT_TRUE(in.flags & render::kActAlpha);
            EXPECT_EQ(in.alpha, kIntValue);
            return true;
        case ActOpcode::alphaVel:
            EXPECT_EQ(in.alphaVel, kIntValue);
            return true;
        case ActOpcode::circles:
            expectShapes(render::kActShapeCircles, true);
            return true;
        case ActOpcode::boxes:
            expectShapes(render::kActShapeBoxes, true);
            return true;
        case ActOpcode::bodyCircle:
            expectShapes(render::kActShapeCircles, false);
            return true;
        case ActOpcode::bodyBox:
            expectShapes(render::kActShapeBoxes, false);
            return true;
        case ActOpcode::flagsSet:
        case ActOpcode::flagsOr:
            EXPECT_EQ(in.flags, std::uint32_t{kIntValue});
            return true;
        case ActOpcode::flagsClear:
            EXPECT_EQ(in.flags, 0u);
            return true;
        case ActOpcode::wait:
            EXPECT_EQ(in.wait, kIntValue);
            return false;
        case ActOpcode::stop:
            EXPECT_TRUE(in.flags & render::kActStopped);
            return false;
        case ActOpcode::end:
            EXPECT_TRUE(in.flags & render::kActEnded);
            return false;
        case ActOpcode::loop:
            EXPECT_EQ(in.cell, kOtherCell);
            return false;
        case ActOpcode::spawn:
            EXPECT_EQ(player.instances.size(), 2u);
            EXPECT_EQ(player.instances.back().cell, kOtherCell);
            return true;
        case ActOpcode::sound:
            return true;  // nothing to see without a sound-effect set
        case ActOpcode::blend:
            EXPECT_TRUE(in.flags & render::kActAlpha);
            EXPECT_EQ(in.blend, kIntValue);
            return true;
    }
    return true;
}

TEST(ActOpcodeTable, EveryInstructionCompilesToItsBytesAndTheInterpreterRunsIt) {
    testing_support::ScratchDir scratch;
    for (const ActOpcodeRow& row : render::kActOpcodes) {
        const std::string line = lineFor(row);
        SCOPED_TRACE(line);
        render::actData.assign(testing_support::runDataTool(VELNOR_CHRC, "acts", sourceFor(row)));
        const std::int32_t start = render::actData.actStart(1);
        ASSERT_GE(start, 0);
        const std::uint8_t* at = render::actData.bytes() + start;
        EXPECT_EQ(static_cast<std::int8_t>(at[0]), static_cast<std::int8_t>(row.opcode));
        const std::size_t length = at[1];
        EXPECT_EQ(length, 2 + render::actOperandBytes(row));

        render::sysActGenerator player;
        render::startAct(player, 1);
        render::stepActs(player);
        ASSERT_FALSE(player.instances.empty());
        if (expectEffect(row, player)) {
            // The script went on by the instruction's length to the wait that follows it.
            const render::actInstance& in = player.instances.front();
            EXPECT_EQ(in.wait, kFollowingWait);
            EXPECT_EQ(in.scriptPos, start + static_cast<std::int32_t>(length) + 4);
        }
    }
    render::actData.assign({});
}

}  // namespace
