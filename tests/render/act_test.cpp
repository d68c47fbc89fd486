// Cells and the act interpreter on small hand-built data, including scripts that are broken in every way the
// interpreter must survive.
#include "render/act.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/log.hpp"
#include "render/media_fixtures.hpp"
#include "support/test_support.hpp"

namespace {

using fixtures::ActAssembler;
using fixtures::Bytes;
using fixtures::floats;
using fixtures::u16;
using fixtures::u32;

// The numbers run without gaps from CELL = 1 to BODY_BOX = 23, and the scripts below store them as
// raw opcode bytes. A name inserted in the middle renumbers the ones after it, so the order has to
// stay that of the interpreter's own table.
enum Op {
    CELL = 1,
    OFFSET,
    OFFSET_VEL,
    SCALE,
    SCALE_VEL,
    ANGLE,
    ANGLE_VEL,
    ALPHA,
    ALPHA_VEL,
    CIRCLES,
    BOXES,
    FLAGS_SET,
    FLAGS_OR,
    FLAGS_CLEAR,
    WAIT,
    STOP,
    END,
    LOOP,
    SPAWN,
    SOUND,
    BLEND,
    BODY_CIRCLE,
    BODY_BOX
};

// Loads the scripts as acts 1, 2, ... and starts act 1 on a fresh player.
struct Player {
    // The data is assigned first because startAct looks the act up in it. render::actData is
    // shared by the whole program, so making a second Player also replaces the scripts under the
    // first.
    explicit Player(const std::vector<Bytes>& scripts, int act = 1) {
        render::actData.assign(fixtures::actData(scripts));
        render::startAct(player, act);
    }
    // Steps every instance once and returns the first instance's cell.
    int step() {
        render::stepActs(player);
        // Returning -1 when no instance is left makes a cell comparison fail cleanly, where
        // front() on an empty container would be undefined.
        return player.instances.empty() ? -1 : player.instances.front().cell;
    }
    // Needs at least one instance, since there is no check for an empty player here.
    const render::actInstance& first() const { return player.instances.front(); }
    render::sysActGenerator player;
};

TEST(Act, CellsAlternateAndTheLoopRepeats) {
    ActAssembler a;
    a.op(CELL, u16(5)).op(WAIT, u16(3)).op(CELL, u16(6)).op(WAIT, u16(3));
    // LOOP takes the distance to go back, counted from the loop instruction itself. Four
    // instructions of 4 bytes each (opcode, length, 16-bit value) come before it, so going back 16
    // bytes lands on the first CELL.
    const std::size_t loopAt = a.here();
    a.op(LOOP, u32(static_cast<std::uint32_t>(loopAt)));
    Player p({a.take()});
    std::vector<int> cells;
    for (int frame = 0; frame < 12; ++frame) cells.push_back(p.step());
    // The step that reads a WAIT counts as its first frame, so a wait of 3 shows the cell three
    // times. The loop costs no frame of its own: step 7 jumps back and already shows cell 5.
    EXPECT_EQ(cells, (std::vector<int>{5, 5, 5, 6, 6, 6, 5, 5, 5, 6, 6, 6}));
}

TEST(Act, StopFreezesCellAndVelocities) {
    ActAssembler a;
    a.op(OFFSET, floats({0, 0})).op(OFFSET_VEL, floats({2, 0})).op(CELL, u16(7)).op(WAIT, u16(3)).op(STOP);
    Player p({a.take()});
    // Ten steps go well past the stop. A velocity that kept running would have moved the offset
    // nine times, to 18.
    for (int i = 0; i < 10; ++i) p.step();
    EXPECT_EQ(p.first().cell, 7);
    EXPECT_TRUE(p.first().flags & render::kActStopped);
    // The offset is set in frame 1; the velocity runs in frames 2, 3 and 4 (whose step reaches the stop), never
    // after.
    EXPECT_FLOAT_EQ(p.first().offsetX, 6.0f);
}

TEST(Act, AlphaClampsAtBothEnds) {
    struct Case {
        int start, velocity, expected;
    };
    // Six steps apply the velocity five times, because the first step only runs the script. So 250
    // + 50 = 300 is held at 255, 5 - 50 = -45 is held at 0, and 100 + 50 = 150 passes unchanged.
    for (const Case c : {Case{250, 10, 255}, Case{5, -10, 0}, Case{100, 10, 150}}) {
        ActAssembler a;
        a.op(ALPHA, Bytes{static_cast<std::uint8_t>(c.start)})
            .op(ALPHA_VEL, Bytes{static_cast<std::uint8_t>(static_cast<std::int8_t>(c.velocity))})
            .op(WAIT, u16(100));
        Player p({a.take()});
        for (int i = 0; i < 6; ++i) p.step();
        EXPECT_EQ(p.first().alpha, c.expected) << c.start << " + " << c.velocity;
    }
}

TEST(Act, SpawnAddsAnInstanceSteppedInTheSameFrame) {
    ActAssembler main, child;
    // Acts are numbered by their place in the list handed to Player, so the child script is act 2.
    main.op(SPAWN, u16(2)).op(CELL, u16(1)).op(WAIT, u16(100));
    child.op(CELL, u16(9)).op(WAIT, u16(100));
    Player p({main.take(), child.take()});
    p.step();
    ASSERT_EQ(p.player.instances.size(), 2u);
    EXPECT_EQ(p.player.instances.back().cell, 9) << "the spawned instance ran in its first frame";
}

TEST(Act, AnActThatSpawnsItselfStopsAtTheInstanceLimitInsteadOfHanging) {
    testing_support::ScratchDir scratch;
    app::setLogPath("AppLog.txt");
    ActAssembler a;
    a.op(SPAWN, u16(1)).op(CELL, u16(2)).op(WAIT, u16(100));
    Player p({a.take()});
    p.step();  // every newcomer spawns the next in the same walk
    const std::size_t count = p.player.instances.size();
    // The bounds only ask that the chain of spawns went on for a while and then ended, so the
    // exact limit can change below 1024 without breaking the test.
    EXPECT_GT(count, 100u);
    EXPECT_LE(count, 1024u);
    p.step();
    EXPECT_EQ(p.player.instances.size(), count) << "waiting instances spawn nothing more";
    EXPECT_NE(testing_support::readText("AppLog.txt").find("spawns beyond"), std::string::npos);
}

TEST(Act, ShapesAndFlags) {
    ActAssembler a;
    // CIRCLES fills both halves of the shape array, 0 to 2 and 4 to 6, while BODY_BOX writes only
    // 4 to 7. The first half therefore keeps 1 and 3 after the body has been replaced.
    a.op(CIRCLES, floats({1, 2, 3}))
        .op(BODY_BOX, floats({4, 5, 6, 7}))
        .op(FLAGS_OR, u32(0x10))
        .op(FLAGS_CLEAR, u32(0x10 | 0x100))
        .op(BLEND, Bytes{1})
        .op(WAIT, u16(5));
    Player p({a.take()});
    p.step();
    const render::actInstance& i = p.first();
    EXPECT_EQ(i.shape[0], 1);
    EXPECT_EQ(i.shape[2], 3);
    EXPECT_EQ(i.shape[4], 4) << "the body box replaced the body circle";
    EXPECT_EQ(i.shape[7], 7);
    EXPECT_EQ(i.flags & (render::kActShapeBoxes | render::kActShapeCircles | render::kActMirrorX), 0u);
    EXPECT_EQ(i.blend, 1);
    EXPECT_TRUE(i.flags & render::kActAlpha);
}

TEST(Act, StartingActZeroOrAMissingActLeavesNoInstance) {
    ActAssembler a;
    a.op(WAIT, u16(1));
    render::actData.assign(fixtures::actData({a.take()}));
    render::sysActGenerator player;
    // Only act 1 exists, so 2 is the first number past the end. The same player serves all four
    // numbers and must stay empty throughout.
    for (int act : {0, 2, 5000, -3}) {
        render::startAct(player, act);
        EXPECT_TRUE(player.instances.empty()) << act;
    }
}

// Broken scripts end their instance without reading past the act data (ASan watches the reads).
TEST(Act, BrokenScriptsEndTheInstance) {
    struct Case {
        const char* name;
        Bytes script;
    };
    // Each script starts with a good CELL 3, which shows how far it ran. The raw cases spell out
    // opcode and length: OFFSET claims 4 bytes where two floats need 2 + 8 = 10, and BOXES claims
    // its correct 2 + 16 = 18 but only two operand bytes follow. LOOP 0 jumps to itself and would
    // never leave the step.
    const Case cases[] = {
        {"unknown opcode", ActAssembler().op(CELL, u16(3)).op(60).take()},
        {"opcode 0", ActAssembler().op(CELL, u16(3)).op(0).take()},
        {"negative opcode", ActAssembler().op(CELL, u16(3)).op(-5).take()},
        {"zero length", ActAssembler().op(CELL, u16(3)).raw({CELL, 0, 9, 0}).take()},
        {"length shorter than the operands", ActAssembler().op(CELL, u16(3)).raw({OFFSET, 4, 0, 0}).take()},
        {"operands past the end", ActAssembler().op(CELL, u16(3)).raw({BOXES, 18, 0, 0}).take()},
        {"runs off the end", ActAssembler().op(CELL, u16(3)).take()},
        {"loop before the data", ActAssembler().op(CELL, u16(3)).op(LOOP, u32(100000)).take()},
        {"loop without a wait", ActAssembler().op(CELL, u16(3)).op(LOOP, u32(0)).take()},
    };
    testing_support::ScratchDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player p({c.script});
        EXPECT_EQ(p.step(), 3) << "the instructions before the fault ran";
        EXPECT_TRUE(p.first().flags & render::kActEnded);
        p.step();
        EXPECT_EQ(p.first().cell, 3) << "an ended instance keeps its last cell";
    }
}

