// The cut-in conversation window: its states, the conversation script's steps, the portraits' slides, the
// text and marker it queues, and the voice clips.
#include "stage/cut_in.hpp"

#include <array>
#include <cstring>
#include <utility>

#include "core/log.hpp"
#include "core/settings.hpp"
#include "ids/acts.hpp"
#include "ids/cells.hpp"
#include "input/game_input.hpp"
#include "kit/audio.hpp"
#include "render/act.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/glyph_pen.hpp"
#include "stage/fade.hpp"
#include "world/game_main_task.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace stage {

// Each window state is an update routine that assigns its successor to task->update: dim the
// screen, unfold the box, run the script, fold the box, lift the dimming. PAUSE, the end command
// and a broken script all leave through closeWindow, so the pause mask and the dimming are undone
// on one path. The running state takes script steps that change the work block, then queues the
// text from that block every frame. Script bytes, the voice handle and the screen fade are shared
// at file level or beyond, so the scripts must be loaded before a window opens.
int cutInVoice = -1;

namespace {

constexpr std::int32_t kFirstConversationEntry = 47;
// Indexed by conversation number, so conversation 2 is archive entry 49. An element stays empty
// when its entry could not be read.
std::vector<std::vector<std::uint8_t>> conversations;

// Voice clips by the number a script gives.
constexpr std::array<std::int32_t, 32> kVoiceEntries{289, 298, 299, 246, 300, 247, 302, 254, 303, 255, 304,
                                                     256, 305, 263, 306, 265, 308, 266, 309, 310, 273, 311,
                                                     312, 274, 275, 276, 313, 281, 282, 283, 314, 301};

constexpr float kWindowX = 320, kWindowY = 410;
// A smaller depth is nearer the viewer. The order text, box, speaker, dimming, listener has to
// hold, because the dimming darkens just what lies behind it.
constexpr float kTextDepth = 0.027f;
constexpr float kBoxDepth = 0.028f;
constexpr float kSpeakerDepth = 0.029f;
constexpr float kDimDepth = 0.03f;
constexpr float kListenerDepth = 0.031f;
constexpr float kDimLevel = 0.4f;
constexpr float kDimStep = 0.05f;
constexpr float kUnfoldStep = 0.05f;
constexpr std::uint32_t kPriPortrait = 0x8010;

// Whole pixels, so that they can be template arguments for every compiler the game is built with.
constexpr int kLeftStand = 160, kRightStand = 480;
constexpr int kLeftOff = -160, kRightOff = 800;
constexpr int kSlideStep = 10;

constexpr std::int8_t kCharacterFrames = 4;
constexpr std::int8_t kNewLineFrames = 20;
// Compared with markerTime, which therefore has to keep counting during a page wait even while the
// marker is blinked off.
constexpr std::int32_t kPageAcceptAfter = 10;
constexpr std::int32_t kMarkerBlink = 32;
constexpr float kMarkerX = 500, kMarkerY = 430;
constexpr float kTextX = 128, kTextY = 360, kLineStep = render::kGlyphAdvance;
constexpr std::int32_t kGlyphTexture = 15;
constexpr float kGlyphCell = 1.0f / 16.0f;

// Portrait act numbers: a speaker below this, a listener (darkened) from kListenerActs on.
constexpr std::int32_t kSpeakerActs = 10000;
constexpr std::int32_t kListenerActs = 60000;

// A command that gains or loses operands must also change the operandBytes choice in takeStep, or
// the following bytes are read as the wrong steps.
enum Command : std::uint8_t {
    cmdEnd = 0,
    cmdNewLine = 1,
    cmdPageWait = 2,
    cmdLeftAct = 3,
    cmdRightAct = 4,
    cmdLeftIn = 5,
    cmdRightIn = 6,
    cmdLeftOut = 7,
    cmdRightOut = 8,
    cmdDelay = 9,
    cmdBoxAct = 10,
    cmdVoice = 11,
};

CutInWork& workOf(play::gmObjTaskWork* o) { return o->workAs<CutInWork>(); }

// The number is stored signed but indexed unsigned: 255 is kept as -1 and read back as 255. A
// number without a script gets the empty one, which takeStep ends as broken. The empty vector is
// static because a reference to it is returned.
const std::vector<std::uint8_t>& scriptOf(const CutInWork& w) {
    static const std::vector<std::uint8_t> none;
    const auto n = static_cast<std::size_t>(static_cast<std::uint8_t>(w.conversation));
    return n < conversations.size() ? conversations[n] : none;
}

// Writes all three fade fields each time, since openCutIn leaves the depth at 0 and the dimming
// must lie between speaker and listener.
void setDim(float amount) {
    screenFade.fadeAmount = amount;
    screenFade.fadeColor = 0;
    screenFade.fadeDepth = kDimDepth;
}

// --- portraits ---

void portraitStill(task::sysTask* task) { play::objStep(play::objOf(task)); }

// The limit test is strict, so a slide goes one step past before it ends. Sliding in from -160,
// the left portrait reaches 160 after 32 frames; the 33rd makes it 170, which kStops pulls back to
// 160. Sliding out, it is left at -170, beyond the edge.
template <int kStep, int kLimit, bool kToRight, bool kStops>
void portraitSlide(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    o->x += kToRight ? kStep : -kStep;
    const bool past = kToRight ? o->x > kLimit : o->x < kLimit;
    if (past) {
        if (kStops) o->x = kLimit;
        task->update = portraitStill;
    }
    play::objStep(o);
}

// Places the portrait at its standing position, so an act given without a slide appears there. A
// null result is allowed: the portrait helpers check for it and the conversation runs on without
// the picture.
task::sysTask* createPortrait(task::sysTask* window, float x, const char* name) {
    task::sysTask* t =
        play::createObjTask(window, kPriPortrait, task::kGroupNeverPaused, portraitStill, play::objDrawScreen, name);
    if (!t) return nullptr;
    play::gmObjTaskWork* o = play::objOf(t);
    o->x = x;
    o->y = 0;
    o->z = kSpeakerDepth;
    return t;
}

void showPortrait(task::sysTask* portrait, std::uint16_t act) {
    play::gmObjTaskWork* o = portrait ? play::objOf(portrait) : nullptr;
    if (!o) return;
    if (act < kSpeakerActs) {
        o->z = kSpeakerDepth;
        play::setAct(o, 0, act);
    } else {
        // Numbers from 60000 up name act a - 60000, shown behind the dimming; those in between name no act.
        o->z = kListenerDepth;
        // The sum wraps at 16 bits, which subtracts 60000: act 60005 plus 5536 is 65541, stored as
        // 5.
        play::setAct(o, 0, static_cast<std::uint16_t>(act + (0x10000 - kListenerActs)));
    }
}

// A slide in starts off screen; a slide out starts where the portrait stands.
void slideIn(task::sysTask* portrait, float from, task::TaskFn slide) {
    play::gmObjTaskWork* o = portrait ? play::objOf(portrait) : nullptr;
    if (!o) return;
    o->x = from;
    o->y = 0;
    portrait->update = slide;
}
// Leaves x alone, so a slide out that interrupts a slide in carries on from wherever the portrait
// is.
void slideOut(task::sysTask* portrait, task::TaskFn slide) {
    if (portrait) portrait->update = slide;
}

// --- the script ---

void clearBox(CutInWork& w) {
    std::memset(w.textLines, 0, sizeof w.textLines);
    w.textColumn = 0;
    w.textLine = 0;
}

void putCharacter(CutInWork& w, std::uint8_t code) {
    if (w.textLine < 0 || w.textLine >= kCutInLines || w.textColumn < 0 || w.textColumn >= kCutInColumns) return;
    std::uint8_t* line = w.textLines[w.textLine];
    line[w.textColumn] = code;
    ++w.textColumn;
    line[w.textColumn] = 0;
}

// Removes the script's picture in slot 0; the talk box in slot 1 stays to be folded by
// cutInClosing.
void closeWindow(task::sysTask* task, play::gmObjTaskWork* o) {
    play::setAct(o, 0, render::kNoAct);
    task->update = cutInClosing;
}

// A script that stops short or names an unknown command ends where it broke.
void broken(task::sysTask* task, play::gmObjTaskWork* o, const char* what) {
    CutInWork& w = workOf(o);
    if (!w.brokenLogged)
        app::appLog("conversation %d: %s at byte %d; the conversation ends there", w.conversation, what, w.textPos);
    w.brokenLogged = 1;
    closeWindow(task, o);
}

enum class Step { next, stop };

// One step: a character, or a command with its operands. stop after the end and after a page wait.
Step takeStep(task::sysTask* task, play::gmObjTaskWork* o) {
    CutInWork& w = workOf(o);
    const std::vector<std::uint8_t>& s = scriptOf(w);
    const auto size = static_cast<std::int32_t>(s.size());
    // Compares the bytes left rather than adding to textPos, and must pass before any script byte
    // is read.
    auto have = [&](std::int32_t bytes) { return w.textPos >= 0 && size - w.textPos >= bytes; };
    if (!have(1)) {
        broken(task, o, "no end command");
        return Step::stop;
    }
    const std::uint8_t b = s[static_cast<std::size_t>(w.textPos)];
    if (b != 0) {
        putCharacter(w, b);
        ++w.textPos;
        return Step::next;
    }
    for (;;) {  // command 10 followed by another command carries that one out in the same step
        if (!have(2)) {
            broken(task, o, "command missing");
            return Step::stop;
        }
        const std::uint8_t c = s[static_cast<std::size_t>(w.textPos + 1)];
        w.textPos += 2;
        const std::uint8_t* operand = s.data() + w.textPos;
        auto u16 = [&] { return static_cast<std::uint16_t>(operand[0] | (operand[1] << 8)); };
        const std::int32_t operandBytes = (c == cmdLeftAct || c == cmdRightAct || c == cmdBoxAct) ? 2
                                          : (c == cmdDelay || c == cmdVoice)                     ? 1
                                                                                                 : 0;
        if (!have(operandBytes)) {
            broken(task, o, "operand missing");
            return Step::stop;
        }
        // The position moves on before the command runs; u16 still reads correctly because operand
        // was taken earlier.
        w.textPos += operandBytes;
        switch (c) {
            case cmdEnd:
                closeWindow(task, o);
                return Step::stop;
            case cmdNewLine:
                // The line number stops at 4, one past the last line, where putCharacter drops
                // text until the page is cleared.
                if (w.textLine < kCutInLines) ++w.textLine;
                w.textColumn = 0;
                // Replaces the 4 frames cutInRunning set just before the step, so the next step
                // comes 20 frames later. In fast mode the loop sets 4 again and the pause is
                // skipped.
                w.stepWait = kNewLineFrames;
                return Step::next;
            case cmdPageWait:
                w.pageWait = 1;
                return Step::stop;
            case cmdLeftAct:
                showPortrait(w.leftPortrait, u16());
                return Step::next;
            case cmdRightAct:
                showPortrait(w.rightPortrait, u16());
                return Step::next;
            case cmdLeftIn:
                slideIn(w.leftPortrait, kLeftOff, portraitSlide<kSlideStep, kLeftStand, true, true>);
                return Step::next;
            case cmdRightIn:
                slideIn(w.rightPortrait, kRightOff, portraitSlide<kSlideStep, kRightStand, false, true>);
                return Step::next;
            case cmdLeftOut:
                slideOut(w.leftPortrait, portraitSlide<kSlideStep, kLeftOff, false, false>);
                return Step::next;
            case cmdRightOut:
                slideOut(w.rightPortrait, portraitSlide<kSlideStep, kRightOff, true, false>);
                return Step::next;
            case cmdDelay:
                w.stepWait = static_cast<std::int8_t>(operand[0]);
                return Step::next;
            case cmdBoxAct:
                play::setAct(o, 0, u16());
                // Looks at the next byte without consuming it; a character there waits for its own
                // step.
                if (have(1) && s[static_cast<std::size_t>(w.textPos)] == 0) continue;
                return Step::next;
            case cmdVoice: {
                const auto v = static_cast<std::int8_t>(operand[0]);
                // The byte is signed, so values from 128 up turn negative and, like numbers from
                // 32 up, play nothing.
                if (v >= 0 && v < static_cast<std::int8_t>(kVoiceEntries.size()))
                    playVoice(cutInVoice, kVoiceEntries[static_cast<std::size_t>(v)]);
                return Step::next;
            }
            default:
                // Steps back to the zero byte so that the logged position is where the unknown
                // command starts.
                w.textPos -= 2 + operandBytes;
                broken(task, o, "unknown command");
                return Step::stop;
        }
    }
}

// The text and the page marker, in screen positions.
void queueBox(CutInWork& w) {
    // The camera offset is set to zero so that the box text keeps its screen position; the
    // matching pop must be reached on every path.
    render::pushCamera(0, 0);
    if (w.pageWait == 1) {
        // Bit 32 of the counter drives the blink: shown for frames 0 to 31, hidden for 32 to 63,
        // and so on.
        if ((w.markerTime & kMarkerBlink) == 0)
            render::queueDraw(render::cellCommand(ids::cell::portraits::talk_marker, kTextDepth, kMarkerX, kMarkerY, 0));
        ++w.markerTime;
    } else {
        w.markerTime = 0;
    }
    // Glyphs take the marker cell's size and anchor and cut their picture from the glyph sheet.
    const render::drawCommand shape = render::cellCommand(ids::cell::portraits::talk_marker, kTextDepth, 0, 0, 0);
    if (shape.kind != render::formNone) {
        for (int line = 0; line < kCutInLines; ++line) {
            float x = kTextX;
            const float y = kTextY + kLineStep * static_cast<float>(line);
            for (int n = 0; n < kCutInColumns; ++n) {
                const std::uint8_t c = w.textLines[line][n];
                if (c == 0) break;
                const render::GlyphPlace place = render::placeGlyph(c, x);
                render::drawCommand g = shape;
                g.x = place.drawX;
                g.y = y;
                g.texture = kGlyphTexture;
                // The sheet is 16 by 16 cells, with the low four bits as column and the high four
                // as row. Code 65 is column 1, row 4, so uLeft is 0.0625 and vTop is 0.25.
                g.uLeft = static_cast<float>(c % 16) * kGlyphCell;
                g.vTop = static_cast<float>(c / 16) * kGlyphCell;
                g.uRight = g.uLeft + kGlyphCell;
                g.vBottom = g.vTop + kGlyphCell;
                render::queueDraw(g);
                x = place.nextX;
            }
        }
    }
    render::popCamera();
}

}  // namespace

