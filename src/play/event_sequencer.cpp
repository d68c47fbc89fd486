// The stage script interpreter.
#include "play/event_sequencer.hpp"

#include <algorithm>
#include <cstring>

#include "core/log.hpp"
#include "enemy/enemy_create.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "stage/cut_in.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "stage/stage_commands.hpp"
#include "world/game_main_task.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace stage {

namespace {

// Runs a stage script of byte records, each a command byte, a length byte and operands, against
// the shared eventSequencer state. Once a frame runEventScript advances the script clock and, when
// the current wait is over, hands records to execute until a wait, a halt, a fault or the end of
// the script. execute finds the operand layout in a table and acts on scrolling, enemies, music
// and play state. A script is installed by loadEventScript or setEventScript, both of which rewind
// the sequencer.
constexpr std::int8_t kEraseCalmFrames = 60;

template <typename T>
T operand(const std::uint8_t* record, std::size_t at) {
    T value;
    // Copied byte by byte because records have no alignment: a 32-bit operand may start at an odd
    // address.
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

// Operand i of a record laid out by row.
template <typename T>
T operand(const std::uint8_t* record, const StageCommandRow& row, std::size_t i) {
    return operand<T>(record, row.operands[i].at);
}

// Stops the script for good after a fault in its data.
void stopScript(const char* why, std::uint32_t at) {
    app::appLog("stage script: %s at byte %u; the script stops", why, at);
    // Moving the position to the end makes the run loop find nothing on later frames. The bytes
    // stay loaded, so resetEventSequencer would start the same script again.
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
    // The work area must reach its full enemy size before the copies below, which write at fixed
    // offsets inside it.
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
    const StageCommandRow* row = stageCommandLayout(r[0]);
    // The caller has already moved scriptPos past this record by its own length byte, so the
    // script goes on with the next one.
    if (!row) return true;  // an unknown command does nothing
    // Checked before any operand is read; the operand helpers do no bounds checks of their own.
    if (length < row->length) {
        stopScript("a record is shorter than its operands", start);
        return false;
    }
    gmEventSequencer& s = eventSequencer;
    const std::int32_t mode = play::gmPlayState.playMode;
    auto f32 = [&](std::size_t i) { return operand<float>(r, *row, i); };
    switch (row->command) {
        case StageCommand::wait:
            // The operand is a frame number on the script clock, not a duration. After a wait for
            // 60 the script is idle through frame 60 and resumes at frame 61.
            s.scriptWaitUntil = operand<std::uint32_t>(r, *row, 0);
            return false;
        case StageCommand::nop:
            return true;
        case StageCommand::jump:
            // Counted from the start of the jump record, replacing the advance already made.
            // Unsigned wrap allows backward jumps: from byte 100, an operand of 0xFFFFFFEC lands
            // on byte 80.
            s.scriptPos = start + operand<std::uint32_t>(r, *row, 0);
            return true;
        case StageCommand::scrollSpeed:
            scroll.scrollVX = f32(0);
            scroll.scrollVY = f32(1);
            return true;
        case StageCommand::scrollTo:
            scroll.scrollX = f32(0);
            scroll.scrollY = f32(1);
            return true;
        case StageCommand::scrollBy:
            scroll.scrollX += f32(0);
            scroll.scrollY += f32(1);
            return true;
        case StageCommand::playerAt:
            play::gmPlayState.playerX = f32(0);
            play::gmPlayState.playerY = f32(1);
            return true;
        case StageCommand::playerBy:
            play::gmPlayState.playerX += f32(0);
            play::gmPlayState.playerY += f32(1);
            return true;
        case StageCommand::enemyAt:
        case StageCommand::enemyOnScreen:
        case StageCommand::enemyPlain: {
            // The last fixed byte holds the number of parameter bytes that follow. With a fixed
            // part of 10 and a count of 4, the record must be at least 14 bytes long.
            const std::size_t n = r[row->length - 1];
            if (length < row->length + n) {
                stopScript("an enemy's parameter bytes run past its record", start);
                return false;
            }
            float x = operand<std::int16_t>(r, *row, kEnemyX);
            float y = operand<std::int16_t>(r, *row, kEnemyY);
            if (row->command == StageCommand::enemyOnScreen) {
                // This command gives its position relative to the screen, so the scroll offset
                // turns it into a stage position; the other two use their coordinates as they are.
                x += scroll.scrollX;
                y += scroll.scrollY;
            }
            // A row without a drop operand passes null, and the drop byte in the enemy's work
            // keeps the value it had.
            const bool withDrop = row->operandCount > kEnemyDrop;
            placeEnemy(operand<std::int16_t>(r, *row, kEnemyType), x, y, r + row->length, n,
                       withDrop ? r + row->operands[kEnemyDrop].at : nullptr);
            return true;
        }
        case StageCommand::talk:
            if (mode == play::kPlayNormal) openCutIn(play::gameMainTask(), operand<std::int16_t>(r, *row, 0));
            return true;
        case StageCommand::fadeOutMusic: {
            const std::uint8_t frames = operand<std::uint8_t>(r, *row, 0);
            if (mode != play::kPlayDemo) {
                if (frames == 0)
                    render::stopMusic();
                else
                    render::fadeOutMusic(frames);
            }
            return true;
        }
        case StageCommand::music: {
            const std::uint8_t track = operand<std::uint8_t>(r, *row, 0);
            // A track that is already playing is not requested again, so a repeated command does
            // not restart it.
            if (mode != play::kPlayDemo && render::music.musicPlaying != track) render::requestMusic(track);
            return true;
        }
        case StageCommand::layers:
            render::layerMask = operand<std::uint32_t>(r, *row, 0);
            return true;
        case StageCommand::halt:
            // Unlike a wait, this also freezes the script clock, because runEventScript returns
            // before counting. A reset clears it.
            s.scriptHalted = 1;
            return false;
        case StageCommand::setFrame:
            // The run continues in the same frame, and the next wait is measured against the new
            // clock value.
            s.scriptFrame = operand<std::uint32_t>(r, *row, 0);
            return true;
        case StageCommand::calm:
            hitCheck.eraseShots = 1;
            play::gmPlayState.calmTimer = kEraseCalmFrames;
            return true;
    }
    return true;
}

}  // namespace

void resetEventSequencer() {
    gmEventSequencer& s = eventSequencer;
    s.scriptPos = s.scriptFrame = s.scriptWaitUntil = 0;
    s.scriptHalted = 0;
}

void setEventScript(std::vector<std::uint8_t> bytes) {
    eventSequencer.script = std::move(bytes);
    // The old position belongs to the old bytes and could fall in the middle of a record in the
    // new script.
    resetEventSequencer();
}

bool loadEventScript(std::int32_t stage) {
    render::BindFile file;
    // On failure the previous script and its position stay in place.
    if (!file.readEntry(kScriptEntryFirst + stage)) return false;
    setEventScript(std::move(file.entryBytes));
    return true;
}

void runEventScript(task::sysTask*) {
    gmEventSequencer& s = eventSequencer;
    if (s.scriptHalted) return;
    s.scriptFrame += 1;
    // The clock is counted before this test, so with a wait of 0 the first call is frame 1 and
    // runs at once.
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
        // Read as signed, so a length byte of 128 or more turns negative and is refused below; a
        // record is at most 127 bytes.
        const auto length = static_cast<std::int8_t>(r[1]);
        if (length < 2) {
            stopScript("a record length below 2", start);
            return;
        }
        if (static_cast<std::size_t>(length) > size - start) {
            stopScript("a record runs past the end", start);
            return;
        }
        // Advanced before execute, so that a wait resumes at the next record and a jump can
        // overwrite the position.
        s.scriptPos = start + static_cast<std::uint32_t>(length);
        if (!execute(r, static_cast<std::size_t>(length), start)) return;
        if (budget-- == 0) {
            stopScript("a loop without a wait", start);
            return;
        }
    }
}

}  // namespace stage
