// The last boss (type 57) with its barrier (type 58), its three kinds of minion (types 59, 60, 61) and its
// gunners (type 121): the queen's throne. Behind an invincible barrier that only the clinging option can wear
// down (and only while the magic lasts) it sends out waves of minions; when the barrier breaks, or its first
// script runs out, it flashes white, becomes open to shots and turns to its second form: storms of aimed bolts
// and rings of gunners, until it is destroyed or its time runs out.
#include "enemy/boss_057_061_121_last_boss.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/random.hpp"
#include "enemy/boss_common.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "render/media_sets.hpp"
#include "stage/fade.hpp"
#include "stage/scroll.hpp"
#include "world/game_main_task.hpp"
#include "world/kind_work.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

// The core walks a two-row script: runScript takes the next byte, beginPhase sets that phase up,
// and lastBossThink runs it frame by frame until it is done and asks for the next. The barrier,
// the minions and the gunners are child tasks with thinks of their own, which find the core
// through liveCore. The core's parameters are the shared state: barrierThink drains the strength
// kept there and rewrites the script position to force the second form, and minions read that
// strength to know when to fall. Apart from the script, releaseCrystal makes a crystal that ends
// the stage once the option brings it to the heroine.
constexpr float kPi = 3.14159265358979f;
namespace act = ids::act::stage5_boss;

LastBossParams& bossOf(gmEnemyWork* e) { return paramsAs<LastBossParams>(e); }
LastBossMinionParams& minionOf(gmEnemyWork* e) { return paramsAs<LastBossMinionParams>(e); }

// The script: row 0 the barrier form, row 1 the second form.
constexpr std::array<std::int8_t, kLastBossRowLength> makeRow0() {
    std::array<std::int8_t, kLastBossRowLength> r{};
    int p = 0;
    r[p++] = 1;
    r[p++] = 2;
    for (int round = 0; round < 4; ++round) {
        // A positive byte starts that phase; a negative one is a rest of that many times 60
        // frames. One round takes 300 + 300 + 400 + 600 + 400 + 180 = 2180 frames, so after the
        // 200 frames of phase 2 the row runs out at 200 + 4 * 2180 = 8920 frames unless the
        // barrier breaks first.
        for (std::int8_t b : {5, -5, 4, -10, 3, -3}) r[p++] = b;
    }
    r[p] = 0;
    return r;
}
// The flash, then bolts and gunners by turns. Forty pairs of 300 + 600 frames make 36000, more
// than the 32767 a limit read through 16 bits in initLastBoss can hold, so such a limit ends the
// fight before the pairs run out.
constexpr std::array<std::int8_t, kLastBossRowLength> makeRow1() {
    std::array<std::int8_t, kLastBossRowLength> r{};
    int p = 0;
    r[p++] = 6;
    for (int i = 0; i < 40; ++i) {
        r[p++] = 7;
        r[p++] = 8;
    }
    r[p++] = 9;
    r[p++] = 10;
    r[p] = 0;
    return r;
}
// Built at compile time, so a script that outgrows kLastBossRowLength fails to compile instead of
// writing past its row.
constexpr std::array<std::array<std::int8_t, kLastBossRowLength>, 2> kScript{makeRow0(), makeRow1()};

constexpr std::int32_t kGaugeAt = 50, kPhase2Frames = 200;
constexpr std::int32_t kPhase5Every = 15, kPhase5Cap = 20;
constexpr std::int32_t kPhase4Every = 20, kPhase4Frames = 400;
constexpr std::int32_t kPhase3Every = 40, kPhase3Frames = 400;
// Phase 6 lasts kMusicChangeAt frames, the same length as its music fade, so the final set is
// loaded when the old music has just gone.
constexpr std::int32_t kFlashFrames = 30, kMusicChangeAt = 100;
constexpr std::int32_t kMusicSetFinal = 2;
constexpr std::int32_t kPhase7Frames = 300, kPhase8Frames = 600;
constexpr std::int32_t kWarningLeft = 300;
// One entry is drawn at random for each bolt, so repeats are weights: kind 27 comes 6 times in 14,
// and kinds 28 to 31 twice in 14 each.
constexpr std::array<std::int16_t, 14> kBoltKinds{27, 27, 27, 27, 27, 27, 28, 28, 29, 29, 30, 30, 31, 31};
constexpr Gun kBoltGun{.kind = 27, .interval = 9, .firstTimer = 10};
constexpr float kMinionStartX = -32;

