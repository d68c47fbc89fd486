// The charging gunship (type 75): a heavy gunship that fires aimed fans as it glides in and comes to a stand,
// then charges its main gun, its glow growing through four stages. The longer it charges the hotter its stream:
// the heroine can cut the charge short by letting her option cling to it. It fires the stream for four seconds
// and keeps firing as it backs away to the right, the stream closing in on a line.
#include <iterator>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr std::size_t kHullSlot = 1, kChargeSlot = 0;
constexpr float kEntrySpeed = -4, kBrake = 0.05f;
constexpr float kSpeedSlack = 0.0001f;  // the sum of the steps may stop just short of 0
constexpr std::int32_t kChargeStep = 101;
constexpr std::int32_t kStreamFrames = 240;
constexpr float kLeaveSpeed = 1;
constexpr float kNarrowing = 0.98f;
constexpr float kGoneRight = 740;  // screen x
constexpr float kFanMuzzleX = -30;
constexpr float kMainMuzzleX = -73, kMainMuzzleY = 27;
// 5-shot aimed fans every 61 frames, the first at once.
constexpr Gun kFanGun{.kind = 11, .count = 5, .flags = sfAimAlways | sfFan, .spread = 0.2f, .interval = 60};

// The charge acts, one every 101 frames.
constexpr std::int32_t kChargeActs[] = {
    ids::act::stage4_enemies::gunship_charge1, ids::act::stage4_enemies::gunship_charge2,
    ids::act::stage4_enemies::gunship_charge3, ids::act::stage4_enemies::gunship_charge4};
constexpr int kLevels = static_cast<int>(std::size(kChargeActs));

// The main gun by charge level 0..4: its shot kind, the frames between shots and the reach of the shots' random
// angle offset.
struct MainGun {
    std::int16_t kind;
    std::uint16_t every;
    float jitter;
};
constexpr MainGun kMainGuns[] = {{37, 11, 0.2f}, {37, 8, 0.25f}, {38, 6, 0.3f}, {39, 4, 0.35f}, {40, 2, 0.4f}};
static_assert(std::size(kMainGuns) == kLevels + 1);

// Single shots straight left, each turned by its own random offset.
void fireStream(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (e->shotTimer <= 0) {
        const float w = paramsAs<ChargingGunshipParams>(e).jitter;
        e->shotAngleOffset = app::randFloat(-w, w);
    }
    fireVolley(task, o, e);
}

void startMainGun(play::gmObjTaskWork* o, gmEnemyWork* e) {
    ChargingGunshipParams& p = paramsAs<ChargingGunshipParams>(e);
    const MainGun& g = kMainGuns[p.level % (kLevels + 1)];
    p.phase = 2;
    p.jitter = g.jitter;
    play::setAct(o, kChargeSlot, 0);
    e->shotOffsetX = kMainMuzzleX;
    e->shotOffsetY = kMainMuzzleY;
    loadGun(e, Gun{.kind = g.kind, .interval = static_cast<std::uint16_t>(g.every - 1), .angle = kPi});
    e->attack = routineId(fireStream);
    o->frame = -kStreamFrames;
}

void gunshipThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    ChargingGunshipParams& p = paramsAs<ChargingGunshipParams>(e);
    switch (p.phase) {
        case 0:  // gliding in, keeping its height on the screen
            e->moveA += kBrake;
            if (e->moveA < -kSpeedSlack) break;
            p.phase = 1;
            e->moveA = 0;  // it holds its place on the screen
            o->frame = -kChargeStep;
            break;
        case 1:  // charging
            if (e->state & kStateHeld) {
                startMainGun(o, e);
                break;
            }
            if (o->frame < 0) break;
            if (p.level >= kLevels) {
                startMainGun(o, e);
                break;
            }
            play::setAct(o, kChargeSlot, kChargeActs[p.level]);
            ++p.level;
            o->frame = -kChargeStep;
            break;
        case 2:  // the stream
            if (o->frame < 0) break;
            p.phase = 3;
            e->moveA = kLeaveSpeed;
            break;
        default:  // backing away, still firing
            p.jitter *= kNarrowing;
            if (o->x - stage::scroll.scrollX > kGoneRight) e->state |= kStateErase;
            break;
    }
}

}  // namespace

void initChargingGunship(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, kHullSlot, ids::act::stage4_enemies::charging_gunship);
    e->scrollFixed = 0;
    e->moveA = kEntrySpeed;
    e->moveB = 0;
    e->move = routineId(moveXY);
    e->shotOffsetX = kFanMuzzleX;
    e->shotOffsetY = 0;
    loadGun(e, kFanGun);
    e->attack = routineId(fireVolley);
    ChargingGunshipParams& p = paramsAs<ChargingGunshipParams>(e);
    p.level = 0;
    p.phase = 0;
    p.jitter = 0;
    goThink(gunshipThink, task, o, e);
}

}  // namespace enemy
