// The squad: an invisible leader (type 53) and its eight armoured units (type 52). The units fly in from both
// sides and hold a turning ring round the leader, which follows the heroine's height; the fewer of them are
// left, the faster the ring turns and the harder each one fires. After 3000 frames the squad gives up: all but
// the strongest unit blow themselves up for a quarter of their score, and the stage goes on.
#include <algorithm>
#include <array>
#include <cmath>

#include "enemy/boss_common.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "render/media_sets.hpp"
#include "stage/scroll.hpp"
#include "world/event_script_state.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
namespace act = ids::act::stage3_enemies2;

constexpr int kUnits = 8;
constexpr std::int32_t kTimeLimit = 3000;
constexpr std::int32_t kWarnAt = -300;
constexpr float kFollowSpeed = 1;                       // the leader's climb or fall toward the heroine's height
constexpr float kLeaderTop = 150, kLeaderBottom = 330;  // screen y it keeps to
constexpr float kEntryLeft = -200, kEntryRight = 840;   // screen x
constexpr std::array<float, 4> kEntryY{96, 192, 288, 384};
// The ring round the leader.
constexpr float kRingX = 190, kRingY = 140;
constexpr float kRingStart = 11 * kPi / 8;
constexpr float kSeek = 0.04f, kSeekMax = 3;
constexpr std::int32_t kCracked = 1200, kBroken = 500;

enum End : std::uint8_t { kFighting = 0, kTimedOut = 1, kNoUnitLeft = 2 };

// ---- the units' attacks by the number of units left ----
// All fire aimed heavy shots (kind 24) at random intervals; fewer units fire more often, and the last one fires
// them in twos.
struct SquadAttack {
    std::uint8_t lo, hi;  // interval range
    bool twin;
    float ringTurn;  // the ring's turn a frame, radians
};
constexpr std::array<SquadAttack, kUnits + 1> kAttacks{{
    {20, 80, false, 0.004f},   // (none left)
    {20, 50, true, 0.012f},    // 1: the last one, twin shots
    {20, 80, false, 0.011f},   // 2
    {30, 90, false, 0.010f},   // 3
    {40, 100, false, 0.009f},  // 4
    {50, 110, false, 0.008f},  // 5
    {60, 130, false, 0.007f},  // 6
    {70, 140, false, 0.006f},  // 7
    {80, 150, false, 0.005f},  // 8
}};
constexpr Gun kUnitGun{.kind = 24, .flags = sfAimAlways, .interval = randomInterval(20, 80), .firstTimer = 100};

SquadUnitParams& unitOf(gmEnemyWork* e) { return paramsAs<SquadUnitParams>(e); }
SquadLeaderParams& leaderOf(gmEnemyWork* e) { return paramsAs<SquadLeaderParams>(e); }

// The units of a leader: its enemy children that are still linked (alive and not yet blown up).
template <typename F>
void forEachUnit(task::sysTask* leader, F f) {
    for (auto& c : leader->children) {
        if (c->isMarked()) continue;
        play::gmObjTaskWork* u = play::objOf(c.get());
        gmEnemyWork* ue = enemyOf(u);
        if (!ue || u->life < 0 || unitOf(ue).unlinked) continue;
        f(c.get(), u, ue);
    }
}

void giveAttack(gmEnemyWork* ue, std::uint8_t count) {
    const SquadAttack& a = kAttacks[std::min<std::size_t>(count, kUnits)];
    ue->shotInterval = randomInterval(a.lo, a.hi);
    ue->attack = routineId(a.twin ? fireTwinVolley : fireVolley);
    unitOf(ue).count = count;
}

// ---- a unit ----

void unitThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    SquadUnitParams& p = unitOf(e);
    if (o->life < 0) {
        // It dies this frame: out of the list, and the leader renumbers the rest.
        if (!p.unlinked) render::playSe(ids::se::stage::unit_pop);
        p.unlinked = 1;
        return;
    }
    if (p.wound == 0 && o->life < kCracked) {
        p.wound = 1;
        play::setAct(o, 0, act::squad_unit_cracked);
        render::playSe(ids::se::stage::charge);
    }
    if (p.wound == 1 && o->life < kBroken) {
        p.wound = 2;
        play::setAct(o, 0, act::squad_unit_broken);
        render::playSe(ids::se::stage::shriek);
    }
    // Its post on the ring round the leader.
    play::gmObjTaskWork* leader = task->parent ? play::objOf(task->parent) : nullptr;
    gmEnemyWork* le = enemyOf(leader);
    if (!le || p.count == 0) return;
    // Numbered round the ring from the upper left, so that the units from the left take the left half.
    const float a =
        leaderOf(le).phase + kRingStart - 2 * kPi * static_cast<float>(p.number) / static_cast<float>(p.count);
    const float tx = leader->x + kRingX * std::cos(a), ty = leader->y + kRingY * std::sin(a);
    e->moveA = std::clamp((tx - o->x) * kSeek, -kSeekMax, kSeekMax);
    e->moveB = std::clamp((ty - o->y) * kSeek, -kSeekMax, kSeekMax);
}