// --- voices ---

void stopVoice(int& handle) {
    if (handle == -1) return;
    kit::stopSound(handle);
    kit::deleteSound(handle);
    handle = -1;
}

// The old clip is stopped first, so it falls silent even when the new entry cannot be read.
void playVoice(int& handle, std::int32_t entry) {
    stopVoice(handle);
    render::BindFile file;
    if (!file.readEntry(entry)) return;
    handle = kit::loadSound(file.data(), file.size());
    if (handle < 0) {
        // Any negative result becomes -1, the one value stopVoice takes as no clip.
        handle = -1;
        return;
    }
    kit::setSoundVolume(handle, app::sysSettings.voVolume);
    kit::playSound(handle, false);
}

// --- scripts ---

bool loadCutInScripts() {
    // Empties all scripts first, so a failed read leaves an empty conversation rather than an old
    // one, and the remaining entries are still tried.
    conversations.assign(kCutInConversations, {});
    bool all = true;
    for (int n = 0; n < kCutInConversations; ++n) {
        render::BindFile file;
        if (file.readEntry(kFirstConversationEntry + n))
            conversations[static_cast<std::size_t>(n)] = std::move(file.entryBytes);
        else
            all = false;
    }
    return all;
}

void releaseCutInScripts() {
    conversations.clear();
    stopVoice(cutInVoice);
}

