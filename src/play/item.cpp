// PLACEHOLDER items: the 0-point item as a labelled stand-in (see item.hpp).
#include "play/item.hpp"

#include "play/game_main.hpp"
#include "play/obj_work.hpp"
#include "stage/scroll.hpp"

namespace play {

namespace {

constexpr std::int32_t kActZeroPoints = 308;
constexpr float kDepth = 0.42f;

void zeroPointItemPlaceholder(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    o->x += stage::scroll.scrollVX;
    o->y += stage::scroll.scrollVY;
    if (!isOnScreen(o->x, o->y, -16, -16)) task::killTask(task);
    objStep(o);
}

}  // namespace

task::sysTask* createItemZeroPoints(float x, float y) {
    task::sysTask* t =
        createObjTask(gameMainTask(), kPriItem, task::kGroupPlay, zeroPointItemPlaceholder, objDraw, "ITEM(0pts)");
    if (!t) return nullptr;
    gmObjTaskWork* o = objOf(t);
    o->x = x;
    o->y = y;
    o->z = kDepth;
    setAct(o, 0, kActZeroPoints);
    return t;
}

void dropItems(gmObjTaskWork*) {}

}  // namespace play
