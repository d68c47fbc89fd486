// The brake-and-fire runners (types 66, 67, 68): gun barges of the fleet that come in fast from the right, brake,
// drift back a little, stop and fire to the left for two seconds, then speed away off the left edge. They differ
// only in their gun: a 5-way fan (66), a single gun sweeping up and down (67), and a gun whose volleys open and
// close (68).
#include <iterator>

#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kEntrySpeed = -5, kBrake = 0.05f, kBackSpeed = 1;
constexpr float kSpeedSlack = 0.0001f;  // the sum of the steps may stop just short of the speed
constexpr std::int32_t kCoastFrames = 10, kFireFrames = 124;
constexpr float kLeaveAccel = -0.05f;
constexpr float kGoneLeft = -100;  // screen x

constexpr Gun kFanGun{
    .kind = 35, .count = 5, .flags = sfFan, .spread = 0.24f, .interval = 25, .firstTimer = 50, .angle = kPi};
constexpr Gun kSweepGun{.kind = 36, .flags = sfFan, .interval = 3, .firstTimer = 50, .angle = kPi};
constexpr Gun kShapeGun{.kind = 36, .flags = sfFan, .interval = 6, .firstTimer = 50, .angle = kPi};

// Type 67's angle, volley by volley.
constexpr float kSweep[] = {kPi + 0.72f, kPi + 0.36f, kPi, kPi - 0.36f, kPi - 0.72f,
                            kPi - 0.72f, kPi - 0.36f, kPi, kPi + 0.36f, kPi + 0.72f};
// Type 68's volleys: a pair (fan spread s: shots at +-s/2) or a single shot, straight left.
struct Shape {
    std::uint8_t count;
    float spread;
};
constexpr Shape kShapes[] = {{2, 1.44f}, {2, 0.72f}, {1, 0}, {2, 1.44f}, {2, 2.16f}};

// The volley step moves on with each volley the timer lets go (so volleys held back by the attack hold do not
// count).
std::uint8_t nextStep(gmEnemyWork* e, std::size_t steps) {
    BrakeRunnerParams& p = paramsAs<BrakeRunnerParams>(e);
    const std::uint8_t step = p.step;
    p.step = static_cast<std::uint8_t>((step + 1) % steps);
    return step;
}

void fireSweep(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (e->shotTimer <= 0) e->shotAngle = kSweep[nextStep(e, std::size(kSweep))];
    fireVolley(task, o, e);
}

void fireShapes(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (e->shotTimer <= 0) {
        const Shape& s = kShapes[nextStep(e, std::size(kShapes))];
        e->shotCount = s.count;
        e->shotSpread = s.spread;
    }
    fireVolley(task, o, e);
}

// The gun of each type and the attack routine that fires it.
struct RunnerGun {
    const Gun* gun;
    EnemyRoutine attack;
};

void runnerThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e, const RunnerGun& gun) {
    BrakeRunnerParams& p = paramsAs<BrakeRunnerParams>(e);
    switch (p.phase) {
        case 0:  // braking, then drifting back to the right at 1
            e->moveA += kBrake;
            if (e->moveA < kBackSpeed - kSpeedSlack) break;
            e->moveA = kBackSpeed;
            p.phase = 1;
            o->frame = -kCoastFrames;
            break;
        case 1:
            if (o->frame < 0) break;
            p.phase = 2;
            e->moveA = 0;
            e->move = routineId(moveStay);
            loadGun(e, *gun.gun);
            p.step = 0;
            e->attack = routineId(gun.attack);
            o->frame = -kFireFrames;
            break;
        case 2:
            if (o->frame < 0) break;
            p.phase = 3;
            e->attack = 0;
            e->move = routineId(moveX);
            [[fallthrough]];
        default:  // speeding away to the left
            e->moveA += kLeaveAccel;
            if (o->x - stage::scroll.scrollX < kGoneLeft) e->state |= kStateErase;
            break;
    }
}

void fanRunnerThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    runnerThink(task, o, e, {&kFanGun, fireVolley});
}
void sweepRunnerThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    runnerThink(task, o, e, {&kSweepGun, fireSweep});
}
void shapeRunnerThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    runnerThink(task, o, e, {&kShapeGun, fireShapes});
}

void startRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, std::int32_t act, EnemyRoutine think) {
    play::setAct(o, 0, act);
    e->scrollFixed = 0;
    e->moveA = kEntrySpeed;
    e->move = routineId(moveX);
    e->attack = 0;
    paramsAs<BrakeRunnerParams>(e) = {};
    goThink(think, task, o, e);
}

}  // namespace

void initFanRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startRunner(task, o, e, ids::act::stage4_enemies::brake_runner_fan, fanRunnerThink);
}
void initSweepRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startRunner(task, o, e, ids::act::stage4_enemies::brake_runner_sweep, sweepRunnerThink);
}
void initShapeRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startRunner(task, o, e, ids::act::stage4_enemies::brake_runner_shape, shapeRunnerThink);
}

}  // namespace enemy
