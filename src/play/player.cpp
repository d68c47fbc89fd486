// The heroine's states: entry, control (carry, damage, terrain push and crush, movement, volleys, magic, slot
// change), the fall after death, the exit at stage clear and the finale's recentring.
#include "play/player.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "input/game_input.hpp"
#include "play/attack.hpp"
#include "play/game_main.hpp"
#include "render/media_sets.hpp"
#include "stage/fade.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "world/kind_work.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace play {

namespace {

constexpr float kDepth = 0.405f;
constexpr float kDepthInWall = 0.2f;
constexpr float kSpeed = 4.0f;
constexpr float kAreaTop = 40, kAreaBottom = 60, kAreaLeft = 20, kAreaRight = 20;
constexpr std::size_t kBodySlot = 2;
constexpr std::int32_t kNoSe = -1;  // no sound this frame
// Outlasts the 153 frames of the entry, which leaves her about a hundred invulnerable frames under
// control.
constexpr std::int16_t kStartInvuln = 256;
constexpr std::int16_t kHurtInvuln = 120;
constexpr std::int8_t kHurtHoldFire = 50;
constexpr std::int8_t kCalm = 90;
constexpr std::int32_t kEntryFrames = 153;
constexpr std::int32_t kFallFrames = 90;
constexpr std::int32_t kDamageBody = 6000, kDamageShot = 10000, kDamageCrush = 10000, kDamageStuck = 5000;
constexpr std::int32_t kGaugeMax = 16384;

PlayerWork& workOf(gmObjTaskWork* o) { return o->workAs<PlayerWork>(); }

// Moves her with the scroll, so without input she keeps her place on screen.
void carry(gmObjTaskWork* o) {
    o->x += stage::scroll.scrollVX;
    o->y += stage::scroll.scrollVY;
}

// Zero still counts as alive; death is any value below it, stored as -1. With 5000 left, a body
// touch of 6000 gives -1.
void loseLife(std::int32_t amount) {
    gmPlayState.life -= amount;
    if (gmPlayState.life < 0) gmPlayState.life = -1;
}

// A hurt that makes her invulnerable for a while and calms the enemies.
void hurt(PlayerWork& w, std::int32_t amount) {
    loseLife(amount);
    w.invulnTime = kHurtInvuln;
    w.holdFire = kHurtHoldFire;
    gmPlayState.calmTimer = kCalm;
}

bool inArea(float x, float y) { return isInArea(x, y, kAreaTop, kAreaBottom, kAreaLeft, kAreaRight); }
bool blocked(float x, float y) { return !inArea(x, y) || stage::terrainAt(x, y); }

// Ends the frame in most states: runs the invulnerability down, picks blink and depth, then
// publishes the final position that the option and its chain follow. Call it after all movement.
void playerTail(gmObjTaskWork* o) {
    PlayerWork& w = workOf(o);
    if (w.invulnTime < 1) {
        o->attr &= ~kAttrAlpha;
        // Cleared one frame after the count reaches 0. That gap gives playerMain one update with
        // inWall set and no time left, in which it tests whether she is still stuck.
        w.inWall = 0;
        w.invulnTime = 0;
    } else {
        static constexpr std::array<float, 4> kBlinkLong{10, 60, 80, 60};
        static constexpr std::array<float, 4> kBlinkShort{30, 85, 100, 85};
        o->attr |= kAttrAlpha;
        // A four-frame cycle, which switches to the fainter-swinging short table for the last 40
        // frames.
        o->alpha = (w.invulnTime > 40 ? kBlinkLong : kBlinkShort)[static_cast<std::size_t>(o->frame & 3)];
        --w.invulnTime;
    }
    o->z = w.inWall ? kDepthInWall : kDepth;
    gmPlayState.playerX = o->x;
    gmPlayState.playerY = o->y;
    gmPlayState.playerWork = o;
}

// Searches for a free point near the clamped (x, y) by the sides crossed; true with (x, y) moved there.
bool freeNearEdge(float& x, float& y, std::uint32_t sides) {
    // Writes x and y only on success, so every probe is measured from the same clamped point.
    auto tryAt = [&](float tx, float ty) {
        if (stage::terrainAt(tx, ty)) return false;
        x = tx;
        y = ty;
        return true;
    };
    // Each block searches inwards from the side that was crossed, up to 8 units here and 7 for the
    // others, and takes the first free point. If several sides were crossed, they are tried in
    // turn.
    if (sides & kSideLeft)
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j)
                if (tryAt(x + i, y + j) || tryAt(x + i, y - j)) return true;
    if (sides & kSideRight)
        for (int i = 0; i <= 7; ++i)
            for (int j = 0; j <= 7; ++j)
                if (tryAt(x - i, y + j) || tryAt(x - i, y - j)) return true;
    if (sides & kSideTop)
        for (int i = 0; i <= 7; ++i)
            for (int j = 0; j <= 7; ++j)
                if (tryAt(x + j, y + i) || tryAt(x - j, y + i)) return true;
    if (sides & kSideBottom)
        for (int i = 0; i <= 7; ++i)
            for (int j = 0; j <= 7; ++j)
                if (tryAt(x + j, y - i) || tryAt(x - j, y - i)) return true;
    // No room within reach: playerMain treats this as being crushed.
    return false;
}

