// The tutorial: the text box and demonstration panel, the lesson script and the demonstrations it calls for.
// A demonstration is a looping "DEMO" task that presses the three button icons in its own pattern and moves
// the heroine, her shots, her option and magic about the panel; the script's picture command replaces it.
#include "screens/tutorial.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/log.hpp"
#include "core/settings.hpp"
#include "ids/acts.hpp"
#include "ids/cells.hpp"
#include "input/game_input.hpp"
#include "render/act.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "screens/message_player.hpp"
#include "screens/screen_common.hpp"
#include "world/play_state.hpp"

namespace screens {

// runTutorial takes over the caller's screen task by swapping its update and draw functions, and
// one shared record holds the lesson's state. After a short lead-in the message player starts on
// the loaded script, and its picture commands call startDemo, which replaces the running
// demonstration task. Drawing a demonstration queues its sprites and also sets the key states that
// tutorialDraw shows as button icons. When the player reports its end, finish removes the box and
// panel, hands the root to the caller's callback and clears the record. The script must be loaded
// before the lead-in runs out.
bool continuingRun = false;

namespace {

constexpr std::int32_t kScriptEntry = 53;
constexpr std::int32_t kLeadIn = 30;
constexpr float kTextX = 112;
constexpr float kTextY = 360;
constexpr float kMarkerX = 500;
constexpr float kMarkerY = 430;
constexpr float kPanelX = 395;
constexpr float kPanelY = 315;
constexpr float kBoxX = 320;
constexpr float kBoxY = 410;
constexpr std::array<float, 3> kIconX{270, 320, 370};
constexpr float kIconY = 300;
constexpr std::int32_t kDemoCount = 20;

// Where the heroine and the practice target stand in the panel.
constexpr float kHeroX = 215;
constexpr float kHeroY = 170;
constexpr float kTargetX = 520;
constexpr float kShotStartX = 220;
constexpr float kShotSpeed = 16;
constexpr float kOptionSpeed = 12;

namespace cell = ids::cell;

std::vector<std::uint8_t> script;

struct TutorialWork {
    MessagePlayer player;
    std::int32_t leadIn = 0;
    // Indexed like kIconX and like the key_up and key_down cells, which tutorialDraw reaches by
    // adding the index.
    std::array<bool, 3> keyDown{};
    task::sysTask* screen = nullptr;  // the "TUTORIAL" task; the demonstration runs under it
    task::sysTask* demo = nullptr;
    task::sysTask* box = nullptr;
    task::sysTask* panel = nullptr;
    void (*whenDone)(task::sysTask* root) = nullptr;
};
TutorialWork tutorial;

struct DemoWork {
    std::int32_t number;
    // Counts updates without wrapping; the looping demonstrations take it modulo their own length.
    std::int32_t age;
};

using render::queueCell;

constexpr float kDemoDepth = 0.75f;
constexpr std::array<std::uint8_t, 3> kGreen{255, 0, 255};
constexpr std::array<std::uint8_t, 3> kTeal{255, 60, 0};
constexpr std::array<std::uint8_t, 3> kRed{0, 200, 200};

void queueHero(std::int32_t age, bool blinking = false) {
    // While blinking she shows for ages 0 to 3, is hidden for 4 to 7, and so on.
    if (blinking && (age / 4) % 2) return;
    const float bob = 4.0f * std::sin(static_cast<float>(age) / 20.0f);
    queueCell(cell::player::flight, kHeroX, kHeroY + bob, kDemoDepth);
}
void queueTarget() { queueCell(cell::select::target, kTargetX, kHeroY, kDemoDepth + 0.01f); }

// Shots fired every 6 frames while SHOT is held from frame first for frames, flying right until the target.
void queueVolleys(std::int32_t t, std::int32_t first, std::int32_t frames, float stopX) {
    // No shot is stored: positions are worked out afresh from t. At t = 18 with first = 0, the
    // shots fired at 0, 6, 12 and 18 stand at 508, 412, 316 and 220. With stopX at 508 the oldest
    // has just vanished.
    for (std::int32_t fired = first; fired < first + frames; fired += 6) {
        if (t < fired) break;
        const float x = kShotStartX + kShotSpeed * static_cast<float>(t - fired);
        if (x < stopX) queueCell(cell::player::shot_small, x, kHeroY + 2, kDemoDepth - 0.01f);
    }
}

// The option at x with its chain back to the heroine.
void queueOption(float x, std::int32_t t) {
    constexpr int kLinks = 6;
    // Starting at 1 and stopping before kLinks gives five links at sixths of the distance, leaving
    // both ends free for the heroine and the orb.
    for (int i = 1; i < kLinks; ++i) {
        const float k = static_cast<float>(i) / kLinks;
        queueCell(cell::player::chain_link, kHeroX + 16 + (x - kHeroX - 16) * k, kHeroY, kDemoDepth - 0.005f);
    }
    queueCell(cell::player::option_orb + (t / 4) % 4, x, kHeroY, kDemoDepth - 0.02f);
}

// The magic gauge as the cockpit draws it, len pixels of 256.
void queueGauge(std::int32_t len, float x, float y) {
    // The cells run from length 1 upward, so length n is bar1 + n - 1. The clamp keeps the index
    // inside that run, and an empty gauge still shows one pixel.
    queueCell(cell::gauges::bar1 + std::clamp(len, 1, 256) - 1, x, y, kDemoDepth - 0.02f, 255, kTeal);
}

// The last shot leaves at frame 36 and reaches the stop line at 54, so the panel is clear of shots
// before the loop restarts at 60.
void demoShot(std::int32_t t, std::array<bool, 3>& keys) {
    const std::int32_t p = t % 60;
    keys[0] = p < 40;
    queueHero(t);
    queueTarget();
    queueVolleys(p, 0, 40, kTargetX - 12);
}

// The option flies out from 235 at 12 a frame and is capped at 506 on frame 23, just before
// kArrive starts the glow. After kRelease the same speed brings it back by frame 183. The firing
// spell lies wholly inside the time it clings.
void demoCling(std::int32_t t, std::array<bool, 3>& keys) {
    const std::int32_t p = t % 200;
    constexpr std::int32_t kArrive = 24;
    constexpr std::int32_t kRelease = 160;
    keys[1] = p < 8 || (p >= kRelease && p < kRelease + 8);
    keys[0] = p >= 70 && p < 130;
    queueHero(t);
    queueTarget();
    float x = std::min(kHeroX + 20 + kOptionSpeed * static_cast<float>(p), kTargetX - 14);
    if (p >= kRelease) x = std::max(kHeroX + 20, kTargetX - 14 - kOptionSpeed * static_cast<float>(p - kRelease));
    queueOption(x, t);
    if (p >= kArrive && p < kRelease) {
        queueCell(cell::player::cling_glow, kTargetX, kHeroY, kDemoDepth - 0.03f, (p / 3) % 2 ? 255 : 160, {0, 0, 0},
                  1);
    }
    // The gauge fills while the option drains the target.
    queueGauge(std::min(kRelease, std::max(p, kArrive)) - kArrive + 8, 250, 118);
    queueVolleys(p, 70, 60, kTargetX - 12);
}

// The wave starts at 260 on frame 20 and is last drawn at 596, 28 frames later. The gauge falls
// from 200 to 120 at the cast and is full again only when the loop restarts.
void demoMagic(std::int32_t t, std::array<bool, 3>& keys) {
    const std::int32_t p = t % 120;
    constexpr std::int32_t kCast = 20;
    keys[0] = keys[1] = p >= kCast && p < kCast + 12;
    queueHero(t);
    if (p >= kCast) {
        const float x = 260 + 12.0f * static_cast<float>(p - kCast);
        if (x < 600) queueCell(cell::player::magic_wave, x, kHeroY, kDemoDepth - 0.02f, 255, {0, 0, 0}, 1);
    }
    queueGauge(p < kCast ? 200 : 120, 250, 118);
}

void demoChange(std::int32_t t, std::array<bool, 3>& keys) {
    const std::int32_t p = t % 60;
    // Each 60-frame press moves on to the next of four neighbouring cells: t = 130 gives 2. The
    // picture and the name use the same offset, so their cells must be in the same order.
    const std::int32_t magic = (t / 60) % 4;
    keys[2] = p < 8;
    queueHero(t);
    queueCell(cell::player::magic_wave + magic, 420, kHeroY, kDemoDepth - 0.02f, p < 8 ? 160 : 255, {0, 0, 0}, 1);
    queueCell(cell::select::magic_name + magic, 420, 112, kDemoDepth - 0.02f);
}

void demoLife(std::int32_t t, std::array<bool, 3>&) {
    const std::int32_t p = t % 240;
    constexpr std::int32_t kHit1 = 50, kHit2 = 100, kHeal = 190;
    std::int32_t life = 29999;
    if (p >= kHit1) life -= 10000;
    if (p >= kHit2) life -= 10000;
    if (p >= kHeal) life += 10000;
    const bool hurt = (p >= kHit1 && p < kHit1 + 30) || (p >= kHit2 && p < kHit2 + 30);
    queueHero(t, hurt);
    constexpr float kFrameX = 300, kFrameY = 104;  // clear of the panel's title
    queueCell(cell::cockpit::life_frame, kFrameX, kFrameY, kDemoDepth - 0.02f);
    // Life of 29999, 19999 and 9999 gives lengths 120, 80 and 40. The added 40 makes up for life
    // being one short of a round number, which would otherwise round the length down.
    const std::int32_t len = std::max(1, std::min(200, (life * 40 + 40) / 10000));
    queueCell(cell::gauges::bar1 + len - 1, kFrameX + 41, kFrameY, kDemoDepth - 0.01f, 255,
              life > 10000 ? kGreen : ((t / 4) % 2 ? kRed : kGreen));
    // An enemy shot flies in before each hit; a life item drifts to her before the heal.
    for (std::int32_t hit : {kHit1, kHit2}) {
        // The shot leaves x = 520 twenty frames before the hit and has come to 254 on the last
        // frame before it.
        if (p >= hit - 20 && p < hit)
            queueCell(cell::select::target, kTargetX - 14.0f * static_cast<float>(p - hit + 20), kHeroY,
                      kDemoDepth - 0.02f, 200);
    }
    if (p >= kHeal - 40 && p < kHeal)
        queueCell(cell::player::life_item, kHeroX + 8.0f * static_cast<float>(kHeal - p), kHeroY, kDemoDepth - 0.02f);
}

// The item drifts from 560 to 478 by frame 41, while the option leaves 235 at frame 20 and is at
// 475 on frame 40. kMeet therefore depends on both speeds and on kLaunch; changing one alone makes
// the catch jump.
void demoCatch(std::int32_t t, std::array<bool, 3>& keys) {
    const std::int32_t p = t % 120;
    constexpr std::int32_t kLaunch = 20, kMeet = 41;
    keys[1] = p >= kLaunch && p < kLaunch + 8;
    queueHero(t);
    // Holding p at kMeet freezes itemX at 478, which then serves as the starting point of the
    // option's way back.
    const float itemX = 560 - 2.0f * static_cast<float>(std::min(p, kMeet));
    float x = kHeroX + 20;
    if (p >= kLaunch && p < kMeet) x = kHeroX + 20 + kOptionSpeed * static_cast<float>(p - kLaunch);
    if (p >= kMeet) x = std::max(kHeroX + 20, itemX - kOptionSpeed * static_cast<float>(p - kMeet));
    if (p >= kLaunch) queueOption(x, t);
    if (p < kMeet)
        queueCell(cell::player::life_item, itemX, kHeroY - 6, kDemoDepth - 0.03f);
    else if (x > kHeroX + 20)
        queueCell(cell::player::life_item, x, kHeroY - 6, kDemoDepth - 0.03f);
}

void demoIdle(std::int32_t t, std::array<bool, 3>&) { queueHero(t); }

using DemoFn = void (*)(std::int32_t age, std::array<bool, 3>& keys);
// Demonstrations by the script's picture number; entry 5 shows nothing, numbers past 7 the heroine flying.
constexpr std::array<DemoFn, kDemoCount> kDemos{
    demoIdle, demoShot, demoCling, demoMagic, demoChange, nullptr,  demoLife, demoCatch, demoIdle, demoIdle,
    demoIdle, demoIdle, demoIdle,  demoIdle,  demoIdle,   demoIdle, demoIdle, demoIdle,  demoIdle, demoIdle};

void demoUpdate(task::sysTask* task) {
    if (DemoWork* d = task->work<DemoWork>()) ++d->age;
}
void demoDraw(task::sysTask* task) {
    DemoWork* d = task->work<DemoWork>();
    // Cleared before the demonstration runs, so those that leave the keys alone show all three
    // icons up.
    tutorial.keyDown = {};
    if (!d) return;
    // The null test covers entry 5. The index needs no check here because startDemo refuses
    // numbers outside the table.
    if (DemoFn fn = kDemos[static_cast<std::size_t>(d->number)]) fn(d->age, tutorial.keyDown);
}

void startDemo(std::int32_t number) {
    // The old demonstration goes before the number is checked, so a bad number leaves the panel
    // empty.
    if (tutorial.demo) task::killTask(tutorial.demo);
    tutorial.demo = nullptr;
    tutorial.keyDown = {};
    if (number < 0 || number >= kDemoCount) {
        app::appLog("tutorial: no demonstration %d", number);
        return;
    }
    tutorial.demo = task::createTask(tutorial.screen, 0x10, task::kGroupNeverPaused, demoUpdate, demoDraw, "DEMO",
                                     sizeof(DemoWork));
    if (DemoWork* d = tutorial.demo ? tutorial.demo->work<DemoWork>() : nullptr) d->number = number;
}

void tutorialDraw(task::sysTask*) {
    // The player has not been started during the lead-in, so there is no text to draw yet.
    if (tutorial.leadIn > 0) return;
    queueMessageText(tutorial.player, kTextX, kTextY, 0.7f, cell::select::glyph0);
    if (messageMarkerVisible(tutorial.player)) queueCell(cell::cockpit::page_marker, kMarkerX, kMarkerY, 0.7f);
    for (std::size_t i = 0; i < kIconX.size(); ++i)
        queueCell((tutorial.keyDown[i] ? cell::select::key_down : cell::select::key_up) + static_cast<std::int32_t>(i),
                  kIconX[i], kIconY, 0.7f);
}

// The box and panel were created under the root, beside this task, so they are killed by name. The
// root and whenDone are both used before the record holding the callback is cleared. A callback
// must not start another tutorial directly, because the reset would wipe its state.
void finish(task::sysTask* task) {
    task::sysTask* root = task->parent;
    if (tutorial.box) task::killTask(tutorial.box);
    if (tutorial.panel) task::killTask(tutorial.panel);
    if (tutorial.whenDone && root) tutorial.whenDone(root);
    tutorial = {};
    task::killTask(task);
}

void tutorialUpdate(task::sysTask* task) {
    if (tutorial.leadIn > 0) {
        // The 30th update starts the message and then returns, so the picture hook is in place
        // before the first runMessageFrame on the next update.
        if (--tutorial.leadIn == 0) {
            if (!isMusicPlaying(1)) render::requestMusic(1);
            startMessage(tutorial.player, script.data(), script.size(), "tutorial");
            tutorial.player.onPicture = startDemo;
        }
        return;
    }
    const std::uint32_t pressed = pressedButtons();
    // PAUSE does not call finish itself; skipping and a natural end both leave through the ended
    // test below.
    if (pressed & input::kBtnPause) endMessage(tutorial.player);
    runMessageFrame(tutorial.player, pressed);
    if (tutorial.player.ended) finish(task);
}

}  // namespace

bool tutorialWanted(bool continuing) {
    return app::sysSettings.tutorial && play::gmPlayState.playMode == play::kPlayNormal && !continuing;
}

void loadTutorialScript() {
    render::BindFile file;
    // Cleared first, so a failed read leaves an empty script and not an earlier one.
    script.clear();
    if (file.readEntry(kScriptEntry))
        script = std::move(file.entryBytes);
    else
        app::appLog("tutorial: cannot read its script (entry %d)", kScriptEntry);
}

void releaseTutorialScript() { script.clear(); }

// The screen task needs a parent, since the box and panel are created under it. Its former update
// and draw functions are not kept, so the task cannot go back to its earlier work.
void runTutorial(task::sysTask* screenTask, void (*whenDone)(task::sysTask* root)) {
    tutorial = {};
    tutorial.whenDone = whenDone;
    tutorial.leadIn = kLeadIn;
    tutorial.screen = screenTask;
    screenTask->taskName = "TUTORIAL";
    screenTask->update = tutorialUpdate;
    screenTask->draw = tutorialDraw;
    task::sysTask* root = screenTask->parent;
    tutorial.box = createEndless(root, ids::act::select::talk_box, kBoxX, kBoxY, 0.8f);
    tutorial.panel = createEndless(root, ids::act::select::demo_panel, kPanelX, kPanelY, 0.8f);
}

}  // namespace screens
