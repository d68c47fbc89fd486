// The stage script interpreter.
#include "stage/event_sequencer.hpp"

#include <algorithm>
#include <cstring>

#include "app/log.hpp"
#include "enemy/enemy_create.hpp"
#include "play/game_main.hpp"
#include "play/obj_work.hpp"
#include "play/play_state.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "stage/cut_in.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"

namespace stage {

// Interprets the stage script held in eventSequencer, one run per call of runEventScript. A run
// counts a frame, then takes records in turn: it checks the header, moves scriptPos past the
// record and hands it to execute, which writes straight into the scroll, play, music, layer and
// hit check state or creates enemies and conversations. A wait, a halt or faulty data ends the
// run; otherwise it goes on to the end of the bytes. setEventScript or loadEventScript must supply
// a script first.
gmEventSequencer eventSequencer;

namespace {

constexpr std::int8_t kEraseCalmFrames = 60;

// Operand bytes each command needs after the two header bytes (parameter blocks are checked separately).
constexpr std::size_t kOperandBytes[] = {0, 4, 0, 4, 8, 8, 8, 8, 8, 11, 11, 7, 2, 1, 1, 4, 0, 4, 0};
// The table is indexed by command, 0 to 18, so a new command needs an entry here; without one
// execute would read its operands unchecked.
static_assert(std::size(kOperandBytes) == 19);

// Copies the bytes out instead of casting the pointer, because a record may start at an offset
// misaligned for T. The position counts from the command byte, so the first operand is at 2.
template <typename T>
T operand(const std::uint8_t* record, std::size_t at) {
    T value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

// Stops the script for good after a fault in its data.
void stopScript(const char* why, std::uint32_t at) {
    app::appLog("stage script: %s at byte %u; the script stops", why, at);
    // A position at the end leaves runEventScript no record to take on later frames, until
    // resetEventSequencer rewinds it.
    eventSequencer.scriptPos = static_cast<std::uint32_t>(eventSequencer.script.size());
}

// Places a new enemy and copies the event's parameter bytes into its record from the param block on.
void placeEnemy(std::int16_t type, float x, float y, const std::uint8_t* params, std::size_t count,
                const std::uint8_t* dropBonus) {
    task::sysTask* created = enemy::createEnemy(type, play::gameMainTask());
    if (!created) return;
    play::gmObjTaskWork* o = play::objOf(created);
    o->x = x;
    o->y = y;
    if (o->work.size() < enemy::kEnemyWorkBytes) play::workResize(o, enemy::kEnemyWorkBytes);
    const std::size_t room = enemy::kEnemyWorkBytes - enemy::kParamOffset;
    if (count > room) {
        app::appLog("stage script: %zu parameter bytes for an enemy; the first %zu are kept", count, room);
        count = room;
    }
    if (count) std::memcpy(o->work.data() + enemy::kParamOffset, params, count);
    if (dropBonus) o->work[enemy::kDropBonusOffset] = *dropBonus;
}

// Runs one record; returns false when the frame's run ends.
bool execute(const std::uint8_t* r, std::size_t length, std::uint32_t start) {
    const std::uint8_t cmd = r[0];
    if (cmd < std::size(kOperandBytes) && length < 2 + kOperandBytes[cmd]) {
        stopScript("a record is shorter than its operands", start);
        return false;
    }
    gmEventSequencer& s = eventSequencer;
    const std::int32_t mode = play::gmPlayState.playMode;
    switch (cmd) {
        case 1:
            // The operand is an absolute frame count, not a duration: with 120 the run resumes
            // when scriptFrame reaches 121. Even a frame already past ends this run, so a loop
            // holding a wait cannot spin within one frame.
            s.scriptWaitUntil = operand<std::uint32_t>(r, 2);
            return false;
        case 3:
            // The offset is relative to this record's own start and wraps in 32 bits, which is how
            // jumps go backwards: from byte 100, 0xFFFFFFC4 leads to byte 40. It replaces the
            // position runEventScript had set.
            s.scriptPos = start + operand<std::uint32_t>(r, 2);
            return true;
        case 4:
            scroll.scrollVX = operand<float>(r, 2);
            scroll.scrollVY = operand<float>(r, 6);
            return true;
        case 5:
            scroll.scrollX = operand<float>(r, 2);
            scroll.scrollY = operand<float>(r, 6);
            return true;
        case 6:
            scroll.scrollX += operand<float>(r, 2);
            scroll.scrollY += operand<float>(r, 6);
            return true;
        case 7:
            play::gmPlayState.playerX = operand<float>(r, 2);
            play::gmPlayState.playerY = operand<float>(r, 6);
            return true;
        case 8:
            play::gmPlayState.playerX += operand<float>(r, 2);
            play::gmPlayState.playerY += operand<float>(r, 6);
            return true;
        case 9:
        case 10: {
            const std::size_t n = r[12];
            if (length < 13 + n) {
                stopScript("an enemy's parameter bytes run past its record", start);
                return false;
            }
            float x = operand<std::int16_t>(r, 8);
            float y = operand<std::int16_t>(r, 10);
            // Command 10 places relative to the scroll: x 100 at scrollX 640 gives 740. Command 9
            // takes the same numbers as they are.
            if (cmd == 10) {
                x += scroll.scrollX;
                y += scroll.scrollY;
            }
            placeEnemy(operand<std::int16_t>(r, 2), x, y, r + 13, n, r + 4);
            return true;
        }
        case 11: {
            const std::size_t n = r[8];
            if (length < 9 + n) {
                stopScript("an enemy's parameter bytes run past its record", start);
                return false;
            }
            placeEnemy(operand<std::int16_t>(r, 2), operand<std::int16_t>(r, 4), operand<std::int16_t>(r, 6), r + 9, n,
                       nullptr);
            return true;
        }
        case 12:
            if (mode == play::kPlayNormal) openCutIn(play::gameMainTask(), operand<std::int16_t>(r, 2));
            return true;
        case 13:
            if (mode != play::kPlayDemo) {
                if (r[2] == 0)
                    render::stopMusic();
                else
                    render::fadeOutMusic(r[2]);
            }
            return true;
        case 14:
            if (mode != play::kPlayDemo && render::music.musicPlaying != r[2]) render::requestMusic(r[2]);
            return true;
        case 15:
            render::layerMask = operand<std::uint32_t>(r, 2);
            return true;
        case 16:
            // While halted, runEventScript returns before counting, so the frame count stands
            // still too and later wait frames keep their distance.
            s.scriptHalted = 1;
            return false;
        case 17:
            s.scriptFrame = operand<std::uint32_t>(r, 2);
            return true;
        case 18:
            hitCheck.eraseShots = 1;
            play::gmPlayState.calmTimer = kEraseCalmFrames;
            return true;
        default:
            return true;
    }
}

}  // namespace

void resetEventSequencer() {
    gmEventSequencer& s = eventSequencer;
    // With both counts at 0, the first update counts to 1, passes the wait and starts at byte 0 at
    // once.
    s.scriptPos = s.scriptFrame = s.scriptWaitUntil = 0;
    s.scriptHalted = 0;
}

void setEventScript(std::vector<std::uint8_t> bytes) {
    eventSequencer.script = std::move(bytes);
    resetEventSequencer();
}

bool loadEventScript(std::int32_t stage) {
    render::BindFile file;
    if (!file.readEntry(kScriptEntryFirst + stage)) return false;
    setEventScript(std::move(file.entryBytes));
    return true;
}

void runEventScript(task::sysTask*) {
    gmEventSequencer& s = eventSequencer;
    if (s.scriptHalted) return;
    s.scriptFrame += 1;
    if (s.scriptFrame <= s.scriptWaitUntil) return;
    const std::size_t size = s.script.size();
    // A loop of jumps without a wait would never end the frame: no frame needs more records than the script has.
    std::size_t budget = size + 1;
    while (s.scriptPos < size) {
        const std::uint32_t start = s.scriptPos;
        const std::uint8_t* r = s.script.data() + start;
        if (size - start < 2) {
            stopScript("a record header runs past the end", start);
            return;
        }
        // Read as signed, so a length byte from 128 up turns negative and fails the test below;
        // the longest record is 127 bytes.
        const auto length = static_cast<std::int8_t>(r[1]);
        if (length < 2) {
            stopScript("a record length below 2", start);
            return;
        }
        if (static_cast<std::size_t>(length) > size - start) {
            stopScript("a record runs past the end", start);
            return;
        }
        // Moved on before the record runs, so that a jump can overwrite it and a wait or halt
        // resumes at the following record.
        s.scriptPos = start + static_cast<std::uint32_t>(length);
        if (!execute(r, static_cast<std::size_t>(length), start)) return;
        // A 6-byte script that jumps to its own start has a budget of 7 and is stopped after its
        // eighth record.
        if (budget-- == 0) {
            stopScript("a loop without a wait", start);
            return;
        }
    }
}

}  // namespace stage