// ---- the warning ----

void squadWarningUpdate(task::sysTask* task) {
    play::gmObjTaskWork* w = play::objOf(task);
    play::gmObjTaskWork* leader = task->parent ? play::objOf(task->parent) : nullptr;
    gmEnemyWork* le = enemyOf(leader);
    if (!le) {
        task::killTask(task);
        return;
    }
    if (w->frame == 60 || w->frame == 120 || w->frame == 180 || w->frame == 240) render::playSe(ids::se::warning);
    const std::uint8_t end = leaderOf(le).end;
    if (end == kTimedOut) {
        render::playSe(ids::se::blast);
        task::killTask(task);
        return;
    }
    if (end == kNoUnitLeft || leader->life < 0) {
        task::killTask(task);
        return;
    }
    play::objStep(w);
}

task::sysTask* startSquadWarning(task::sysTask* leader) {
    task::sysTask* t =
        play::createObjTask(leader, 0x5900, task::kGroupPlay, squadWarningUpdate, play::objDraw, "JIBAKU COUNT DOWN");
    if (t) play::objOf(t)->hitKind = play::hkNone;
    return t;
}

// ---- the leader ----

void timeOut(task::sysTask* task) {
    // The strongest unit fights on; the others blow themselves up (a quarter of their score and bonus).
    play::gmObjTaskWork* strongest = nullptr;
    forEachUnit(task, [&](task::sysTask*, play::gmObjTaskWork* u, gmEnemyWork*) {
        if (!strongest || u->life > strongest->life) strongest = u;
    });
    forEachUnit(task, [&](task::sysTask*, play::gmObjTaskWork* u, gmEnemyWork* ue) {
        if (u == strongest) return;
        selfDestruct(u);
        unitOf(ue).unlinked = 1;
    });
}

void leaderThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    SquadLeaderParams& p = leaderOf(e);
    std::uint8_t n = 0;
    forEachUnit(task, [&](task::sysTask*, play::gmObjTaskWork*, gmEnemyWork*) { ++n; });
    if (n != p.count) {
        std::uint8_t k = 0;
        forEachUnit(task, [&](task::sysTask*, play::gmObjTaskWork*, gmEnemyWork* ue) {
            unitOf(ue).number = k++;
            giveAttack(ue, n);
        });
        p.count = n;
    }
    if (n == 0) {
        if (p.end == kFighting) stage::eventSequencer.scriptHalted = 0;
        p.end = kNoUnitLeft;
        // It goes once the last blasts under it have faded.
        bool blasting = false;
        for (auto& c : task->children) blasting = blasting || !c->isMarked();
        if (!blasting) e->state |= kStateErase;
        return;
    }
    p.phase = std::remainder(p.phase + kAttacks[n].ringTurn, 2 * kPi);
    // It follows the heroine's height, keeping its ring on the screen.
    const float target = std::clamp(play::gmPlayState.playerY - stage::scroll.scrollY, kLeaderTop, kLeaderBottom) +
                         stage::scroll.scrollY;
    const float d = target - o->y;
    e->moveB = std::clamp(d, -kFollowSpeed, kFollowSpeed);
    if (p.end != kFighting) return;
    if (!p.warned && o->frame >= kWarnAt && n > 1) {
        p.warned = 1;
        startSquadWarning(task);
    }
    if (o->frame >= 0) {
        timeOut(task);
        p.end = kTimedOut;
        stage::eventSequencer.scriptHalted = 0;
    }
}

}  // namespace

void initSquadUnit(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->move = routineId(moveXY);
    loadGun(e, kUnitGun);
    // The leader has counted its units before their first update: keep the attack it gave.
    if (unitOf(e).count != 0)
        giveAttack(e, unitOf(e).count);
    else
        e->attack = routineId(fireVolley);
    play::setAct(o, 0, act::squad_unit);
    goThink(unitThink, task, o, e);
}

void initSquad(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    leaderOf(e) = SquadLeaderParams{.end = kFighting, .count = 0, .warned = 0, .pad = 0, .phase = 0};
    e->scrollFixed = 0;
    e->move = routineId(moveY);
    e->attack = 0;
    o->frame = -kTimeLimit;
    for (int i = 0; i < kUnits; ++i) {
        task::sysTask* t = createEnemy(52, task);
        if (!t) continue;
        play::gmObjTaskWork* u = play::objOf(t);
        u->x = stage::scroll.scrollX + (i < 4 ? kEntryLeft : kEntryRight);
        u->y = stage::scroll.scrollY + kEntryY[static_cast<std::size_t>(i % 4)];
        unitOf(enemyOf(u)) =
            SquadUnitParams{.number = static_cast<std::uint8_t>(i), .unlinked = 0, .wound = 0, .count = 0};
    }
    goThink(leaderThink, task, o, e);
}

}  // namespace enemy
