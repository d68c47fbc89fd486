// The game object record and the steps every object shares: creation and deletion through the task tree,
// the per-frame step, the common draw, the vanish state and the geometry tests against the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "render/act.hpp"
#include "task/task.hpp"

namespace play {

// Collision classes: the low byte is the class number k, bit 8 + k is set as well.
enum HitKind : std::uint32_t {
    hkNone = 0x100,
    hkPlayer = 0x201,
    hkOption = 0x402,
    hkPlayerShot = 0x803,
    hkMagic = 0x1004,
    hkItem = 0x2005,
    hkEnemy = 0x4006,
    hkEnemyShot = 0x8007,
};

// Draw-modifier bits of attr.
inline constexpr std::uint32_t kAttrScale = 0x1;
inline constexpr std::uint32_t kAttrAngle = 0x2;
inline constexpr std::uint32_t kAttrAlpha = 0x4;
inline constexpr std::uint32_t kAttrMirrorX = 0x10;
inline constexpr std::uint32_t kAttrMirrorY = 0x20;

// Depth step between the queued instances of one object, so they keep their order behind each other.
inline constexpr float kInstanceDepthStep = 0.0000001f;

struct gmObjTaskWork {
    virtual ~gmObjTaskWork() = default;

    std::vector<render::sysActGenerator> acts;  // animation players by slot
    std::uint32_t hitKind = hkNone;
    std::uint32_t attr = 0;
    float x = 0, y = 0;
    float z = 0;
    std::int8_t flashTime = 0;
    std::uint8_t flashLevel = 0;
    std::uint8_t flashColor[3] = {};
    std::uint8_t flashStep = 0;
    std::uint8_t shade[3] = {};   // subtracted from white
    std::uint32_t hitFlags = 0;   // this object struck something (set by the hit check, cleared by objStep)
    std::uint32_t hurtFlags = 0;  // something struck this object
    std::uint32_t hitAttr = 0;    // attr of the enemy last struck
    std::int32_t life = 0;        // below 0: destroyed
    float scaleX = 0, scaleY = 0;
    float angle = 0;
    float alpha = 0;                 // percent
    std::int32_t frame = 0;          // age in frames; kinds set it negative to time their phases
    std::vector<std::uint8_t> work;  // the kind's private block

    // The task that owns this record, and a weak link to another object this one follows (an option's cling
    // target, a part's parent). The link never dangles: it reads nullptr once the other task is gone.
    task::sysTask* task = nullptr;
    task::TaskRef link;

    // The work block viewed as the kind's own layout (the block must have been sized for it).
    template <typename T>
    T& workAs() {
        static_assert(std::is_trivially_copyable_v<T>);
        return *reinterpret_cast<T*>(work.data());
    }
    template <typename T>
    T readWork(std::size_t offset) const {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (offset + sizeof(T) <= work.size()) std::memcpy(&value, work.data() + offset, sizeof(T));
        return value;
    }
    template <typename T>
    void writeWork(std::size_t offset, T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (offset + sizeof(T) <= work.size()) std::memcpy(work.data() + offset, &value, sizeof(T));
    }
};

// The work area of an object task holds the record pointer.
inline constexpr std::size_t kObjWorkArea = sizeof(gmObjTaskWork*);

// Init and destroy callbacks of an object task.
void objWorkNew(task::sysTask* task);
void objWorkDelete(task::sysTask* task);
// The record of an object task (nullptr for a task that is not one).
gmObjTaskWork* objOf(task::sysTask* task);
inline bool isObjTask(const task::sysTask* task) { return task && task->destroy == objWorkDelete; }

// Creates an object task with its record; nullptr when the parent is none.
task::sysTask* createObjTask(task::sysTask* parent, std::uint32_t priority, std::uint8_t group, task::TaskFn update,
                             task::TaskFn draw, const char* name);

// The step every object update ends with: flash, age, clears the hit bits, steps the animations.
gmObjTaskWork* objStep(gmObjTaskWork* work);
// Queues one sprite per animation instance with the record's modifiers.
void objDraw(task::sysTask* task);
// objDraw with the position taken as a screen position.
void objDrawScreen(task::sysTask* task);
// Update of an exploding or fading object: carried by the scroll until frame reaches 0, then killed.
void objVanish(task::sysTask* task);

// Starts act on player slot, appending idle players up to it.
void setAct(gmObjTaskWork* work, std::size_t slot, std::int32_t act);
void clearActs(gmObjTaskWork* work);
// Makes the work block exactly n bytes; new bytes are zero.
void workResize(gmObjTaskWork* work, std::size_t n);

// Screen tests on world positions (the scroll position is taken off). Negative margins widen the area.
bool isOnScreen(float x, float y, float mx, float my);
bool isInArea(float x, float y, float top, float bottom, float left, float right);
// Side bits returned by clampToArea.
inline constexpr std::uint32_t kSideLeft = 1, kSideRight = 2, kSideTop = 4, kSideBottom = 8;
// Moves (x, y) back inside the area and returns the sides it had crossed.
std::uint32_t clampToArea(float& x, float& y, float top, float bottom, float left, float right);

}  // namespace play
