// MENU: the title screen. The heroine drops in and hovers, clouds drift, the title logo slides in; YES opens
// the main menu (start, practice, replays, configuration, quit); left alone for 1800 frames the title hands
// over to the attract demo.
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

#include "core/random.hpp"
#include "core/settings.hpp"
#include "core/version.hpp"
#include "ids/acts.hpp"
#include "ids/cells.hpp"
#include "ids/sound_effects.hpp"
#include "input/game_input.hpp"
#include "render/act.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/menu_screen.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"
#include "world/obj_work.hpp"

namespace screens {

namespace {
task::sysTask_p menuRoot;

// Cells of the title pictures.

constexpr std::int32_t kTitleCallDelay = 840;

constexpr std::uint32_t kObjectPriority = 4096;
constexpr float kPanelX = 40;
constexpr float kPanelWidth = 256;
constexpr float kMenuCentreX = kPanelX + kPanelWidth / 2;
// Twenty steps of 12 make 240, short of the full 256, so menuOpening and menuClosing set the end
// value themselves on the last step.
constexpr std::int32_t kOpenSteps = 20;
constexpr std::int32_t kOpenStep = 12;
constexpr std::int32_t kFadeFrames = 30;
constexpr std::int32_t kMusicFadeFrames = 28;

// Where each menu item leads, in cursor order.
constexpr scene::Scene kItemScene[kMenuItemCount] = {scene::GAME_INIT, scene::PRACTICE, scene::REPLAY_MENU,
                                                     scene::CONFIG, scene::TERMINATE};

MenuWork* workOf(task::sysTask* task) { return task->work<MenuWork>(); }

void menuSlideIn(task::sysTask* task);
void menuIdle(task::sysTask* task);
void menuToDemo(task::sysTask* task);
void menuOpening(task::sysTask* task);
void menuActive(task::sysTask* task);
void menuClosing(task::sysTask* task);
void menuChosen(task::sysTask* task);

// ---- title objects ----
struct HeroineWork {
    float speed;
    float base;
    float phase;
    std::int32_t hovering;
};

// Falls with a speed that shrinks by 4.1 percent each frame. From 20 it drops below 1 after 72
// frames, which takes her about 464 pixels down, from -512 to about -48. That height becomes the
// base of the hover.
void heroineUpdate(task::sysTask* task) {
    play::gmObjTaskWork* w = play::objOf(task);
    if (!w) return;
    HeroineWork& h = w->workAs<HeroineWork>();
    if (!h.hovering) {
        w->y += h.speed;
        h.speed *= 0.959f;
        if (h.speed < 1) {
            h.hovering = 1;
            h.base = w->y;
            h.phase = 0;
        }
    } else {
        // The phase starts at 0, where the sine is 0, so hovering begins without a jump. She then
        // swings 16 pixels either way, about 126 frames a cycle.
        w->y = h.base + 16.0f * std::sin(h.phase);
        h.phase = app::wrapAngle(h.phase + 0.05f);
    }
    play::objStep(w);
}

// A cloud leaving on the left comes back at 896. One lap is 1408 pixels, about 1657 frames at this
// speed.
void cloudUpdate(task::sysTask* task) {
    play::gmObjTaskWork* w = play::objOf(task);
    if (!w) return;
    w->x -= 0.85f;
    if (w->x < -512) w->x = 896;
    play::objStep(w);
}

task::sysTask* createTitleObject(task::sysTask* parent, task::TaskFn update, const char* name, std::int32_t act,
                                 float x, float y, float z) {
    task::sysTask* t =
        play::createObjTask(parent, kObjectPriority, task::kGroupNeverPaused, update, play::objDrawScreen, name);
    if (play::gmObjTaskWork* w = play::objOf(t)) {
        w->x = x;
        w->y = y;
        w->z = z;
        play::setAct(w, 0, act);
    }
    return t;
}

// The work is a single countdown. The task kills itself after playing the sound, so the call comes
// once per visit, whether or not the menu has been opened meanwhile.
void voiceUpdate(task::sysTask* task) {
    auto* left = task->work<std::int32_t>();
    if (!left) return;
    if (--*left > 0) return;
    render::playSe(ids::se::title_call);
    task::killTask(task);
}

// ---- drawing ----
using render::queueCell;

void queueVersion() {
    const std::string text = "ver. " + app::versionText(app::kProgramVersion);
    // The same text is drawn twice, one pixel apart and in two colours, which gives the letters an
    // edge.
    for (const auto& [x, y, color] : {std::tuple{530.0f, 460.0f, 0x2020FFu}, std::tuple{531.0f, 461.0f, 0x0000BFu}}) {
        render::drawCommand c;
        c.kind = render::formText;
        c.x = x;
        c.y = y;
        c.z = 0.2f;
        c.color = color;
        std::snprintf(c.text, sizeof c.text, "%s", text.c_str());
        render::queueDraw(c);
    }
}

// The angle and size are drawn anew on each call, so the sparkle flickers from frame to frame.
void queueSparkle(float x, float y, float z, std::uint8_t opacity) {
    render::drawCommand c = render::cellCommand(ids::cell::menu::sparkle, z, x, y, 1);
    c.kind |= render::kDrawRotate | render::kDrawScale;
    c.angle = app::randFloat(0, static_cast<float>(app::kTwoPiF));
    const float scale = app::randFloat(0.8f, 1.0f);
    c.scaleX = c.scaleY = scale;
    c.opacity = opacity;
    render::queueDraw(c);
}

void menuDraw(task::sysTask* task) {
    MenuWork* m = workOf(task);
    if (!m) return;
    // menuSlideIn counts the timer from 30 down, so x runs from 40 - 300 = -260 towards 40, the
    // place where the logo is drawn from then on.
    if (!m->titleShown) {  // the logo slides in from the left during the fade-in
        queueCell(ids::cell::menu::title_logo, 40.0f - 10.0f * static_cast<float>(m->timer), 240, 0.3f);
        return;
    }
    // opening drives all the positions below: at 0 the panel is at y 500 and the logo at 240; at
    // 256 they are at 244 and about 35.
    const float b = static_cast<float>(m->opening);
    queueCell(ids::cell::menu::title_logo, kPanelX, 240.0f - 0.8f * b, 0.3f);
    queueCell(ids::cell::menu::panel, kPanelX, 500.0f - b, 0.4f, 176);
    queueCell(ids::cell::menu::item_labels, kPanelX, 500.0f - b, 0.3f);

    const float target = static_cast<float>((m->cursor + 1) * 32);
    // Dividing the distance left by the frames left gives equal steps and an exact landing. From
    // 32 to 64 the first step is 32 / 8 = 4, the next 28 / 7 = 4, and so on. A new press in
    // mid-glide starts from the current place. This advances per draw, not per update.
    if (m->highlight > 0) {
        m->cursorY += (target - m->cursorY) / static_cast<float>(m->highlight);
        --m->highlight;
    } else {
        m->cursorY = target;
    }
    const float markY = m->cursorY + 500.0f - b;
    queueCell(ids::cell::menu::cursor_bar, kPanelX, markY, 0.35f);
    const float swing = 90.0f * std::cos(m->sparklePhase);
    queueSparkle(kMenuCentreX + swing, markY, 0.25f, 255);
    queueSparkle(kMenuCentreX - swing, markY, 0.35f, 192);
    queueCell(ids::cell::menu::pointer, kMenuCentreX - 10.0f, markY + 4.0f, 0.3f, 192);
    // The phase wraps at half a turn, where the cosine changes sign, so the two sparkles swap
    // places. The bright one thus always crosses from right to left and the dim one from left to
    // right, which looks like one pair circling the bar.
    m->sparklePhase += 0.08f;
    if (m->sparklePhase >= static_cast<float>(app::kPiF)) m->sparklePhase -= static_cast<float>(app::kPiF);

    queueVersion();
}

// ---- states ----
void menuFirst(task::sysTask* task) {
    MenuWork* m = workOf(task);
    render::stopAllSe();
    // The flag is set by logoLeave and must be read before it is cleared below; later visits to
    // the title fade in from black.
    fadeIn(task, kFadeFrames, cameFromLogo ? kWhite : kBlack);
    cameFromLogo = false;
    createEndless(task, ids::act::menu::backdrop, 0, 0, 0.9f, "BACKDROP");
    task::sysTask* heroine =
        createTitleObject(task, heroineUpdate, "TIRUNA", ids::act::menu::heroine, -240, -512, 0.8f);
    // The object's own work has to be resized before workAs can use it as a HeroineWork.
    if (play::gmObjTaskWork* w = play::objOf(heroine)) {
        play::workResize(w, sizeof(HeroineWork));
        w->workAs<HeroineWork>().speed = 20;
    }
    createTitleObject(task, cloudUpdate, "CLOUD1", ids::act::menu::cloud1, 0, 360, 0.85f);
    createTitleObject(task, cloudUpdate, "CLOUD2", ids::act::menu::cloud2, 800, 410, 0.84f);
    if (app::sysSettings.titleBgm) {
        task::sysTask* voice = task::createTask(task, kObjectPriority, task::kGroupNeverPaused, voiceUpdate, nullptr,
                                                "VOICE", sizeof(std::int32_t));
        if (voice) *voice->work<std::int32_t>() = kTitleCallDelay;
    }
    m->timer = kFadeFrames;
    task->update = menuSlideIn;
}

void menuSlideIn(task::sysTask* task) {
    MenuWork* m = workOf(task);
    if (--m->timer > 0) return;
    // The setting may have been turned off while music was playing, so it is stopped here. Music
    // already running is left alone rather than started again.
    if (!app::sysSettings.titleBgm)
        render::stopMusic();
    else if (!isMusicPlaying(0))
        render::requestMusic(0);
    m->titleShown = 1;
    m->timer = kMenuIdleFrames;
    task->update = menuIdle;
}

void menuIdle(task::sysTask* task) {
    MenuWork* m = workOf(task);
    // YES is tested before the countdown, so a press on the very last idle frame still opens the
    // menu. Other buttons do not restart the countdown.
    if (pressedButtons() & input::kBtnYes) {
        render::playSe(ids::se::decide);
        m->timer = kOpenSteps;
        task->update = menuOpening;
        return;
    }
    if (--m->timer > 0) return;
    fadeOut(task, kFadeFrames, kBlack);
    render::fadeOutMusic(kMusicFadeFrames);
    m->timer = kFadeFrames;
    task->update = menuToDemo;
}

void menuToDemo(task::sysTask* task) {
    MenuWork* m = workOf(task);
    if (--m->timer > 0) return;
    scene::requestScene(scene::PLAY_DEMO);
}

void menuOpening(task::sysTask* task) {
    MenuWork* m = workOf(task);
    m->opening += kOpenStep;
    if (--m->timer > 0) return;
    m->opening = 256;
    task->update = menuActive;
}

// The timer is not counted here, so the demo cannot start while the menu is open. YES goes before
// NO, and either goes before a cursor move in the same frame.
void menuActive(task::sysTask* task) {
    MenuWork* m = workOf(task);
    const std::uint32_t pressed = pressedButtons();
    const std::uint32_t repeat = repeatedButtons();
    if (pressed & input::kBtnYes) {
        render::playSe(ids::se::decide);
        fadeOut(task, kFadeFrames, kBlack);
        render::fadeOutMusic(kMusicFadeFrames);
        m->timer = kFadeFrames;
        task->update = menuChosen;
        return;
    }
    if (pressed & input::kBtnNo) {
        render::playSe(ids::se::cancel);
        m->timer = kOpenSteps;
        task->update = menuClosing;
        return;
    }
    if (repeat & (input::kBtnUp | input::kBtnDown)) {
        // Going up adds the item count less one instead of subtracting 1, so the remainder never
        // turns negative: with five items, 0 + 4 gives 4, the last one.
        const std::int32_t step = (repeat & input::kBtnUp) ? kMenuItemCount - 1 : 1;
        m->cursor = (m->cursor + step) % kMenuItemCount;
        m->highlight = 8;
        render::playSe(ids::se::cursor);
    }
}

void menuClosing(task::sysTask* task) {
    MenuWork* m = workOf(task);
    m->opening -= kOpenStep;
    if (--m->timer > 0) return;
    m->opening = 0;
    // A closed menu gets the full idle time again. The cursor is kept, so the next opening shows
    // the same item.
    m->timer = kMenuIdleFrames;
    task->update = menuIdle;
}

void menuChosen(task::sysTask* task) {
    MenuWork* m = workOf(task);
    --m->timer;
    // Sound effects are stopped one frame before the scene is requested, which leaves the decide
    // sound 28 frames of the fade to play.
    if (m->timer == 1) render::stopAllSe();
    if (m->timer > 0) return;
    scene::requestScene(kItemScene[m->cursor]);
}
}  // namespace

// Recognises the task by its draw function, which stays the same while update changes from state
// to state.
task::sysTask* menuTask() {
    if (!menuRoot) return nullptr;
    for (task::sysTask_p& child : menuRoot->children)
        if (child->draw == menuDraw) return child.get();
    return nullptr;
}

void menuEnter() {
    if (!loadScreenMedia(16, "Menu", 1, "Menu")) return;
    task::sysTask* root = openRoot(menuRoot, "ROOT:MENU");
    task::createTask(root, 0, task::kGroupNeverPaused, menuFirst, menuDraw, "MENU", sizeof(MenuWork));
}

void menuUpdate() { runRoot(menuRoot); }

void menuLeave() { closeRoot(menuRoot); }

}  // namespace screens