// Tilt changes by 2 a frame while held and returns by 1, so the rising act starts after 8 frames
// from level and ends 5 frames after release from the full 20.
std::int32_t tiltAct(std::int8_t tilt) {
    if (tilt >= 16) return ids::act::player::rising;
    if (tilt <= -16) return ids::act::player::sinking;
    return ids::act::player::level;
}

void startDeath(task::sysTask* task, gmObjTaskWork* o) {
    PlayerWork& w = workOf(o);
    w.flyVX = 0;
    // A small hop first: playerFall adds 0.23 a frame, so she turns downwards after about ten
    // frames.
    w.flyVY = -2.2f;
    render::fadeOutMusic(90);
    gmPlayState.playActive = 0;
    setAct(o, kBodySlot, ids::act::player::falling);
    o->attr &= ~kAttrAlpha;
    // playerFall counts its 90 frames from here.
    o->frame = 0;
    stage::FadeWork fade;
    fade.step = 1.0f / 90.0f;
    fade.current = 0;
    fade.final = 1;
    fade.depth = 0.001f;
    fade.frames = 45;
    stage::startFade(task, fade);
    task->update = playerFall;
}

}  // namespace

task::sysTask* createPlayer(task::sysTask* parent) {
    task::sysTask* t = createObjTask(parent, kPriPlayer, task::kGroupPlay, playerEnter, objDraw, "PLAYER");
    if (!t) return nullptr;
    gmObjTaskWork* o = objOf(t);
    o->hitKind = hkPlayer;
    o->x = gmPlayState.playerX;
    o->y = gmPlayState.playerY;
    o->z = kDepth;
    setAct(o, kBodySlot, ids::act::player::entry);
    workResize(o, sizeof(PlayerWork));
    PlayerWork& w = workOf(o);
    w.invulnTime = kStartInvuln;
    w.optionEnabled = 1;
    w.flyVX = 6.0f;
    gmPlayState.playerTask = t;
    gmPlayState.playerWork = o;
    return t;
}

// Flies her in without control. Speed starts at 6 and loses 0.06 a frame, so she moves right for
// about 100 frames and drifts back for the rest of the 153.
void playerEnter(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    PlayerWork& w = workOf(o);
    // The test for children keeps a second option from being created should the frame count still
    // be 0 on a later update.
    if (o->frame == 0 && task->children.empty()) {
        // Her first frame: the position the stage script set, and her option.
        o->x = gmPlayState.playerX;
        o->y = gmPlayState.playerY;
        createOption(task);
    }
    carry(o);
    w.flyVX -= 0.06f;
    o->x += w.flyVX;
    o->y += w.flyVY;
    playerTail(o);
    if (o->frame >= kEntryFrames) {
        setAct(o, kBodySlot, ids::act::player::level);
        o->alpha = 100;
        o->attr |= kAttrAlpha;
        task->update = playerMain;
    }
    objStep(o);
}

