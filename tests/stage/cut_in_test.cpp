// The conversation window: its opening, unfolding, closing and clearing times, the frames between the
// script's steps, the page wait and its marker, YES completing a page, PAUSE closing at once, the portraits'
// slides and depths, voice clips (and a missing one), damaged scripts, and play frozen while it is open.
#include "stage/cut_in.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/log.hpp"
#include "core/settings.hpp"
#include "input/game_input.hpp"
#include "kit/audio.hpp"
#include "play/play_fixture.hpp"
#include "play/state_hash.hpp"
#include "render/archive.hpp"
#include "render/archive_writer.hpp"
#include "render/draw_list.hpp"
#include "render/media_fixtures.hpp"
#include "stage/fade.hpp"
#include "support/test_support.hpp"
#include "world/obj_work.hpp"

namespace {

using play_fixture::Bytes;

// A conversation script written command by command.
struct Talk {
    Bytes b;
    Talk& text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Talk& cmd(std::uint8_t c) {
        b.push_back(0);
        b.push_back(c);
        return *this;
    }
    Talk& cmd8(std::uint8_t c, std::int8_t v) {
        cmd(c);
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Talk& cmd16(std::uint8_t c, std::uint16_t v) {
        cmd(c);
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    Talk& newline() { return cmd(1); }
    Talk& pageWait() { return cmd(2); }
    Talk& end() { return cmd(0); }
};

constexpr int kOpening = 8, kUnfolding = 20, kClosing = 20, kClearing = 8;

class CutIn : public ::testing::Test {
protected:
    void SetUp() override {
        app::setLogPath("AppLog.txt");
        stage::screenFade = {};
        input::padInput = {};
        task::pauseMask = 0;
        // An archive in which voice 2 (entry 299) and voice 4 (entry 300) are clips, voice 3 (entry 246) is
        // empty and voice 5 (entry 247) holds bytes no sound can be made from.
        render::ArchiveWriter writer;
        const Bytes clip = fixtures::encodeWav(fixtures::sine(8000, 100, 8000), kit::kMixRate, 1);
        for (int n = 0; n < 301; ++n) {
            if (n == 299 || n == 300)
                writer.addEntry(clip);
            else if (n == 247)
                writer.addEntry(Bytes(64, 0x5A));
            else
                writer.addEntry(Bytes{});
        }
        ASSERT_TRUE(writer.writeTo("data.bin"));
        render::setArchivePath("data.bin");
    }
    void TearDown() override {
        stage::releaseCutInScripts();
        render::setArchivePath(render::kArchivePath);
        stage::screenFade = {};
        input::padInput = {};
        render::discardDrawList();
    }
    void open(const Bytes& script, std::int32_t n = 1) {
        stage::setCutInScript(n, script);
        ASSERT_TRUE(stage::openCutIn(tree.main, n));
        window = tree.main->children.back().get();
    }
    // One frame: menu presses (PAUSE, SHOT) and pad presses (YES, NO).
    void frame(std::uint32_t menu = 0, std::uint32_t pad = 0) {
        play::gmPlayState.menuInputCopy = {};
        play::gmPlayState.menuInputCopy[1] = menu;
        input::padInput.btnPressed = pad;
        render::discardDrawList();
        task::runTask(tree.root.get());
    }
    bool windowAlive() const { return tree.countNamed("CutIn Window") == 1; }
    stage::CutInWork& work() { return play::objOf(window)->workAs<stage::CutInWork>(); }
    std::string line(int n) { return reinterpret_cast<const char*>(work().textLines[n]); }
    // Frames until pred holds (pred checked after each frame), at most limit.
    template <typename Pred>
    int framesUntil(Pred pred, int limit = 400, std::uint32_t menu = 0) {
        for (int n = 1; n <= limit; ++n) {
            frame(menu);
            if (pred()) return n;
        }
        return -1;
    }
    // Runs the opening and the unfolding; the next frame is the first of the running state.
    void openFully(const Bytes& script) {
        open(script);
        ASSERT_EQ(framesUntil([&] { return window->update == stage::cutInRunning; }), kOpening + kUnfolding);
    }
    play::gmObjTaskWork* portrait(int side) {
        return play::objOf(side == 0 ? work().leftPortrait : work().rightPortrait);
    }

    testing_support::ScratchDir scratch;
    play_fixture::PlayTree tree;
    task::sysTask* window = nullptr;
};

TEST_F(CutIn, OpensDimsUnfoldsAndAfterItsEndClosesAndClears) {
    open(Talk().text("A").end().b);
    EXPECT_EQ(tree.countNamed("CutInObj L"), 1u);
    EXPECT_EQ(tree.countNamed("CutInObj R"), 1u);
    frame();
    EXPECT_EQ(task::pauseMask, task::kMaskCutIn);
    EXPECT_FLOAT_EQ(stage::screenFade.fadeAmount, 0.05f);
    EXPECT_EQ(stage::screenFade.fadeDepth, 0.03f);
    EXPECT_EQ(framesUntil([&] { return window->update == stage::cutInUnfolding; }), kOpening - 1);
    EXPECT_EQ(stage::screenFade.fadeAmount, 0.4f);
    EXPECT_EQ(play::objOf(window)->scaleY, 0.0f);
    ASSERT_EQ(play::objOf(window)->acts.size(), 2u);
    EXPECT_EQ(play::objOf(window)->acts[1].actNumber, 358);
    EXPECT_EQ(framesUntil([&] { return window->update == stage::cutInRunning; }), kUnfolding);
    frame();  // "A"
    EXPECT_EQ(line(0), "A");
    EXPECT_EQ(framesUntil([&] { return window->update == stage::cutInClosing; }), 4);  // the end, 4 frames on
    EXPECT_EQ(framesUntil([&] { return window->update == stage::cutInClearing; }), kClosing);
    EXPECT_TRUE(play::objOf(window)->acts.empty());
    EXPECT_EQ(task::pauseMask, task::kMaskCutIn);
    EXPECT_EQ(framesUntil([&] { return !windowAlive(); }), kClearing);
    EXPECT_EQ(task::pauseMask, 0);
    EXPECT_EQ(stage::screenFade.fadeAmount, 0.0f);
    EXPECT_EQ(tree.countNamed("CutInObj L"), 0u);
}

TEST_F(CutIn, StepsComeEveryFourFramesNewLinesAfterTwentyAndDelaysAfterTheirOperand) {
    openFully(Talk().text("AB").newline().text("C").cmd8(9, 60).text("D").cmd8(9, 0).text("E").end().b);
    frame();
    EXPECT_EQ(line(0), "A");  // the first step comes on the first running frame
    EXPECT_EQ(framesUntil([&] { return line(0) == "AB"; }), 4);
    EXPECT_EQ(framesUntil([&] { return line(1) == "C"; }), 4 + 20);  // the new line, then 20 frames
    EXPECT_EQ(work().textLine, 1);
    EXPECT_EQ(framesUntil([&] { return line(1) == "CD"; }), 4 + 60);  // delay 60 holds only the next step
    EXPECT_EQ(framesUntil([&] { return line(1) == "CDE"; }), 4 + 1);  // delay 0: the step on the next frame
    EXPECT_EQ(framesUntil([&] { return window->update == stage::cutInClosing; }), 4);
}

TEST_F(CutIn, APageWaitsForShotFromItsEleventhFrameAndTheMarkerBlinks) {
    openFully(Talk().text("AB").pageWait().text("C").end().b);
    frame();
    frame(0, 0);
    EXPECT_EQ(framesUntil([&] { return work().pageWait == 1; }), 7);  // B after 4, the wait 4 later
    EXPECT_EQ(work().markerTime, 1);  // the marker showed on the frame of the wait
    // SHOT on the next ten frames is not taken; neither are YES and NO; the box stays.
    for (int n = 1; n <= 10; ++n) frame(input::kBtnShot, input::kBtnYes);
    EXPECT_EQ(work().pageWait, 1);
    EXPECT_EQ(line(0), "AB");
    frame(input::kBtnShot);  // the 11th frame after the wait
    EXPECT_EQ(work().pageWait, 0);
    EXPECT_EQ(line(0), "");
    EXPECT_EQ(work().markerTime, 0);
    EXPECT_EQ(framesUntil([&] { return line(0) == "C"; }), 4);
}

// The queued glyphs (texture 15) and markers (the marker cell's texture 1) of the last frame.
struct Queued {
    std::vector<render::drawCommand> glyphs, markers;
};
Queued queued() {
    Queued q;
    const render::drawCommand* c = render::drawListBegin();
    for (std::size_t n = 0; n < render::drawListSize(); ++n) {
        if (c[n].texture == 15) q.glyphs.push_back(c[n]);
        if (c[n].texture == 1) q.markers.push_back(c[n]);
    }
    return q;
}

TEST_F(CutIn, TheMarkerShowsThirtyTwoFramesOfEverySixtyFourAndGlyphsFollowThePen) {
    render::characterData.assign(fixtures::chrData({{417, {32, 32, 16, 16, 0.5f, 0.5f, 0.53f, 0.53f, 1}}}, 418));
    openFully(Talk().text("AB").b);
    work().textPos = 0;
    Bytes script{'A', 222, 'B', 223, 0x37, 0, 1, 0xF3, 0, 2, 0, 0};
    stage::setCutInScript(1, script);
    frame(0, input::kBtnYes);
    ASSERT_EQ(work().pageWait, 1);
    Queued q = queued();
    ASSERT_EQ(q.glyphs.size(), 6u);
    // x: A at the pen, the narrow ones 2 to the left of it, each narrow one moving the pen by 8.
    const float xs[] = {128, 150, 160, 182, 192, 128};
    for (std::size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(q.glyphs[n].x, xs[n]) << n;
        EXPECT_EQ(q.glyphs[n].y, n < 5 ? 360.0f : 384.0f) << n;
        EXPECT_EQ(q.glyphs[n].z, 0.027f);
        EXPECT_EQ(q.glyphs[n].w, 32.0f);
        EXPECT_EQ(q.glyphs[n].anchorX, 16.0f);
    }
    EXPECT_FLOAT_EQ(q.glyphs[0].uLeft, ('A' % 16) / 16.0f);
    EXPECT_FLOAT_EQ(q.glyphs[0].vTop, ('A' / 16) / 16.0f);
    EXPECT_FLOAT_EQ(q.glyphs[5].uRight, (0xF3 % 16 + 1) / 16.0f);
    ASSERT_EQ(q.markers.size(), 1u);  // on the frame of the wait
    EXPECT_EQ(q.markers[0].x, 500.0f);
    EXPECT_EQ(q.markers[0].y, 430.0f);
    for (int n = 1; n < 130; ++n) {
        frame();
        EXPECT_EQ(queued().markers.size(), n % 64 < 32 ? 1u : 0u) << n;
    }
    render::characterData.assign({});
}

TEST_F(CutIn, YesCompletesThePageInOneFrameAndShotDoesNotSpeedUpTheText) {
    openFully(Talk().text("AB").newline().text("CD").cmd8(9, 100).text("E").pageWait().text("F").end().b);
    frame(input::kBtnShot);
    frame(input::kBtnShot);
    EXPECT_EQ(line(0), "A");
    frame(0, input::kBtnYes);
    EXPECT_EQ(line(0), "AB");
    EXPECT_EQ(line(1), "CDE");
    EXPECT_EQ(work().pageWait, 1);
    for (int n = 0; n < 11; ++n) frame(0, input::kBtnNo);  // NO does not answer the wait either
    EXPECT_EQ(work().pageWait, 1);
}

TEST_F(CutIn, PauseClosesOnlyOnceTheBoxIsOpenEvenDuringAPageWait) {
    open(Talk().text("A").pageWait().text("B").end().b);
    for (int n = 0; n < kOpening + kUnfolding; ++n) frame(input::kBtnPause);
    EXPECT_EQ(window->update, stage::cutInRunning);
    frame();
    EXPECT_EQ(framesUntil([&] { return work().pageWait == 1; }), 4);
    frame(input::kBtnPause);
    EXPECT_EQ(window->update, stage::cutInClosing);
    EXPECT_EQ(play::objOf(window)->acts[0].actNumber, 0);
    // From the next frame on no text is queued; the box shrinks and the dimming clears.
    frame();
    EXPECT_EQ(render::drawListSize(), 0u);
    EXPECT_EQ(framesUntil([&] { return !windowAlive(); }), kClosing - 1 + kClearing);
    EXPECT_EQ(task::pauseMask, 0);
}

TEST_F(CutIn, PortraitsSlideInAndOutAndListenersStandBehindTheDimming) {
    openFully(Talk()
                  .cmd16(3, 1201)
                  .cmd16(4, 60005)
                  .cmd(5)
                  .cmd(6)
                  .pageWait()
                  .cmd16(3, 61201)
                  .cmd16(4, 5)
                  .cmd(7)
                  .cmd(8)
                  .pageWait()
                  .end()
                  .b);
    frame();
    EXPECT_EQ(portrait(0)->acts[0].actNumber, 1201);
    EXPECT_EQ(portrait(0)->z, 0.029f);
    frame();
    frame();
    frame();
    frame();
    EXPECT_EQ(portrait(1)->acts[0].actNumber, 5);
    EXPECT_EQ(portrait(1)->z, 0.031f);
    for (int n = 0; n < 4; ++n) frame();
    EXPECT_EQ(portrait(0)->x, -150.0f);  // left in: from -160, 10 a frame from the frame of the command on
    EXPECT_EQ(framesUntil([&] { return portrait(0)->x == 160; }), 31);
    EXPECT_EQ(framesUntil([&] { return portrait(1)->x == 480; }), 4);
    for (int n = 0; n < 11; ++n) frame();
    EXPECT_EQ(portrait(0)->x, 160);  // it stays
    frame(input::kBtnShot);
    for (int n = 0; n < 4; ++n) frame();
    EXPECT_EQ(portrait(0)->acts[0].actNumber, 1201);
    EXPECT_EQ(portrait(0)->z, 0.031f);
    for (int n = 0; n < 4; ++n) frame();
    EXPECT_EQ(portrait(1)->z, 0.029f);
    // Out: 10 a frame until past the edge, where it stops.
    EXPECT_EQ(framesUntil([&] { return portrait(0)->x < -160; }), 4 + 32);
    const float stopped = portrait(0)->x;
    for (int n = 0; n < 10; ++n) frame();
    EXPECT_EQ(portrait(0)->x, stopped);
    EXPECT_GT(portrait(1)->x, 800);
}

TEST_F(CutIn, VoicesPlayTheLastClipAndAMissingOneLeavesTheConversationSilentAndGoingOn) {
    app::sysSettings.voVolume = 123;
    openFully(Talk().cmd8(11, 2).text("A").cmd8(11, 3).text("B").cmd8(11, 5).text("C").cmd8(11, 4).text("D").end().b);
    frame();
    ASSERT_NE(stage::cutInVoice, -1);
    EXPECT_TRUE(kit::isSoundPlaying(stage::cutInVoice));
    EXPECT_EQ(kit::soundVolume(stage::cutInVoice), 123);
    const int first = stage::cutInVoice;
    EXPECT_EQ(framesUntil([&] { return line(0) == "A"; }), 4);
    frame(0, input::kBtnYes);  // an empty entry, bytes that are no sound and a clip, all in one frame
    EXPECT_EQ(line(0), "ABCD");
    EXPECT_NE(stage::cutInVoice, -1);
    EXPECT_FALSE(kit::isSoundPlaying(first) && first != stage::cutInVoice);
    const int last = stage::cutInVoice;
    EXPECT_TRUE(kit::isSoundPlaying(last));
    EXPECT_EQ(framesUntil([&] { return window->update == stage::cutInClearing; }), kClosing);
    EXPECT_EQ(stage::cutInVoice, -1);  // stopped and released when the box has closed
    EXPECT_FALSE(kit::isSoundPlaying(last));
    app::sysSettings = {};
    EXPECT_EQ(framesUntil([&] { return !windowAlive(); }), kClearing);

    // Only missing clips: the conversation plays to its end.
    openFully(Talk().cmd8(11, 3).text("A").cmd8(11, 5).text("B").end().b);
    EXPECT_EQ(framesUntil([&] { return !windowAlive(); }), 1 + 4 * 4 + kClosing + kClearing);
    EXPECT_EQ(stage::cutInVoice, -1);
}

TEST_F(CutIn, DamagedScriptsEndWhereTheyBreakWithoutReadingPastThemOrTheBox) {
    struct Case {
        const char* name;
        Bytes script;
    };
    const Case cases[] = {
        {"no end", Talk().text("AB").b},
        {"command cut off", Bytes{'A', 0}},
        {"operand cut off", Bytes{'A', 0, 3, 0xB1}},
        {"unknown command", Talk().text("A").cmd(12).text("B").end().b},
        {"empty", Bytes{}},
        {"too much text", [] {
             Talk t;
             for (int n = 0; n < 6; ++n) t.text("ABCDEFGHIJKLMNOPQRSTUVWXY").newline();
             return t.end().b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::writeText("AppLog.txt", "");
        openFully(c.script);
        frame(0, input::kBtnYes);
        EXPECT_EQ(window->update, stage::cutInClosing);
        for (int n = 0; n < 4; ++n) EXPECT_LE(line(n).size(), 20u);
        const bool damaged = std::string(c.name) != "too much text";
        EXPECT_EQ(testing_support::readText("AppLog.txt").find("the conversation ends there") != std::string::npos,
                  damaged);
        EXPECT_GT(framesUntil([&] { return !windowAlive(); }), 0);
    }
}

TEST_F(CutIn, NothingOpensWhilePlayIsPausedAndPlayStaysFrozenWhileTheWindowIsOpen) {
    task::pauseMask = task::kMaskPause;
    EXPECT_FALSE(stage::openCutIn(tree.main, 0));
    EXPECT_EQ(tree.countNamed("CutIn Window"), 0u);
    task::pauseMask = 0;
    // A play object counts its updates; it stands still from the window's first frame to its last.
    task::sysTask* mover = play::createObjTask(
        tree.main, 0x3000, task::kGroupPlay, [](task::sysTask* t) { play::objStep(play::objOf(t)); }, play::objDraw,
        "MOVER");
    open(Talk().text("A").end().b, 0);
    frame();
    const std::int32_t frozenAt = play::objOf(mover)->frame;
    const std::uint32_t hash = play::playStateHash();
    int moved = 0;
    const int frames = framesUntil([&] {
        moved += play::playStateHash() != hash;
        return !windowAlive();
    });
    EXPECT_EQ(frames, kOpening - 1 + kUnfolding + 1 + 4 + kClosing + kClearing);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(play::objOf(mover)->frame, frozenAt);
    frame();
    EXPECT_EQ(play::objOf(mover)->frame, frozenAt + 1);
    EXPECT_NE(play::playStateHash(), hash);
}

}  // namespace
