// Object records: the common step, the common draw with its modifiers and depth order, the camera, the pause
// groups, and the geometry tests against the screen.
#include "world/obj_work.hpp"

#include <gtest/gtest.h>

#include "play/play_fixture.hpp"
#include "render/draw_list.hpp"
#include "render/media_fixtures.hpp"

namespace {

using play_fixture::PlayTree;

// Draws and steps object records by hand and checks the result as plain data: draw commands,
// record fields and return values. The fixture hangs one object under a play tree, addInstance
// gives it cells, and drawn() empties the draw list, runs objDraw and copies out what was queued.
// Draw list, character data and camera stack are globals, so set-up and tear-down clean them
// around each drawing test. The later ObjWork tests need no cells and build their records on the
// spot.
class ObjDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        render::discardDrawList();
        // Cell 1: 16 x 16 anchored at its centre; cell 2 likewise.
        render::characterData.assign(
            fixtures::chrData({{1, {16, 16, 8, 8, 0, 0, 16, 16, 0}}, {2, {16, 16, 8, 8, 16, 0, 32, 16, 0}}}, 3));
        task = play::createObjTask(tree.main, 0x3000, task::kGroupPlay, play_fixture::noUpdate, play::objDraw, "OBJ");
        o = play::objOf(task);
        // The fractions tell truncation from rounding or flooring: 100.75 must draw at 100, not
        // 101, and -20.5 at -20, not -21.
        o->x = 100.75f;
        o->y = -20.5f;
        o->z = 0.5f;
    }
    // The camera stack is unwound to empty, so a test that ends early cannot shift the drawing of
    // the next one.
    void TearDown() override {
        render::discardDrawList();
        render::characterData.assign({});
        while (render::cameraDepth()) render::popCamera();
    }
    render::actInstance& addInstance(std::size_t slot, std::uint16_t cell) {
        // Grows but never shrinks: adding to slot 0 after slot 1 must not drop slot 1.
        if (o->acts.size() <= slot) o->acts.resize(slot + 1);
        render::actInstance inst;
        inst.cell = cell;
        o->acts[slot].instances.push_back(inst);
        return o->acts[slot].instances.back();
    }
    // Returns a copy, which stays readable after the next discard of the list.
    std::vector<render::drawCommand> drawn() {
        render::discardDrawList();
        play::objDraw(task);
        return {render::drawListBegin(), render::drawListBegin() + render::drawListSize()};
    }
    PlayTree tree;
    task::sysTask* task = nullptr;
    play::gmObjTaskWork* o = nullptr;
};

TEST_F(ObjDrawTest, InstancesQueueInSlotOrderEachJustBehindTheLastAtTheTruncatedPosition) {
    // Slot 1 is filled first, so the order checked below can come only from the slot number.
    addInstance(1, 2);
    addInstance(0, 1);
    addInstance(0, 0);  // no cell: skipped without taking a depth step
    addInstance(0, 2);
    const auto c = drawn();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_FLOAT_EQ(c[0].x, 100.0f);
    EXPECT_FLOAT_EQ(c[0].y, -20.0f);  // toward zero
    EXPECT_EQ(c[0].z, 0.5f);
    EXPECT_EQ(c[1].z, 0.5f + play::kInstanceDepthStep);
    // Two separate additions, because the depth is compared exactly and adding a doubled step
    // could round differently.
    EXPECT_EQ(c[2].z, 0.5f + play::kInstanceDepthStep + play::kInstanceDepthStep);
    EXPECT_LT(c[0].z, c[1].z);
    EXPECT_LT(c[1].z, c[2].z);
    EXPECT_FLOAT_EQ(c[2].uLeft, c[0].uLeft + 16);  // slot 1's cell 2 came last
}

