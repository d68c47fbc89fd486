// The task tree: every menu, object, effect and fade of a scene is a task with an update and a draw callback,
// a byte work area and an ordered list of children. Siblings run by ascending priority; a pause mask freezes
// the updates of whole groups while their draws go on; deletion is a mark carried out in one sweep after the
// walk, so no task is ever removed while the tree is being walked.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace task {

class sysTask;

// A callback taking the task it belongs to. A task's state is the function currently stored in it.
using TaskFn = void (*)(sysTask* task);

// Pause groups: group & pauseMask != 0 skips the update.
inline constexpr std::uint8_t kGroupNeverPaused = 0;  // scene tasks, cockpit, cut-in window
inline constexpr std::uint8_t kGroupPauseScreen = 2;  // paused only by the cut-in window
inline constexpr std::uint8_t kGroupPlay = 3;         // every object of play
inline constexpr std::uint8_t kMaskPause = 1;         // the pause screen is open
inline constexpr std::uint8_t kMaskCutIn = 2;         // a cut-in window is open

// The one pause mask of the program.
extern std::uint8_t pauseMask;

// An owning handle: destroying it destroys the task and its whole subtree.
class sysTask_p {
public:
    sysTask_p() = default;
    explicit sysTask_p(sysTask* task) : task_(task) {}
    sysTask_p(sysTask_p&& other) noexcept : task_(other.release()) {}
    sysTask_p& operator=(sysTask_p&& other) noexcept;
    sysTask_p(const sysTask_p&) = delete;
    sysTask_p& operator=(const sysTask_p&) = delete;
    virtual ~sysTask_p();

    sysTask* get() const { return task_; }
    sysTask* operator->() const { return task_; }
    sysTask* release();
    void reset(sysTask* task = nullptr);
    explicit operator bool() const { return task_ != nullptr; }

private:
    sysTask* task_ = nullptr;
};

class sysTask {
public:
    sysTask() = default;
    sysTask(const sysTask&) = delete;
    sysTask& operator=(const sysTask&) = delete;
    // Runs the destroy callback (work area still intact), releases the work area, then destroys the children
    // front to back; the child list is emptied first, so a child's destroy callback sees no siblings.
    virtual ~sysTask();

    const char* taskName = "root";  // descriptive only; never read by the tree
    std::uint32_t priority = 0;     // smaller runs first, compared unsigned
    std::uint32_t taskFlags = 0;    // bit 0: marked for deletion
    sysTask* parent = nullptr;      // none for a root
    std::list<sysTask_p> children;  // sorted by priority, equal priorities in creation order
    TaskFn update = nullptr;        // run by the walk unless the task's group is paused
    TaskFn draw = nullptr;          // run by the walk every time
    TaskFn destroy = nullptr;       // run first when the task is destroyed
    std::vector<std::uint8_t> workArea;  // zero-filled at creation; belongs to the task's owner
    std::uint8_t group = 0;

    bool isMarked() const { return (taskFlags & 1u) != 0; }

    // The work area viewed as a T (the area must be at least sizeof(T) bytes).
    template <typename T>
    T* work() {
        return workArea.size() >= sizeof(T) ? reinterpret_cast<T*>(workArea.data()) : nullptr;
    }

private:
    friend class TaskRef;
    std::shared_ptr<sysTask*> self_;  // made on the first weak reference; emptied when the task dies
};

// A reference that never dangles: get() gives the task while it exists and nullptr once it was destroyed.
// Objects keep one of these for every other object they follow (cling targets, parents, partners).
class TaskRef {
public:
    TaskRef() = default;
    explicit TaskRef(sysTask* task);
    sysTask* get() const { return self_ ? *self_ : nullptr; }
    // The task while it exists and is not marked for deletion.
    sysTask* live() const;
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<sysTask*> self_;
};

// Creates a task under parent after every sibling of equal or lower priority, then calls init (which is not
// stored). Returns nullptr (and inserts nothing) when parent is none or memory runs out.
sysTask* createTask(sysTask* parent, std::uint32_t priority, std::uint8_t group, TaskFn update, TaskFn draw,
                    const char* name, std::size_t workSize, TaskFn init = nullptr, TaskFn destroy = nullptr);

// Walks the task and its subtree: own update (unless paused), own draw, then the children in list order,
// taking each next child after the current one ran so tasks inserted behind it run this frame. A task without
// parent sweeps its tree afterwards.
void runTask(sysTask* task);

// Marks a task; it and its subtree are destroyed at the end of the next walk of its root.
void killTask(sysTask* task);

// Removes and destroys every marked task below root (with their subtrees).
void sweepTasks(sysTask* root);

}  // namespace task
