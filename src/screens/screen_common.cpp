// The shared parts of the front-end screens.
#include "screens/screen_common.hpp"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>

#include "core/app_state.hpp"
#include "core/log.hpp"
#include "input/game_input.hpp"
#include "kit/text.hpp"
#include "persist/cp932.hpp"
#include "persist/records.hpp"
#include "render/act.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "stage/fade.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace screens {

// Gives the front-end screens their common frame: media is loaded first, then a root task is
// opened, run once per frame and closed. The screen's tasks hang under that root, including the
// fades, the drifting background and the looping objects made here, so closing it ends them
// together. Drawing goes through a queue: the helpers fill a draw command and hand it over, and
// depth decides what covers what. The remaining functions are thin reads of input and music state,
// and conversions between the UTF-8 of the entry fields and the CP932 of the records.
bool cameFromLogo = false;

namespace {
// The pattern's first tile: column 8, row 8 of bank 0.
constexpr std::uint16_t kPatternBase = 0x808;

// Lives in the object's resizable work area, which createMenuBackground must size before the first
// update or draw touches it.
struct BackgroundWork {
    float offset;
};

void backgroundUpdate(task::sysTask* task) {
    play::gmObjTaskWork* w = play::objOf(task);
    if (!w) return;
    // Grows by one per update and is not wrapped here; the draw passes it on as both x and y.
    w->workAs<BackgroundWork>().offset += 1.0f;
    play::objStep(w);
}

void backgroundDraw(task::sysTask* task) {
    play::gmObjTaskWork* w = play::objOf(task);
    if (!w) return;
    queueMenuPattern(w->workAs<BackgroundWork>().offset, w->z);
}

void endlessUpdate(task::sysTask* task) {
    if (play::gmObjTaskWork* w = play::objOf(task)) play::objStep(w);
}
}  // namespace

void restoreMenuEffects() {
    // The stages' sets are the front end's set followed by their own effects, so the count tells them apart.
    if (render::seCount() == render::seSets[kMenuEffectSet].size()) return;
    // A failure is only logged, unlike one in loadScreenSets, so a screen can still open in
    // silence.
    if (!render::loadSeSet(kMenuEffectSet)) app::appLog("cannot load the sound effects of the menus");
}

bool loadScreenMedia(std::int32_t graphicsSet, const char* graphicsName, std::int32_t musicSet, const char* musicName) {
    restoreMenuEffects();
    return loadScreenSets(graphicsSet, graphicsName, musicSet, musicName);
}

bool loadScreenSets(std::int32_t graphicsSet, const char* graphicsName, std::int32_t musicSet, const char* musicName) {
    if (!render::loadGraphicsSet(graphicsSet)) {
        app::fatalError((std::string("FAILED loadGraphics ") + graphicsName).c_str());
        return false;
    }
    // The music name is read only when a music set is wanted, which is why callers with
    // kNoMusicSet may pass a null name. The graphics name has no such exemption.
    if (musicSet != kNoMusicSet && !render::loadMusicSet(musicSet)) {
        app::fatalError((std::string("FAILED loadMusic ") + musicName).c_str());
        return false;
    }
    return true;
}

// The caller's pointer is borrowed and root keeps ownership. Pointers into a tree that root held
// before are dead after this call.
task::sysTask* openRoot(task::sysTask_p& root, const char* name) {
    root.reset(new task::sysTask);
    root->taskName = name;
    return root.get();
}

void runRoot(task::sysTask_p& root) {
    // An empty root is the normal state after a screen failed to load its media, since the enter
    // handlers return before opening one.
    if (!root) return;
    // The push and pop must stay paired around the walk, so that tasks use plain screen
    // coordinates and the previous camera returns afterwards.
    render::pushCamera(0, 0);
    task::runTask(root.get());
    render::popCamera();
}

void closeRoot(task::sysTask_p& root) { root.reset(); }

task::sysTask* fadeIn(task::sysTask* parent, std::int32_t frames, std::uint32_t color) {
    stage::FadeWork w;
    // Runs from 1 (opaque) down to 0: 30 frames give a step of -1/30. A count of zero or less
    // divides by 1 instead, which makes the whole change in a single step.
    w.step = -1.0f / static_cast<float>(frames > 0 ? frames : 1);
    w.current = 1;
    w.final = 0;
    w.depth = kScreenFadeDepth;
    // The colour is packed as 0xRRGGBB and each cast keeps the low byte, so 0xFF2020 becomes 255,
    // 32, 32 and bits above the red are dropped.
    w.color[0] = static_cast<std::uint8_t>(color >> 16);
    w.color[1] = static_cast<std::uint8_t>(color >> 8);
    w.color[2] = static_cast<std::uint8_t>(color);
    w.frames = frames;
    return stage::startFade(parent, w);
}