TEST_F(ObjDrawTest, WorldObjectsFollowTheCameraAndScreenObjectsDoNot) {
    addInstance(0, 1);
    render::pushCamera(40, 8);
    // Both draws must land in one list, so drawn() does not fit here: it empties the list first.
    // Under the camera the world draw gives 100 - 40 = 60 and -20 - 8 = -28, while the screen draw
    // keeps 100.
    play::objDraw(task);
    play::objDrawScreen(task);
    render::popCamera();
    ASSERT_EQ(render::drawListSize(), 2u);
    EXPECT_FLOAT_EQ(render::drawListBegin()[0].x, 60.0f);
    EXPECT_FLOAT_EQ(render::drawListBegin()[0].y, -28.0f);
    EXPECT_FLOAT_EQ(render::drawListBegin()[1].x, 100.0f);
    EXPECT_EQ(render::cameraDepth(), 0u);
}

TEST_F(ObjDrawTest, ModifiersCombineWithTheInstancesFlags) {
    // Object settings come first, then the instance's, then the expected command; what follows a
    // false drawn is not read.
    struct Case {
        const char* name;
        std::uint32_t attr;
        float scaleX, scaleY, angle, alpha;
        std::uint32_t instFlags;
        float instScale, instAngle;
        std::uint8_t instAlpha;
        bool drawn;
        std::uint8_t opacity;
        float scaleOutX, angleOut;
        std::uint32_t mirrorBits;
    };
    using namespace render;
    // A value counts only when its flag is set: the plain row holds scales and alpha of 0 and
    // still draws at full size and opacity 255. Object and instance alpha multiply, so 200 at 40
    // percent gives 80, and an alpha of 0.3 ends as opacity 0 and queues nothing. Scales 2 and 0.5
    // give 1, angles 1 and 0.5 give 1.5, and a mirror X set on both sides cancels, leaving only Y.
    const Case cases[] = {
        {"plain", 0, 0, 0, 0, 0, 0, 0, 0, 0, true, 255, 1, 0, 0},
        {"alpha 100 is 254", play::kAttrAlpha, 0, 0, 0, 100, 0, 0, 0, 0, true, 254, 1, 0, 0},
        {"alpha 40 of instance 200", play::kAttrAlpha, 0, 0, 0, 40, kActAlpha, 0, 0, 200, true, 80, 1, 0, 0},
        {"instance alpha alone", 0, 0, 0, 0, 0, kActAlpha, 0, 0, 77, true, 77, 1, 0, 0},
        {"opacity 0 draws nothing", play::kAttrAlpha, 0, 0, 0, 0.3f, 0, 0, 0, 0, false, 0, 0, 0, 0},
        {"scale Y 0 draws nothing", play::kAttrScale, 2, 0, 0, 0, 0, 0, 0, 0, false, 0, 0, 0, 0},
        {"scales multiply", play::kAttrScale, 2, 3, 0, 0, kActScale, 0.5f, 0, 0, true, 255, 1, 0, 0},
        {"negative instance scale", 0, 0, 0, 0, 0, kActScale, -1, 0, 0, false, 0, 0, 0, 0},
        {"angles add", play::kAttrAngle, 0, 0, 1, 0, kActAngle, 0, 0.5f, 0, true, 255, 1, 1.5f, 0},
        {"mirrors cancel", play::kAttrMirrorX | play::kAttrMirrorY, 0, 0, 0, 0, kActMirrorX, 0, 0, 0, true, 255, 1, 0,
         kDrawMirrorY},
    };
    addInstance(0, 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        o->attr = k.attr;
        o->scaleX = k.scaleX;
        o->scaleY = k.scaleY;
        o->angle = k.angle;
        o->alpha = k.alpha;
        // One instance serves all rows, so every field a row names is written again and nothing
        // carries over.
        actInstance& inst = o->acts[0].instances.front();
        inst.flags = k.instFlags;
        inst.scaleX = inst.scaleY = k.instScale;
        inst.angle = k.instAngle;
        inst.alpha = k.instAlpha;
        const auto c = drawn();
        ASSERT_EQ(c.size(), k.drawn ? 1u : 0u);
        if (!k.drawn) continue;
        EXPECT_EQ(c[0].opacity, k.opacity);
        EXPECT_FLOAT_EQ(c[0].scaleX, k.scaleOutX);
        // The scale bit follows the flags, not the result: where 2 times 0.5 comes out as 1, the
        // bit must still be set.
        EXPECT_EQ((c[0].kind & kDrawScale) != 0, (k.attr & play::kAttrScale) || (k.instFlags & kActScale));
        EXPECT_FLOAT_EQ(c[0].angle, k.angleOut);
        EXPECT_EQ(c[0].kind & (kDrawMirrorX | kDrawMirrorY), k.mirrorBits);
    }
}