TEST(Act, ScriptReplacedByShorterDataEndsSafely) {
    ActAssembler a;
    // Each pair takes 8 bytes and lasts two frames, so ten steps leave the position 40 bytes into
    // the script, far beyond the single 4-byte instruction that replaces it.
    for (int i = 0; i < 20; ++i) a.op(CELL, u16(i + 1)).op(WAIT, u16(2));
    Player p({a.take()});
    for (int i = 0; i < 10; ++i) p.step();
    // Another graphics set arrives; the old position now points past the new data.
    render::actData.assign(fixtures::actData({ActAssembler().op(WAIT, u16(1)).take()}));
    // The remaining wait has to run out before the script is read again, so the end is only
    // checked after several steps.
    for (int i = 0; i < 4; ++i) p.step();
    EXPECT_TRUE(p.first().flags & render::kActEnded);
}

TEST(Cell, CellCommandTakesTheCellAndSkipsCellZeroAndMissingCells) {
    render::characterData.assign(fixtures::chrData({{3, {32, 24, 10, 12, 0.25f, 0.5f, 0.5f, 0.75f, 4}}}, 4));
    const render::drawCommand c = render::cellCommand(3, 0.5f, 100, 50, 1);
    EXPECT_EQ(c.kind, 0x41u);
    EXPECT_EQ(c.w, 32);
    EXPECT_EQ(c.h, 24);
    EXPECT_EQ(c.anchorX, 10);
    EXPECT_EQ(c.anchorY, 12);
    EXPECT_EQ(c.uLeft, 0.25f);
    EXPECT_EQ(c.vBottom, 0.75f);
    EXPECT_EQ(c.texture, 4);
    EXPECT_EQ(c.opacity, 255);
    EXPECT_EQ(c.blend, 1);
    EXPECT_EQ(c.z, 0.5f);
    // The low three bits of kind hold the form, and form 0 is what queueDraw drops, so a bad cell
    // number draws nothing.
    for (int cell : {0, 4, 70000, -1}) EXPECT_EQ(render::cellCommand(cell, 0, 0, 0, 0).kind & 7u, 0u) << cell;
}

}  // namespace
