// Cells, acts and the act interpreter. Every read of a script is checked against the act data: an instruction
// that does not fit, an unknown opcode or a loop out of the data ends the instance instead.
#include "render/act.hpp"

#include <algorithm>
#include <cstring>

#include "core/log.hpp"
#include "render/act_opcodes.hpp"
#include "render/media_sets.hpp"

namespace render {

// Looks up cells and acts in two global byte blocks and runs act scripts frame by frame. startAct
// gives a player one instance at the act's script offset; stepActs then lets stepAct move each
// instance, count down its wait and run instructions until one yields. Handlers change the
// instance through an OpContext and return a Flow that decides where the script goes on. Instances
// hold offsets into actData, so replacing its bytes while acts run makes them continue in
// different data; restart the players after a change.
datChr characterData;
datAct actData;

namespace {

// A script that runs this many instructions without waiting is caught in a loop: it is ended.
constexpr int kInstructionLimit = 10000;
// A player never holds more instances than this: an act that spawns itself would otherwise grow its list
// within one walk without end (each newcomer is stepped in the same walk and spawns the next). Our acts use a
// few dozen at most.
constexpr std::size_t kInstanceLimit = 1024;
// Set at the first ignored spawn and not reset here, so that a script spawning in every frame does
// not flood the log.
bool spawnLimitLogged = false;

// Copies the bytes because script operands can lie at unaligned offsets, where a cast pointer
// would not be valid. The caller must have checked the range.
template <typename T>
T readAt(const std::uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

float readFloat(const std::uint8_t* p) { return readAt<float>(p); }

// next goes on with the following instruction in the same frame, yield moves past this one and
// ends the frame's run, and jumped means the handler has already set scriptPos.
enum class Flow : std::uint8_t { next, yield, jumped };

// operands points past the opcode and length bytes. stepAct has checked that the operands fit
// before a handler sees them.
struct OpContext {
    actInstance& instance;
    sysActGenerator& player;
    const std::uint8_t* operands;
    std::int32_t start;  // offset of this instruction
};

Flow opCell(OpContext& c) {
    c.instance.cell = readAt<std::uint16_t>(c.operands);
    return Flow::next;
}
Flow opOffset(OpContext& c) {
    c.instance.flags |= kActOffset;
    c.instance.offsetX = readFloat(c.operands);
    c.instance.offsetY = readFloat(c.operands + 4);
    // Setting a position stops earlier motion, so a script must give the velocity after the
    // offset. Scale, angle and alpha follow the same order.
    c.instance.offsetVelX = c.instance.offsetVelY = 0;
    return Flow::next;
}
// Does not set kActOffset: without that flag stepAct leaves the offset alone, whatever the
// velocity.
Flow opOffsetVel(OpContext& c) {
    c.instance.offsetVelX = readFloat(c.operands);
    c.instance.offsetVelY = readFloat(c.operands + 4);
    return Flow::next;
}
Flow opScale(OpContext& c) {
    c.instance.flags |= kActScale;
    c.instance.scaleX = readFloat(c.operands);
    c.instance.scaleY = readFloat(c.operands + 4);
    c.instance.scaleVelX = c.instance.scaleVelY = 0;
    return Flow::next;
}
Flow opScaleVel(OpContext& c) {
    c.instance.scaleVelX = readFloat(c.operands);
    c.instance.scaleVelY = readFloat(c.operands + 4);
    return Flow::next;
}
Flow opAngle(OpContext& c) {
    c.instance.flags |= kActAngle;
    c.instance.angle = readFloat(c.operands);
    c.instance.angleVel = 0;
    return Flow::next;
}
Flow opAngleVel(OpContext& c) {
    c.instance.angleVel = readFloat(c.operands);
    return Flow::next;
}
Flow opAlpha(OpContext& c) {
    c.instance.flags |= kActAlpha;
    c.instance.alpha = c.operands[0];
    c.instance.alphaVel = 0;
    return Flow::next;
}
Flow opAlphaVel(OpContext& c) {
    // The byte is signed so that a script can fade out: 0xF0 is -16 per frame.
    c.instance.alphaVel = static_cast<std::int8_t>(c.operands[0]);
    return Flow::next;
}
// Strike and body shapes (or the body alone), as circles (3 values) or boxes (4 values).
void setShapes(OpContext& c, int values, bool strikeToo) {
    const bool boxes = values == 4;
    // The two shape flags exclude each other, so the old form is cleared before the new one is
    // set.
    c.instance.flags &= ~(boxes ? kActShapeCircles : kActShapeBoxes);
    c.instance.flags |= boxes ? kActShapeBoxes : kActShapeCircles;
    for (int i = 0; i < values; ++i) {
        const float v = readFloat(c.operands + 4 * i);
        // Strike values go to shape[0..3] and body values to shape[4..7]. A circle has three
        // values and leaves the fourth slot of its half as it was.
        if (strikeToo) c.instance.shape[i] = v;
        c.instance.shape[4 + i] = v;
    }
}
Flow opCircles(OpContext& c) {
    setShapes(c, 3, true);
    return Flow::next;
}
Flow opBoxes(OpContext& c) {
    setShapes(c, 4, true);
    return Flow::next;
}
Flow opBodyCircle(OpContext& c) {
    setShapes(c, 3, false);
    return Flow::next;
}
Flow opBodyBox(OpContext& c) {
    setShapes(c, 4, false);
    return Flow::next;
}
Flow opFlagsSet(OpContext& c) {
    // Replaces all the flags, so offset, scale, angle, alpha and shape bits that are missing from
    // the operand are switched off.
    c.instance.flags = readAt<std::uint32_t>(c.operands);
    return Flow::next;
}
Flow opFlagsOr(OpContext& c) {
    c.instance.flags |= readAt<std::uint32_t>(c.operands);
    return Flow::next;
}
Flow opFlagsClear(OpContext& c) {
    c.instance.flags &= ~readAt<std::uint32_t>(c.operands);
    return Flow::next;
}
Flow opWait(OpContext& c) {
    // stepAct lowers the wait before testing it, so a wait of 3 resumes on the third step after
    // this one. Values of 1 or less resume on the next step.
    c.instance.wait = readAt<std::int16_t>(c.operands);
    return Flow::yield;
}
Flow opStop(OpContext& c) {
    // A stopped instance keeps its cell and values, but stepAct returns at once for it, so its
    // motion freezes too.
    c.instance.flags |= kActStopped;
    return Flow::yield;
}
Flow opEnd(OpContext& c) {
    c.instance.flags |= kActEnded;
    return Flow::yield;
}
Flow opLoop(OpContext& c) {
    const std::uint32_t back = readAt<std::uint32_t>(c.operands);
    // The distance counts back from the start of the loop instruction: at offset 40, a distance of
    // 24 continues at 16. Being unsigned, a negative operand reads as a huge distance and is
    // caught here as well.
    if (back > static_cast<std::uint32_t>(c.start)) {
        c.instance.flags |= kActEnded;  // a jump before the data
        return Flow::yield;
    }
    c.instance.scriptPos = c.start - static_cast<std::int32_t>(back);
    return Flow::jumped;
}
Flow opSpawn(OpContext& c) {
    const std::int32_t start = actData.actStart(readAt<std::int16_t>(c.operands));
    if (start >= 0 && c.player.instances.size() >= kInstanceLimit) {
        if (!spawnLimitLogged)
            app::appLog("act script at %d spawns beyond %zu instances: the spawn is ignored", c.instance.scriptPos,
                        kInstanceLimit);
        spawnLimitLogged = true;
    } else if (start >= 0) {
        actInstance fresh;
        fresh.scriptPos = start;
        // Appending to a std::list leaves references to other instances valid, which matters
        // because stepAct is still working on the one that spawns.
        c.player.instances.push_back(fresh);
    }
    return Flow::next;
}
Flow opSound(OpContext& c) {
    playSe(readAt<std::int16_t>(c.operands));
    return Flow::next;
}
Flow opBlend(OpContext& c) {
    c.instance.flags |= kActAlpha;
    c.instance.blend = c.operands[0];
    return Flow::next;
}

// Runs one instruction.
Flow run(ActOpcode opcode, OpContext& c) {
    switch (opcode) {
        case ActOpcode::cell:
            return opCell(c);
        case ActOpcode::offset:
            return opOffset(c);
        case ActOpcode::offsetVel:
            return opOffsetVel(c);
        case ActOpcode::scale:
            return opScale(c);
        case ActOpcode::scaleVel:
            return opScaleVel(c);
        case ActOpcode::angle:
            return opAngle(c);
        case ActOpcode::angleVel:
            return opAngleVel(c);
        case ActOpcode::alpha:
            return opAlpha(c);
        case ActOpcode::alphaVel:
            return opAlphaVel(c);
        case ActOpcode::circles:
            return opCircles(c);
        case ActOpcode::boxes:
            return opBoxes(c);
        case ActOpcode::flagsSet:
            return opFlagsSet(c);
        case ActOpcode::flagsOr:
            return opFlagsOr(c);
        case ActOpcode::flagsClear:
            return opFlagsClear(c);
        case ActOpcode::wait:
            return opWait(c);
        case ActOpcode::stop:
            return opStop(c);
        case ActOpcode::end:
            return opEnd(c);
        case ActOpcode::loop:
            return opLoop(c);
        case ActOpcode::spawn:
            return opSpawn(c);
        case ActOpcode::sound:
            return opSound(c);
        case ActOpcode::blend:
            return opBlend(c);
        case ActOpcode::bodyCircle:
            return opBodyCircle(c);
        case ActOpcode::bodyBox:
            return opBodyBox(c);
    }
    // Reached when an opcode has a table row but no case above; the instance ends.
    return opEnd(c);
}

bool loopLogged = false;

}  // namespace

bool datChr::load(std::int32_t entry) { return file.readEntry(entry); }

void datChr::assign(std::vector<std::uint8_t> bytes) { file.entryBytes = std::move(bytes); }

bool datChr::cell(std::int32_t n, ChrCell& out) const {
    // Cell 0 has a slot in the data but is refused, since 0 means that nothing is drawn. When the
    // result is false, out is left untouched.
    if (n <= 0) return false;
    const std::size_t at = kChrHeaderBytes + kChrCellBytes * static_cast<std::size_t>(n);
    // Cell 1 takes bytes 64 to 111, so the data must hold at least 112 bytes for it.
    if (at + kChrCellBytes > file.entryBytes.size()) return false;
    const std::uint8_t* p = file.entryBytes.data() + at;
    out.width = readFloat(p);
    out.height = readFloat(p + 4);
    out.anchorX = readFloat(p + 8);
    out.anchorY = readFloat(p + 12);
    out.uLeft = readFloat(p + 16);
    out.vTop = readFloat(p + 20);
    out.uRight = readFloat(p + 24);
    out.vBottom = readFloat(p + 28);
    out.texture = p[32];
    return true;
}

std::int32_t datChr::cellCount() const {
    const std::size_t size = file.entryBytes.size();
    // Counts the slot of cell 0 too: 208 bytes give 4, and the highest usable cell is 3. The size
    // test keeps the unsigned subtraction from wrapping.
    return size < kChrHeaderBytes ? 0 : static_cast<std::int32_t>((size - kChrHeaderBytes) / kChrCellBytes);
}

bool datAct::load(std::int32_t entry) { return file.readEntry(entry); }

void datAct::assign(std::vector<std::uint8_t> bytes) { file.entryBytes = std::move(bytes); }

std::int32_t datAct::actStart(std::int32_t act) const {
    if (act <= 0) return -1;
    // A table of 4-byte script offsets follows the header, so the entry of act 1 is at byte 36.
    // Both the entry and the offset it holds are checked against the data size.
    const std::size_t at = kActHeaderBytes + 4 * static_cast<std::size_t>(act);
    if (at + 4 > size()) return -1;
    const std::uint32_t start = readAt<std::uint32_t>(bytes() + at);
    return start < size() ? static_cast<std::int32_t>(start) : -1;
}

void startAct(sysActGenerator& player, std::int32_t act) {
    // Clears first, so an act without a script leaves the player empty. This invalidates the
    // iterator of a running stepActs walk, so do not call it on a player from inside its own walk.
    player.instances.clear();
    player.actNumber = static_cast<std::int16_t>(act);
    const std::int32_t start = actData.actStart(act);
    if (start < 0) return;
    actInstance fresh;
    fresh.scriptPos = start;
    player.instances.push_back(fresh);
}

void stepAct(actInstance& instance, sysActGenerator& player) {
    if (instance.flags & (kActEnded | kActStopped)) return;
    if (instance.flags & kActOffset) {
        instance.offsetX += instance.offsetVelX;
        instance.offsetY += instance.offsetVelY;
    }
    if (instance.flags & kActScale) {
        instance.scaleX += instance.scaleVelX;
        instance.scaleY += instance.scaleVelY;
    }
    if (instance.flags & kActAngle) instance.angle += instance.angleVel;
    if (instance.flags & kActAlpha)
        instance.alpha = static_cast<std::uint8_t>(std::clamp(instance.alpha + instance.alphaVel, 0, 255));
    // A fresh instance has a wait of 0, so its script starts on its first step.
    instance.wait -= 1;
    if (instance.wait > 0) return;

    int executed = 0;
    for (; executed < kInstructionLimit; ++executed) {
        const std::size_t size = actData.size();
        const std::int32_t pos = instance.scriptPos;
        if (pos < 0 || static_cast<std::size_t>(pos) + 2 > size) break;  // ran off the data
        const std::uint8_t* at = actData.bytes() + pos;
        const ActOpcodeRow* row = actOpcodeRow(static_cast<std::int8_t>(at[0]));
        if (!row) break;  // unknown: the act ends
        const std::uint8_t length = at[1];
        // The length byte includes the two header bytes. It may exceed what the operands need, but
        // a smaller value, such as 0, would keep the script from advancing properly and ends the
        // instance.
        if (length < 2 + actOperandBytes(*row) || static_cast<std::size_t>(pos) + length > size) break;
        OpContext context{instance, player, at + 2, pos};
        const Flow flow = run(row->opcode, context);
        // scriptPos must stay as the loop set it; the line below would overwrite it.
        if (flow == Flow::jumped) continue;
        instance.scriptPos = pos + length;
        if (flow == Flow::yield) return;
    }
    // The early breaks leave executed below the limit, so only a script that used up its
    // instructions is logged.
    if (executed == kInstructionLimit && !loopLogged) {
        app::appLog("act script at %d loops without waiting: instance ended", instance.scriptPos);
        loopLogged = true;
    }
    instance.flags |= kActEnded;
}

void stepActs(sysActGenerator& player) {
    // The end is compared afresh after each step, which is how instances appended during the walk
    // get their first step in the same frame.
    for (auto it = player.instances.begin(); it != player.instances.end(); ++it) stepAct(*it, player);
}

drawCommand cellCommand(std::int32_t cell, float z, float x, float y, std::int32_t blend) {
    drawCommand command;
    ChrCell c;
    // Without the cell the command goes back with its default values, and queueCell still passes
    // it to queueDraw.
    if (!characterData.cell(cell, c)) return command;
    command.kind = formSprite | kDrawTextured;
    command.z = z;
    command.x = x;
    command.y = y;
    command.blend = blend;
    command.w = c.width;
    command.h = c.height;
    command.anchorX = c.anchorX;
    command.anchorY = c.anchorY;
    command.uLeft = c.uLeft;
    command.vTop = c.vTop;
    command.uRight = c.uRight;
    command.vBottom = c.vBottom;
    command.texture = c.texture;
    command.opacity = 255;
    return command;
}

void queueCell(std::int32_t cell, float x, float y, float z, std::uint8_t opacity, std::array<std::uint8_t, 3> shade,
               std::int32_t blend) {
    drawCommand c = cellCommand(cell, z, x, y, blend);
    c.opacity = opacity;
    c.shadeR = shade[0];
    c.shadeG = shade[1];
    c.shadeB = shade[2];
    queueDraw(c);
}

}  // namespace render
