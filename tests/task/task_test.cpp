// The task tree: insertion order, the walk with live insertion, pause groups, deferred deletion,
// destruction order and weak references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "task/task.hpp"

namespace {

using task::createTask;
using task::runTask;
using task::sysTask;

// Every callback of these tests writes "<event>:<name>" here.
std::vector<std::string> trace;

void traceUpdate(sysTask* t) { trace.push_back(std::string("u:") + t->taskName); }
void traceDraw(sysTask* t) { trace.push_back(std::string("d:") + t->taskName); }
void traceDestroy(sysTask* t) { trace.push_back(std::string("x:") + t->taskName); }

// Tasks still under root are destroyed with the fixture, after TearDown, and their destroy
// callbacks then append to the shared trace. That is why the trace is cleared in SetUp. The pause
// mask is global too, and is reset on both sides so that no test inherits a frozen group.
class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        trace.clear();
        task::pauseMask = 0;
    }
    void TearDown() override { task::pauseMask = 0; }

    // Passes no draw callback, so a task added here leaves only "u:" and "x:" entries.
    sysTask* add(sysTask* parent, std::uint32_t priority, const char* name, std::uint8_t group = 0) {
        return createTask(parent, priority, group, traceUpdate, nullptr, name, 0, nullptr, traceDestroy);
    }
    std::vector<std::string> updates() {
        std::vector<std::string> result;
        for (const std::string& e : trace)
            if (e.starts_with("u:")) result.push_back(e.substr(2));
        return result;
    }

    sysTask root;
};

TEST_F(TaskTest, SiblingsRunByUnsignedPriorityThenCreationOrder) {
    add(&root, 5, "a");
    add(&root, 5, "b");
    add(&root, 5, "c");
    add(&root, 3, "first");
    // Read as a signed number this priority would be -1 and run first; coming last proves the
    // comparison is unsigned.
    add(&root, 0xFFFFFFFF, "last");
    // Created after both the lowest and the highest priority, yet it must still land directly
    // behind "c".
    add(&root, 5, "d");
    runTask(&root);
    EXPECT_EQ(updates(), (std::vector<std::string>{"first", "a", "b", "c", "d", "last"}));
}

TEST_F(TaskTest, PauseMaskFreezesUpdatesOfMatchingGroupsButNotDraws) {
    struct MaskCase {
        std::uint8_t mask;
        std::vector<std::string> updated;
    };
    // A group is frozen when it shares a bit with the mask. Group 3 (binary 11) meets both masks,
    // group 2 (binary 10) meets only mask 2, and group 0 has no bits, so neither mask stops it.
    const MaskCase cases[] = {
        {0, {"g0", "g2", "g3"}},
        {1, {"g0", "g2"}},
        {2, {"g0"}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.mask);
        sysTask scene;
        for (auto [group, name] : {std::pair<std::uint8_t, const char*>{0, "g0"}, {2, "g2"}, {3, "g3"}})
            createTask(&scene, 1, group, traceUpdate, traceDraw, name, 0);
        trace.clear();
        task::pauseMask = c.mask;
        runTask(&scene);
        EXPECT_EQ(updates(), c.updated);
        // The count stays at three for each mask, since pausing holds back updates alone.
        EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](auto& e) { return e.starts_with("d:"); }), 3);
    }
}

TEST_F(TaskTest, SelfMarkedTaskStillDrawsThenGoesWithItsChildren) {
    sysTask* dying = createTask(
        &root, 1, 0, [](sysTask* t) { task::killTask(t); }, traceDraw, "dying", 0, nullptr, traceDestroy);
    add(dying, 1, "child");
    runTask(&root);
    // There is no "u:dying" because its update lambda marks the task without tracing. The mark
    // does not cut the frame short: the draw and the child's update still happen, and the sweep
    // then destroys the parent before the child.
    EXPECT_EQ(trace, (std::vector<std::string>{"d:dying", "u:child", "x:dying", "x:child"}));
    EXPECT_TRUE(root.children.empty());
}

TEST_F(TaskTest, ChildCreatedByAnUpdateRunsInTheSameFrame) {
    createTask(
        &root, 1, 0,
        [](sysTask* t) {
            traceUpdate(t);
            // The check for no children limits this to one birth. The new task runs after
            // "d:parent" because a task's children are walked once its own update and draw are
            // done.
            if (t->children.empty()) createTask(t, 0, 0, traceUpdate, nullptr, "born", 0);
        },
        traceDraw, "parent", 0);
    runTask(&root);
    EXPECT_EQ(trace, (std::vector<std::string>{"u:parent", "d:parent", "u:born"}));
}

