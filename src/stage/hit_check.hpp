// The hit check: once per frame it decides which objects touch which. Objects put themselves on three lists
// during their updates (strikers, targets, blockers); each striker is tested by its collision class and the
// check sets hit bits, lowers life and writes the few fields the kinds react to in their next update.
#pragma once

#include <cstdint>
#include <vector>

#include "task/task.hpp"

namespace play {
struct gmObjTaskWork;
}

namespace stage {

struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class gmHitCheck {
public:
    gmHitCheck();
    virtual ~gmHitCheck() = default;

    std::vector<play::gmObjTaskWork*> strikers, targets, blockers;
    std::uint8_t playerHittable = 0;
    std::uint8_t playerCollects = 0;
    std::uint8_t shotsToItems = 0;
    std::uint8_t eraseShots = 0;
    std::uint32_t cancelledShots = 0;
    Box playerBox;
};
extern gmHitCheck hitCheck;

void registerStriker(play::gmObjTaskWork* work);
void registerTarget(play::gmObjTaskWork* work);
void registerBlocker(play::gmObjTaskWork* work);
// Empties the lists and clears the switches and the cancelled-shot counter.
void clearHitLists();

// True when any strike shape of a overlaps any body shape of b.
[[nodiscard]] bool shapesOverlap(const play::gmObjTaskWork& a, const play::gmObjTaskWork& b);
// True when any strike shape of a overlaps the box.
[[nodiscard]] bool overlapsBox(const play::gmObjTaskWork& a, const Box& box);
// The shape rules: touching boxes and touching circles collide; a circle only touching a box's edge does not.
[[nodiscard]] bool boxesOverlap(const Box& a, const Box& b);
[[nodiscard]] bool circlesOverlap(float ax, float ay, float ar, float bx, float by, float br);
[[nodiscard]] bool boxCircle(const Box& box, float cx, float cy, float r);
// The player's body box from the first instance of her animation slot 2.
Box computePlayerBox(const play::gmObjTaskWork& player);

// The HIT CHECK task's update.
void runHitCheck(task::sysTask* task);

}  // namespace stage
