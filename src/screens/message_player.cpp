// The message-script player: stepping, waits, the YES and NO fast-forward and the text's layout.
#include "screens/message_player.hpp"

#include "core/log.hpp"
#include "input/game_input.hpp"
#include "render/act.hpp"
#include "render/draw_list.hpp"
#include "render/glyph_pen.hpp"

namespace screens {

namespace {

constexpr std::int32_t kCharacterFrames = 4;
constexpr std::int32_t kNewLineFrames = 20;
constexpr std::int32_t kWaitAcceptAfter = 10;

enum Command : std::uint8_t { cmdEnd = 0, cmdNewLine = 1, cmdWait = 2, cmdPicture = 3, cmdDelay = 9, cmdVoice = 11 };

void clearBox(MessagePlayer& p) {
    // Zeroing every row puts a terminator in its first cell, so queueMessageText draws nothing
    // until characters arrive.
    p.text = {};
    p.line = 0;
    p.column = 0;
}

// A script that breaks off is taken as ended where it broke.
void brokenAt(MessagePlayer& p, std::size_t where, const char* what) {
    app::appLog("message script %s: %s at byte %zu; the script ends there", p.name, what, where);
    p.ended = true;
}

// The operand bytes of the command at p.at, or false (logged) when the script stops short of them.
bool haveOperands(MessagePlayer& p, std::size_t count) {
    // p.at never passes p.size, so this unsigned subtraction cannot wrap.
    if (p.size - p.at >= count) return true;
    brokenAt(p, p.at, "operand missing");
    return false;
}

void putCharacter(MessagePlayer& p, std::uint8_t code) {
    if (p.line >= kMessageLines || p.column >= kMessageColumns) {
        if (!p.overflowLogged)
            app::appLog("message script %s: text beyond the box's %d lines of %d at byte %zu is dropped", p.name,
                        kMessageLines, kMessageColumns, p.at - 1);
        p.overflowLogged = true;
        return;
    }
    auto& row = p.text[static_cast<std::size_t>(p.line)];
    row[static_cast<std::size_t>(p.column)] = code;
    ++p.column;
    // Each row has one byte more than kMessageColumns: after the 20th character column is 20 and
    // the terminator still fits at index 20.
    row[static_cast<std::size_t>(p.column)] = 0;
}

}  // namespace

void startMessage(MessagePlayer& player, const std::uint8_t* script, std::size_t size, const char* name) {
    player.script = script;
    // A null script counts as empty, so the first step finds no byte to read and ends it through
    // brokenAt.
    player.size = script ? size : 0;
    player.name = name ? name : "";
    player.at = 0;
    clearBox(player);
    player.countdown = kCharacterFrames;
    player.waitFrames = -1;
    player.ended = false;
    player.overflowLogged = false;
}

void endMessage(MessagePlayer& player) {
    player.ended = true;
    player.waitFrames = -1;
}

void messageStep(MessagePlayer& p) {
    if (p.ended || messageWaiting(p)) return;
    // Set before the byte is read, so that the new line and delay commands can replace it with
    // their own value.
    p.countdown = kCharacterFrames;
    if (p.at >= p.size) {
        brokenAt(p, p.at, "no end command");
        return;
    }
    const std::uint8_t byte = p.script[p.at++];
    // A nonzero byte is a glyph code; a zero byte announces a command, whose number is the next
    // byte.
    if (byte != 0) {
        putCharacter(p, byte);
        return;
    }
    if (!haveOperands(p, 1)) return;
    const std::size_t commandAt = p.at - 1;
    const std::uint8_t command = p.script[p.at++];
    switch (command) {
        case cmdEnd:
            endMessage(p);
            break;
        case cmdNewLine:
            // line may rest at kMessageLines, one past the last row; putCharacter checks for that
            // before it indexes the text.
            if (p.line < kMessageLines) ++p.line;
            p.column = 0;
            p.countdown = kNewLineFrames;
            break;
        case cmdWait:
            p.waitFrames = 0;
            break;
        case cmdPicture: {
            if (!haveOperands(p, 2)) return;
            // Low byte first: the bytes 2, 1 give 2 + 256 = 258.
            const std::int32_t number = p.script[p.at] | (p.script[p.at + 1] << 8);
            p.at += 2;
            if (p.onPicture) p.onPicture(number);
            break;
        }
        case cmdDelay:
            if (!haveOperands(p, 1)) return;
            // A delay of 0 acts like 1, since runMessageFrame decrements before it compares:
            // either way the next step comes on the following frame.
            p.countdown = p.script[p.at++];
            break;
        case cmdVoice:
            if (!haveOperands(p, 1)) return;
            if (p.onVoice) p.onVoice(p.script[p.at]);
            ++p.at;
            break;
        default:
            brokenAt(p, commandAt, "unknown command");
            break;
    }
}

void runMessageFrame(MessagePlayer& p, std::uint32_t pressed) {
    if (p.ended) return;
    if (messageWaiting(p)) {
        ++p.waitFrames;
        // The wait command sets waitFrames to 0 and the count rises before this test, so YES is
        // first taken on the 11th frame of a wait.
        if ((pressed & input::kBtnYes) && p.waitFrames > kWaitAcceptAfter) {
            p.waitFrames = -1;
            clearBox(p);
            p.countdown = kCharacterFrames;
        }
        // Returning here keeps the YES that closed the wait from also fast-forwarding the text
        // after it.
        return;
    }
    // The loop ends because each step consumes at least one byte or ends the script. Countdowns
    // are ignored, delays included, but picture and voice callbacks still run, possibly several in
    // one frame.
    if (pressed & (input::kBtnYes | input::kBtnNo)) {
        while (!p.ended && !messageWaiting(p)) messageStep(p);
        return;
    }
    // From a countdown of 4 the step falls on the fourth call.
    if (--p.countdown <= 0) messageStep(p);
}

bool messageMarkerVisible(const MessagePlayer& player) { return messageWaiting(player) && player.waitFrames % 64 < 32; }

void queueMessageText(const MessagePlayer& player, float x, float y, float z, std::int32_t firstGlyphCell) {
    for (std::size_t n = 0; n < player.text.size(); ++n) {
        float left = x;
        const float top = y + render::kGlyphAdvance * static_cast<float>(n);
        for (std::uint8_t code : player.text[n]) {
            if (code == 0) break;
            const render::GlyphPlace place = render::placeGlyph(code, left);
            render::queueDraw(render::cellCommand(firstGlyphCell + code, z, place.drawX, top, 0));
            left = place.nextX;
        }
    }
}

}  // namespace screens
