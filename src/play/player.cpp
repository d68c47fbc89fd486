// PLACEHOLDER player: a stand-in that lets stages run until the player is built (see player.hpp).
#include "play/player.hpp"

#include "input/game_input.hpp"
#include "play/game_main.hpp"
#include "play/kind_work.hpp"
#include "play/obj_work.hpp"
#include "play/play_state.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"

namespace play {

namespace {

constexpr float kDepth = 0.405f;
constexpr float kSpeed = 4.0f;
constexpr float kAreaTop = 40, kAreaBottom = 60, kAreaLeft = 20, kAreaRight = 20;
constexpr std::size_t kBodySlot = 2;
constexpr std::int32_t kActLevel = 256;
constexpr std::int32_t kActDead = 260;
constexpr std::int16_t kStartInvuln = 256;
constexpr std::int32_t kFallFrames = 90;

PlayerWork& workOf(gmObjTaskWork* o) { return o->workAs<PlayerWork>(); }

void publish(gmObjTaskWork* o) {
    gmPlayState.playerX = o->x;
    gmPlayState.playerY = o->y;
    gmPlayState.playerWork = o;
}

void carry(gmObjTaskWork* o) {
    o->x += stage::scroll.scrollVX;
    o->y += stage::scroll.scrollVY;
}

void playerFallPlaceholder(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    carry(o);
    o->y += 2.0f;
    if (o->frame == kFallFrames + 1) playerDeathFinished();
    publish(o);
    objStep(o);
}

void playerMainPlaceholder(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    PlayerWork& w = workOf(o);
    PlayState& s = gmPlayState;
    if (o->hurtFlags & 0xC000) {
        s.life -= (o->hurtFlags & 0x4000) ? 6000 : 10000;
        if (s.life < 0) s.life = -1;
        w.invulnTime = 120;
        s.calmTimer = 90;
        stage::hitCheck.shotsToItems = 1;
        stage::hitCheck.eraseShots = 1;
    }
    if (s.life < 0) {
        s.playActive = 0;
        setAct(o, kBodySlot, kActDead);
        o->frame = 0;
        task->update = playerFallPlaceholder;
        publish(o);
        objStep(o);
        return;
    }
    if (w.invulnTime > 0) w.invulnTime = static_cast<std::int16_t>(w.invulnTime - 1);
    carry(o);
    const std::uint32_t held = s.playInput[0];
    const float dx = (held & input::kBtnRight ? kSpeed : 0) - (held & input::kBtnLeft ? kSpeed : 0);
    const float dy = (held & input::kBtnDown ? kSpeed : 0) - (held & input::kBtnUp ? kSpeed : 0);
    o->x += dx;
    o->y += dy;
    clampToArea(o->x, o->y, kAreaTop, kAreaBottom, kAreaLeft, kAreaRight);
    stage::hitCheck.playerHittable = w.invulnTime < 1 ? 1 : 0;
    stage::hitCheck.playerCollects = 1;
    publish(o);
    objStep(o);
}

}  // namespace

task::sysTask* createPlayer(task::sysTask* parent) {
    task::sysTask* t =
        createObjTask(parent, kPriPlayer, task::kGroupPlay, playerMainPlaceholder, objDraw, "PLAYER (placeholder)");
    if (!t) return nullptr;
    gmObjTaskWork* o = objOf(t);
    o->hitKind = hkPlayer;
    o->x = gmPlayState.playerX;
    o->y = gmPlayState.playerY;
    o->z = kDepth;
    setAct(o, kBodySlot, kActLevel);
    workResize(o, sizeof(PlayerWork));
    PlayerWork& w = workOf(o);
    w.invulnTime = kStartInvuln;
    w.optionEnabled = 1;
    w.flyVX = 6.0f;
    gmPlayState.playerTask = t;
    publish(o);
    return t;
}

void playerLeave(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    PlayerWork& w = workOf(o);
    carry(o);
    w.inWall = 0;
    w.invulnTime = 100;
    w.flyVX += 0.1f;
    o->x += w.flyVX;
    publish(o);
    objStep(o);
}

void makePlayerInvulnerable() {
    gmObjTaskWork* o = gmPlayState.playerWork;
    if (!o || o->work.size() < sizeof(PlayerWork)) return;
    workOf(o).invulnTime = 0x7FFF;
    workOf(o).inWall = 1;
}

}  // namespace play
