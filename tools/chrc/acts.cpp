// The act compiler: instructions are (opcode, length, operands); a 32-byte header ("VLNRACT", version, act
// count) is followed by one 32-bit script offset per act number and then the code.
#include "chrc/acts.hpp"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

#include "chrc/cells.hpp"
#include "datakit/output.hpp"
#include "datakit/text.hpp"
#include "render/act_opcodes.hpp"

namespace chrc {

using datakit::fail;
using datakit::SourcePos;
using datakit::toFloat;
using datakit::toInt;

namespace {

using render::ActOpcode;
using render::ActOpcodeRow;
using render::ActOperand;

// An instruction as read, with its operands still text: labels, the act count and the cell count
// are known only once the whole source and its includes are read, so compileActs converts and
// checks them later.
struct Instr {
    SourcePos pos;
    const ActOpcodeRow* op;
    std::vector<std::string> args;
    // Counted from the shared 'end' in front of the code, so the first instruction gets 2, not 0.
    std::size_t at = 0;  // byte offset in the code
};

// The state a source and its includes fill together. A label or act from one file can be used in
// another, and a duplicate is caught across files.
struct Program {
    std::vector<Instr> code;
    // A label that closes an included file names the first instruction read after the include,
    // because the index counts the common code list.
    std::map<std::string, std::pair<std::size_t, SourcePos>> labels;  // label -> index of the next instruction
    // Sorted by act number; compileActs takes the last key as the highest act.
    std::map<int, std::pair<std::string, SourcePos>> acts;
    std::string defaultLabel;
    SourcePos defaultPos;
    int count = 0;
    // Stays -1 without a 'cells' line, which turns off the check against the cell count.
    int cellCount = -1;
};

// Gathers statements in reading order and recurses for includes. Operand counts and label
// references are not checked here, so an act may name a label that comes later.
void readActs(const std::string& path, Program& p) {
    for (const auto& line : datakit::readSource(path)) {
        const auto& t = line.tokens;
        const auto& pos = line.pos;
        if (t.size() == 1 && t[0].size() > 1 && t[0].back() == ':') {
            std::string name = t[0].substr(0, t[0].size() - 1);
            if (p.labels.count(name)) fail(pos, "label '" + name + "' is defined twice");
            p.labels[name] = {p.code.size(), pos};
            continue;
        }
        if (t[0] == "cells") {
            if (t.size() != 2) fail(pos, "usage: cells FILE");
            auto file = std::filesystem::path(path).parent_path() / t[1];
            if (!std::filesystem::exists(file)) fail(pos, "no such file: " + file.string());
            // Each 'cells' line fills a fresh set, so a later one replaces the count instead of
            // adding to it.
            CellSet set;
            readCells(file.string(), set);
            p.cellCount = set.size();
        } else if (t[0] == "count") {
            if (t.size() != 2) fail(pos, "usage: count N");
            // The largest of several counts wins. Since N is at least 1, a count of 0 still means
            // that none was given.
            p.count = std::max(p.count, static_cast<int>(toInt(pos, t[1], 1, 32767)));
        } else if (t[0] == "default") {
            if (t.size() != 2) fail(pos, "usage: default LABEL");
            p.defaultLabel = t[1];
            p.defaultPos = pos;
        } else if (t[0] == "act") {
            if (t.size() != 3) fail(pos, "usage: act N LABEL");
            // Act 0 cannot be assigned; compileActs keeps it for the script that ends at once.
            int n = static_cast<int>(toInt(pos, t[1], 1, 32767));
            if (p.acts.count(n)) fail(pos, "act " + t[1] + " is given twice");
            p.acts[n] = {t[2], pos};
        } else if (t[0] == "name") {
            if (t.size() != 3) fail(pos, "usage: name N NAME");  // for velnor-idgen; it makes no code
        } else if (t[0] == "include") {
            if (t.size() != 2) fail(pos, "usage: include FILE");
            auto file = std::filesystem::path(path).parent_path() / t[1];
            if (!std::filesystem::exists(file)) fail(pos, "no such file: " + file.string());
            readActs(file.string(), p);
        } else {
            const ActOpcodeRow* op = render::findActOpcode(t[0]);
            if (!op) fail(pos, "unknown instruction '" + t[0] + "'");
            p.code.push_back({pos, op, std::vector<std::string>(t.begin() + 1, t.end()), 0});
        }
    }
}

}  // namespace

// Works in two passes: the first gives every instruction its offset, the second writes the table
// and the code. Labels can then be resolved in both directions.
std::vector<unsigned char> compileActs(const std::string& path) {
    Program p;
    readActs(path, p);
    int highest = p.acts.empty() ? 0 : p.acts.rbegin()->first;
    // Without a 'count' the table just reaches the highest act: act 300 gives 301 entries, and no
    // acts at all give one entry for act 0.
    if (p.count == 0) p.count = highest + 1;
    if (highest >= p.count)
        fail(p.acts.rbegin()->second.second,
             "act " + std::to_string(highest) + " is beyond the count " + std::to_string(p.count));

    // Table entries count from the start of the data. With 10 acts the code begins at 32 + 40 =
    // 72, and the first source instruction lies at 74.
    const std::size_t codeStart = 32 + 4 * static_cast<std::size_t>(p.count);
    // Every act that ends at once (act 0, unassigned numbers without a default) shares one 'end' at the start.
    std::size_t at = 2;
    // The 2 covers the opcode and length bytes. These sizes must match what the switch below
    // writes, or every later label offset would be wrong.
    for (auto& ins : p.code) {
        ins.at = at;
        at += 2 + render::actOperandBytes(*ins.op);
    }
    const std::size_t codeEnd = at;
    auto labelOffset = [&](const std::string& name, const SourcePos& pos) -> std::size_t {
        auto it = p.labels.find(name);
        if (it == p.labels.end()) fail(pos, "unknown act label '" + name + "'");
        // A label with nothing after it has no offset to give. It fails only when used, and the
        // message points at the label's own line.
        if (it->second.first >= p.code.size()) fail(it->second.second, "label '" + name + "' is past the end");
        return p.code[it->second.first].at;
    };

    datakit::ByteWriter w;
    // The 8 bytes take in the string's closing zero; with two 32-bit fields and 16 zeros they make
    // the 32-byte header.
    w.raw("VLNRACT", 8);
    w.u32(1);
    w.u32(static_cast<std::uint32_t>(p.count));
    w.zeros(16);
    // Offset 0 is the shared 'end', so without a default the unassigned acts stop at once.
    std::size_t defaultAt = 0;
    if (!p.defaultLabel.empty()) defaultAt = labelOffset(p.defaultLabel, p.defaultPos);
    for (int n = 0; n < p.count; ++n) {
        std::size_t off = 0;
        if (auto it = p.acts.find(n); it != p.acts.end()) {
            off = labelOffset(it->second.first, it->second.second);
        } else if (n != 0) {
            off = defaultAt;
        }
        w.u32(static_cast<std::uint32_t>(codeStart + off));
    }
    w.u8(static_cast<unsigned>(ActOpcode::end));
    w.u8(2);
    for (std::size_t i = 0; i < p.code.size(); ++i) {
        const auto& ins = p.code[i];
        const auto& pos = ins.pos;
        const auto& a = ins.args;
        const ActOpcodeRow& row = *ins.op;
        // Checked before the switch, whose cases read a[0] without looking at the size.
        if (a.size() != row.values)
            fail(pos, "'" + std::string(row.name) + "' takes " + std::to_string(row.values) + " value(s)");
        w.u8(static_cast<unsigned>(row.opcode));
        w.u8(static_cast<unsigned>(2 + render::actOperandBytes(row)));
        switch (row.operand) {
            case ActOperand::none:
                break;
            case ActOperand::u8:
                w.u8(static_cast<unsigned>(toInt(pos, a[0], 0, 255)));
                break;
            case ActOperand::s8:
                // The mask keeps the low byte of the two's complement form: -5 is written as 0xFB.
                w.u8(static_cast<unsigned>(toInt(pos, a[0], -128, 127)) & 0xFF);
                break;
            case ActOperand::s16:
                w.u16(static_cast<unsigned>(toInt(pos, a[0], -32768, 32767)) & 0xFFFF);
                break;
            case ActOperand::cell: {
                long long cell = toInt(pos, a[0], 0, 65535);
                // Tests only against the size of the cell set; a number in a gap below it passes.
                if (p.cellCount >= 0 && cell >= p.cellCount)
                    fail(pos, "cell " + a[0] + " out of range (the cells hold " + std::to_string(p.cellCount) + ")");
                w.u16(static_cast<unsigned>(cell));
                break;
            }
            case ActOperand::u32:
                w.u32(static_cast<std::uint32_t>(toInt(pos, a[0], 0, 0xFFFFFFFFLL)));
                break;
            case ActOperand::floats:
                for (const auto& v : a) w.f32(static_cast<float>(toFloat(pos, v)));
                break;
            case ActOperand::label: {
                std::size_t target = labelOffset(a[0], pos);
                if (target > ins.at) fail(pos, "loop target '" + a[0] + "' lies after the loop");
                // The distance runs back from the start of the loop instruction, not from its end:
                // a loop at 20 with its target at 8 stores 12.
                w.u32(static_cast<std::uint32_t>(ins.at - target));
                break;
            }
            case ActOperand::act: {
                long long act = -1;
                // A leading digit or minus sign means an act number, so a label that starts with a
                // digit cannot be used here.
                if (!a[0].empty() && (std::isdigit(static_cast<unsigned char>(a[0][0])) || a[0][0] == '-')) {
                    act = toInt(pos, a[0], 0, p.count - 1);
                } else {
                    // The script stores act numbers, not offsets, so the label must be one an
                    // 'act' line starts at. If several acts share it, the highest number is taken.
                    for (const auto& [n, lbl] : p.acts)
                        if (lbl.first == a[0]) act = n;
                    if (act < 0) fail(pos, "no act number runs label '" + a[0] + "'");
                }
                w.u16(static_cast<unsigned>(act));
                break;
            }
        }
    }
    // Catches an operand case that writes a different number of bytes than actOperandBytes
    // promised in the first pass.
    if (w.size() != codeStart + codeEnd) fail("internal: act code size mismatch");
    return std::move(w.bytes());
}

}  // namespace chrc
