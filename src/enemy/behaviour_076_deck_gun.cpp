// The deck gun (type 76): a gun on a fleet ship's deck that fires at the heroine now and then. Its crew man it
// again at once: when it is shot down a new gun stands in its place, until its ship has scrolled away.
#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/game_main_task.hpp"

namespace enemy {

namespace {

constexpr float kGoneBelow = 544;  // screen y
// Aimed, at random intervals of 30 to 89 frames; the first after 40 to 79 frames is drawn at its start.
constexpr Gun kDeckGun{.kind = 12, .flags = sfAimAlways, .interval = randomInterval(30, 90)};

void deckGunGuard(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->life < 0) {
        if (task::sysTask* t = createEnemy(76, play::gameMainTask())) {
            play::gmObjTaskWork* g = play::objOf(t);
            g->x = o->x;
            g->y = o->y;
        }
        return;
    }
    if (o->y - stage::scroll.scrollY > kGoneBelow) e->state |= kStateErase;
}

}  // namespace

void initDeckGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage4_enemies::deck_gun);
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    loadGun(e, kDeckGun);
    e->shotTimer = static_cast<std::int16_t>(app::randInt(80, 40));
    e->attack = routineId(fireVolley);
    goThink(deckGunGuard, task, o, e);
}

}  // namespace enemy