TEST_F(ObjDrawTest, ShadeAndFlashGoToTheCommand) {
    addInstance(0, 1);
    // Red and blue get different values, so swapped channels would show.
    o->shade[0] = 10;
    o->shade[2] = 30;
    o->flashLevel = 224;
    o->flashColor[1] = 255;
    const auto c = drawn();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].shadeR, 10);
    EXPECT_EQ(c[0].shadeB, 30);
    EXPECT_EQ(c[0].overlayLevel, 224);
    EXPECT_EQ(c[0].overlayG, 255);
}

TEST_F(ObjDrawTest, AnObjectMarkedForDeletionDrawsNothing) {
    addInstance(0, 1);
    // The task is only marked and can still be passed to objDraw, which has to notice the mark
    // itself.
    task::killTask(task);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(ObjDrawTest, PauseFreezesPlayGroupsWhileEverythingKeepsDrawing) {
    addInstance(0, 1);
    int pauseRuns = 0;
    // A lambda used as a plain function pointer cannot capture, so it reaches the local counter
    // through this static pointer.
    static int* pauseCounter = nullptr;
    pauseCounter = &pauseRuns;
    task::sysTask* pause = play::createObjTask(
        tree.main, 0x100, task::kGroupPauseScreen, [](task::sysTask*) { ++*pauseCounter; }, play::objDraw, "PAUSE");
    play::objOf(pause)->acts.resize(1);
    play::objOf(pause)->acts[0].instances.push_back(o->acts[0].instances.front());
    // Replaces the fixture's empty update, so that o->frame counts the updates that really ran.
    task->update = [](task::sysTask* t) { play::objStep(play::objOf(t)); };
    struct Case {
        std::uint8_t mask;
        int objectFrames, pauseRuns;
    };
    // The pause mask stops the play group alone; the cut-in mask stops the pause group as well.
    for (const Case& k : {Case{0, 1, 1}, Case{task::kMaskPause, 0, 1}, Case{task::kMaskCutIn, 0, 0}}) {
        SCOPED_TRACE(static_cast<int>(k.mask));
        o->frame = 0;
        pauseRuns = 0;
        task::pauseMask = k.mask;
        render::discardDrawList();
        task::runTask(tree.root.get());
        EXPECT_EQ(o->frame, k.objectFrames);
        EXPECT_EQ(pauseRuns, k.pauseRuns);
        EXPECT_EQ(render::drawListSize(), 2u);  // both keep drawing
    }
}

TEST(ObjWork, StepRunsTheFlashAgesAndClearsTheHitBits) {
    play::gmObjTaskWork o;
    o.flashTime = 2;
    o.flashLevel = 10;
    o.flashStep = 22;
    o.hitFlags = 0x4000;
    o.hurtFlags = 0x800;
    play::objStep(&o);
    // 10 - 22 is -12, which is 244 as a byte.
    EXPECT_EQ(o.flashLevel, static_cast<std::uint8_t>(10 - 22));  // wraps as a byte
    EXPECT_EQ(o.flashTime, 1);
    EXPECT_EQ(o.frame, 1);
    EXPECT_EQ(o.hitFlags, 0u);
    EXPECT_EQ(o.hurtFlags, 0u);
    o.flashTime = 0;
    o.flashLevel = 200;  // set alone by a kind: forced off in the next step
    play::objStep(&o);
    EXPECT_EQ(o.flashLevel, 0);
}

TEST(ObjWork, SetActAppendsIdlePlayersAndWorkResizeZeroFills) {
    play::gmObjTaskWork o;
    // Naming slot 2 on an empty record creates slots 0 and 1 too.
    play::setAct(&o, 2, 0);
    ASSERT_EQ(o.acts.size(), 3u);
    for (const auto& p : o.acts) EXPECT_TRUE(p.instances.empty());
    play::workResize(&o, 4);
    o.work[3] = 9;
    // Growing keeps the old bytes: the 9 at index 3 survives and indices 4 to 7 start at 0.
    play::workResize(&o, 8);
    EXPECT_EQ(o.work, (std::vector<std::uint8_t>{0, 0, 0, 9, 0, 0, 0, 0}));
    play::clearActs(&o);
    EXPECT_TRUE(o.acts.empty());
}

TEST(ObjWork, VanishCarriesWithTheScrollAndEndsAtFrameZero) {
    PlayTree tree;
    stage::scroll.scrollVX = 2;
    task::sysTask* t = play::createObjTask(tree.main, 0x3000, task::kGroupPlay, play::objVanish, play::objDraw, "X");
    play::gmObjTaskWork* o = play::objOf(t);
    // The frame counts up from its negative start: two updates reach 0 and move x by 2 each, and
    // the third finds 0 and marks the task.
    o->frame = -2;
    task::runTask(tree.root.get());
    task::runTask(tree.root.get());
    EXPECT_FALSE(t->isMarked());
    EXPECT_FLOAT_EQ(o->x, 4);
    task::runTask(tree.main);  // frame 0 now: marked in this update
    EXPECT_TRUE(t->isMarked());
}

TEST(ObjWork, ScreenAndAreaTestsIncludeTheirEdges) {
    // With the scroll at 100, 50 the screen spans x 100 to 740 and y 50 to 530. A margin of -16
    // moves the left edge out to 84, so 85 passes and 83 fails.
    stage::scroll = {100, 50, 0, 0};
    EXPECT_TRUE(play::isOnScreen(100, 50, 0, 0));
    EXPECT_TRUE(play::isOnScreen(740, 530, 0, 0));
    EXPECT_FALSE(play::isOnScreen(740.5f, 300, 0, 0));
    EXPECT_TRUE(play::isOnScreen(85, 300, -16, -16));
    EXPECT_FALSE(play::isOnScreen(83, 300, -16, -16));
    // The insets are top 40, bottom 60, left 20 and right 20, which leaves x 120 to 720 and y 90
    // to 470.
    EXPECT_TRUE(play::isInArea(120, 90, 40, 60, 20, 20));
    EXPECT_FALSE(play::isInArea(119, 90, 40, 60, 20, 20));
    EXPECT_TRUE(play::isInArea(720, 470, 40, 60, 20, 20));
    EXPECT_FALSE(play::isInArea(720, 471, 40, 60, 20, 20));

    struct Case {
        float x, y;
        std::uint32_t sides;
        float outX, outY;
    };
    const Case cases[] = {
        {300, 200, 0, 300, 200},
        {0, 200, play::kSideLeft, 120, 200},
        {800, 0, play::kSideRight | play::kSideTop, 720, 90},
        {300, 600, play::kSideBottom, 300, 470},
    };
    for (const Case& c : cases) {
        // clampToArea changes its arguments in place, so it gets copies. The point 800, 0 breaks
        // two sides at once and must come back as 720, 90 with both bits set.
        float x = c.x, y = c.y;
        EXPECT_EQ(play::clampToArea(x, y, 40, 60, 20, 20), c.sides);
        EXPECT_FLOAT_EQ(x, c.outX);
        EXPECT_FLOAT_EQ(y, c.outY);
    }
    // The scroll is global, so it goes back to zero for later tests.
    stage::scroll = {};
}

}  // namespace
