// The option: a pod on a 16-link chain that the heroine launches, that clings to an enemy and drains it, and
// that comes back to her.
#include <algorithm>
#include <array>
#include <cmath>

#include "enemy/enemy_create.hpp"
#include "ids/acts.hpp"
#include "input/game_input.hpp"
#include "play/attack.hpp"
#include "render/act.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "world/kind_work.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace play {

// A one-shot request to launch without the button. playerRecentre raises it and optionAttached
// consumes it, but only in a frame where the player is dead or her option is disabled. Raised
// while she has normal control, it stays pending.
std::uint8_t optionAutoLaunch = 0;

namespace {

constexpr std::uint32_t kPriOption = 0x5000;
constexpr float kOptionDepth = 0.33f;
constexpr float kLinkDepth = 0.415f;
constexpr std::int32_t kLinkCount = 16;
constexpr float kReturnSpeed = 20.0f;
constexpr float kFlyReach = 360.0f;
constexpr float kClingReach = 540.0f;
constexpr float kStretchAt = 510.0f;
constexpr std::int32_t kGaugeMax = 16384;

struct LaunchRecord {
    float vx, vy;
    std::int32_t act;
};
// 20 divided by the square root of 2, so a diagonal launch covers the same 20 units a frame as a
// straight one.
constexpr float kDiag = 14.142136f;
// Records go clockwise from right in steps of 45 degrees, with y growing downwards. The values in
// kLaunchByHeld are indices into this order, so reordering one means rewriting the other.
constexpr std::array<LaunchRecord, 8> kLaunch{{
    {20, 0, ids::act::player::orb_right},
    {kDiag, kDiag, ids::act::player::orb_down_right},
    {0, 20, ids::act::player::orb_down},
    {-kDiag, kDiag, ids::act::player::orb_down_left},
    {-20, 0, ids::act::player::orb_left},
    {-kDiag, -kDiag, ids::act::player::orb_up_left},
    {0, -20, ids::act::player::orb_up},
    {kDiag, -kDiag, ids::act::player::orb_up_right},
}};
static_assert(kLaunch.size() == 8);

// Launch record by held direction bits 0..15 (up 1, down 2, left 4, right 8) for each option type.
constexpr std::array<std::array<std::int8_t, 16>, 2> kLaunchByHeld{{
    // none up down - left up-left down-left - right up-right down-right - - - - -
    {{0, 2, 6, 0, 0, 1, 7, 0, 4, 3, 5, 0, 0, 0, 0, 0}},
    {{0, 6, 2, 0, 4, 5, 3, 0, 0, 7, 1, 0, 0, 0, 0, 0}},
}};

OptionWork& workOf(gmObjTaskWork* o) { return o->workAs<OptionWork>(); }

// The block of another object read as its kind's layout; nullptr when there is no object or its block is smaller.
template <typename T>
const T* blockOf(const gmObjTaskWork* o) {
    if (!o || o->work.size() < sizeof(T)) return nullptr;
    return reinterpret_cast<const T*>(o->work.data());
}

void optionAttached(task::sysTask* task);
void optionFlying(task::sysTask* task);
void optionClinging(task::sysTask* task);
void optionReturning(task::sysTask* task);

// playerMain picks its volley by the published state, so each option state publishes after it has
// moved and settled its own state for the frame.
void publish(gmObjTaskWork* o) {
    gmPlayState.optionX = o->x;
    gmPlayState.optionY = o->y;
    gmPlayState.optionState = workOf(o).state;
}

float distanceToPlayer(const gmObjTaskWork* o) {
    return std::hypot(gmPlayState.playerX - o->x, gmPlayState.playerY - o->y);
}

bool playerAlive() { return gmPlayState.life >= 0; }
bool optionPressed() {
    // The option button pressed while shot is held casts magic in playerMain, so shot must be up
    // for the press to launch or recall the option.
    return !(gmPlayState.playInput[0] & input::kBtnShot) && (gmPlayState.playInput[1] & input::kBtnOption);
}

void launch(gmObjTaskWork* o, std::int32_t record) {
    const LaunchRecord& r = kLaunch[static_cast<std::size_t>(record)];
    OptionWork& w = workOf(o);
    // Any state other than 0 makes the links string out between option and player instead of
    // homing in on her.
    w.state = 1;
    w.vx = r.vx;
    w.vy = r.vy;
    setAct(o, 1, r.act);
    o->task->update = optionFlying;
}

// Leaves the state alone on purpose of the chain: it stays nonzero on the way back, so the links
// keep hanging in line until optionReturning sets it to 0 on arrival.
void startReturning(gmObjTaskWork* o) {
    OptionWork& w = workOf(o);
    clearActs(o);
    setAct(o, 1, ids::act::player::orb_returning);
    w.stretched = 0;
    o->link = task::TaskRef();
    o->task->update = optionReturning;
}

void optionAttached(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    o->x = gmPlayState.playerX;
    o->y = gmPlayState.playerY;
    const gmObjTaskWork* p = gmPlayState.playerWork;
    const PlayerWork* pw = blockOf<PlayerWork>(p);
    const bool enabled = pw && pw->optionEnabled != 0;
    if (playerAlive() && enabled) {
        if (optionPressed()) launch(o, optionLaunchRecord(gmPlayState.optionType, gmPlayState.playInput[0]));
    } else if (optionAutoLaunch) {
        optionAutoLaunch = 0;
        launch(o, 0);
    }
    publish(o);
    objStep(o);
}

void optionFlying(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    OptionWork& w = workOf(o);
    // Scroll speed is added to the launch speed, so the flight looks the same on screen however
    // fast the stage moves.
    o->x += w.vx + stage::scroll.scrollVX;
    o->y += w.vy + stage::scroll.scrollVY;
    // Clinging is tested first, so a hold gained since the last update wins over the reach, screen
    // and terrain limits of this frame.
    if (w.state == kOptionClinging) {
        task->update = optionClinging;
    } else if (distanceToPlayer(o) <= kFlyReach && isOnScreen(o->x, o->y, -200, -200) &&
               !stage::terrainAt(o->x, o->y) && playerAlive() && w.state != kOptionRepelled) {
        // Registered anew on each update of a valid flight. An option that turns back in this
        // update is not registered.
        stage::registerStriker(o);
    } else {
        startReturning(o);
    }
    publish(o);
    objStep(o);
}

// Clears the held bit and keeps the other state bits. A target that is no enemy has no such word
// and is left as it is.
void clearHeld(gmObjTaskWork* target) {
    if (enemy::gmEnemyWork* e = enemy::enemyOf(target))
        e->state = static_cast<std::uint16_t>(e->state & ~enemy::kStateHeld);
}

void optionClinging(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    OptionWork& w = workOf(o);
    // The target may have gone since the last update, so the reference is resolved again each
    // frame before anything is read through it.
    task::sysTask* tt = o->link.live();
    gmObjTaskWork* target = tt ? objOf(tt) : nullptr;
    if (!target || target->life < 0) {
        startReturning(o);
        publish(o);
        objStep(o);
        return;
    }
    // The offset is relative to the target, so the option keeps its place on a moving enemy.
    o->x = target->x + w.clingX;
    o->y = target->y + w.clingY;
    target->life -= 1;
    PlayState& s = gmPlayState;
    if (target->attr & enemy::eaClingAlt) {
        // This kind of target costs gauge instead of filling it: 64 a frame, so a full 16384 lasts
        // at most 256 frames. At zero the act in slot 0 is removed, but the option stays on.
        s.magicGauge = static_cast<std::int16_t>(s.magicGauge - 64);
        if (s.magicGauge <= 0) {
            s.magicGauge = 0;
            setAct(o, 0, render::kNoAct);
        }
    } else {
        const enemy::gmEnemyWork* e = enemy::enemyOf(target);
        const std::int64_t rate = e ? e->drainRate : 0;
        // Works out to a 4096th of drainRate per frame, rounded towards zero: 40960 gives 10, and
        // 4000 gives 0. The sum is made in 64 bits and clamped before it is narrowed to 16.
        const std::int64_t gauge = s.magicGauge + rate * 16 / 65536;
        s.magicGauge = static_cast<std::int16_t>(std::clamp<std::int64_t>(gauge, 0, kGaugeMax));
    }
    const float d = distanceToPlayer(o);
    if (d > kClingReach || !isOnScreen(o->x, o->y, -200, -200) || optionPressed() || !playerAlive()) {
        // Only a target that survived this frame's drain needs its held bit cleared.
        if (target->life >= 0) clearHeld(target);
        startReturning(o);
    } else if (target->life < 0) {
        startReturning(o);
    } else {
        // Set between 510 and 540 units from the player, the last stretch before the hold breaks.
        // linkUpdate turns it into a flash of the chain.
        w.stretched = d > kStretchAt ? 1 : 0;
    }
    publish(o);
    objStep(o);
}

void optionReturning(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    OptionWork& w = workOf(o);
    const float dx = gmPlayState.playerX - o->x, dy = gmPlayState.playerY - o->y;
    const float d = std::hypot(dx, dy);
    // The snap distance equals the step, so the option cannot overshoot and the division below
    // never sees a zero distance. From 50 units away it goes to 30, then 10, then onto her.
    if (d < kReturnSpeed) {
        o->x = gmPlayState.playerX;
        o->y = gmPlayState.playerY;
        w.state = 0;
        clearActs(o);
        task->update = optionAttached;
    } else {
        o->x += dx / d * kReturnSpeed;
        o->y += dy / d * kReturnSpeed;
    }
    publish(o);
    objStep(o);
}

// Chain links: the previous and the next record of each link are its neighbours in the chain.
struct LinkWork {
    gmObjTaskWork* prev;
    gmObjTaskWork* next;
};

// While the option is out, each link moves to the midpoint of its two neighbours. Repeated every
// frame, this pulls the chain towards an even line between option and player. Otherwise the links
// fly home on their own.
void linkUpdate(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    const LinkWork& l = o->workAs<LinkWork>();
    const gmObjTaskWork* option = task->parent ? objOf(task->parent) : nullptr;
    const OptionWork* ow = blockOf<OptionWork>(option);
    const std::int8_t state = ow ? ow->state : 0;
    if (state != 0) {
        // The act was removed when the link reached the player, so it is set again here, but only
        // if missing.
        if (o->acts.empty() || o->acts[0].actNumber == 0) setAct(o, 0, ids::act::player::chain);
        o->x = (l.prev->x + l.next->x) * 0.5f + stage::scroll.scrollVX;
        o->y = (l.prev->y + l.next->y) * 0.5f + stage::scroll.scrollVY;
    } else {
        const float dx = gmPlayState.playerX - o->x, dy = gmPlayState.playerY - o->y;
        const float d = std::hypot(dx, dy);
        if (d < kReturnSpeed) {
            o->x = gmPlayState.playerX;
            o->y = gmPlayState.playerY;
            setAct(o, 0, render::kNoAct);
        } else {
            o->x += dx / d * kReturnSpeed;
            o->y += dy / d * kReturnSpeed;
        }
    }
    // Rewritten on every update while stretched, so the flash is renewed until the option comes
    // closer or lets go.
    if (ow && ow->stretched) {
        o->flashTime = 30;
        o->flashLevel = 224;
        o->flashColor[0] = 255;
        o->flashColor[1] = 64;
        o->flashColor[2] = 64;
        o->flashStep = 7;
    }
    objStep(o);
}

}  // namespace

