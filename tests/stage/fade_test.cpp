// The screen fade: FADE tasks reaching their end on the right frame, the death fade's jump, and the drawn
// rectangle's opacity.
#include "stage/fade.hpp"

#include <gtest/gtest.h>

#include "play/play_fixture.hpp"
#include "render/draw_list.hpp"

namespace {

// Fade tasks started under the play tree's main task are stepped one frame per runTask call, and
// their effect is read back from the global stage::screenFade. The last test sets that global
// directly instead and inspects what drawFade queues. Both the fade and the draw list outlive a
// test, so they are reset on either side of it.
class FadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage::screenFade = stage::gmFade{};
        render::discardDrawList();
    }
    void TearDown() override {
        stage::screenFade = stage::gmFade{};
        render::discardDrawList();
    }
    play_fixture::PlayTree tree;
};

TEST_F(FadeTest, FadeToBlackEndsOnItsLastFrameAndStaysBlack) {
    task::sysTask* fade = stage::fadeTo(tree.main, 60, 0.001f);
    for (int i = 1; i <= 59; ++i) {
        task::runTask(tree.root.get());
        ASSERT_FALSE(fade->isMarked()) << i;
    }
    EXPECT_LT(stage::screenFade.fadeAmount, 1.0f);
    task::runTask(tree.main);
    EXPECT_TRUE(fade->isMarked());
    EXPECT_EQ(stage::screenFade.fadeAmount, 1.0f);
    EXPECT_EQ(stage::screenFade.fadeColor, 0u);
    EXPECT_EQ(stage::screenFade.fadeDepth, 0.001f);
    // The sweep waits until the checks through the fade pointer are done, since it removes marked
    // tasks. The run after it shows that black stays with no fade task left to write it.
    task::sweepTasks(tree.root.get());
    task::runTask(tree.root.get());
    EXPECT_EQ(stage::screenFade.fadeAmount, 1.0f);
}

TEST_F(FadeTest, DeathFadeDarkensHalfWayThenJumpsToBlack) {
    stage::FadeWork w;
    // At 1/90 a frame, 45 frames would reach only 0.5: frame 44 stands at about 0.489, and frame
    // 45 takes the final value 1 instead of 45/90.
    w.step = 1.0f / 90;
    w.final = 1;
    w.depth = 0.001f;
    w.frames = 45;
    stage::startFade(tree.main, w);
    for (int i = 0; i < 44; ++i) task::runTask(tree.root.get());
    EXPECT_NEAR(stage::screenFade.fadeAmount, 44.0f / 90, 1e-5);
    task::runTask(tree.root.get());
    EXPECT_EQ(stage::screenFade.fadeAmount, 1.0f);
}

TEST_F(FadeTest, FadeFromWhiteAndTheLaterOfTwoFadesWins) {
    stage::fadeFrom(tree.main, 30, 0.1f);
    // Both tasks write the same screenFade in one frame, so the one started second leaves its
    // colour and its first step, 1/60.
    stage::fadeTo(tree.main, 60, 0.001f);
    task::runTask(tree.root.get());
    EXPECT_EQ(stage::screenFade.fadeColor, 0u);
    EXPECT_NEAR(stage::screenFade.fadeAmount, 1.0f / 60, 1e-6);
}

TEST_F(FadeTest, RectangleOpacityFollowsTheAmount) {
    struct Case {
        float amount;
        std::size_t boxes;
        std::uint8_t opacity;
    };
    // Opacity is the amount times 255, so 0.4 gives 102; 1.5 is held at 255, as 382 would not fit
    // the byte.
    for (const Case& c : {Case{0, 0, 0}, Case{0.4f, 1, 102}, Case{1, 1, 255}, Case{1.5f, 1, 255}}) {
        SCOPED_TRACE(c.amount);
        render::discardDrawList();
        stage::screenFade = {};
        stage::screenFade.fadeAmount = c.amount;
        stage::screenFade.fadeColor = 0x102030;
        stage::screenFade.fadeDepth = 0.08f;
        render::pushCamera(100, 100);  // the rectangle ignores any camera left in force
        stage::drawFade();
        render::popCamera();
        ASSERT_EQ(render::drawListSize(), c.boxes);
        // Amount 0 queues nothing, so there is no first command to read.
        if (!c.boxes) continue;
        const render::drawCommand& box = render::drawListBegin()[0];
        EXPECT_EQ(box.opacity, c.opacity);
        EXPECT_EQ(box.x, 0);
        EXPECT_EQ(box.w, 640);
        EXPECT_EQ(box.z, 0.08f);
    }
}

}  // namespace
