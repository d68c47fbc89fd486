// The three hit lists, the shape tests and the class routines of the hit check.
#include "stage/hit_check.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "render/media_sets.hpp"
#include "world/enemy_work.hpp"
#include "world/game_main_task.hpp"
#include "world/kind_work.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace stage {

// Works out, once per check, which registered objects touch, and writes the outcome straight into
// them as hit bits, hurt bits and lowered life. Objects are first put on the three lists;
// runHitCheck then fixes the player's box, sorts the targets into views and sends each striker, in
// registration order, to the routine for its class. A striker's strike shapes are tested against a
// target's body shapes. Life changes at once, so later strikers see what earlier ones did. The
// lists hold plain pointers and the check does not empty them: the objects must outlive it, and
// clearHitLists must run before the next round of registration.
gmHitCheck hitCheck;

namespace {

constexpr std::size_t kListReserve = 456;
constexpr std::int32_t kOptionContactDamage = 64;
constexpr std::int32_t kOptionKillBonus = 200;
constexpr float kClingOffsetFactor = 0.9f;
constexpr std::size_t kPlayerBodySlot = 2;
constexpr std::uint32_t kShapeKinds = render::kActShapeBoxes | render::kActShapeCircles;
constexpr std::uint32_t kClassMask = 0xFF;

// One shape of an instance in world pixels.
struct Shape {
    bool circle = false;
    Box box;
    float cx = 0, cy = 0, r = 0;
};

// Reads four floats of the instance starting at first: 0 gives the strike shape, 4 the body shape.
// A box is offset x, y, width, height, so an object at x 100 with -8 and width 16 spans 92 to 108.
// A circle is centre offset and radius, its fourth float unread. The box flag wins when both are
// set.
Shape shapeOf(const play::gmObjTaskWork& o, const render::actInstance& inst, int first) {
    Shape s;
    const float* v = inst.shape + first;
    if (inst.flags & render::kActShapeBoxes) {
        s.box.left = o.x + v[0];
        s.box.top = o.y + v[1];
        s.box.right = s.box.left + v[2];
        s.box.bottom = s.box.top + v[3];
    } else {
        s.circle = true;
        s.cx = o.x + v[0];
        s.cy = o.y + v[1];
        s.r = v[2];
    }
    return s;
}

bool shapesMeet(const Shape& a, const Shape& b) {
    if (!a.circle && !b.circle) return boxesOverlap(a.box, b.box);
    if (a.circle && b.circle) return circlesOverlap(a.cx, a.cy, a.r, b.cx, b.cy, b.r);
    return a.circle ? boxCircle(b.box, a.cx, a.cy, a.r) : boxCircle(a.box, b.cx, b.cy, b.r);
}

// Compares the low byte only, so higher bits in hitKind do not change the class.
bool isClass(const play::gmObjTaskWork* o, std::uint32_t kind) {
    return (o->hitKind & kClassMask) == (kind & kClassMask);
}

std::uint32_t magicKind(const play::gmObjTaskWork* o) { return o->attr & play::kMagicKindMask; }

// The damage is the 32-bit integer at the very start of the work area; player shots and magic must
// keep it there.
std::int32_t damageOf(const play::gmObjTaskWork* o) { return o->readWork<std::int32_t>(0); }
void setDamage(play::gmObjTaskWork* o, std::int32_t damage) { o->writeWork<std::int32_t>(0, damage); }

play::gmObjTaskWork* player() { return play::gmPlayState.playerWork; }

// The targets sorted out by what tests them, each in registration order; filled once per check, so a striker
// looks only at the targets its routine can touch. They keep their capacity from frame to frame.
struct TargetViews {
    std::vector<play::gmObjTaskWork*> items, enemies, shotTargets, walls, wallsAndEballs;
};
TargetViews views;

// Must run before any striker is tested, or the views would still hold the pointers of the
// previous check.
void sortTargets() {
    views.items.clear();
    views.enemies.clear();
    views.shotTargets.clear();
    views.walls.clear();
    views.wallsAndEballs.clear();
    for (play::gmObjTaskWork* t : hitCheck.targets) {
        if (isClass(t, play::hkItem)) views.items.push_back(t);
        if (isClass(t, play::hkEnemy)) views.enemies.push_back(t);
        // Enemies and enemy shots share one view so that a player shot meets them in registration
        // order, whichever class they are.
        if (isClass(t, play::hkEnemy) || isClass(t, play::hkEnemyShot)) views.shotTargets.push_back(t);
        if (isClass(t, play::hkMagic)) {
            const std::uint32_t kind = magicKind(t);
            if (kind == play::kMagicWall) views.walls.push_back(t);
            if (kind == play::kMagicWall || kind == play::kMagicEball) views.wallsAndEballs.push_back(t);
        }
    }
}

// Items never stop the loop. Among enemies, the first that repels the option or survives the
// contact ends it, while a destroyed one lets the option go on to the next.
void optionRoutine(play::gmObjTaskWork* option) {
    for (play::gmObjTaskWork* t : views.items) {
        if (shapesOverlap(*option, *t)) {
            option->hitFlags |= 0x2000;
            t->hurtFlags |= 0x400;
        }
    }
    for (play::gmObjTaskWork* e : views.enemies) {
        if (!shapesOverlap(*option, *e)) continue;
        option->hitFlags |= 0x4000;
        e->hurtFlags |= 0x400;
        e->life -= kOptionContactDamage;
        // Tested after the damage, so such an enemy still loses 64 life, and it repels the option
        // even when that loss takes it below zero; no bonus is added then.
        if (e->attr & enemy::eaNoCling) {
            render::playSe(ids::se::refuse);
            if (option->work.size() >= sizeof(play::OptionWork))
                option->workAs<play::OptionWork>().state = play::kOptionRepelled;
            return;
        }
        // Life 0 still counts as alive: from 64 the contact leaves 0 and the option clings, from
        // 63 it leaves -1 and the enemy is drained.
        if (e->life >= 0) {
            render::playSe(ids::se::cling);
            play::setAct(option, 0,
                         (e->attr & enemy::eaClingAlt) ? ids::act::player::clinging_drain : ids::act::player::clinging);
            if (option->work.size() >= sizeof(play::OptionWork)) {
                play::OptionWork& w = option->workAs<play::OptionWork>();
                // Keeps the offset from the enemy, drawn in by a tenth: an option 10 pixels to the
                // right is stored as 9.
                w.clingX = kClingOffsetFactor * (option->x - e->x);
                w.clingY = kClingOffsetFactor * (option->y - e->y);
                w.state = play::kOptionClinging;
            }
            option->link = task::TaskRef(e->task);
            if (enemy::gmEnemyWork* record = enemy::enemyOf(e)) record->state |= enemy::kStateHeld;
            return;
        }
        render::playSe(ids::se::drain);
        if (enemy::gmEnemyWork* record = enemy::enemyOf(e)) record->bonusValue += kOptionKillBonus;
    }
}

// A shot is used up by its first overlap, which is the earliest registered target and not the
// nearest. Only an enemy loses life and passes its attributes back; an enemy shot just gets its
// hurt bit.
void playerShotRoutine(play::gmObjTaskWork* shot) {
    for (play::gmObjTaskWork* t : views.shotTargets) {
        if (isClass(t, play::hkEnemy)) {
            if (!shapesOverlap(*shot, *t)) continue;
            shot->hitFlags |= 0x4000;
            t->hurtFlags |= 0x800;
            t->life -= damageOf(shot);
            shot->hitAttr = t->attr;
            return;
        }
        if (isClass(t, play::hkEnemyShot)) {
            if (!shapesOverlap(*shot, *t)) continue;
            shot->hitFlags |= 0x8000;
            t->hurtFlags |= 0x800;
            return;
        }
    }
}

// Wave, star and eball each have their own rule. A wall has no branch here, because it acts as a
// target in the enemy and enemy shot routines.
void magicRoutine(play::gmObjTaskWork* magic) {
    const std::uint32_t kind = magicKind(magic);
    if (kind == play::kMagicWave) {
        for (play::gmObjTaskWork* e : views.enemies) {
            if (!shapesOverlap(*magic, *e)) continue;
            magic->hitFlags |= 0x4000;
            e->hurtFlags |= 0x1000;
            e->life -= damageOf(magic);
            // This does not end the loop, so the wave still hits the remaining enemies in this
            // check.
            if (e->attr & enemy::eaBreaksMagic) magic->life = -1;
            magic->hitAttr = e->attr;
        }
    } else if (kind == play::kMagicStar) {
        // The star pays with the life of each enemy it touches, taken before its own damage is
        // applied. With life and damage 100 against enemies of 30 and 50, its life falls to 70 and
        // then 20, both enemies lose the full 100, and the damage left afterwards is 100 - 80 =
        // 20.
        std::int64_t livesTaken = 0;
        for (play::gmObjTaskWork* e : views.enemies) {
            if (!shapesOverlap(*magic, *e)) continue;
            magic->hitFlags |= 0x4000;
            e->hurtFlags |= 0x1000;
            // An invincible enemy's life is near the top of the range: the star's life bottoms out instead of
            // wrapping round to a full one when it touches two of them.
            magic->life = static_cast<std::int32_t>(std::max<std::int64_t>(
                static_cast<std::int64_t>(magic->life) - e->life, std::numeric_limits<std::int32_t>::min()));
            livesTaken += e->life;
            e->life -= damageOf(magic);
            magic->hitAttr = e->attr;
        }
        const std::int64_t left = damageOf(magic) - livesTaken;
        if (livesTaken != 0) setDamage(magic, static_cast<std::int32_t>(left < 0 ? 0 : left));
    } else if (kind == play::kMagicEball) {
        // Walks the whole target list rather than the enemy view, so targets of other classes are
        // hit and lose life too. It stops once the magic's life is negative.
        for (play::gmObjTaskWork* e : hitCheck.targets) {
            if (magic->life < 0) break;
            if (!shapesOverlap(*magic, *e)) continue;
            magic->hitFlags |= 0x4000;
            e->hurtFlags |= 0x1000;
            const std::int32_t damage = damageOf(magic);
            magic->life -= damage;
            e->life -= damage;
            magic->hitAttr = e->attr;
            // Caps the damage so that the next hit takes life to exactly -1. With life 10 and
            // damage 4, hits leave 6 and then 2; the damage becomes 3, and the third hit ends at
            // -1.
            if (magic->life < damageOf(magic)) setDamage(magic, magic->life + 1);
        }
    }
}

void itemRoutine(play::gmObjTaskWork* item) {
    play::gmObjTaskWork* p = player();
    // The player's box is refreshed only while a switch is on and a player exists, so the same
    // conditions guard its use here.
    if (!hitCheck.playerCollects || !p) return;
    if (overlapsBox(*item, hitCheck.playerBox)) {
        item->hitFlags |= 0x200;
        p->hurtFlags |= 0x2000;
    }
}

void enemyRoutine(play::gmObjTaskWork* e) {
    for (play::gmObjTaskWork* t : views.walls) {
        if (!shapesOverlap(*e, *t)) continue;
        e->hitFlags |= 0x1000;
        t->hurtFlags |= 0x4000;
        e->life -= 1;
        t->life -= 1;
        // One wall per enemy and check, costing each a single life. It breaks rather than returns
        // so that the player test below still runs.
        break;
    }
    play::gmObjTaskWork* p = player();
    if (hitCheck.playerHittable && p && overlapsBox(*e, hitCheck.playerBox)) {
        e->hitFlags |= 0x200;
        p->hurtFlags |= 0x4000;
    }
}

// The order is a priority: blockers, then walls and eballs, then the player. A shot stopped by
// either of the first two neither reaches the player nor counts as cancelled.
void enemyShotRoutine(play::gmObjTaskWork* shot) {
    for (play::gmObjTaskWork* b : hitCheck.blockers) {
        if (!shapesOverlap(*shot, *b)) continue;
        shot->hitFlags |= 0x4000;
        b->hurtFlags |= 0x8000;
        return;
    }
    for (play::gmObjTaskWork* t : views.wallsAndEballs) {
        if (!shapesOverlap(*shot, *t)) continue;
        shot->hitFlags |= 0x1000;
        t->hurtFlags |= 0x8000;
        t->life -= 1;
        return;
    }
    play::gmObjTaskWork* p = player();
    if (hitCheck.playerHittable && p && overlapsBox(*shot, hitCheck.playerBox)) {
        shot->hitFlags |= 0x200;
        p->hurtFlags |= 0x8000;
    }
    // Also applies to a shot that has just touched the player.
    if (hitCheck.eraseShots) {
        shot->hitFlags |= 0x100;
        // Tested before the count goes up, so the first shot and every fourth after it yield an
        // item: ten cancelled shots give three, at counts 0, 4 and 8.
        if (hitCheck.shotsToItems && hitCheck.cancelledShots % 4 == 0)
            play::playHooks.createItemZeroPoints(shot->x, shot->y);
        hitCheck.cancelledShots += 1;
    }
}

}  // namespace

