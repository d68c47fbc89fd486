// The watcher (type 107): a violet-eyed obsidian orb that sinks slowly into view, turning again and again to the
// heroine and sliding sideways toward her ever faster while it fires at her, then rises away.
#include <algorithm>
#include <cmath>

#include "core/log.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kSink = 0.5f;
constexpr std::int32_t kSinkFrames = 240;
constexpr std::int32_t kFaceEvery = 31;
constexpr float kTopSideSpeed = 3;
constexpr float kRise = 0.02f;  // its y speed falls by this a frame as it rises away
constexpr float kMargin = -100;
// Aimed, at random intervals of 40 to 59 frames.
constexpr Gun kWatcherGun{.kind = 12, .flags = sfAimAlways, .interval = randomInterval(40, 60)};

void face(play::gmObjTaskWork* o, WatcherParams& p) {
    p.toward = play::gmPlayState.playerX < o->x ? -1 : 1;
    if (p.toward > 0) {
        o->attr |= play::kAttrMirrorX;  // the sprite looks left
    } else {
        o->attr &= ~play::kAttrMirrorX;
    }
}

void watcherThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    WatcherParams& p = paramsAs<WatcherParams>(e);
    if (p.age < kSinkFrames) {
        if (p.age % kFaceEvery == 0) face(o, p);
        e->moveA = std::clamp(e->moveA + p.rate * static_cast<float>(p.toward), -kTopSideSpeed, kTopSideSpeed);
        ++p.age;
    } else {
        e->moveB -= kRise;
    }
    if (leftScreenArea(o, kMargin, kMargin, p.entered)) e->state |= kStateErase;
}

}  // namespace

// The stage gives the rate at which it speeds up sideways toward the heroine, a frame.
void initWatcher(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage5_enemies::watcher);
    WatcherParams& p = paramsAs<WatcherParams>(e);
    if (!std::isfinite(p.rate)) {
        app::appLog("enemy 107: no usable rate; it does not slide");
        p.rate = 0;
    }
    p.age = 0;
    p.entered = 0;
    p.toward = 0;
    e->scrollFixed = 0;
    e->moveA = 0;
    e->moveB = kSink;
    e->move = routineId(moveXY);
    loadGun(e, kWatcherGun);
    e->attack = routineId(fireVolley);
    goThink(watcherThink, task, o, e);
}

}  // namespace enemy