void playerMain(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    PlayerWork& w = workOf(o);
    PlayState& s = gmPlayState;
    const std::uint32_t held = s.playInput[0];
    const std::uint32_t pressed = s.playInput[1];

    // Carry.
    const float beforeX = o->x, beforeY = o->y;
    // The position before the carry is kept, so the terrain step below can take the carry back.
    carry(o);

    // Damage: a body touch costs less and wins over a shot in the same frame.
    std::int32_t hurtSe = kNoSe;
    if (o->hurtFlags & 0xC000) {
        const bool body = (o->hurtFlags & 0x4000) != 0;
        // hurt also restarts the invulnerability, which the hittable flag near the end of this
        // update already takes into account.
        hurt(w, body ? kDamageBody : kDamageShot);
        hurtSe = body ? ids::se::hurt : ids::se::hit_voice;
        stage::hitCheck.shotsToItems = 1;
        stage::hitCheck.eraseShots = 1;
    }

    // The gauge drains.
    if (s.magicGauge > 0) --s.magicGauge;

    // Terrain pushes her; at the area edge with no room she is crushed.
    if (w.inWall == 0) {
        if (stage::terrainAt(o->x, o->y)) {
            // Taking back the carry leaves her still against the wall while the screen scrolls
            // past. Repeated over frames, this pushes her towards the area edge, where the clamp
            // and the search for room come in.
            o->x = beforeX;
            o->y = beforeY;
            if (!inArea(o->x, o->y)) {
                const std::uint32_t sides = clampToArea(o->x, o->y, kAreaTop, kAreaBottom, kAreaLeft, kAreaRight);
                if (!freeNearEdge(o->x, o->y, sides)) {
                    hurt(w, kDamageCrush);
                    // From now on terrain no longer stops her, so she can move out of the wall
                    // that crushed her.
                    w.inWall = 1;
                    hurtSe = ids::se::hurt;
                }
            }
        }
    } else if (w.invulnTime == 0 && stage::terrainAt(o->x, o->y)) {
        // The invulnerability has run out with her still inside terrain: she pays again and gets
        // another 120 frames to leave.
        hurt(w, kDamageStuck);
        w.inWall = 1;
    }

    // Direction and bank.
    const float dx = (held & input::kBtnRight) ? kSpeed : (held & input::kBtnLeft) ? -kSpeed : 0.0f;
    // Opposite keys do not cancel: up wins over down, as right wins over left. Each axis has its
    // full speed, so a diagonal is faster than a straight move.
    const float dy = (held & input::kBtnUp) ? -kSpeed : (held & input::kBtnDown) ? kSpeed : 0.0f;
    const std::int8_t oldTilt = w.tilt;
    if (held & input::kBtnUp)
        w.tilt = static_cast<std::int8_t>(std::min(20, w.tilt + 2));
    else if (held & input::kBtnDown)
        w.tilt = static_cast<std::int8_t>(std::max(-20, w.tilt - 2));
    else if (w.tilt > 0)
        --w.tilt;
    else if (w.tilt < 0)
        ++w.tilt;

    // Move: both axes, else x alone, else y alone.
    if (w.inWall == 0) {
        // Trying the axes separately lets her slide along a wall or the area edge when the
        // diagonal is blocked.
        if (!blocked(o->x + dx, o->y + dy)) {
            o->x += dx;
            o->y += dy;
        } else if (!blocked(o->x + dx, o->y)) {
            o->x += dx;
        } else if (!blocked(o->x, o->y + dy)) {
            o->y += dy;
        }
    } else {
        bool moved = true;
        // Inside a wall only the area limits count; testing terrain here would hold her fast.
        if (inArea(o->x + dx, o->y + dy)) {
            o->x += dx;
            o->y += dy;
        } else if (inArea(o->x + dx, o->y)) {
            o->x += dx;
        } else if (inArea(o->x, o->y + dy)) {
            o->y += dy;
        } else {
            moved = false;
            // Clamps one unit further in than the limits used for moving.
            clampToArea(o->x, o->y, kAreaTop + 1, kAreaBottom + 1, kAreaLeft + 1, kAreaRight + 1);
        }
        // The first accepted step that ends in open space makes terrain solid for her again, even
        // if the invulnerability is still running.
        if (moved && !stage::terrainAt(o->x, o->y)) w.inWall = 0;
    }

    // Bank act, restarted only when the choice changes.
    const std::int32_t act = tiltAct(w.tilt);
    if (act != tiltAct(oldTilt)) setAct(o, kBodySlot, act);

    // Volleys.
    const std::int32_t type = s.magicTypes[static_cast<std::size_t>(s.magicSlot % 3)];
    if (w.holdFire > 0) --w.holdFire;
    const std::int8_t wasWait = w.shotWait;
    w.shotWait = static_cast<std::int8_t>(w.shotWait - 1);
    // Tests the wait as it was before the decrement. After a volley sets 4, the next four frames
    // find 4, 3, 2 and 1, so a held button fires every fifth frame.
    if (wasWait <= 0 && w.holdFire == 0) {
        w.shotWait = 0;
        if ((held & input::kBtnShot) && !(held & input::kBtnOption)) {
            // Kind 0 is the volley used when the magic's load or gauge does not allow its own, so
            // she can fire with an empty gauge.
            const std::int32_t kind = (magicLoadAllows(type) && s.magicGauge >= magicCost(type)) ? type + 1 : 0;
            firePlayerVolley(kind, task, o->x, o->y, s.optionState == kOptionClinging);
            w.shotWait = 4;
        }
    }

    // Magic.
    if (type == kWall || type == kEball) {
        // These two need a fresh press of the option button for each cast, while the other magics
        // repeat as long as both buttons are held.
        if (w.holdFire == 0 && (held & input::kBtnShot) && (pressed & input::kBtnOption)) {
            const bool wall = type == kWall;
            if (wall ? castWall() : castEball()) {
                const std::int32_t se = wall ? ids::se::wall : ids::se::eball;
                if (!render::isSePlaying(se)) render::playSe(se);
            }
        }
    } else {
        const std::int8_t wasMagicWait = w.magicWait;
        w.magicWait = static_cast<std::int8_t>(w.magicWait - 1);
        if (wasMagicWait <= 0 && w.holdFire == 0) {
            w.magicWait = 0;
            if ((held & input::kBtnShot) && (held & input::kBtnOption)) {
                const bool wave = type == kWave;
                // The cast comes first in the test, so it repeats while held, but its sound starts
                // only in a frame with a new press.
                if ((wave ? castWave() : castStars()) && (pressed & (input::kBtnShot | input::kBtnOption))) {
                    const std::int32_t se = wave ? ids::se::wave : ids::se::star;
                    if (!render::isSePlaying(se)) render::playSe(se);
                }
                // Set whether or not the cast succeeded, so a refused cast is retried every fifth
                // frame too.
                w.magicWait = 4;
            }
        }
    }

    // Magic slot.
    if (pressed & input::kBtnMagicNext) {
        render::playSe(ids::se::cursor);
        s.magicSlot = static_cast<std::uint8_t>((s.magicSlot + 1) % 3);
    }
    if (pressed & input::kBtnMagicPrev) {
        render::playSe(ids::se::cursor);
        // Adding 2 steps back without going below zero: slot 0 becomes 2. The type was read
        // earlier, so a change counts from the next update.
        s.magicSlot = static_cast<std::uint8_t>((s.magicSlot + 2) % 3);
    }

    // Read before playerTail takes a frame off, so a count of 1 still protects her for this frame.
    stage::hitCheck.playerHittable = w.invulnTime < 1 ? 1 : 0;
    stage::hitCheck.playerCollects = 1;
    playerTail(o);

    // Checked after everything else, so a fatal hit skips the hurt sound and startDeath has the
    // last word on act and blink.
    if (s.life < 0) {
        startDeath(task, o);
    } else if (hurtSe != kNoSe) {
        render::playSe(hurtSe);
    }
    objStep(o);
}