void whiteFlash(std::int32_t frames) { stage::fadeFrom(play::gameMainTask(), frames, 0.1f); }

// The core of a part or minion, or none once the core is dead.
play::gmObjTaskWork* liveCore(task::sysTask* part) {
    play::gmObjTaskWork* core = part->parent ? play::objOf(part->parent) : nullptr;
    if (!core || !enemyOf(core) || core->life < 0) return nullptr;
    return core;
}

// Screen y grows downward, so 0 is right, pi / 2 is down and -pi / 2 is up, as in every heading
// here.
float angleToPlayer(const play::gmObjTaskWork* o) {
    return std::atan2(play::gmPlayState.playerY - o->y, play::gmPlayState.playerX - o->x);
}

// Makes a part at an offset from the core, at rest and unarmed, with the given think in place of
// the one its type came with. It does not fill in the part's parameters; callers that need them do
// so on return, before the think first runs.
task::sysTask* makeUnder(task::sysTask* core, play::gmObjTaskWork* o, std::int32_t type, float x, float y,
                         EnemyRoutine think, std::int32_t firstAct) {
    task::sysTask* t = createEnemy(type, core);
    if (!t) return nullptr;  // the cap refused it: it is left out
    play::gmObjTaskWork* po = play::objOf(t);
    gmEnemyWork* pe = enemyOf(po);
    pe->scrollFixed = 0;
    pe->moveA = pe->moveB = 0;
    pe->move = routineId(moveStay);
    pe->attack = 0;
    pe->think = routineId(think);
    po->x = o->x + x;
    po->y = o->y + y;
    play::setAct(po, 0, firstAct);
    return t;
}

// ---- the barrier ----

// "EFFECT BARRIER": the shimmer over the barrier, under its task, tinted by the strength left.
constexpr float kEffectZ = 0.318f;

void barrierEffectUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    play::gmObjTaskWork* b = task->parent ? play::objOf(task->parent) : nullptr;
    if (!b || b->life < 0) {  // it goes with the barrier
        task::killTask(task);
        return;
    }
    o->x = b->x;
    o->y = b->y;
    if (play::gmObjTaskWork* core = liveCore(task->parent)) {
        // The strength ends below zero when the barrier breaks; clamping it keeps the tint within
        // its range.
        const std::int32_t s = std::max(bossOf(enemyOf(core)).barrier, 0);
        o->shade[0] = static_cast<std::uint8_t>(s * 230 / kBarrierStrength + 20);
        o->shade[1] = 245;
        // The negative sum wraps into a byte: at full strength -160 - 56 = -216 becomes 40, and at
        // none -56 becomes 200. The first shade goes the other way, from 250 down to 20.
        o->shade[2] = static_cast<std::uint8_t>(-(s * 160 / kBarrierStrength) - 56);
    }
    play::objStep(o);
}

void makeBarrierEffect(task::sysTask* barrier) {
    play::gmObjTaskWork* b = play::objOf(barrier);
    task::sysTask* t = play::createObjTask(barrier, barrier->priority, task::kGroupPlay, barrierEffectUpdate,
                                           play::objDraw, "EFFECT BARRIER");
    if (!t) return;
    play::gmObjTaskWork* o = play::objOf(t);
    o->x = b->x;
    o->y = b->y;
    o->z = kEffectZ;
    o->attr |= play::kAttrAngle;
    play::setAct(o, 0, act::barrier_shimmer);
}

void barrierThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::gmObjTaskWork* core = liveCore(task);
    if (!core) {
        o->life = -1;
        return;
    }
    LastBossParams& c = bossOf(enemyOf(core));
    // This is the case where row 0 ran out with strength still left. It is erased here, whereas a
    // worn-down barrier dies through its life below.
    if (c.form == 1) {  // the second form began without it: it fades away
        e->state |= kStateErase;
        return;
    }
    if ((e->state & kStateHeld) && play::gmPlayState.magicGauge > 0) c.barrier -= kBarrierDrain;
    // A strength of exactly 0 still holds; only going below it breaks the barrier. The script is
    // then moved to the start of row 1, and a rest of length 0 is put in place of the current
    // phase, so that the core's next think finds it done and reads the 6 that starts the flash.
    if (c.barrier < 0) {
        o->attr &= ~eaInvincible;
        o->life = -1;
        c.row = 1;
        c.pos = 0;
        c.form = 1;
        c.phase = 0;
        c.phaseLength = 0;  // the core turns to its second form in its next frame
        c.phaseFrame = 0;
    }
}