gmHitCheck::gmHitCheck() {
    strikers.reserve(kListReserve);
    targets.reserve(kListReserve);
}

void registerStriker(play::gmObjTaskWork* work) { hitCheck.strikers.push_back(work); }
void registerTarget(play::gmObjTaskWork* work) { hitCheck.targets.push_back(work); }
void registerBlocker(play::gmObjTaskWork* work) { hitCheck.blockers.push_back(work); }

// The switches go back to off as well, so they must be set again for each check that needs them.
// The player's box is left alone.
void clearHitLists() {
    hitCheck.strikers.clear();
    hitCheck.targets.clear();
    hitCheck.blockers.clear();
    hitCheck.playerHittable = hitCheck.playerCollects = hitCheck.shotsToItems = hitCheck.eraseShots = 0;
    hitCheck.cancelledShots = 0;
}

bool boxesOverlap(const Box& a, const Box& b) {
    return b.left <= a.right && a.left <= b.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Compares squares to avoid a root: radii 3 and 2 with centres 3 and 4 apart on the axes give 25
// <= 25, a hit.
bool circlesOverlap(float ax, float ay, float ar, float bx, float by, float br) {
    const float dx = ax - bx, dy = ay - by, rr = ar + br;
    return dx * dx + dy * dy <= rr * rr;
}

// Clamps the centre to the box to find its nearest point. The inside test comes first because a
// centre inside has distance 0, which a circle of radius 0 would fail under the strict comparison.
bool boxCircle(const Box& box, float cx, float cy, float r) {
    if (cx >= box.left && cx <= box.right && cy >= box.top && cy <= box.bottom) return true;
    const float nx = cx < box.left ? box.left : (cx > box.right ? box.right : cx);
    const float ny = cy < box.top ? box.top : (cy > box.bottom ? box.bottom : cy);
    const float dx = cx - nx, dy = cy - ny;
    return dx * dx + dy * dy < r * r;
}

// Not symmetric: a strikes and b is struck, so swapping them tests other shapes. Instances without
// a shape flag are skipped, and an object with no shapes touches nothing.
bool shapesOverlap(const play::gmObjTaskWork& a, const play::gmObjTaskWork& b) {
    for (const render::sysActGenerator& pa : a.acts) {
        for (const render::actInstance& ia : pa.instances) {
            if (!(ia.flags & kShapeKinds)) continue;
            const Shape sa = shapeOf(a, ia, 0);
            for (const render::sysActGenerator& pb : b.acts) {
                for (const render::actInstance& ib : pb.instances) {
                    if (!(ib.flags & kShapeKinds)) continue;
                    if (shapesMeet(sa, shapeOf(b, ib, 4))) return true;
                }
            }
        }
    }
    return false;
}

bool overlapsBox(const play::gmObjTaskWork& a, const Box& box) {
    Shape body;
    body.box = box;
    for (const render::sysActGenerator& pa : a.acts) {
        for (const render::actInstance& ia : pa.instances) {
            if (!(ia.flags & kShapeKinds)) continue;
            if (shapesMeet(shapeOf(a, ia, 0), body)) return true;
        }
    }
    return false;
}

// Takes the four body floats as a box without looking at the shape flags. The fallback box has
// left beyond right and top beyond bottom, so the overlap tests fail for ordinary coordinates.
Box computePlayerBox(const play::gmObjTaskWork& p) {
    Box box;
    if (p.acts.size() <= kPlayerBodySlot || p.acts[kPlayerBodySlot].instances.empty()) {
        // No body: a box that nothing reaches.
        box.left = box.top = 1e30f;
        box.right = box.bottom = -1e30f;
        return box;
    }
    const render::actInstance& inst = p.acts[kPlayerBodySlot].instances.front();
    box.left = p.x + inst.shape[4];
    box.top = p.y + inst.shape[5];
    box.right = box.left + inst.shape[6];
    box.bottom = box.top + inst.shape[7];
    return box;
}

void runHitCheck(task::sysTask*) {
    play::gmObjTaskWork* p = player();
    if ((hitCheck.playerHittable || hitCheck.playerCollects) && p) hitCheck.playerBox = computePlayerBox(*p);
    sortTargets();
    for (play::gmObjTaskWork* s : hitCheck.strikers) {
        // The whole value must match here, unlike in isClass; a striker of another kind is passed
        // over.
        switch (s->hitKind) {
            case play::hkOption:
                optionRoutine(s);
                break;
            case play::hkPlayerShot:
                playerShotRoutine(s);
                break;
            case play::hkMagic:
                magicRoutine(s);
                break;
            case play::hkItem:
                itemRoutine(s);
                break;
            case play::hkEnemy:
                enemyRoutine(s);
                break;
            case play::hkEnemyShot:
                enemyShotRoutine(s);
                break;
            default:
                break;
        }
    }
}

}  // namespace stage
