// Items: the drops of destroyed enemies, their hover, fall, landing and homing, and what they pay when taken.
#include "play/item.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_create.hpp"
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "play/game_main.hpp"
#include "render/media_sets.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace play {

namespace {

// Turns a destroyed enemy's bonus into items and runs each item as its own task. An item's state
// is its task's update function: score items start by falling and life items by hovering, both can
// pass to homing, and homing passes to dropping once the player no longer collects. Every state
// but dropping calls itemTake, which pays the gains held in the item's work block into the play
// state. That block's x and y change meaning with the state, so a switch must leave them fit for
// the next one.
constexpr float kLifeDepth = 0.419f;
constexpr float kScoreDepth = 0.42f;
constexpr std::int32_t kGaugeMax = 16384;
constexpr float kHomeRange = 75.0f;

struct ItemRow {
    std::int32_t act;
    std::int32_t life;
    std::int32_t score;
    std::int16_t gauge;
};
// Indexed by grade, best first. Each grade also pays 8192, half of the full gauge.
constexpr std::array<ItemRow, 4> kLifeItems{{{ids::act::player::life0, 20000, 0, 8192},
                                             {ids::act::player::life1, 15000, 0, 8192},
                                             {ids::act::player::life2, 10000, 0, 8192},
                                             {ids::act::player::life3, 5000, 0, 8192}}};
struct ScoreRow {
    std::int32_t denomination;
    ItemRow row;
};
// Must run from the largest denomination down to 1: dropItems divides greedily and hands the
// remainder to the next row, and the last row uses up what is left.
constexpr std::array<ScoreRow, 9> kScoreItems{{
    {1000, {ids::act::player::score1000, 1000, 100000, 16383}},
    {500, {ids::act::player::score500, 500, 50000, 12800}},
    {200, {ids::act::player::score200, 200, 20000, 6400}},
    {100, {ids::act::player::score100, 100, 10000, 3200}},
    {50, {ids::act::player::score50, 50, 5000, 1600}},
    {20, {ids::act::player::score20, 20, 2000, 640}},
    {10, {ids::act::player::score10, 10, 1000, 320}},
    {5, {ids::act::player::score5, 5, 500, 160}},
    {1, {ids::act::player::score1, 1, 100, 32}},
}};
static_assert(kScoreItems.size() == 9);
constexpr ItemRow kZeroPoints{ids::act::player::score0, 0, 0, 640};

struct LifeClass {
    std::int32_t above;  // c above this value
    std::array<std::int32_t, 4> thresholds;
};
// Searched from the top with a strict comparison, so 4000 itself belongs to the second row. The
// rows must stay in descending order; the -1 row takes 0 to 40.
constexpr std::array<LifeClass, 8> kLifeClasses{{
    {4000, {9900, 9800, 9500, 5000}},
    {2000, {9950, 9900, 9800, 7500}},
    {800, {9990, 9970, 9900, 9300}},
    {400, {9995, 9980, 9950, 9700}},
    {200, {9999, 9998, 9995, 9900}},
    {80, {9999, 9998, 9996, 9993}},
    {40, {9999, 9998, 9997, 9995}},
    {-1, {9999, 9998, 9997, 9996}},
}};
static_assert(kLifeClasses.size() == 8);

ItemWork& workOf(gmObjTaskWork* o) { return o->workAs<ItemWork>(); }

void itemHoming(task::sysTask* task);
void itemFalling(task::sysTask* task);

// Leaves the work block's x and y to the caller, because they are a hover centre for a life item
// and a velocity for the others.
gmObjTaskWork* makeItem(const ItemRow& row, const char* name, task::TaskFn update, float x, float y, float depth) {
    task::sysTask* t = createObjTask(gameMainTask(), kPriItem, task::kGroupPlay, update, objDraw, name);
    if (!t) return nullptr;
    gmObjTaskWork* o = objOf(t);
    o->hitKind = hkItem;
    o->x = x;
    o->y = y;
    o->z = depth;
    setAct(o, 0, row.act);
    workResize(o, sizeof(ItemWork));
    ItemWork& w = workOf(o);
    w.lifeGain = row.life;
    w.scoreGain = row.score;
    w.gaugeGain = row.gauge;
    return o;
}

bool nearScreen(const gmObjTaskWork* o) { return isOnScreen(o->x, o->y, -150, -100); }

// The common step of falling and homing items. True when the item was taken (its task is going).
bool itemTake(gmObjTaskWork* o) {
    ItemWork& w = workOf(o);
    PlayState& s = gmPlayState;
    if (o->hitFlags & 0x200) {
        // Score decides the sound before life does; a 0-point item has neither and is taken
        // silently.
        if (w.scoreGain != 0)
            render::playSe(ids::se::item2);
        else if (w.lifeGain != 0)
            render::playSe(ids::se::lock);
        s.life = std::min(s.life + w.lifeGain, s.lifeMax);
        s.scoreGain += w.scoreGain;
        s.magicGauge = static_cast<std::int16_t>(std::min(s.magicGauge + w.gaugeGain, kGaugeMax));
        task::killTask(o->task);
        return true;
    }
    if (o->hurtFlags & 0x400) {
        o->task->update = itemHoming;
    } else if (nearScreen(o)) {
        // makePlayerInput clears the hit lists every frame, so an item has to register again each
        // frame to be found.
        stage::registerStriker(o);
        stage::registerTarget(o);
    }
    return false;
}

// After the player died: no more homing; it only falls.
void itemDropping(task::sysTask* task) {
    // There is no way back from this state: itemTake is not called, so the item can neither pay
    // nor home again and ends by leaving the screen.
    gmObjTaskWork* o = objOf(task);
    ItemWork& w = workOf(o);
    w.y = std::min(4.0f, w.y + 0.1f);
    o->x += w.x;
    o->y += w.y;
    if (!isOnScreen(o->x, o->y, -150, -100)) {
        task::killTask(task);
        return;
    }
    objStep(o);
}

void itemHoming(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    if (!stage::hitCheck.playerCollects) {
        ItemWork& w = workOf(o);
        // A life item still holds its hover centre here; used as a velocity it would throw the
        // item across the stage. From rest, the fall reaches its limit of 4 after 40 frames.
        w.x = 0;
        w.y = 0;
        task->update = itemDropping;
        itemDropping(task);
        return;
    }
    // When the scroll itself moves 6 or more per frame, a homing speed of 6 could not keep up with
    // it.
    const float speed = stage::scroll.scrollVX >= 6.0f ? 14.0f : 6.0f;
    const float dx = gmPlayState.playerX - o->x, dy = gmPlayState.playerY - o->y;
    const float d = std::hypot(dx, dy);
    // Snapping to the player within one step prevents overshooting and also keeps a distance of 0
    // out of the division below.
    if (d <= speed) {
        o->x = gmPlayState.playerX;
        o->y = gmPlayState.playerY;
    } else {
        o->x += dx / d * speed;
        o->y += dy / d * speed;
    }
    if (itemTake(o)) return;
    objStep(o);
}

bool landed(const gmObjTaskWork* o) {
    // Dropping 480 below the scroll position counts as landing in every stage, so an item that
    // falls through a gap still starts homing.
    if (o->y - stage::scroll.scrollY > 480.0f) return true;
    if (gmPlayState.stageNo == 0) return o->y >= 470.0f;
    return stage::terrainAt(o->x, o->y);
}

// Score after landing: 90 % (single precision, truncated) rounded up to tens.
std::int32_t landedScore(std::int32_t score) {
    // For 100 the product is 90 and (90 + 9) / 10 * 10 stays 90; a product truncated to 89 would
    // also come back as 90. Zero stays 0.
    const auto v = static_cast<std::int32_t>(static_cast<float>(score) * 0.9f);
    return (v + 9) / 10 * 10;
}

void itemFalling(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    ItemWork& w = workOf(o);
    o->x += w.x;
    o->y += w.y;
    w.y = std::min(4.0f, w.y + 0.08f);
    if (landed(o)) {
        // The cut happens once, since no state leads back to falling. An item that began homing in
        // the air keeps its full score.
        w.scoreGain = landedScore(w.scoreGain);
        o->attr |= kAttrAlpha;
        o->alpha = 80;
        task->update = itemHoming;
    }
    if (itemTake(o)) return;
    objStep(o);
}

void itemLife(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    ItemWork& w = workOf(o);
    // The hover turns 3 degrees per frame, one cycle in 120 frames, so restarting at 360 falls on
    // a whole cycle and shows no jump.
    if (o->frame >= 360) o->frame = 0;
    o->x = w.x;
    o->y = w.y + 30.0f * std::sin(3.0f * static_cast<float>(o->frame) * app::PI_F / 180.0f);
    bool homing = false;
    if (std::hypot(gmPlayState.playerX - o->x, gmPlayState.playerY - o->y) < kHomeRange) {
        task->update = itemHoming;
        homing = true;
    }
    if (itemTake(o)) return;
    // itemTake may have switched the update to homing as well, so the function pointer is tested
    // besides the local flag; a homing item must not be removed here.
    if (!homing && task->update == itemLife && !isOnScreen(o->x, o->y, -150, -100)) {
        task::killTask(task);
        return;
    }
    objStep(o);
}

// The scroll's velocity is added once, at launch, so the throw is relative to the moving view;
// later scroll changes do not alter it.
void setFallVelocity(gmObjTaskWork* o, float vx, float vy) {
    ItemWork& w = workOf(o);
    w.x = vx + stage::scroll.scrollVX;
    w.y = vy + stage::scroll.scrollVY;
}

}  // namespace