// ---- the minions ----

// Minions die with the core and when the barrier breaks; true when this one has.
bool minionFalls(task::sysTask* task, play::gmObjTaskWork* o) {
    play::gmObjTaskWork* core = liveCore(task);
    // Only a broken barrier has negative strength. When row 0 merely runs out the strength stays
    // as it was, so minions still in flight carry on into the second form.
    if (!core || bossOf(enemyOf(core)).barrier < 0) {
        o->life = -1;
        return true;
    }
    return false;
}

// Flies it at `speed` along `heading`.
void flyPolar(gmEnemyWork* e, float speed, float heading) {
    e->moveA = speed;
    e->moveB = heading;
    e->move = routineId(movePolar);
}

// The end every minion shares: aim at the heroine with a jitter, hold, dash, and go once off the screen.
// Steps from 10: 10 aim, 11 hold, 12 dash.
void minionDash(play::gmObjTaskWork* o, gmEnemyWork* e, LastBossMinionParams& m, float jitter) {
    switch (m.step) {
        case 10:
            // The aim is taken once, before the hold, so the dash goes to where the heroine was
            // and she can move out of its way.
            m.heading = app::wrapAngle(angleToPlayer(o) + app::randFloat(-jitter, jitter));
            e->move = routineId(moveStay);
            m.frames = 0;
            m.step = 11;
            break;
        case 11:
            // The minion's own think has already added one this frame, so the count rises by two a
            // frame and the hold lasts 15 frames, not 30.
            if (++m.frames >= 30) {
                flyPolar(e, 6, m.heading);
                m.step = 12;
            }
            break;
        default:
            if (!play::isOnScreen(o->x, o->y, -32, -32)) e->state |= kStateErase;
            break;
    }
}

void spinSprite(play::gmObjTaskWork* o) {
    o->attr |= play::kAttrAngle;
    turnSpriteBack(o, 0.05f);
}

// Type 59: up and to the left, then a long curve, a rest, and the dash.
void swooperThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (minionFalls(task, o)) return;
    spinSprite(o);
    LastBossMinionParams& m = minionOf(e);
    ++m.frames;
    switch (m.step) {
        case 0:
            m.heading = 1.22f * kPi;
            m.turn = 0.025f;
            flyPolar(e, 6, m.heading);
            m.step = 1;
            m.frames = 0;
            break;
        case 1:
            if (m.frames >= 35) {
                m.step = 2;
                m.frames = 0;
            }
            break;
        case 2:
            // The heading falls from up and left through left and down, anticlockwise on the
            // screen. The growing turn tightens the curve: at speed 6 the radius starts at 6 /
            // 0.025 = 240 pixels and is about 133 after 400 frames.
            m.heading = app::wrapAngle(m.heading - m.turn);
            m.turn += 0.00005f;
            e->moveB = m.heading;
            // Minions of a wave come 40 frames apart and each curves 40 frames less than the one
            // before, so the whole wave stops, rests and dashes together. With ten to a wave the
            // shortest curve is 40 frames; an eleventh would have none.
            if (m.frames >= 400 - 40 * static_cast<std::int32_t>(m.n)) {
                e->move = routineId(moveStay);
                m.step = 3;
                m.frames = 0;
            }
            break;
        case 3:
            if (m.frames >= 100) m.step = 10;
            break;
        default:
            minionDash(o, e, m, 0.5f);
            break;
    }
}

// Type 60: left at 2, then homing on the heroine, then a wait that shortens along the wave, and the dash.
std::int32_t homerWait(std::uint8_t n) {
    constexpr std::int32_t kFirst[10] = {510, 499, 487, 474, 460, 445, 429, 412, 394, 375};
    // Homers come 20 frames apart, so the drop in wait from one to the next sets the gap between
    // their dashes: 510 to 499 leaves 20 - 11 = 9 frames, then 8, 7 and so on down to 1. The tenth
    // and eleventh are 10 apart (375 to 365), and from there on the gap is 1.
    return n < 10 ? kFirst[n] : 555 - 19 * n;
}

void homerThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (minionFalls(task, o)) return;
    spinSprite(o);
    LastBossMinionParams& m = minionOf(e);
    ++m.frames;
    switch (m.step) {
        case 0:
            m.heading = kPi;
            flyPolar(e, 2, m.heading);
            m.step = 1;
            m.frames = 0;
            break;
        case 1:
            if (m.frames >= 100) {
                m.step = 2;
                m.frames = 0;
            }
            break;
        case 2: {
            const float off = app::wrapAngle(angleToPlayer(o) - m.heading);
            // Within 0.04 of the line to the heroine it keeps its heading, since a full step would
            // swing past the line and back every frame.
            if (std::fabs(off) > 0.04f) m.heading = app::wrapAngle(m.heading + (off > 0 ? 0.04f : -0.04f));
            e->moveB = m.heading;
            if (m.frames >= 300) {
                e->move = routineId(moveStay);
                m.step = 3;
                m.frames = 0;
            }
            break;
        }
        case 3:
            if (m.frames >= homerWait(m.n)) m.step = 10;
            break;
        default:
            minionDash(o, e, m, 0.5f);
            break;
    }
}

// Type 61: up at 6, turning for its post along the top or the bottom edge, then the dash at its time.
void postOf(std::uint8_t n, float& x, float& y) {
    // Even numbers go to the top and odd ones to the bottom, a pair to each column: 0 and 1 stand
    // at x 30, 18 and 19 at x 300. The post is worked out anew each frame, so it moves with the
    // scroll.
    x = stage::scroll.scrollX + 30 + 30 * static_cast<float>(n / 2);
    y = stage::scroll.scrollY + ((n & 1) ? 420 : 50);
}

void sentryThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (minionFalls(task, o)) return;
    spinSprite(o);
    LastBossMinionParams& m = minionOf(e);
    ++m.frames;  // counts from its creation until its dash
    float px = 0, py = 0;
    postOf(m.n, px, py);
    switch (m.step) {
        case 0:
            m.heading = -kPi / 2;
            flyPolar(e, 6, m.heading);
            m.step = 1;
            break;
        case 1:
        case 2: {
            const float want = std::atan2(py - o->y, px - o->x);
            const float off = app::wrapAngle(want - m.heading);
            // Step 1 turns at most 0.1 a frame; once the post is that close to straight ahead,
            // step 2 points right at it every frame.
            if (m.step == 1 && std::fabs(off) > 0.1f)
                m.heading = app::wrapAngle(m.heading + (off > 0 ? 0.1f : -0.1f));
            else {
                m.step = 2;
                m.heading = want;
            }
            e->moveB = m.heading;
            // It flies 6 pixels a frame, so within 6 it is put on the post; otherwise it could
            // overshoot and keep turning about it.
            if (std::hypot(px - o->x, py - o->y) <= 6) {
                o->x = px;
                o->y = py;
                e->move = routineId(moveStay);
                m.step = 3;
            }
            break;
        }
        default:
            break;
    }
    // Sentries come 15 frames apart and each waits 3 less, so their dashes start 12 frames apart,
    // whether or not they have reached their posts. The test on the step matters because the count
    // goes on rising during the dash and would otherwise start the aim again.
    if (m.step < 10 && m.frames >= 300 - 3 * static_cast<std::int32_t>(m.n)) m.step = 10;
    if (m.step >= 10) minionDash(o, e, m, 0.3f);
}

// ---- the gunners ----

constexpr Gun kGunnerGuns[5] = {
    {.kind = 76, .count = 5, .flags = sfAimAlways | sfFan, .spread = 0.03f, .interval = randomInterval(60, 90)},
    {.kind = 75, .count = 8, .flags = sfFan, .spread = kPi / 4, .interval = 160, .firstTimer = 15,
     .angle = kPi / 8},
    {.kind = 76, .flags = sfBursts | sfAimPerBurst, .interval = 2, .burstPeriod = 80, .burstPause = 70},
    {.kind = 75, .count = 8, .flags = sfFan, .spread = kPi / 2, .interval = 80, .firstTimer = 15, .angle = kPi / 4},
    {.kind = 75, .count = 8, .flags = sfFan, .spread = kPi / 2, .interval = 80, .firstTimer = 15, .angle = 0},
};

