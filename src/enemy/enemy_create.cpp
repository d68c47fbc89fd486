// PLACEHOLDER enemy creation: a bare enemy object that stands where the stage puts it, registers as striker
// and target, and vanishes once its life falls below 0 or it leaves the screen. The enemy issue replaces it.
#include "enemy/enemy_create.hpp"

#include "play/obj_work.hpp"
#include "play/play_state.hpp"
#include "stage/hit_check.hpp"

namespace enemy {

namespace {

constexpr std::uint32_t kPlaceholderPriority = 0x2000;
constexpr float kPlaceholderDepth = 0.35f;
constexpr std::int32_t kPlaceholderLife = 100;

void placeholderEnemyUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    if (o->life < 0 || !play::isOnScreen(o->x, o->y, -200, -200)) {
        play::gmPlayState.enemyCount = static_cast<std::int16_t>(play::gmPlayState.enemyCount - 1);
        o->hitKind = play::hkNone;
        task::killTask(task);
        return;
    }
    if (o->attr & eaStriker) stage::registerStriker(o);
    if (o->attr & eaTarget) stage::registerTarget(o);
    play::objStep(o);
}

}  // namespace

task::sysTask* createEnemy(std::int32_t type, task::sysTask* parent) {
    if (type < 0 || type >= kEnemyTypeCount) return nullptr;
    task::sysTask* t = play::createObjTask(parent, kPlaceholderPriority, task::kGroupPlay, placeholderEnemyUpdate,
                                           play::objDraw, "ENEMY (placeholder)");
    if (!t) return nullptr;
    play::gmObjTaskWork* o = play::objOf(t);
    o->hitKind = play::hkEnemy;
    o->attr = eaStriker | eaTarget;
    o->z = kPlaceholderDepth;
    o->life = kPlaceholderLife;
    play::workResize(o, kEnemyWorkBytes);
    o->writeWork<float>(kReservedOneOffset, 1.0f);
    play::gmPlayState.enemyCount = static_cast<std::int16_t>(play::gmPlayState.enemyCount + 1);
    return t;
}

}  // namespace enemy
