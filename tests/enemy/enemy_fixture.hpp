// Helpers of the enemy tests: one frame of the bare play tree, placing an enemy, and the shots just made.
#pragma once

#include <string>
#include <vector>

#include "../play/play_fixture.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "stage/hit_check.hpp"
#include "world/enemy_work.hpp"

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

}  // namespace enemy_fixture