// Here the minion's turn field holds the distance still to fly, set from the gunner's place when
// it was made. It loses 1 a frame for five slow frames and then the speed of each frame; at zero
// the gunner stops and loads its gun.
void gunnerThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (!liveCore(task)) {
        o->life = -1;
        return;
    }
    LastBossMinionParams& m = minionOf(e);
    ++m.frames;
    switch (m.step) {
        case 0:  // out of the core slowly, its life held full
            o->life = e->maxLife;
            flyPolar(e, 1, m.heading);
            m.turn -= 1;
            if (m.frames >= 5) {
                m.step = 1;
                m.frames = 0;
            }
            break;
        case 1:
            // The speed is capped by what is left: from 52 pixels the count takes ten steps of 5
            // and one of 2. A place nearer than the slow start covers gives a negative count,
            // which the inner max turns into speed 0.
            e->moveA = std::min(5.0f, std::max(m.turn, 0.0f));
            m.turn -= e->moveA;
            if (m.turn <= 0) {
                e->move = routineId(moveStay);
                loadGun(e, kGunnerGuns[m.n % 5]);
                // Gunners with the first gun start at random times; those with the other guns keep
                // the gun's own first timer and so fire in step with their kind.
                if (m.n % 5 == 0) e->shotTimer = app::randShort(20, 10);
                e->shotOffsetX = e->shotOffsetY = 0;
                e->attack = routineId(fireVolley);
                m.step = 2;
                m.frames = 0;
            }
            break;
        default:
            // The count restarted when the gunner stopped, so it outlasts the 600 frames of phase
            // 8 by its flight and burns out early in the next phase.
            if (m.frames >= kPhase8Frames) {  // it burns out, worth nothing
                e->attack = 0;
                e->scoreValue = e->bonusValue = 0;
                o->life = -1;
            }
            break;
    }
}

// ---- the core ----

void beginPhase(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, LastBossParams& c);

// Takes script bytes until one starts a phase.
void runScript(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, LastBossParams& c) {
    for (int guard = 0; guard < 2 * kLastBossRowLength; ++guard) {
        const std::int8_t b = lastBossScript(c.row, c.pos);
        // A zero ends the row. lastBossScript also gives zero for a position outside the row, so a
        // row filled to its last byte ends in the same way.
        if (b == 0) {
            if (c.row >= 1) {  // the end of the last row: it stays in its last phase
                c.phase = 10;
                return;
            }
            // Only the form tells the barrier to go; its strength is left alone. The loop then
            // reads the first byte of row 1 in the same frame.
            c.row = 1;  // the first row ran out before the barrier broke: the barrier goes
            c.pos = 0;
            c.form = 1;
            continue;
        }
        // The position must move on before beginPhase, because phase 1 calls back into runScript
        // and would otherwise read its own byte again without end.
        ++c.pos;
        c.phaseFrame = 0;
        c.spawned = 0;
        if (b < 0) {
            c.phase = 0;
            c.phaseLength = -b * 60;
        } else {
            c.phase = static_cast<std::uint8_t>(b);
            beginPhase(task, o, e, c);
        }
        return;
    }
}

