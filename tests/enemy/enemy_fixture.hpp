// Helpers of the enemy tests: one frame of the bare play tree, placing an enemy, and the shots just made.
#pragma once

#include <cmath>
#include <string>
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

inline float headingOf(play::gmObjTaskWork* shot) { return shot->workAs<enemy::gmEneShotWork>().heading; }

// A shot as it was made: its act (which tells its kind), heading, and where it was fired from where a test
// needs that.
struct Shot {
    std::int32_t act;
    float heading;
    float x = 0, y = 0;
};
// One volley: the frame it was fired in and its shots.
struct Volley {
    int at;
    std::vector<Shot> shots;
};

inline void playerAt(float x, float y) {
    play::gmPlayState.playerX = x;
    play::gmPlayState.playerY = y;
}

// The difference of two angles, 0..pi.
inline float angleDiff(float a, float b) { return std::fabs(std::remainder(a - b, 2 * 3.14159265f)); }

}  // namespace enemy_fixture
