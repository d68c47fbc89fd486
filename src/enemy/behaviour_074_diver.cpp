// The diver (type 74): a fleet cutter that rises or sinks toward the middle of the screen, keeping pace with the
// scroll and firing now and then; level with the heroine it stops, lashes her with twin bursts for half a
// second, and runs off to the left.
#include <cmath>

#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kClimbSpeed = 3, kLeaveSpeed = -3;
constexpr float kMiddle = 240;  // screen y it heads toward
constexpr float kLevel = 60;    // within this of the heroine's height it stops
constexpr std::int32_t kBurstFrames = 30;
constexpr float kMargin = -60;
// Aimed, at random intervals of 30 to 89 frames.
constexpr Gun kPotGun{.kind = 12, .flags = sfAimAlways, .interval = randomInterval(30, 90), .firstTimer = 30};
// Twin shots every 2 frames in bursts: 10 frames of fire in every 22, aimed at each burst start.
constexpr Gun kBurstGun{
    .kind = 2, .flags = sfAimPerBurst | sfBursts, .interval = 1, .firstTimer = 1, .burstPeriod = 21, .burstPause = 11};

void diverThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    FleetDiverParams& p = paramsAs<FleetDiverParams>(e);
    switch (p.phase) {
        case 0:
            if (std::fabs(o->y - play::gmPlayState.playerY) >= kLevel) break;
            p.phase = 1;
            e->moveB = 0;
            play::setAct(o, 0, ids::act::stage4_enemies::diver_stopped);
            loadGun(e, kBurstGun);
            e->attack = routineId(fireTwinVolley);
            o->frame = -kBurstFrames;
            break;
        case 1:
            if (o->frame < 0) break;
            p.phase = 2;
            e->moveA = kLeaveSpeed;
            play::setAct(o, 0, ids::act::stage4_enemies::diver);
            loadGun(e, kPotGun);
            e->attack = routineId(fireVolley);
            break;
        default:
            break;
    }
    if (leftScreenArea(o, kMargin, kMargin, p.entered)) e->state |= kStateErase;
}

}  // namespace

void initDiver(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage4_enemies::diver);
    e->scrollFixed = 0;
    e->moveA = 0;
    e->moveB = o->y - stage::scroll.scrollY < kMiddle ? kClimbSpeed : -kClimbSpeed;
    e->move = routineId(moveXY);
    loadGun(e, kPotGun);
    e->attack = routineId(fireVolley);
    FleetDiverParams& p = paramsAs<FleetDiverParams>(e);
    p.entered = 0;
    p.phase = 0;
    goThink(diverThink, task, o, e);
}

}  // namespace enemy
