// The column: a leader (type 73) and the five gun pods hanging below it (type 72). The column surges to the right
// every two seconds and sinks while its pods are many, rising again as they are shot away. When the leader
// falls its pods keep their place a moment, one after another, and then drop out of the sky.
#include <cmath>
#include <iterator>

#include "core/log.hpp"
#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/game_main_task.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMembers = 5;
constexpr float kFirstHeight = 96, kHeightStep = 48;  // below the leader
constexpr float kMemberRight = 24;
constexpr std::int32_t kSurgeFrames = 120;
constexpr float kSinkRate = 0.25f, kSinkBalance = 2.5f;
constexpr float kLeaderTop = -480, kLeaderBottom = 580;  // screen y it stays within
// Frames each pod holds its place after the leader died, top to bottom: they drop one after another.
constexpr std::int32_t kFallDelay[kMembers] = {6, 18, 30, 42, 54};
static_assert(std::size(kFallDelay) == kMembers);
constexpr float kFallAccel = 0.1f;
constexpr float kGoneBelow = 580;  // screen y
// Aimed, at random intervals of 60 to 119 frames; the first after 0 to 63 frames is drawn at its start.
constexpr Gun kMemberGun{.kind = 12, .flags = sfAimAlways, .interval = randomInterval(60, 120)};

play::gmObjTaskWork* leaderOf(play::gmObjTaskWork* o) {
    task::sysTask* t = o->link.live();
    return t ? play::objOf(t) : nullptr;
}

// ---- member ----

void memberFall(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->moveB += kFallAccel;
    if (o->y - stage::scroll.scrollY > kGoneBelow) e->state |= kStateErase;
}

void memberWait(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame < 0) return;
    paramsAs<ColumnMemberParams>(e).phase = 2;
    e->attack = 0;
    e->moveB = 0;
    e->move = routineId(moveY);
    goThink(memberFall, task, o, e);
}

void memberKeepPlace(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    ColumnMemberParams& p = paramsAs<ColumnMemberParams>(e);
    play::gmObjTaskWork* lo = leaderOf(o);
    gmEnemyWork* le = enemyOf(lo);
    if (o->life < 0) {
        // Shot down before its leader: the column is one pod lighter.
        if (le && lo->life >= 0 && !p.counted) {
            ColumnLeaderParams& lp = paramsAs<ColumnLeaderParams>(le);
            if (lp.members > 0) --lp.members;
            p.counted = 1;
        }
        return;
    }
    if (!le || (le->state & kStateErase)) {
        // The leader left the sky (or never was): the column goes with it.
        e->state |= kStateErase;
        return;
    }
    o->x = lo->x + kMemberRight;
    o->y = lo->y + p.height;
    if (lo->life >= 0) return;
    // The leader is shot down: hold on a moment, then drop, carried by the scroll as the column was.
    p.phase = 1;
    e->scrollFixed = 0;
    o->frame = -kFallDelay[p.number % kMembers];
    e->think = routineId(memberWait);
}

// ---- leader ----

void leaderFly(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    const ColumnLeaderParams& p = paramsAs<ColumnLeaderParams>(e);
    const float sy = o->y - stage::scroll.scrollY;
    if (sy < kLeaderTop || sy > kLeaderBottom) {
        e->state |= kStateErase;
        return;
    }
    const std::int32_t f = o->frame % kSurgeFrames;
    e->moveA = p.surge * std::sin(kPi * static_cast<float>(f) / kSurgeFrames);
    e->moveB = kSinkRate * (static_cast<float>(p.members) - kSinkBalance);
}

}  // namespace

// Made by its leader, which places it; it follows the leader from its first frame, exactly on its place (it is
// not carried by the scroll while it hangs there: the leader is).
void initColumnMember(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage4_enemies::column_member);
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    loadGun(e, kMemberGun);
    e->shotTimer = static_cast<std::int16_t>(app::randInt(64, 0));
    e->attack = routineId(fireVolley);
    ColumnMemberParams& p = paramsAs<ColumnMemberParams>(e);
    p.phase = 0;
    p.counted = 0;
    goThink(memberKeepPlace, task, o, e);
}

// Makes its pods under the game-main task (they outlive it when it is shot down), at heights 96 + 48 i.
void initColumnLeader(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage4_enemies::column_leader);
    e->scrollFixed = 0;
    e->move = routineId(moveXY);
    e->attack = 0;
    o->frame = 0;
    ColumnLeaderParams& p = paramsAs<ColumnLeaderParams>(e);
    if (!std::isfinite(p.surge)) {
        app::appLog("enemy 73: no usable surge; the column does not surge");
        p.surge = 0;
    }
    std::uint8_t made = 0;
    for (int i = 0; i < kMembers; ++i) {
        task::sysTask* t = createEnemy(72, play::gameMainTask());
        play::gmObjTaskWork* m = t ? play::objOf(t) : nullptr;
        gmEnemyWork* me = enemyOf(m);
        if (!me) continue;
        const float height = kFirstHeight + kHeightStep * static_cast<float>(i);
        m->x = o->x + kMemberRight;
        m->y = o->y + height;
        m->link = task::TaskRef(task);
        ColumnMemberParams& mp = paramsAs<ColumnMemberParams>(me);
        mp.height = height;
        mp.number = static_cast<std::uint8_t>(i);
        ++made;
    }
    paramsAs<ColumnLeaderParams>(e).members = made;
    goThink(leaderFly, task, o, e);
}

}  // namespace enemy