void beginPhase(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, LastBossParams& c) {
    e->attack = 0;
    switch (c.phase) {
        case 1:
            render::playSe(ids::se::stage::boss_arrive);
            // If the barrier is refused, nothing drains the strength, and the first form lasts
            // until row 0 runs out.
            if (task::sysTask* b = makeUnder(task, o, 58, kBarrierOffsetX, kBarrierOffsetY, barrierThink, act::barrier))
                makeBarrierEffect(b);
            runScript(task, o, e, c);  // the barrier takes no time
            break;
        case 6:
            whiteFlash(kFlashFrames);
            play::setAct(o, 0, act::last_boss_lit);
            o->attr |= eaStriker | eaTarget;
            render::fadeOutMusic(kMusicChangeAt);
            render::playSe(ids::se::stage::boss_arrive + 1);
            break;
        case 7:
            loadGun(e, kBoltGun);
            c.gap = 9;
            e->shotOffsetX = e->shotOffsetY = 0;
            e->attack = routineId(fireVolley);
            break;
        case 8: {
            std::array<std::uint8_t, kGunnerCount> order{};
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint8_t>(i);
            // A shuffle from the end down: each slot swaps with a random one at or below it, so
            // every place is used exactly once.
            for (std::size_t i = order.size() - 1; i > 0; --i)
                std::swap(order[i], order[app::randNext() % (i + 1)]);
            for (std::size_t i = 0; i < order.size(); ++i) {
                task::sysTask* t = makeUnder(task, o, 121, 0, 0, gunnerThink, act::gunner);
                if (!t) continue;
                LastBossMinionParams& m = minionOf(enemyOf(play::objOf(t)));
                m = LastBossMinionParams{};
                // The gun follows the number and the place follows the shuffle, so the mix of guns
                // is the same in each ring while their places change.
                m.n = static_cast<std::uint8_t>(i);
                const float dx = kGunnerX[order[i]], dy = kGunnerY[order[i]];
                m.heading = std::atan2(dy, dx);
                m.turn = std::hypot(dx, dy);
            }
            break;
        }
        default:
            break;
    }
}

void spawnMinion(task::sysTask* task, play::gmObjTaskWork* o, LastBossParams& c, std::int32_t type,
                 EnemyRoutine think, std::int32_t firstAct) {
    task::sysTask* t = makeUnder(task, o, type, kMinionStartX, 0, think, firstAct);
    // The number is used up even when the minion was refused, because the waits in the minions'
    // thinks assume that number n came in the nth slot of its wave.
    const std::uint8_t n = c.spawned++;
    if (!t) return;
    LastBossMinionParams& m = minionOf(enemyOf(play::objOf(t)));
    m = LastBossMinionParams{};
    m.n = n;
}

void lastBossThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    LastBossParams& c = bossOf(e);
    // f is the frame before counting this one, so spawns fall on f = 0 and tests on f + 1 give
    // exact lengths: phase 5 spawns at 0, 15 and so on to 285 and ends after 300 frames.
    const std::int32_t f = c.phaseFrame++;
    bool done = false;
    switch (c.phase) {
        case 0:
            done = f + 1 >= c.phaseLength;
            break;
        case 2:
            if (f + 1 == kGaugeAt) createBossLife(task);
            done = f + 1 >= kPhase2Frames;
            break;
        case 5:
            if (f % kPhase5Every == 0 && c.spawned < kPhase5Cap)
                spawnMinion(task, o, c, 61, sentryThink, act::minion_c);
            done = f + 1 >= kPhase5Every * kPhase5Cap;
            break;
        case 4:
            if (f % kPhase4Every == 0) spawnMinion(task, o, c, 60, homerThink, act::minion_b);
            done = f + 1 >= kPhase4Frames;
            break;
        case 3:
            if (f % kPhase3Every == 0) spawnMinion(task, o, c, 59, swooperThink, act::minion_a);
            done = f + 1 >= kPhase3Frames;
            break;
        case 6:
            if (f + 1 >= kMusicChangeAt) {
                if (render::loadMusicSet(kMusicSetFinal)) render::requestMusic(0);
                done = true;
            }
            break;
        case 7:
            if (e->shotTimer == 0) {  // a bolt this frame: its kind, its aim, and a shorter wait for the next
                e->shotKind = kBoltKinds[app::randNext() % kBoltKinds.size()];
                aimWithJitter(o, e, 0.5f);
                // The waits run 9, 8, 7 down to 0 and stay there, so the storm thickens until
                // bolts come without a pause. beginPhase sets the gap back to 9 for the next
                // storm.
                e->shotInterval = c.gap;
                if (c.gap > 0) --c.gap;
            }
            done = f + 1 >= kPhase7Frames;
            break;
        case 8:
            done = f + 1 >= kPhase8Frames;
            break;
        default:
            break;
    }
    // Time runs only during the bolts and the gunners, so neither the first form nor the flash
    // uses any of it.
    if (c.phase == 7 || c.phase == 8) {
        --c.timer;
        // The timer is lowered before this test, so a limit of 300 or less passes the mark unseen
        // and gives no warning.
        if (c.timer == kWarningLeft) startSelfDestructWarning(task);
        if (c.timer < 0) {
            selfDestruct(o);
            return;
        }
    }
    if (done) {
        // A rest does not go through beginPhase, so the attack has to be stopped here as well.
        e->attack = 0;
        runScript(task, o, e, c);
    }
}