// Numbers outside 0 to 4 are ignored. The list is grown when needed, so this also works before
// loadCutInScripts.
void setCutInScript(std::int32_t conversation, std::vector<std::uint8_t> bytes) {
    if (conversation < 0 || conversation >= kCutInConversations) return;
    if (conversations.size() < kCutInConversations) conversations.resize(kCutInConversations);
    conversations[static_cast<std::size_t>(conversation)] = std::move(bytes);
}

// --- the window ---

bool openCutIn(task::sysTask* parent, std::int32_t conversation) {
    if (task::pauseMask != 0) return false;
    task::sysTask* t = play::createObjTask(parent, play::kPriCutIn, task::kGroupNeverPaused, cutInOpening,
                                           play::objDrawScreen, "CutIn Window");
    if (!t) return false;
    play::gmObjTaskWork* o = play::objOf(t);
    o->x = kWindowX;
    o->y = kWindowY;
    o->z = kBoxDepth;
    // The block must be sized before workOf's fields are written. Only the conversation and
    // portraits are set below, so the script position, counters and text rely on the block
    // starting as zeros.
    play::workResize(o, sizeof(CutInWork));
    CutInWork& w = workOf(o);
    w.conversation = static_cast<std::int8_t>(conversation & 0xFF);
    w.leftPortrait = createPortrait(t, kLeftStand, "CutInObj L");
    w.rightPortrait = createPortrait(t, kRightStand, "CutInObj R");
    screenFade.fadeAmount = 0;
    screenFade.fadeColor = 0;
    screenFade.fadeDepth = 0;
    return true;
}

