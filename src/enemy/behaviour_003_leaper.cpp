// The leaper (type 3): skitters on the water in hops, dives, jumps high out of the water firing aimed shots
// near the top of its jump, splashes back and starts again; in its third round it skitters off for good.
#include <algorithm>
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "enemy/enemy_update.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

// Cycles through surface, skitter, dive, jump and return, with the round number choosing where it
// turns, which way it shoots and whether it dives at all. The round, the hops left and the jump
// phase live in the enemy's parameter block and carry over between think routines. moveB changes
// meaning with e->move: a heading while skittering, a vertical speed while diving and jumping, so
// the two are switched together.
constexpr float kPi = 3.14159265358979f;
constexpr float kSurface = 460;
constexpr float kTurnPoints[3] = {540, 100, 1000};  // screen x of each round's turning point
// A shot every frame near the top of the jump, aimed by leaperJump.
constexpr Gun kLeaperGun{.kind = 23, .interval = 0, .firstTimer = 1};

std::uint8_t& round(gmEnemyWork* e) { return paramsAs<LeaperParams>(e).round; }
std::uint8_t& hopsLeft(gmEnemyWork* e) { return paramsAs<LeaperParams>(e).hopsLeft; }
std::uint8_t& jumpPhase(gmEnemyWork* e) { return paramsAs<LeaperParams>(e).jumpPhase; }

void leaperSurface(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);

void splash(play::gmObjTaskWork* o, std::int32_t act) { makeExplosion(o->x, kSurface, act, -20, o->z - 0.0001f); }

void leaperBackUp(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->y >= kSurface) return;
    o->y = kSurface;
    e->move = routineId(moveX);
    goThink(leaperSurface, task, o, e);
}

void leaperJump(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    // Gravity: the launch speed of -7 is used up after 112 calls, and the leaper then falls.
    e->moveB += 1.0f / 16;
    // The jump starts below 480, where the landing test further down would already pass. Phase 1,
    // set on breaking the surface, keeps that test from ending the jump at once.
    if (jumpPhase(e) == 0 && o->y < kSurface) {
        splash(o, 1051);
        jumpPhase(e) = 1;
    }
    if (o->y < 100) {
        e->attack = routineId(fireVolley);
        const float mx = o->x + e->shotOffsetX;
        const float my = o->y + e->shotOffsetY;
        float a = std::atan2(play::gmPlayState.playerY - my, play::gmPlayState.playerX - mx);
        if (round(e) == 0) {
            // Limits the aim to 30 degrees either side of straight left; a player directly below
            // (pi/2) gives 2.618, or 150 degrees.
            a = std::clamp(a, 2.6179938f, 3.6651914f);
        } else {
            a = std::clamp(a, -kPi / 6, kPi / 6);
        }
        e->shotAngle = a + app::randFloat(-0.1f, 0.1f);
        // The muzzle moves 10 to 20 pixels out on the firing side, and the next call measures its
        // aim from this new offset.
        e->shotOffsetX = (round(e) == 0 ? -20.0f : 20.0f) * app::randFloat(0.5f, 1.0f);
        e->shotOffsetY = app::randFloat(-25, -15);
    } else {
        e->attack = 0;
    }
    if (jumpPhase(e) == 1 && o->y > 480) {
        splash(o, 1052);
        e->attack = 0;
        e->moveB = -1;
        e->think = routineId(leaperBackUp);
    }
}

void leaperUnder(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->y <= 480) return;
    e->moveB = -7;
    loadGun(e, kLeaperGun);
    jumpPhase(e) = 0;
    e->think = routineId(leaperJump);
}

void leaperSkitter(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (e->moveA > 0) e->moveA -= 0.1f;
    // A hop has run out of speed. Starting at 3.5 to 5.5 and losing 0.1 a call, it lasts roughly
    // 35 to 55 calls.
    if (e->moveA <= 0) {
        const bool hop = round(e) == 2 || hopsLeft(e) > 0;
        if (hop) {
            if (round(e) != 2) --hopsLeft(e);
            // In round 1, for example, it heads left while more than 100 pixels from the scroll
            // edge, and right otherwise.
            if (o->x > stage::scroll.scrollX + kTurnPoints[round(e)]) {
                e->moveB = kPi;
                o->attr &= ~play::kAttrMirrorX;
            } else {
                e->moveB = 0;
                o->attr |= play::kAttrMirrorX;
            }
            e->moveA = app::randFloat(3.5f, 5.5f);
        } else {
            e->moveB = 1.0f;
            e->move = routineId(moveY);
            play::setAct(o, 0, ids::act::stage1_enemies::leaper_dive);
            // Only round 1 gets here with a nonzero round, and its shots go right, so the sprite
            // must face that way.
            if (round(e) != 0) o->attr |= play::kAttrMirrorX;
            e->think = routineId(leaperUnder);
            return;
        }
    }
    if (round(e) == 2 && !play::isOnScreen(o->x, o->y, -100, 0)) e->state |= kStateErase;
}

void leaperSurface(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    // Steps 255 to 0, then 1, then 2, where it stays.
    round(e) = static_cast<std::uint8_t>(std::min(round(e) + 1 > 255 ? 0 : round(e) + 1, 2));
    e->moveA = 0;
    hopsLeft(e) = 3;
    e->move = routineId(movePolar);
    play::setAct(o, 0, ids::act::stage1_enemies::leaper_skitter);
    o->y = kSurface;
    goThink(leaperSkitter, task, o, e);
}

}  // namespace

void initLeaper(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->attack = 0;
    // Makes the increment in leaperSurface wrap, so the first round is 0.
    round(e) = 255;
    o->y = kSurface;
    goThink(leaperSurface, task, o, e);
}

}  // namespace enemy