// Type 1 launches towards the held direction and any other type away from it: holding up gives
// record 6 (up) for type 1 and 2 (down) otherwise. The mask drops the other buttons and keeps the
// index within 16 entries.
std::int32_t optionLaunchRecord(std::int32_t optionType, std::uint32_t held) {
    return kLaunchByHeld[optionType == 1 ? 1 : 0][held & 0xF];
}

task::sysTask* createOption(task::sysTask* player) {
    optionAutoLaunch = 0;
    task::sysTask* t = createObjTask(player, kPriOption, task::kGroupPlay, optionAttached, objDraw, "OPTION");
    if (!t) return nullptr;
    gmObjTaskWork* o = objOf(t);
    o->hitKind = hkOption;
    o->x = gmPlayState.playerX;
    o->y = gmPlayState.playerY;
    o->z = kOptionDepth;
    workResize(o, sizeof(OptionWork));
    gmObjTaskWork* playerRec = objOf(player);
    std::array<gmObjTaskWork*, kLinkCount> links{};
    for (std::int32_t i = 0; i < kLinkCount; ++i) {
        task::sysTask* lt =
            createObjTask(t, static_cast<std::uint32_t>(i), task::kGroupPlay, linkUpdate, objDraw, "OPTION CHAIN");
        if (!lt) return t;
        gmObjTaskWork* l = objOf(lt);
        l->hitKind = hkNone;
        l->x = o->x;
        l->y = o->y;
        l->z = kLinkDepth;
        setAct(l, 0, ids::act::player::chain);
        workResize(l, sizeof(LinkWork));
        links[static_cast<std::size_t>(i)] = l;
    }
    // A second pass, because a link's next neighbour is created after it. Link 0 hangs on the
    // option and link 15 on the player's record.
    for (std::int32_t i = 0; i < kLinkCount; ++i) {
        LinkWork& lw = links[static_cast<std::size_t>(i)]->workAs<LinkWork>();
        lw.prev = i == 0 ? o : links[static_cast<std::size_t>(i - 1)];
        lw.next = i == kLinkCount - 1 ? playerRec : links[static_cast<std::size_t>(i + 1)];
    }
    return t;
}

}  // namespace play
