// The tower: an invisible controller (type 83) drops five gun blocks (type 84) one above the other just past
// the right edge; they fall onto the deck below and stack, and a block whose support is shot away drops onto
// the next one down. The fewer blocks stand, the longer the rest fire. The option can push a block toward the
// heroine, out of its stack. When the tower is gone, or after 3000 frames, the stage script goes on and the
// blocks still standing blow themselves up.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "core/random.hpp"
#include "enemy/boss_common.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/event_script_state.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

namespace act = ids::act::stage4_enemies2;

constexpr int kBlocks = 5;
constexpr std::int32_t kTimeLimit = 3000;
constexpr float kDropX = 672, kDropY = 384;  // screen point of the bottom block; the others 64 above each other
constexpr float kBlockHeight = 64, kBlockWidth = 56;
constexpr float kFootX = 28, kFootY = 32;  // the point under it that lands on the terrain
constexpr float kGravity = 0.1f, kFallMax = 4;
constexpr float kLiftTop = 384;  // screen y it is never lifted above
constexpr float kLeaveY = 630;   // screen y
constexpr float kPush = 0.2f;    // while the option holds it
constexpr std::array<std::int32_t, kBlocks> kBlockActs{act::tower_block_0, act::tower_block_1, act::tower_block_2,
                                                       act::tower_block_3, act::tower_block_4};

// Guns by place. Blocks 0 and 4: heavy fast shots from a muzzle ahead of them, aimed until the burst fires.
constexpr Gun kHeavyGun{
    .kind = 60, .flags = sfBursts, .interval = 3, .firstTimer = 0, .burstPeriod = 600, .burstPause = 400};
constexpr float kHeavyMuzzleX = -26, kHeavyMuzzleSpread = 25;
// Blocks 1 and 3: aimed swing volleys, the first burst after 201 frames.
constexpr Gun kSwingGun{.kind = 61,
                        .count = 5,
                        .flags = sfAimAlways | sfFan | sfBursts,
                        .spread = 0.3f,
                        .interval = 30,
                        .firstTimer = 1000,
                        .burstPeriod = 600,
                        .burstPause = 400};
constexpr std::int16_t kSwingFirstBurst = 200;
// Block 2: an aimed stream with a random offset, the first burst after 701 frames.
constexpr Gun kStreamGun{.kind = 23,
                         .flags = sfAimAlways | sfBursts,
                         .interval = 9,
                         .firstTimer = 1000,
                         .burstPeriod = 400,
                         .burstPause = 300};
constexpr std::int16_t kStreamFirstBurst = 700;
constexpr float kStreamJitter = 0.4f;

// Bursts once only a few blocks are left: period and pause by the count (3, 2, 1).
struct Timing {
    std::int16_t period, pause;
};
constexpr std::array<Timing, 4> kTimings{{{0, 0}, {200, 0}, {300, 100}, {400, 200}}};

TowerBlockParams& blockOf(gmEnemyWork* e) { return paramsAs<TowerBlockParams>(e); }

bool standing(task::sysTask* t, play::gmObjTaskWork*& o, gmEnemyWork*& e) {
    if (t->isMarked()) return false;
    o = play::objOf(t);
    e = enemyOf(o);
    return e && o->life >= 0 && !(e->state & kStateErase);
}

// The standing blocks of a tower.
template <typename F>
void forEachBlock(task::sysTask* tower, F f) {
    if (!tower) return;
    for (auto& c : tower->children) {
        play::gmObjTaskWork* o = nullptr;
        gmEnemyWork* e = nullptr;
        if (standing(c.get(), o, e)) f(o, e);
    }
}

// ---- a block ----

// The highest y below which it may fall this frame: 64 above the nearest block under it that lies within 56
// pixels across; none (infinity) when no block is under it.
float restOnBlocks(task::sysTask* task, play::gmObjTaskWork* o) {
    float limit = INFINITY;
    forEachBlock(task->parent, [&](play::gmObjTaskWork* b, gmEnemyWork*) {
        if (b == o || std::fabs(b->x - o->x) >= kBlockWidth || b->y <= o->y) return;
        limit = std::min(limit, b->y - kBlockHeight);
    });
    return limit;
}

// True when a block other than o stands within 56 pixels across and 64 up or down of (x, y).
bool blockedAt(task::sysTask* task, play::gmObjTaskWork* o, float x, float y) {
    bool blocked = false;
    forEachBlock(task->parent, [&](play::gmObjTaskWork* b, gmEnemyWork*) {
        if (b != o && std::fabs(b->x - x) < kBlockWidth && std::fabs(b->y - y) < kBlockHeight) blocked = true;
    });
    return blocked;
}

void fall(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    TowerBlockParams& p = blockOf(e);
    if (!stage::terrainAt(o->x + kFootX, o->y + kFootY) && stage::terrainAt(o->x + kFootX, o->y + kFootY + 1)) {
        // Standing on the deck.
        e->moveB = 0;
        p.resting = 1;
        return;
    }
    e->moveB = std::min(e->moveB + kGravity, kFallMax);
    const float limit = restOnBlocks(task, o);
    float y = o->y + e->moveB;
    p.resting = 0;
    if (y >= limit) {
        y = limit;
        e->moveB = 0;
        p.resting = 1;
    }
    o->y = y;
    if (stage::terrainAt(o->x + kFootX, o->y + kFootY)) {
        // On the deck: lifted out of it pixel by pixel, never above the drop line.
        e->moveB = 0;
        p.resting = 1;
        const float top = stage::scroll.scrollY + kLiftTop;
        while (o->y > top && stage::terrainAt(o->x + kFootX, o->y + kFootY)) o->y = std::max(top, o->y - 1);
    }
}

void blockThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->y - stage::scroll.scrollY > kLeaveY) {
        e->state |= kStateErase;
        return;
    }
    fall(task, o, e);
    const std::uint8_t n = blockOf(e).number;
    bool fires = true;
    if (e->state & kStateHeld) {
        // The option pushes it toward the heroine when she is to its left; pushed against a block, or with her
        // to its right, it holds its fire.
        if (play::gmPlayState.playerX < o->x) {
            if (blockedAt(task, o, o->x - kPush, o->y))
                fires = false;
            else
                o->x -= kPush;
        } else {
            fires = false;
        }
    }
    if (n == 0 || n == 4) {
        e->shotOffsetY = app::randFloat(-kHeavyMuzzleSpread, kHeavyMuzzleSpread);
        // Aimed until the burst fires, then held while it fires.
        if (e->shotTimer > static_cast<std::int16_t>(e->shotInterval))
            e->shotAngle =
                std::atan2(play::gmPlayState.playerY - o->y, play::gmPlayState.playerX - (o->x + kHeavyMuzzleX));
    } else if (n == 2 && e->shotTimer == 0) {
        e->shotAngleOffset = app::randFloat(-kStreamJitter, kStreamJitter);
    }
    const EnemyRoutine volley = (n == 1 || n == 3) ? fireSwingVolley : fireVolley;
    e->attack = fires ? routineId(volley) : 0;
}

void startBlock(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    const std::uint8_t n = std::min<std::uint8_t>(blockOf(e).number, kBlocks - 1);
    blockOf(e) = TowerBlockParams{.number = n, .resting = 0};
    e->scrollFixed = 1;
    e->moveA = e->moveB = 0;
    e->move = routineId(moveStay);
    play::setAct(o, 0, kBlockActs[n]);
    if (n == 0 || n == 4) {
        loadGun(e, kHeavyGun);
        e->shotOffsetX = kHeavyMuzzleX;
        e->burstTimer = 0;
    } else if (n == 2) {
        loadGun(e, kStreamGun);
        e->burstTimer = kStreamFirstBurst;
    } else {
        loadGun(e, kSwingGun);
        e->burstTimer = kSwingFirstBurst;
    }
    goThink(blockThink, task, o, e);
}

// ---- the controller ----

void endTower(task::sysTask* task, TowerParams& p) {
    p.ended = 1;
    stage::eventSequencer.scriptHalted = 0;
    forEachBlock(task, [](play::gmObjTaskWork* b, gmEnemyWork*) { selfDestruct(b); });
}

void towerThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    TowerParams& p = paramsAs<TowerParams>(e);
    if (p.ended) {
        // It goes once its blocks' blasts have faded.
        bool left = false;
        for (auto& c : task->children) left = left || !c->isMarked();
        if (!left) e->state |= kStateErase;
        return;
    }
    std::uint8_t mask = 0;
    forEachBlock(task, [&](play::gmObjTaskWork*, gmEnemyWork* be) {
        mask = static_cast<std::uint8_t>(mask | (1u << (blockOf(be).number & 7)));
    });
    const auto count = static_cast<std::uint8_t>(std::popcount(mask));
    if (count < p.count && count > 0 && count <= 3) {
        const Timing t = kTimings[count];
        forEachBlock(task, [&](play::gmObjTaskWork*, gmEnemyWork* be) {
            be->burstPeriod = t.period;
            be->burstPause = t.pause;
            be->burstTimer = std::min(be->burstTimer, t.period);
        });
    }
    p.mask = mask;
    p.count = count;
    if (count == 0 || o->frame >= 0) endTower(task, p);
}

}  // namespace

void initTower(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    TowerParams& p = paramsAs<TowerParams>(e);
    p = TowerParams{.mask = 0, .count = 0, .ended = 0};
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    e->attack = 0;
    o->frame = -kTimeLimit;
    for (int i = 0; i < kBlocks; ++i) {
        task::sysTask* t = createEnemy(84, task);
        if (!t) continue;
        play::gmObjTaskWork* b = play::objOf(t);
        b->x = stage::scroll.scrollX + kDropX;
        b->y = stage::scroll.scrollY + kDropY - kBlockHeight * static_cast<float>(i);
        blockOf(enemyOf(b)) = TowerBlockParams{.number = static_cast<std::uint8_t>(i), .resting = 0};
        p.mask = static_cast<std::uint8_t>(p.mask | (1u << i));
        ++p.count;
    }
    goThink(towerThink, task, o, e);
}

void initTowerBlock(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    // A block belongs to a tower: one made on its own has nothing to stand in and goes.
    gmEnemyWork* parent = task->parent ? enemyOf(play::objOf(task->parent)) : nullptr;
    if (!parent || routineAt(parent->think) != towerThink) {
        e->state |= kStateErase;
        return;
    }
    startBlock(task, o, e);
}

}  // namespace enemy
