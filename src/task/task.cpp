/*
 * Runs a tree of tasks whose parents own their children through handles in priority-sorted lists.
 * A walk from the root calls the callbacks depth first. Killing only sets a flag, so a marked task
 * still updates and draws until the root's walk ends and the sweep erases it. Weak references to a
 * task share one cell, which its destructor nulls.
 */
#include "task/task.hpp"

#include <new>

namespace task {

std::uint8_t pauseMask = 0;

sysTask_p& sysTask_p::operator=(sysTask_p&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

sysTask_p::~sysTask_p() { delete task_; }

sysTask* sysTask_p::release() {
    sysTask* task = task_;
    task_ = nullptr;
    return task;
}

void sysTask_p::reset(sysTask* task) {
    sysTask* old = task_;
    task_ = task;
    delete old;
}

sysTask::~sysTask() {
    // Cleared before the destroy callback, so references already give nullptr while it runs.
    if (self_) *self_ = nullptr;
    if (destroy) destroy(this);
    std::vector<std::uint8_t>().swap(workArea);
    std::list<sysTask_p> dying;
    dying.swap(children);
    while (!dying.empty()) dying.pop_front();  // front to back, each with its own subtree
}

TaskRef::TaskRef(sysTask* task) {
    if (!task) return;
    if (!task->self_) task->self_ = std::make_shared<sysTask*>(task);
    self_ = task->self_;
}

sysTask* TaskRef::live() const {
    sysTask* task = get();
    return task && !task->isMarked() ? task : nullptr;
}

sysTask* createTask(sysTask* parent, std::uint32_t priority, std::uint8_t group, TaskFn update, TaskFn draw,
                    const char* name, std::size_t workSize, TaskFn init, TaskFn destroy) {
    if (!parent) return nullptr;
    sysTask* task = new (std::nothrow) sysTask();
    if (!task) return nullptr;
    try {
        task->group = group;
        task->priority = priority;
        task->taskName = name;
        task->parent = parent;
        task->update = update;
        task->draw = draw;
        task->workArea.assign(workSize, 0);
        // Stepping past equal priorities keeps creation order: a 20 added to 10, 20, 30 lands
        // before the 30.
        auto at = parent->children.begin();
        while (at != parent->children.end() && (*at)->priority <= priority) ++at;
        parent->children.emplace(at, task);
    } catch (const std::bad_alloc&) {
        delete task;
        return nullptr;
    }
    // Set only now, so the delete on failure cannot run destroy for a task whose init never ran.
    task->destroy = destroy;
    if (init) init(task);
    return task;
}

void runTask(sysTask* task) {
    // Mask 1 stops group 3 (3 & 1 = 1) but not group 2 (2 & 1 = 0).
    if (task->update && (task->group & pauseMask) == 0) task->update(task);
    if (task->draw) task->draw(task);
    for (auto it = task->children.begin(); it != task->children.end(); ++it) runTask(it->get());
    // Nested calls must not sweep, since their callers' loops still hold iterators into the lists.
    if (!task->parent) sweepTasks(task);
}

void killTask(sysTask* task) {
    if (task) task->taskFlags |= 1u;
}

void sweepTasks(sysTask* root) {
    for (auto it = root->children.begin(); it != root->children.end();) {
        if ((*it)->isMarked()) {
            it = root->children.erase(it);
        } else {
            sweepTasks(it->get());
            ++it;
        }
    }
}

}  // namespace task
