// The figure-of-eight drifters (types 43 and 89): they trace a figure of eight on the screen, twice as fast
// across as up and down, type 89 in a flatter figure, and now and then fire an aimed shot.
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kXAmplitude = 2, kStep = 0.025f;
constexpr float kYAmplitude = 1.0f, kFlatYAmplitude = 0.5f;
// Aimed, at random intervals of 40 to 79 frames, three volleys in four.
constexpr Gun kDrifterGun{
    .kind = 12, .flags = sfAimAlways, .interval = randomInterval(40, 80), .firstTimer = 40, .chance = 192};

void trace(play::gmObjTaskWork* o, gmEnemyWork* e, float yAmplitude) {
    float& t = paramsAs<FigureEightParams>(e).t;
    e->moveA = kXAmplitude * std::cos(2 * t);
    e->moveB = yAmplitude * std::cos(t);
    t += kStep;
    if (!play::isOnScreen(o->x, o->y, -200, -1000)) e->state |= kStateErase;
}

void figureEight(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) { trace(o, e, kYAmplitude); }
void flatFigureEight(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) { trace(o, e, kFlatYAmplitude); }

void startDrifter(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, std::int32_t act, EnemyRoutine think) {
    play::setAct(o, 0, act);
    e->scrollFixed = 0;
    e->move = routineId(moveXY);
    paramsAs<FigureEightParams>(e).t = app::randFloat(-kPi, kPi);
    loadGun(e, kDrifterGun);
    e->attack = routineId(fireVolley);
    goThink(think, task, o, e);
}

}  // namespace

void initFigureEight(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startDrifter(task, o, e, ids::act::stage3_enemies::figure_eight, figureEight);
}

void initFlatFigureEight(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startDrifter(task, o, e, ids::act::stage3_enemies::figure_eight_flat, flatFigureEight);
}

}  // namespace enemy