TEST_F(TaskTest, SiblingsInsertedBehindRunNowAndAheadRunNextFrame) {
    createTask(
        &root, 5, 0,
        [](sysTask* t) {
            traceUpdate(t);
            // True only in the first frame, when the maker is alone; by the second there are three
            // siblings. Priority 9 sorts after the maker's 5, where the walk has yet to go, while
            // priority 1 sorts into the part already passed and waits a frame.
            if (t->parent->children.size() == 1) {
                createTask(t->parent, 9, 0, traceUpdate, nullptr, "behind", 0);
                createTask(t->parent, 1, 0, traceUpdate, nullptr, "ahead", 0);
            }
        },
        nullptr, "maker", 0);
    runTask(&root);
    EXPECT_EQ(updates(), (std::vector<std::string>{"maker", "behind"}));
    trace.clear();
    runTask(&root);
    EXPECT_EQ(updates(), (std::vector<std::string>{"ahead", "maker", "behind"}));
}

TEST_F(TaskTest, OnlyARootWalkSweeps) {
    sysTask* branch = add(&root, 1, "branch");
    sysTask* leaf = add(branch, 1, "leaf");
    task::killTask(leaf);
    // The branch has a parent, so this walk leaves the marked leaf in place; the later walk from
    // root also sweeps nested levels.
    runTask(branch);
    EXPECT_EQ(branch->children.size(), 1u);
    runTask(&root);
    EXPECT_TRUE(branch->children.empty());
}

TEST_F(TaskTest, DestroyCallbacksRunInPreOrderAndChildrenSeeAnEmptyParent) {
    // Allocated on the heap so that the test picks the moment of destruction and can read the
    // trace afterwards.
    auto* outer = new sysTask();
    outer->taskName = "root";
    outer->destroy = traceDestroy;
    sysTask* a = add(outer, 1, "a");
    add(a, 1, "a1");
    add(a, 2, "a2");
    sysTask* b = add(outer, 2, "b");
    createTask(b, 1, 0, nullptr, nullptr, "b1", 0, nullptr, [](sysTask* t) {
        // The parent pointer is still usable here, but the parent's list is already empty, so the
        // count is 0 although b1 was its child.
        trace.push_back(std::string("x:b1 siblings=") + std::to_string(t->parent->children.size()));
    });
    delete outer;
    EXPECT_EQ(trace, (std::vector<std::string>{"x:root", "x:a", "x:a1", "x:a2", "x:b", "x:b1 siblings=0"}));
}

TEST_F(TaskTest, CreateInitSeesTheTaskInItsParentAndAZeroedWorkArea) {
    // Static storage lets the init lambda reach these flags without a capture.
    static bool sawItself = false;
    static bool zeroed = false;
    sysTask* t = createTask(&root, 1, 3, nullptr, nullptr, "init", 16, [](sysTask* self) {
        // Init runs inside createTask, after the task has been linked into its parent, so the
        // newest child is the task itself.
        sawItself = self->parent->children.back().get() == self;
        zeroed = std::all_of(self->workArea.begin(), self->workArea.end(), [](auto b) { return b == 0; });
    });
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(sawItself);
    EXPECT_TRUE(zeroed);
    EXPECT_EQ(t->workArea.size(), 16u);
    EXPECT_EQ(t->group, 3);
    EXPECT_EQ(createTask(nullptr, 1, 0, nullptr, nullptr, "orphan", 0), nullptr);
}

TEST_F(TaskTest, TaskRefNeverDangles) {
    sysTask* target = add(&root, 1, "target");
    const task::TaskRef ref(target);
    EXPECT_EQ(ref.get(), target);
    // Killing only marks the task. Until a root walk sweeps it, get() still returns the pointer
    // while live() already gives null; after the sweep get() is null as well.
    task::killTask(target);
    EXPECT_EQ(ref.get(), target);       // still there until the sweep
    EXPECT_EQ(ref.live(), nullptr);     // but no longer live
    runTask(&root);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(ref);
    EXPECT_EQ(task::TaskRef(nullptr).get(), nullptr);
}

}  // namespace