void cutInOpening(task::sysTask* task) {
    // The mask goes up here, on the window's first update, not in openCutIn.
    task::pauseMask = task::kMaskCutIn;
    play::gmObjTaskWork* o = play::objOf(task);
    float a = screenFade.fadeAmount + kDimStep;
    if (a > kDimLevel) {
        a = kDimLevel;
        play::setAct(o, 1, ids::act::player::talk_box);
        o->attr |= play::kAttrScale;
        o->scaleX = 1;
        // The box gets its act at zero height, so it is not seen at full size before unfolding.
        o->scaleY = 0;
        task->update = cutInUnfolding;
    }
    setDim(a);
    play::objStep(o);
}

void cutInUnfolding(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    o->scaleY += kUnfoldStep;
    if (o->scaleY >= 1) {
        o->scaleX = o->scaleY = 1;
        task->update = cutInRunning;
    }
    play::objStep(o);
}

void cutInRunning(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    CutInWork& w = workOf(o);
    const std::uint32_t pressed = play::gmPlayState.menuInputCopy[1];
    if (pressed & input::kBtnPause) {
        closeWindow(task, o);
    } else if (w.pageWait == 1) {
        // The counter is 1 after the frame that began the wait, so SHOT counts from the eleventh
        // frame after it. This keeps an early press from skipping an unread page.
        if (w.markerTime > kPageAcceptAfter && (pressed & input::kBtnShot)) {
            w.stepWait = kCharacterFrames;
            w.pageWait = 0;
            clearBox(w);
        }
    } else {
        const bool fast = (input::padInput.btnPressed & (input::kBtnYes | input::kBtnNo)) != 0;
        // Without fast mode one step is taken when the countdown runs out, normally every fourth
        // frame. Fast mode ignores the countdown and takes steps within one frame until takeStep
        // says stop.
        if (fast || --w.stepWait <= 0) {
            for (;;) {
                w.stepWait = kCharacterFrames;
                if (takeStep(task, o) == Step::stop || !fast) break;
            }
        }
    }
    queueBox(workOf(o));
    play::objStep(o);
}

// The text disappears at once because this state does not call queueBox, while a voice clip plays
// on until the box is fully folded.
void cutInClosing(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    o->scaleY -= kUnfoldStep;
    if (o->scaleY <= 0) {
        // Clearing the acts here keeps the box from being drawn with a zero or negative height.
        play::clearActs(o);
        task->update = cutInClearing;
        stopVoice(cutInVoice);
    }
    play::objStep(o);
}

// The portraits remain during this fade, as they go with the window task.
void cutInClearing(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    float a = screenFade.fadeAmount - kDimStep;
    if (a <= 0) {
        a = 0;
        task::killTask(task);
        // Lets play move again and lets openCutIn accept the next conversation. The object is
        // still stepped below, so killTask must leave it usable until this update returns.
        task::pauseMask = 0;
    }
    setDim(a);
    play::objStep(o);
}

}  // namespace stage
