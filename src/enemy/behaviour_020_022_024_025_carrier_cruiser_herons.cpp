// The heron diver (type 20), the carrier (type 22), which crosses the screen dropping drifters, and the cruiser
// (type 24), which shuffles along the lake launching herons (type 25) that wait on its next halt to dive.
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/game_main_task.hpp"

namespace enemy {

namespace {

// ---- herons ----

constexpr float kHeronDefaultSpeed = 0.5f;  // for a stage event that gave no usable speed
constexpr float kHeronShotAngle = 3.0f;     // left and a little down
// A shot along its dive, three volleys in four.
constexpr Gun kHeronGun{.kind = 1, .interval = 24, .firstTimer = 24, .chance = 192, .angle = kHeronShotAngle};

void heronDive(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, float s) {
    e->scrollFixed = 1;
    paramsAs<DiverParams>(e).speed = s;
    e->moveA = -s;
    e->moveB = 3 * s;
    e->move = routineId(moveXY);
    loadGun(e, kHeronGun);
    e->attack = routineId(fireVolley);
    setScreenMargins(e, -32, -32);
    goThink(waitOnScreen, task, o, e);
}

// Whether its cruiser has come to a halt or is gone.
bool cruiserHalted(const play::gmObjTaskWork* o) {
    // A cruiser that is gone or has life below 0 counts as halted, so a heron left without one
    // dives instead of hanging there for good.
    task::sysTask* t = o->link.live();
    play::gmObjTaskWork* c = t ? play::objOf(t) : nullptr;
    gmEnemyWork* ce = enemyOf(c);
    if (!ce || c->life < 0) return true;
    return paramsAs<CruiserParams>(ce).standing != 0;
}

// Hangs where cruiserStand placed it, without following the cruiser, until the halt frees it to
// dive at a speed of its own.
void heronHang(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (!cruiserHalted(o)) return;
    heronDive(task, o, e, app::randFloat(0.4f, 0.6f));
}

// ---- carrier ----

constexpr float kCarrierSpeed = 1;
constexpr float kCarrierStopX = 580;  // screen x
constexpr float kCarrierSink = 1;
constexpr std::int16_t kCarrierFirstDrop = 120;
constexpr std::int16_t kCarrierDropEvery = 90;  // a drifter every 91 frames
constexpr float kCarrierDropBelow = 24;         // the bay, under its keel
constexpr Gun kCarrierGun{.kind = 11, .count = 7, .flags = sfAimAlways | sfFan, .spread = 0.2f, .interval = 60,
                          .firstTimer = 60};

// Called while the carrier crosses and halts, but not while it sinks, and the timer runs on from
// one to the other. A timer of 90 lets 90 calls pass and drops on the 91st.
void carrierDrop(play::gmObjTaskWork* o, gmEnemyWork* e) {
    CarrierParams& p = paramsAs<CarrierParams>(e);
    if (--p.dropTimer >= 0) return;
    // Reset before the drifter is created, so a failed creation costs one drop and the next try
    // comes a full interval later.
    p.dropTimer = kCarrierDropEvery;
    // Under the game-main task: its drifters live on when it goes.
    if (task::sysTask* t = createEnemy(21, play::gameMainTask())) {
        play::gmObjTaskWork* d = play::objOf(t);
        d->x = o->x;
        d->y = o->y + kCarrierDropBelow;
    }
}

void carrierSinkAway(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    CarrierParams& p = paramsAs<CarrierParams>(e);
    if (leftScreenArea(o, p.area.marginX, p.area.marginY, p.entered)) e->state |= kStateErase;
}

void carrierHalt(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    carrierDrop(o, e);
    // Marks the carrier as having been on screen before carrierSinkAway hands the flag to
    // leftScreenArea.
    paramsAs<CarrierParams>(e).entered = 1;
    // The halt lasts 180 frames, time for two drops at most.
    if (o->frame < 0) return;
    e->moveB = kCarrierSink;
    e->move = routineId(moveY);
    e->think = routineId(carrierSinkAway);
}

void carrierCross(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    carrierDrop(o, e);
    CarrierParams& p = paramsAs<CarrierParams>(e);
    if (leftScreenArea(o, p.area.marginX, p.area.marginY, p.entered)) e->state |= kStateErase;
    // Measured on screen, not in the world: with scrollX at 1000 the carrier halts once x reaches
    // 1580.
    if (o->x - stage::scroll.scrollX < kCarrierStopX) return;
    e->move = routineId(moveStay);
    play::setAct(o, 1, ids::act::stage2_enemies::carrier_bay);
    o->frame = -180;
    e->think = routineId(carrierHalt);
}

// ---- cruiser ----

constexpr float kCruiserSpeed = 2;
constexpr std::int16_t kCruiserLeg = 100;  // frames of moving before it turns
constexpr float kHeronFromCruiserX = -20, kHeronFromCruiserY = -30;
constexpr Gun kCruiserGun{.kind = 11, .count = 7, .flags = sfAimAlways | sfFan, .spread = 0.05f, .interval = 40,
                          .firstTimer = 40};

// Only the left edge counts, so a cruiser still beyond the right edge is kept.
bool cruiserGone(const play::gmObjTaskWork* o) { return o->x - stage::scroll.scrollX < -80; }

// Declared ahead because cruiserMove and cruiserStand each hand over to the other.
void cruiserStand(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);

void cruiserMove(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (cruiserGone(o)) e->state |= kStateErase;
    CruiserParams& p = paramsAs<CruiserParams>(e);
    if (o->frame >= 0) {
        // The move routine stays moveX throughout, so a speed of 0 is what holds the cruiser
        // still.
        e->moveA = 0;
        p.standing = 1;
        play::setAct(o, 0, ids::act::stage2_enemies::cruiser);
        o->frame = -30;
        e->think = routineId(cruiserStand);
        return;
    }
    // moved counts moving frames only and is kept across halts, so a leg cut short by a halt goes
    // on afterwards. Counts 0 to 99 go right, 100 to 199 left, 200 to 299 right again.
    e->moveA = (p.moved / kCruiserLeg) % 2 == 0 ? kCruiserSpeed : -kCruiserSpeed;
    // Stops at the top of a signed 16-bit range instead of overflowing. 32767 / 100 is 327, an odd
    // leg, so from then on the cruiser moves only left, toward the edge that cruiserGone tests.
    if (p.moved < 32767) ++p.moved;
}

void cruiserStand(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (cruiserGone(o)) e->state |= kStateErase;
    if (o->frame < 0) return;
    CruiserParams& p = paramsAs<CruiserParams>(e);
    // Cleared before the heron is created, so the heron does not take the halt that launched it
    // for the one it waits on. cruiserMove sets it again at the next halt.
    p.standing = 0;
    play::setAct(o, 0, ids::act::stage2_enemies::cruiser_launching);
    // Under the game-main task, linked to the cruiser it waits on.
    if (task::sysTask* t = createEnemy(25, play::gameMainTask())) {
        play::gmObjTaskWork* h = play::objOf(t);
        h->x = o->x + kHeronFromCruiserX;
        h->y = o->y + kHeronFromCruiserY;
        // cruiserHalted reads the cruiser's state through this link and finds out from it when the
        // cruiser is gone.
        h->link = task::TaskRef(task);
    }
    // Negative, because cruiserMove runs until frame reaches 0. The random length varies where in
    // a leg the next halt falls.
    o->frame = -app::randInt(52, 20);
    e->think = routineId(cruiserMove);
}

}  // namespace

void initHeron(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    const float s = paramsAs<DiverParams>(e).speed;
    // Only a speed that is not finite is replaced; 0 is taken as given and leaves the heron
    // without movement of its own.
    heronDive(task, o, e, std::isfinite(s) ? s : kHeronDefaultSpeed);
}

void initCruiserHeron(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    // Holds its fire while it hangs; heronDive loads the gun and sets the attack.
    e->attack = 0;
    goThink(heronHang, task, o, e);
}

void initCarrier(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->moveA = kCarrierSpeed;
    e->move = routineId(moveX);
    play::setAct(o, 1, ids::act::stage2_enemies::carrier_rotors);
    loadGun(e, kCarrierGun);
    e->attack = routineId(fireVolley);
    setScreenMargins(e, -192, -160);
    // The fields are set one by one because clearing the whole struct here would also wipe p.area,
    // the margins that carrierCross and carrierSinkAway read.
    CarrierParams& p = paramsAs<CarrierParams>(e);
    p.dropTimer = kCarrierFirstDrop;
    p.entered = 0;
    goThink(carrierCross, task, o, e);
}

void initCruiser(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 1;
    e->moveA = 0;
    e->move = routineId(moveX);
    loadGun(e, kCruiserGun);
    e->attack = routineId(fireVolley);
    // Starts as if at a halt, so the first heron is launched after 80 frames, and moved at 0 makes
    // the first leg run right.
    paramsAs<CruiserParams>(e) = {.standing = 1, .pad = 0, .moved = 0};
    o->frame = -80;
    goThink(cruiserStand, task, o, e);
}

}  // namespace enemy