task::sysTask* fadeOut(task::sysTask* parent, std::int32_t frames, std::uint32_t color) {
    stage::FadeWork w;
    // The mirror of fadeIn, with the same guard on the count but a rising step, since the cover
    // grows from 0 to 1.
    w.step = 1.0f / static_cast<float>(frames > 0 ? frames : 1);
    w.current = 0;
    w.final = 1;
    w.depth = kScreenFadeDepth;
    w.color[0] = static_cast<std::uint8_t>(color >> 16);
    w.color[1] = static_cast<std::uint8_t>(color >> 8);
    w.color[2] = static_cast<std::uint8_t>(color);
    w.frames = frames;
    return stage::startFade(parent, w);
}

void queueMenuPattern(float offset, float depth) {
    // Built on the first call and kept for the life of the program. The queued command holds only
    // a pointer to the table, so it must not be a local that ends with this function.
    static const auto tiles = [] {
        std::array<std::uint16_t, render::kPlaneTiles * render::kPlaneTiles> codes{};
        // The pattern repeats every 8 tiles both ways: j picks the high byte and i the low one.
        // For i = 9 and j = 10 the code is 2560 % 2048 + 1 + 0x808 = 0xA09.
        for (int i = 0; i < render::kPlaneTiles; ++i)
            for (int j = 0; j < render::kPlaneTiles; ++j)
                codes[static_cast<std::size_t>(i * render::kPlaneTiles + j)] =
                    static_cast<std::uint16_t>((j * 256) % 2048 + i % 8 + kPatternBase);
        return codes;
    }();
    render::drawCommand c;
    c.kind = render::formTilePlane;
    c.z = depth;
    c.x = offset;
    c.y = offset;
    c.tiles = tiles.data();
    // The plane's four banks take consecutive slots, starting at kTileBankFirstSlot.
    for (int b = 0; b < 4; ++b) c.banks[b] = static_cast<std::uint8_t>(render::kTileBankFirstSlot + b);
    render::queueDraw(c);
}

task::sysTask* createMenuBackground(task::sysTask* parent, float depth) {
    task::sysTask* t = play::createObjTask(parent, 0, task::kGroupNeverPaused, backgroundUpdate, backgroundDraw, "BG");
    if (play::gmObjTaskWork* w = play::objOf(t)) {
        w->z = depth;
        // Makes room for the drift that backgroundUpdate and backgroundDraw read through workAs.
        play::workResize(w, sizeof(BackgroundWork));
    }
    return t;
}

task::sysTask* createEndless(task::sysTask* parent, std::int32_t act, float x, float y, float z, const char* name) {
    task::sysTask* t = play::createObjTask(parent, 0, task::kGroupNeverPaused, endlessUpdate, play::objDraw, name);
    if (play::gmObjTaskWork* w = play::objOf(t)) {
        w->x = x;
        w->y = y;
        w->z = z;
        play::setAct(w, 0, act);
    }
    return t;
}

std::uint32_t pressedButtons() { return input::padInput.btnPressed; }
std::uint32_t repeatedButtons() { return input::padRepeat; }

bool isMusicPlaying(std::int32_t index) { return render::music.musicPlaying == index; }

void deleteLastPlay() { persist::results.deleteLastPlay(); }

void queueText(float x, float y, float z, std::uint32_t color, const char* format, ...) {
    render::drawCommand c;
    c.kind = render::formText;
    c.x = x;
    c.y = y;
    c.z = z;
    c.color = color;
    va_list args;
    va_start(args, format);
    // The result is the length the whole line needs without its terminator, so a value equal to
    // the buffer size already means the line was cut.
    const int length = std::vsnprintf(c.text, sizeof c.text, format, args);
    va_end(args);
    if (length >= static_cast<int>(sizeof c.text)) {  // cut: drop a character left incomplete
        std::size_t end = sizeof c.text - 1;
        while (end > 0 && (static_cast<unsigned char>(c.text[end]) & 0xC0) == 0x80) --end;
        c.text[end] = '\0';
    }
    render::queueDraw(c);
}

void queueKeyInput(float x, float y, float z, int keyInput) {
    render::drawCommand c;
    c.kind = render::formKeyInput;
    c.x = x;
    c.y = y;
    c.z = z;
    // The command carries the field's handle, not a copy of its text.
    c.keyInputHandle = keyInput;
    render::queueDraw(c);
}

std::size_t cp932Length(const std::string& utf8) {
    std::string bytes;
    // The largest size exceeds any real limit, so a caller's plain length comparison also rejects
    // text that cannot be converted.
    return persist::utf8ToCp932(utf8, bytes) ? bytes.size() : std::numeric_limits<std::size_t>::max();
}

std::string fieldCp932(int keyInput, std::size_t limit) {
    std::string bytes;
    // A failed conversion counts as an empty field, so no partly converted bytes reach a record.
    if (!persist::utf8ToCp932(kit::keyInputString(keyInput), bytes)) bytes.clear();
    // A CP932 character may take two bytes, so the cut can fall short of the limit: two such
    // characters with a limit of 3 keep only 2 bytes.
    bytes.resize(persist::cp932Fit(bytes, limit));
    return bytes;
}

}  // namespace screens