// The grade is the number of leading thresholds above r, so a higher draw gives a better item. For
// c = 100 and r = 9997 the row above 80 applies: 9997 is below 9999 and 9998 but not 9996, giving
// grade 2.
std::int32_t lifeItemGrade(std::int32_t c, std::int32_t r) {
    const LifeClass* cls = &kLifeClasses.back();
    for (const LifeClass& k : kLifeClasses) {
        if (c > k.above) {
            cls = &k;
            break;
        }
    }
    std::int32_t grade = 0;
    while (grade < 4 && r < cls->thresholds[static_cast<std::size_t>(grade)]) ++grade;
    return grade;
}

task::sysTask* createItemZeroPoints(float x, float y) {
    gmObjTaskWork* o = makeItem(kZeroPoints, "ITEM(0pts)", itemFalling, x, y, kScoreDepth);
    if (!o) return nullptr;
    const float vx = app::randFloat(-1.0f, 1.0f);
    const float vy = app::randFloat(-2.0f, -1.0f);
    setFallVelocity(o, vx, vy);
    return o->task;
}

void dropItems(gmObjTaskWork* enemy) {
    enemy::gmEnemyWork* e = enemy::enemyOf(enemy);
    if (!e) return;
    PlayState& s = gmPlayState;
    std::int32_t bonus = e->bonusValue;
    // Cleared once read, so a second call for the same enemy cannot pay this bonus again.
    e->bonusValue = 0;
    if (e->state & enemy::kStateWasHeld) bonus += 50;
    // Rounds up to tens: a bonus of 121 becomes 13, which drops one 10 and three 1s.
    std::int32_t c = (bonus + 9) / 10;
    const std::int32_t g = e->dropBonus;
    if (c <= 0 && g == 0) return;
    if (c < 0) c = 0;

    std::int32_t grade = 4;
    s.lifeItemCountdown = static_cast<std::int16_t>(s.lifeItemCountdown - 1);
    // Guarantees the best life item after a long run without one: a countdown set to 50 goes
    // negative on the 51st drop that reaches this point.
    if (s.lifeItemCountdown < 0) {
        s.lifeItemCountdown = -1;
        grade = 0;
    } else {
        const std::int32_t r = app::randUShort(10000, 0);
        // The drop bonus improves the grade by that many steps. With a bonus of 1, even a result
        // of 4, no item, becomes grade 3.
        grade = std::max(0, lifeItemGrade(c, r) - g);
    }
    if (grade < 4) {
        const ItemRow& row = kLifeItems[static_cast<std::size_t>(grade)];
        if (gmObjTaskWork* o = makeItem(row, "ITEM(LIFE)", itemLife, enemy->x, enemy->y, kLifeDepth)) {
            workOf(o).x = enemy->x;
            workOf(o).y = enemy->y;
            o->frame = 0;
        }
        // Any life item restarts the countdown at 50 to 199, not just the guaranteed one. The mask
        // keeps the remainder from being negative.
        s.lifeItemCountdown = static_cast<std::int16_t>(50 + (app::randNext() & 0x7FFFFFFF) % 150);
    }

    const bool rightOfPlayer = enemy->x >= s.playerX;
    for (const ScoreRow& sr : kScoreItems) {
        const std::int32_t n = c / sr.denomination;
        c %= sr.denomination;
        for (std::int32_t i = 0; i < n; ++i) {
            gmObjTaskWork* o = makeItem(sr.row, "ITEM(SCORE)", itemFalling, enemy->x, enemy->y, kScoreDepth);
            // Both numbers are drawn before the null test, so a failed creation uses up as many
            // draws as a successful one.
            const float u = app::randFloat(0.0f, 1.0f);
            const float u2 = app::randFloat(0.0f, 1.0f);
            if (!o) continue;
            // Throws the item mostly towards the player: -1.0 to 0.1 when the enemy is level or to
            // the right, -0.1 to 1.0 otherwise.
            const float vx = rightOfPlayer ? 1.1f * u - 1.0f : 1.1f * u - 0.1f;
            setFallVelocity(o, vx, u2 - 2.0f);
        }
    }
}

}  // namespace play