// ---- the crystal ----

constexpr float kCrystalZ = 0.35f, kCrystalOffsetX = -16;
constexpr float kCatchHeight = 40, kReachSquared = 900;

void crystalUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    std::uint8_t& caught = o->work[0];
    const play::PlayState& ps = play::gmPlayState;
    if (o->frame >= 0) {
        // The option catches the crystal from level with it or from its right, less than 40 pixels
        // above or below. Once caught it stays so and takes the option's position each frame,
        // whatever the option's state.
        if (!caught && ps.optionState == 1 && ps.optionX >= o->x && std::fabs(ps.optionY - o->y) < kCatchHeight)
            caught = 1;
        if (caught) {
            o->x = ps.optionX;
            o->y = ps.optionY;
            const float dx = ps.playerX - o->x, dy = ps.playerY - o->y;
            // Squares are compared to spare a root: the reach is 30 pixels, so an offset of 18 and
            // 24 (324 + 576 = 900) just counts.
            if (dx * dx + dy * dy <= kReachSquared) {
                play::playHooks.stageEnd(kCrystalLeadIn);
                task::killTask(task);
                return;
            }
        }
    }
    play::objStep(o);
}

}  // namespace

task::sysTask* releaseCrystal(task::sysTask* core) {
    play::gmObjTaskWork* c = play::objOf(core);
    task::sysTask* main = play::gameMainTask();
    // It hangs under the game's main task and not under the core, so it does not depend on the
    // core's task staying alive.
    task::sysTask* t = (c && main) ? play::createObjTask(main, core->priority, task::kGroupPlay, crystalUpdate,
                                                         play::objDraw, "CRYSTAL")
                                   : nullptr;
    if (!t) {  // no crystal: the stage ends anyway
        play::playHooks.stageEnd(kNoCrystalLeadIn);
        return nullptr;
    }
    play::gmObjTaskWork* o = play::objOf(t);
    // crystalUpdate keeps its caught mark in the first work byte, so the work must have its size
    // before the first update.
    play::workResize(o, 4);
    o->x = c->x + kCrystalOffsetX;
    o->y = c->y;
    o->z = kCrystalZ;
    // The frame starts below zero, and until it reaches zero the crystal cannot be caught.
    o->frame = -kCrystalWait;
    play::setAct(o, 0, act::crystal);
    return t;
}

void lockPlayerForFinale() {
    play::gmObjTaskWork* p = play::gmPlayState.playerWork;
    // The work is read as the heroine's only if it is large enough to hold that structure;
    // otherwise nothing is changed.
    if (!p || p->work.size() < sizeof(play::PlayerWork)) return;
    play::PlayerWork& w = p->workAs<play::PlayerWork>();
    w.invulnTime = 0x7FFF;
    w.inWall = 1;
    w.optionEnabled = 0;
}

std::int8_t lastBossScript(int row, int pos) {
    if (row < 0 || row > 1 || pos < 0 || pos >= kLastBossRowLength) return 0;
    return kScript[static_cast<std::size_t>(row)][static_cast<std::size_t>(pos)];
}

void initLastBoss(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->move = routineId(moveStay);
    e->attack = 0;
    e->moveA = e->moveB = 0;
    LastBossParams& c = bossOf(e);
    // Whoever creates the boss may have put a limit here already, so it is saved across the
    // clearing below; zero or less means the default.
    const std::int16_t limit = c.timeLimit;
    c = LastBossParams{};
    c.timeLimit = limit > 0 ? limit : kLastBossDefaultLimit;
    c.timer = c.timeLimit;
    c.barrier = kBarrierStrength;
    e->think = routineId(lastBossThink);
    play::setAct(o, 0, act::last_boss);
    // This comes last because it acts at once: it makes the barrier, passes phase 1 and leaves the
    // core in phase 2. Clearing the parameters after it would lose that place in the script.
    runScript(task, o, e, c);
}

}  // namespace enemy
