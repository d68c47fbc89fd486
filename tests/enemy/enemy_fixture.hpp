// Helpers of the enemy tests: one frame of the bare play tree, placing an enemy, and the shots just made.
#pragma once

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../play/play_fixture.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "stage/hit_check.hpp"
#include "world/enemy_work.hpp"
#include "world/play_state.hpp"

namespace enemy_fixture {

using play_fixture::PlayTree;

inline void frame(PlayTree& tree) {
    stage::clearHitLists();
    task::runTask(tree.root.get());
}

struct Placed {
    task::sysTask* task;
    play::gmObjTaskWork* o;
    enemy::gmEnemyWork* e;
};

inline Placed place(PlayTree& tree, std::int32_t type, float x, float y) {
    task::sysTask* t = enemy::createEnemy(type, tree.main);
    play::gmObjTaskWork* o = play::objOf(t);
    o->x = x;
    o->y = y;
    return {t, o, enemy::enemyOf(o)};
}

// Shots made in the last frame (they ran their first step in it).
inline std::vector<play::gmObjTaskWork*> newShots(PlayTree& tree) {
    std::vector<play::gmObjTaskWork*> out;
    for (auto& c : tree.main->children) {
        if (c->isMarked() || std::string(c->taskName) != "ENEMY SHOT") continue;
        play::gmObjTaskWork* o = play::objOf(c.get());
        if (o->frame == 1) out.push_back(o);
    }
    return out;
}

// Enemy shots new since the last call, whatever their movement (some start countdowns of their own, so their
// frame count does not tell a new one): a boss test keeps one and asks it after every frame.
struct NewShotWatch {
    std::set<task::sysTask*> live;
    std::vector<play::gmObjTaskWork*> take(PlayTree& tree) {
        std::vector<play::gmObjTaskWork*> fresh;
        std::set<task::sysTask*> now;
        for (auto& c : tree.main->children) {
            if (c->isMarked() || std::string(c->taskName) != "ENEMY SHOT") continue;
            now.insert(c.get());
            if (!live.count(c.get())) fresh.push_back(play::objOf(c.get()));
        }
        live = std::move(now);
        return fresh;
    }
};

inline float headingOf(play::gmObjTaskWork* shot) { return shot->workAs<enemy::gmEneShotWork>().heading; }

inline void playerAt(float x, float y) {
    play::gmPlayState.playerX = x;
    play::gmPlayState.playerY = y;
}

// The angle from an enemy's muzzle to the player.
inline float aimFrom(const play::gmObjTaskWork* o, const enemy::gmEnemyWork* e) {
    return std::atan2(play::gmPlayState.playerY - (o->y + e->shotOffsetY),
                      play::gmPlayState.playerX - (o->x + e->shotOffsetX));
}

inline float angleDiff(float a, float b) { return std::fabs(std::remainder(a - b, 2 * 3.14159265f)); }

// A shot as it was made: its act (which tells its kind), heading, where it stands after its first step, and the
// enemy that fired it (none for shots made without an owner).
struct Shot {
    std::int32_t act;
    float heading;
    float x = 0, y = 0;
    task::sysTask* owner = nullptr;
};
// One volley: the frame it was fired in and its shots.
struct Volley {
    int at;
    std::vector<Shot> shots;
};

// One frame; the shots it made, as one volley (empty when none was made).
inline Volley frameVolley(PlayTree& tree, int clock) {
    frame(tree);
    Volley v{clock, {}};
    for (auto* s : newShots(tree)) v.shots.push_back({s->acts[0].actNumber, headingOf(s), s->x, s->y, s->link.get()});
    return v;
}

// Runs up to `frames` frames or until no enemy is left, collecting the volleys (every shot made in a frame).
inline std::vector<Volley> runCollect(PlayTree& tree, int frames, int& clock) {
    std::vector<Volley> out;
    for (int i = 0; i < frames && play::gmPlayState.enemyCount > 0; ++i, ++clock) {
        Volley v = frameVolley(tree, clock);
        if (!v.shots.empty()) out.push_back(v);
    }
    return out;
}

}  // namespace enemy_fixture
