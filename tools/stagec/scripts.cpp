// Stage event scripts, message scripts and demo recordings (source formats in scripts.hpp). An enemy's
// parameters are raw bytes, or named fields ("param variant=1 speed=-4") for the types enemy_fields.cpp lists.
#include "stagec/scripts.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

#include "datakit/glyphs.hpp"
#include "datakit/output.hpp"
#include "datakit/text.hpp"
#include "stage/stage_commands.hpp"
#include "stagec/container.hpp"
#include "stagec/enemy_fields.hpp"

namespace stagec {

using datakit::fail;
using datakit::SourcePos;
using datakit::toFloat;
using datakit::toInt;

namespace {

using stage::OperandType;
using stage::RecordOperand;
using stage::StageCommand;
using stage::StageCommandRow;

// A record laid out by its row: the header, then zeros until values are stored at their operands' places.
std::vector<unsigned char> blankRecord(const StageCommandRow& row) {
    // The row's length sizes the vector, so an operand whose place and size lie within the row can
    // be stored without growing the record.
    std::vector<unsigned char> record(row.length, 0);
    record[0] = static_cast<unsigned char>(row.command);
    // This byte holds the length of the whole record, header included. writeEnemy overwrites it
    // when parameter bytes follow the fixed part.
    record[1] = row.length;
    return record;
}

// Stores the low bytes of bits at the operand's place, little-endian.
void store(std::vector<unsigned char>& record, const RecordOperand& o, std::uint32_t bits) {
    // The shift picks byte i, lowest first: 0x01020304 in a four-byte operand becomes 04 03 02 01.
    // Negative values arrive already wrapped to unsigned, so -4 in a two-byte operand is stored as
    // FC FF.
    for (std::size_t i = 0; i < stage::operandBytes(o.type); ++i)
        record[o.at + i] = static_cast<unsigned char>(bits >> (8 * i));
}

// Reads a source value for the operand (an integer must lie in its range) and stores it.
void storeToken(std::vector<unsigned char>& record, const RecordOperand& o, const SourcePos& pos,
                const std::string& token) {
    if (o.type == OperandType::f32) {
        const auto value = static_cast<float>(toFloat(pos, token));
        std::uint32_t bits;
        // Copies the bit pattern; a cast to an integer would convert the number instead. 1.0
        // becomes 0x3F800000, stored as 00 00 80 3F.
        std::memcpy(&bits, &value, 4);
        store(record, o, bits);
    } else {
        store(record, o, static_cast<std::uint32_t>(toInt(pos, token, o.min, o.max)));
    }
}

// "enemy TYPE at|screen|plain X Y [drop D] [param ...]": the fixed part from the placement word's row, then
// the parameter bytes.
void writeEnemy(datakit::ByteWriter& w, const std::vector<std::string>& t, const SourcePos& pos) {
    // The placement word is part of the row's name: "enemy 5 at 10 20" looks up "enemy at". The
    // size test comes first so that t[2] to t[4] exist before they are read.
    const StageCommandRow* row = t.size() >= 5 ? stage::findStageCommand("enemy " + t[2]) : nullptr;
    if (!row || !row->enemyParams) fail(pos, "usage: enemy TYPE at|screen|plain X Y ...");
    std::vector<unsigned char> record = blankRecord(*row);
    const RecordOperand& typeOperand = row->operands[stage::kEnemyType];
    // The type is kept as a number besides being stored, because namedEnemyParams needs it to
    // interpret the fields.
    const int type = static_cast<int>(toInt(pos, t[1], typeOperand.min, typeOperand.max));
    store(record, typeOperand, static_cast<std::uint32_t>(type));
    storeToken(record, row->operands[stage::kEnemyX], pos, t[3]);
    storeToken(record, row->operands[stage::kEnemyY], pos, t[4]);
    int drop = 0;
    std::vector<unsigned> params;
    for (std::size_t i = 5; i < t.size(); ++i) {
        if (t[i] == "drop" && i + 1 < t.size()) {
            // The increment consumes the value after "drop". A "drop" that ends the line fails the
            // test above and is reported as unexpected.
            drop = static_cast<int>(toInt(pos, t[++i], 0, 255));
        } else if (t[i] == "param") {
            // The word right after "param" decides between named fields and raw bytes. Either form
            // takes the rest of the line, so "drop" has to stand before "param".
            if (i + 1 < t.size() && isNamedField(t[i + 1])) {
                const std::vector<std::string> named(t.begin() + static_cast<long>(i) + 1, t.end());
                params = namedEnemyParams(pos, type, named);
                break;
            }
            // This loop advances the outer index to the end of the line, which also ends the outer
            // loop. Signed and unsigned spellings meet in the mask: -1 and 255 both give 0xFF.
            for (++i; i < t.size(); ++i) params.push_back(static_cast<unsigned>(toInt(pos, t[i], -128, 255)) & 0xFF);
        } else {
            fail(pos, "unexpected '" + t[i] + "'");
        }
    }
    if (params.size() > stage::kMaxEnemyParamBytes) fail(pos, "too many parameter bytes");
    // Whether a row carries a drop bonus is read from its operand count. In the short record a
    // drop of 0 passes, since it is the same as giving none.
    if (row->operandCount > stage::kEnemyDrop) {
        store(record, row->operands[stage::kEnemyDrop], static_cast<std::uint32_t>(drop));
    } else if (drop) {
        fail(pos, "a " + t[2] + " enemy record has no drop bonus");
    }
    // The length grows by the parameters, and the last fixed byte holds their count. With a fixed
    // part of 12 bytes and three parameters, byte 1 becomes 15, the last fixed byte 3, and three
    // bytes follow. The count is written after the operands so nothing stored earlier replaces it.
    record[1] = static_cast<unsigned char>(row->length + params.size());
    record.back() = static_cast<unsigned char>(params.size());
    w.raw(record.data(), record.size());
    for (auto b : params) w.u8(b);
}

}  // namespace

// Emits records in source order in one pass, noting the byte offset of each label and jump.
// Distances are patched in afterwards, which lets a jump name a label defined further down.
std::vector<unsigned char> compileEvents(const std::string& path) {
    datakit::ByteWriter w;
    std::map<std::string, std::size_t> labels;
    std::vector<std::tuple<SourcePos, std::string, std::size_t>> jumps;  // label, record start
    const StageCommandRow& waitRow = *stage::findStageCommand("frame");
    const RecordOperand& waitFrame = waitRow.operands[0];
    // The frame the next record will run in. Starting at 1 means a script that opens with "frame
    // 1:" gets no wait record.
    long long frame = 1;
    for (const auto& line : datakit::readSource(path)) {
        std::vector<std::string> t = line.tokens;
        const auto& pos = line.pos;
        if (t.size() >= 2 && t[0] == waitRow.name) {
            std::string n = t[1];
            if (n.empty() || n.back() != ':') fail(pos, "expected 'frame N:'");
            n.pop_back();
            long long f = toInt(pos, n, waitFrame.min, waitFrame.max);
            // Repeating the current frame is allowed and adds no wait; only going backwards is an
            // error.
            if (f < frame) fail(pos, "frame " + n + " lies before frame " + std::to_string(frame));
            if (f > frame) {
                // The records run once frame f - 1 has passed.
                std::vector<unsigned char> record = blankRecord(waitRow);
                // From frame 1, "frame 60:" stores 59, and the records after it then belong to
                // frame 60.
                store(record, waitFrame, static_cast<std::uint32_t>(f - 1));
                w.raw(record.data(), record.size());
            }
            frame = f;
            // With the prefix removed, the rest of the line is handled like a line without one. A
            // prefix standing alone still advances the frame and leaves its wait record behind.
            t.erase(t.begin(), t.begin() + 2);
            if (t.empty()) continue;
        }
        const std::string& c = t[0];
        if (t.size() == 1 && c.size() > 1 && c.back() == ':') {
            std::string name = c.substr(0, c.size() - 1);
            if (labels.count(name)) fail(pos, "label '" + name + "' is defined twice");
            // The label marks the offset of the next record. In "frame 10: loop:" any wait has
            // already been written, so a jump to the label does not repeat that wait.
            labels[name] = w.size();
            continue;
        }
        // Enemy lines go their own way because their row depends on the placement word and their
        // length on the parameters.
        if (c == "enemy") {
            writeEnemy(w, t, pos);
            continue;
        }
        const StageCommandRow* row = stage::findStageCommand(c);
        // The wait row is refused here so that waits come only from the "frame N:" form, which
        // keeps the tracked frame in step with the records.
        if (!row || row == &waitRow) fail(pos, "unknown event '" + c + "'");
        if (t.size() != 1u + row->operandCount) fail(pos, "wrong number of values for '" + c + "'");
        std::vector<unsigned char> record = blankRecord(*row);
        if (row->command == StageCommand::jump) {
            // w.size() is still the start of this jump record, as the record is appended further
            // down. Its operand stays zero until the patch loop.
            jumps.emplace_back(pos, t[1], w.size());  // the distance is written once every label is known
        } else {
            for (std::size_t i = 0; i < row->operandCount; ++i) storeToken(record, row->operands[i], pos, t[1 + i]);
        }
        // Tracking restarts at N + 1, and this is how a script can go back in time. After
        // "setframe 100", "frame 101:" needs no wait and "frame 100:" is an error.
        if (row->command == StageCommand::setFrame)
            frame = toInt(pos, t[1], row->operands[0].min, row->operands[0].max) + 1;
        w.raw(record.data(), record.size());
    }
    const RecordOperand& jumpDelta = stage::findStageCommand("jump")->operands[0];
    for (const auto& [pos, name, at] : jumps) {
        auto it = labels.find(name);
        if (it == labels.end()) fail(pos, "unknown label '" + name + "'");
        // A label after the last record has an offset equal to the script's size, where there is
        // no record to jump to.
        if (it->second >= w.size()) fail(pos, "label '" + name + "' is past the end");
        // The distance counts from the start of the jump record, not from its operand or its end.
        // A jump at 40 to a label at 12 stores -28, that is 0xFFFFFFE4; the signed subtraction
        // makes backward jumps work.
        w.patchU32(at + jumpDelta.at,
                   static_cast<std::uint32_t>(static_cast<std::int64_t>(it->second) - static_cast<std::int64_t>(at)));
    }
    if (w.size() == 0) fail(SourcePos{path, 1}, "an event script needs at least one record");
    return std::move(w.bytes());
}

// Text becomes one code per character, and every other item that writes output becomes a 0 byte, a
// command number and any value. The 0 byte is what sets commands apart from text, so no text code
// may be 0.
std::vector<unsigned char> compileMessage(const std::string& path) {
    datakit::ByteWriter w;
    bool ended = false;
    bool haveGlyphs = false;
    datakit::GlyphTable glyphs;
    for (const auto& line : datakit::readSource(path)) {
        const auto& t = line.tokens;
        const auto& pos = line.pos;
        if (ended) fail(pos, "text after 'end'");
        // Checks the number of values before writing the two command bytes; the caller appends the
        // value itself. "voice 5" gives 00 0B 05.
        auto cmd = [&](unsigned c, std::size_t values) {
            if (t.size() != values + 1) fail(pos, "wrong number of values for '" + t[0] + "'");
            w.u8(0);
            w.u8(c);
        };
        if (t[0] == "glyphs") {
            // Text is UTF-8, written as the codes of this glyph sheet; without it, text bytes are the codes.
            if (t.size() != 2 || w.size() != 0) fail(pos, "'glyphs FILE' must come first");
            // The glyph file is looked up relative to the script's folder, so the result does not
            // depend on the working directory.
            auto spec = std::filesystem::path(path).parent_path() / t[1];
            if (!std::filesystem::exists(spec)) fail(pos, "no such file: " + spec.string());
            glyphs = datakit::readGlyphTable(spec.string());
            haveGlyphs = true;
        } else if (t[0] == "text") {
            std::string s = datakit::messageText(line.text, pos);
            if (haveGlyphs) {
                auto chars = datakit::utf8Chars(s, pos);
                // The limit applies to decoded characters here, as one UTF-8 character may take
                // several bytes. Without a glyph sheet it applies to bytes, each being one code.
                if (chars.size() > 20) fail(pos, "a line holds at most 20 characters");
                for (const auto& ch : chars) {
                    // The search starts at index 1 because the index found is the code written,
                    // and code 0 would read as the start of a command.
                    auto it = std::find(glyphs.byCode.begin() + 1, glyphs.byCode.end(), ch);
                    if (it == glyphs.byCode.end())
                        fail(pos, "'" + ch + "' is not on the glyph sheet (is this script listed in its glyph list?)");
                    w.u8(static_cast<unsigned>(it - glyphs.byCode.begin()));
                }
            } else {
                if (s.size() > 20) fail(pos, "a line holds at most 20 characters");
                for (char ch : s) {
                    if (ch == 0) fail(pos, "a text byte of 0 would end the text");
                    w.u8(static_cast<unsigned char>(ch));
                }
            }
        } else if (t[0] == "newline")
            cmd(1, 0);
        else if (t[0] == "wait")
            cmd(2, 0);
        else if (t[0] == "picture" || t[0] == "left" || t[0] == "right" || t[0] == "boxact") {
            // "picture" and "left" share command 3, so "picture 7" and "left 7" compile to the
            // same bytes.
            cmd(t[0] == "picture" ? 3 : t[0] == "left" ? 3 : t[0] == "right" ? 4 : 10, 1);
            w.u16(static_cast<unsigned>(toInt(pos, t[1], 0, 65535)));
        } else if (t[0] == "leftin")
            cmd(5, 0);
        else if (t[0] == "rightin")
            cmd(6, 0);
        else if (t[0] == "leftout")
            cmd(7, 0);
        else if (t[0] == "rightout")
            cmd(8, 0);
        else if (t[0] == "delay") {
            cmd(9, 1);
            // Negative delays are kept as two's complement in one byte: -1 is stored as 0xFF.
            w.u8(static_cast<unsigned>(toInt(pos, t[1], -128, 127)) & 0xFF);
        } else if (t[0] == "voice") {
            cmd(11, 1);
            w.u8(static_cast<unsigned>(toInt(pos, t[1], 0, 31)));
        } else if (t[0] == "end") {
            cmd(0, 0);
            ended = true;
        } else {
            fail(pos, "unknown message item '" + t[0] + "'");
        }
    }
    if (!ended) fail(SourcePos{path, 1}, "a message script must finish with 'end'");
    return std::move(w.bytes());
}

// Settings are only collected while reading and written after the loop, so their order in the
// source does not matter and a repeated setting takes its last value. Hold lines are expanded
// frame by frame and packed into runs.
std::vector<unsigned char> compileDemo(const std::string& path) {
    std::uint32_t seed = 1, carried = 0, life = 29999, gauge = 0, flags = 0;
    unsigned slot = 0, magic[3] = {0, 1, 2};
    struct Entry {
        // repeat counts the frames after the first, so an entry covers repeat + 1 frames. pressed
        // and released hold only the buttons that changed on that frame.
        std::uint32_t repeat, held, pressed, released;
    };
    std::vector<Entry> keys;
    // The buttons of the previous frame, kept across hold lines so that changes between two lines
    // are found too.
    std::uint32_t last = 0;
    for (const auto& line : datakit::readSource(path)) {
        const auto& t = line.tokens;
        const auto& pos = line.pos;
        auto one = [&](long long lo, long long hi) {
            if (t.size() != 2) fail(pos, "wrong number of values for '" + t[0] + "'");
            return static_cast<std::uint32_t>(toInt(pos, t[1], lo, hi));
        };
        if (t[0] == "seed")
            seed = one(0, 0xFFFFFFFFLL);
        else if (t[0] == "life")
            life = one(0, 49999);
        else if (t[0] == "gauge")
            gauge = one(0, 32767);
        else if (t[0] == "slot")
            slot = one(0, 2);
        else if (t[0] == "carried")
            carried = one(0, 99999990);
        else if (t[0] == "flags")
            flags = one(0, 3);
        else if (t[0] == "magic") {
            if (t.size() != 4) fail(pos, "usage: magic A B C");
            for (int i = 0; i < 3; ++i) magic[i] = static_cast<unsigned>(toInt(pos, t[1 + i], 0, 3));
        } else if (t[0] == "hold") {
            if (t.size() != 3) fail(pos, "usage: hold FRAMES BUTTONS");
            long long frames = toInt(pos, t[1], 1, 1000000);
            std::uint32_t held = 0;
            // A leading digit means a numeric mask, "-" means no buttons, and anything else is
            // read letter by letter. "ls" gives 0x04 | 0x80 = 0x84.
            if (std::isdigit(static_cast<unsigned char>(t[2][0]))) {
                held = static_cast<std::uint32_t>(toInt(pos, t[2], 0, 0x7FF));
            } else if (t[2] != "-") {
                for (char c : t[2]) {
                    switch (c) {
                        case 'u':
                            held |= 0x01;
                            break;
                        case 'd':
                            held |= 0x02;
                            break;
                        case 'l':
                            held |= 0x04;
                            break;
                        case 'r':
                            held |= 0x08;
                            break;
                        case 's':
                            held |= 0x80;
                            break;
                        case 'o':
                            held |= 0x100;
                            break;
                        default:
                            fail(pos, std::string("unknown button letter '") + c + "'");
                    }
                }
            }
            for (long long f = 0; f < frames; ++f) {
                // Starting from no buttons, "hold 3 r" gives a first frame with held 8 and pressed
                // 8, then two frames with held 8 and nothing pressed. Those two merge, so the
                // result is two entries with repeats 0 and 1.
                Entry e{0, held, held & ~last, last & ~held};
                last = held;
                // All three masks must match, which keeps a frame with a press or release apart
                // from the steady frames after it. Steady frames merge even across hold lines.
                if (!keys.empty() && keys.back().held == e.held && keys.back().pressed == e.pressed &&
                    keys.back().released == e.released) {
                    ++keys.back().repeat;
                } else {
                    keys.push_back(e);
                }
            }
        } else {
            fail(pos, "unknown demo statement '" + t[0] + "'");
        }
    }
    datakit::ByteWriter w;
    w.u32(0x00010001);
    // The bytes from the first word through the entry count add up to this same 124: 8, 6, 1, 81,
    // five words, four single bytes and the count. Keep that in mind when adding or resizing a
    // field.
    w.u32(124);
    w.zeros(6);  // date and time: none, so the recording does not depend on when it was built
    w.u8(flags);
    w.zeros(1 + 16 + 64);
    w.u32(0);  // stage score
    w.u32(carried);
    w.u32(seed);
    w.u32(life);
    w.u32(gauge);
    w.u8(slot);
    for (unsigned m : magic) w.u8(m);
    // The count is of packed entries, not frames. Each entry takes 28 bytes: four words and 12
    // zero bytes.
    w.u32(static_cast<std::uint32_t>(keys.size()));
    for (const auto& e : keys) {
        w.u32(e.repeat);
        w.u32(e.held);
        w.u32(e.pressed);
        w.u32(e.released);
        w.zeros(12);
    }
    return encodeContainer(w.bytes());
}

}  // namespace stagec