void playerFall(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    PlayerWork& w = workOf(o);
    // Once she is well off the screen she stops moving, while the frame count goes on.
    if (isOnScreen(o->x, o->y, -100, -100)) {
        o->x += w.flyVX + stage::scroll.scrollVX;
        o->y += w.flyVY + stage::scroll.scrollVY;
        w.flyVY += 0.23f;
    }
    if (o->frame > kFallFrames) {
        // Ask once: the scene manager takes the first request.
        if (o->frame == kFallFrames + 1) playerDeathFinished();
    }
    // Published directly, since playerTail would bring back the blink with the invulnerability
    // left over from the last hit.
    gmPlayState.playerX = o->x;
    gmPlayState.playerY = o->y;
    objStep(o);
}

void playerLeave(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    PlayerWork& w = workOf(o);
    carry(o);
    w.inWall = 0;
    w.invulnTime = 100;
    // Builds on the speed already in flyVX. The entry leaves about -3.2 there, so she slides back
    // for some 32 frames before she speeds off to the right.
    w.flyVX += 0.1f;
    o->x += w.flyVX;
    playerTail(o);
    objStep(o);
}

void playerRecentre(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    PlayerWork& w = workOf(o);
    // Setup for the first update only. The flag is cleared on leaving, so the state can be entered
    // again.
    if (w.recentreStarted == 0) {
        w.recentreStarted = 1;
        setAct(o, kBodySlot, ids::act::player::level);
        o->frame = 0;
    }
    carry(o);
    w.inWall = 0;
    w.invulnTime = 100;
    auto approach = [](float pos, float goal) {
        // Landing exactly on the goal is what allows the plain float comparison at the end of this
        // function.
        if (std::fabs(goal - pos) < 2.0f) return goal;
        return pos + (goal > pos ? 2.0f : -2.0f);
    };
    // The goal is a point on the screen, so the scroll is taken off before the step and added back
    // after it.
    const float sx = approach(o->x - stage::scroll.scrollX, 300.0f);
    const float sy = approach(o->y - stage::scroll.scrollY, 200.0f);
    o->x = sx + stage::scroll.scrollX;
    o->y = sy + stage::scroll.scrollY;
    stage::hitCheck.playerCollects = 1;
    playerTail(o);
    // Needs both the arrival and more than 240 frames, whichever comes later.
    if (o->frame > 240 && sx == 300.0f && sy == 200.0f) {
        optionAutoLaunch = 1;
        w.recentreStarted = 0;
        task->update = playerHold;
    }
    objStep(o);
}

// No longer renews the invulnerability, so the 100 frames left by playerRecentre run out here and
// the blink ends.
void playerHold(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    carry(o);
    playerTail(o);
    objStep(o);
}

void makePlayerInvulnerable() {
    gmObjTaskWork* o = gmPlayState.playerWork;
    if (!o || o->work.size() < sizeof(PlayerWork)) return;
    // The largest 16-bit value, which playerTail still counts down. The check above skips a
    // missing player or a block too small for PlayerWork.
    workOf(o).invulnTime = 0x7FFF;
    workOf(o).inWall = 1;
}

}  // namespace play
