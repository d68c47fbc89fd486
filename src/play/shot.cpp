// The heroine's shots: volley tiers, the patterns they fire and the SHOT object.
#include <array>

#include "enemy/enemy_create.hpp"
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "play/attack.hpp"
#include "play/game_main.hpp"
#include "render/media_sets.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "world/kind_work.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace play {

namespace {

// Fires volleys and runs each shot until it leaves the screen or bursts. The magic gauge picks a
// tier, the tier gives the number, size and height of the shots, and the volley kind picks their
// row in kShotRows. gmPlayState.playerShotCount links the two halves: firePlayerVolley raises it
// by a whole volley, and shotUpdate lowers it once when a shot ends.
constexpr std::uint32_t kPriShot = 0x1800;
constexpr float kShotDepth = 0.41f;
constexpr float kExplodeDepth = 0.22f;
constexpr float kMuzzleX = 20.0f;

namespace act = ids::act::player;

struct ShotRow {
    std::int32_t act;
    std::int32_t clingAct;
    bool large;
    std::int32_t damage;
    float vx, vy;
};
// Rows come in pairs per shot type, small then large, because the lookup is 2 * type + large: type
// 3 large is row 7.
constexpr std::array<ShotRow, 8> kShotRows{{
    {act::shot_small_0, act::shot_small_charged_0, false, 16, 16, 0},
    {act::shot_large_0, act::shot_large_charged_0, true, 24, 16, 0},
    {act::shot_small_1, act::shot_small_charged_1, false, 16, 16, 0},
    {act::shot_large_1, act::shot_large_charged_1, true, 24, 16, 0},
    {act::shot_small_2, act::shot_small_charged_2, false, 16, 16, 0},
    {act::shot_large_2, act::shot_large_charged_2, true, 24, 16, 0},
    {act::shot_small_3, act::shot_small_charged_3, false, 16, 16, 0},
    {act::shot_large_3, act::shot_large_charged_3, true, 24, 16, 0},
}};
static_assert(kShotRows.size() == 8);

// Volley kind -> shot type.
constexpr std::array<std::int32_t, 5> kKindType{0, 1, 2, 3, 2};

struct ShotSpot {
    bool large;
    float dy;
};
// count is the number of spots in use; ceiling is the highest playerShotCount a volley of this
// tier may reach.
struct Tier {
    std::int32_t count;
    std::int32_t ceiling;
    std::array<ShotSpot, 3> spots;
};
constexpr std::array<Tier, 8> kTiers{{
    {2, 6, {{{false, -8}, {false, 8}, {}}}},
    {2, 8, {{{false, -8}, {false, 8}, {}}}},
    {3, 12, {{{false, -12}, {false, 0}, {false, 12}}}},
    {3, 15, {{{false, -12}, {false, 0}, {false, 12}}}},
    {3, 15, {{{false, -12}, {true, 0}, {false, 12}}}},
    {3, 18, {{{false, -12}, {true, 0}, {false, 12}}}},
    {3, 18, {{{true, -14}, {false, 0}, {true, 14}}}},
    {3, 18, {{{true, -16}, {true, 0}, {true, 16}}}},
}};
static_assert(kTiers.size() == 8);

void lowerShotCount() {
    if (gmPlayState.playerShotCount > 0) --gmPlayState.playerShotCount;
}

void shotUpdate(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    const ShotWork& w = o->workAs<ShotWork>();
    o->x += w.vx + stage::scroll.scrollVX;
    o->y += w.vy + stage::scroll.scrollVY;
    if (!isOnScreen(o->x, o->y, -16, -16)) {
        lowerShotCount();
        task::killTask(task);
        return;
    }
    // Bursting swaps the update callback, so this shot cannot lower the count a second time.
    if (stage::terrainAt(o->x, o->y) || o->hitFlags != 0) {
        lowerShotCount();
        explodePlayerObject(o, (o->hitAttr & enemy::eaClingAlt) != 0);
        return;
    }
    // A shot is registered after its move and the checks above, so one that has just burst or left
    // no longer strikes.
    stage::registerStriker(o);
    objStep(o);
}

}  // namespace

void explodePlayerObject(gmObjTaskWork* o, bool clingAlt) {
    o->z = kExplodeDepth;
    o->hitKind = hkNone;
    clearActs(o);
    setAct(o, 0, clingAlt ? ids::act::player::burst_short : ids::act::player::burst);
    o->frame = clingAlt ? -6 : -8;
    o->task->update = objVanish;
    objStep(o);
}

// Each tier spans 2048 gauge points: 5000 * 8 / 16384 gives tier 2. The two early returns keep the
// result within 0..7, the indices of kTiers.
std::int32_t volleyTier(std::int32_t gauge) {
    if (gauge < 0) return 0;
    if (gauge >= 16384) return 7;
    return gauge * 8 / 16384;
}

void firePlayerVolley(std::int32_t kind, task::sysTask* player, float x, float y, bool optionClings) {
    const Tier& tier = kTiers[static_cast<std::size_t>(volleyTier(gmPlayState.magicGauge))];
    // A volley is fired whole or not at all. In tier 0, with 2 shots and a ceiling of 6, a count
    // of 4 still fires but 5 does not.
    if (gmPlayState.playerShotCount + tier.count > tier.ceiling) return;
    gmPlayState.playerShotCount = static_cast<std::int16_t>(gmPlayState.playerShotCount + tier.count);
    render::playSe(ids::se::shot);
    // A kind outside 0..4 is treated as kind 0, which keeps the table index in range.
    const std::int32_t type = kKindType[static_cast<std::size_t>(kind >= 0 && kind <= 4 ? kind : 0)];
    for (std::int32_t i = 0; i < tier.count; ++i) {
        const ShotSpot& spot = tier.spots[static_cast<std::size_t>(i)];
        const ShotRow& row = kShotRows[static_cast<std::size_t>(2 * type + (spot.large ? 1 : 0))];
        task::sysTask* t = createObjTask(player, kPriShot, task::kGroupPlay, shotUpdate, objDraw, "SHOT");
        if (!t) continue;
        gmObjTaskWork* o = objOf(t);
        o->hitKind = hkPlayerShot;
        o->x = x + kMuzzleX;
        o->y = y + spot.dy;
        o->z = kShotDepth;
        workResize(o, sizeof(ShotWork));
        ShotWork& w = o->workAs<ShotWork>();
        w.damage = row.damage;
        w.large = row.large ? 1 : 0;
        w.vx = row.vx;
        w.vy = row.vy;
        if (optionClings) {
            setAct(o, 0, row.clingAct);
            setAct(o, 1, row.large ? ids::act::player::cling_large : ids::act::player::cling_small);
            // A quarter more damage in whole numbers: 16 becomes 20 and 24 becomes 30.
            w.damage += w.damage / 4;
        } else {
            setAct(o, 0, row.act);
        }
    }
}

}  // namespace play
