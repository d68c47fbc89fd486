// The ledge crawler (type 100) and its rocks (type 101). An invincible obsidian beast clings to the edge of its
// ledge and spits ever faster at the heroine; once it has held the stage long enough, or as soon as her option
// takes hold of it, it lets the stage go on and brings rocks down from above. The option can drag it left, off
// its ledge: with no rock under it, it falls to its death.
#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/event_script_state.hpp"
#include "world/game_main_task.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

// ---- ledge crawler ----

constexpr float kJitter = 0.3f;  // its aim wanders within this either way
constexpr float kDrag = -0.25f;  // dragged left by the option, a frame
// Its footing: the rock it stands on lies 48 right of and 57 below its position.
constexpr float kFootX = 48, kFootY = 57;
constexpr float kGoneLeft = -200;  // screen x
constexpr std::int32_t kHoldFrames = 600;  // then it lets the stage go on
constexpr std::int16_t kRockEvery = 16;
constexpr float kRockAbove = -30;     // screen y the rocks drop from
constexpr float kRockLeftOfIt = 64;   // they drop left of it, from the screen's left edge on
// Aimed; the rising schedule sets its intervals.
constexpr Gun kSpitGun{.kind = 23, .flags = sfAimAlways, .interval = kNeverInterval, .firstTimer = kNeverInterval};

// The rising schedule: from each age on, a volley every so many frames.
struct Step {
    std::int32_t from;
    std::uint16_t interval;  // frames between volleys minus one
};
constexpr Step kSchedule[] = {{100, 25}, {150, 20}, {180, 12}, {210, 3}};

void runSchedule(gmEnemyWork* e, std::int32_t age) {
    for (const Step& s : kSchedule) {
        if (age != s.from) continue;
        e->shotInterval = s.interval;
        if (s.from == kSchedule[0].from) e->shotTimer = 0;  // its first shot as the silence ends
    }
}

void dropRock(play::gmObjTaskWork* o) {
    const float left = stage::scroll.scrollX;
    const float right = std::max(left, o->x - kRockLeftOfIt);
    task::sysTask* t = createEnemy(101, play::gameMainTask());
    play::gmObjTaskWork* r = t ? play::objOf(t) : nullptr;
    if (!r) return;
    r->x = right > left ? app::randFloat(left, right) : left;
    r->y = stage::scroll.scrollY + kRockAbove;
}

void crawlerThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    LedgeCrawlerParams& p = paramsAs<LedgeCrawlerParams>(e);
    if (o->life < 0) return;
    if (o->x - stage::scroll.scrollX < kGoneLeft) {
        e->state |= kStateErase;
        return;
    }
    if (!stage::terrainAt(o->x + kFootX, o->y + kFootY)) {
        // Dragged off its ledge: nothing holds it up, and its invincibility goes with its footing.
        o->attr &= ~eaInvincible;
        o->life = -1;
        e->attack = 0;
        if (!p.released) {
            p.released = 1;
            stage::eventSequencer.scriptHalted = 0;
        }
        return;
    }
    const bool held = (e->state & kStateHeld) != 0;
    ++p.age;
    ++p.step;
    if (!held && (e->state & kStateWasHeld)) p.step = kSchedule[0].from;  // let go: its schedule starts over
    runSchedule(e, p.step);
    e->shotAngleOffset = app::randFloat(-kJitter, kJitter);
    if (!p.released && (p.age >= kHoldFrames || held)) {
        p.released = 1;
        p.rockTimer = 0;
        stage::eventSequencer.scriptHalted = 0;
    }
    if (p.released && --p.rockTimer < 0) {
        p.rockTimer = kRockEvery - 1;
        dropRock(o);
    }
    e->moveA = held && play::gmPlayState.optionX > play::gmPlayState.playerX ? kDrag : 0;
}

// ---- rock ----

constexpr float kRockSlow = 4, kRockFast = 5;

}  // namespace

// Stands where the stage puts it, on its ledge (not carried by the scroll).
void initLedgeCrawler(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage5_enemies::ledge_crawler);
    e->scrollFixed = 1;
    e->moveA = e->moveB = 0;
    e->move = routineId(moveX);
    loadGun(e, kSpitGun);
    e->attack = routineId(fireVolley);
    paramsAs<LedgeCrawlerParams>(e) = LedgeCrawlerParams{};
    goThink(crawlerThink, task, o, e);
}

void initLedgeRock(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0,
                 app::randInt(2, 0) == 0 ? ids::act::stage5_enemies::ledge_rock_a : ids::act::stage5_enemies::ledge_rock_b);
    e->scrollFixed = 0;
    e->moveA = 0;
    e->moveB = app::randFloat(kRockSlow, kRockFast);
    e->move = routineId(moveY);
    e->attack = 0;
    setScreenMargins(e, 0, 0);
    goThink(waitOnScreen, task, o, e);
}

}  // namespace enemy
