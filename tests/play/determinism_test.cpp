// Determinism of play: a scripted stage with enemies, enemy shots that aim by random draws, player shots, hits
// and a shot erase, driven by scripted buttons, gives the same state hash frame by frame every time it runs,
// and the same hashes as the golden sequence kept with the sources (so every build type agrees).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "core/random.hpp"
#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "kit/files.hpp"
#include "play/event_sequencer.hpp"
#include "play/play_fixture.hpp"
#include "play/state_hash.hpp"
#include "render/act.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "support/test_support.hpp"
#include "task/task.hpp"
#include "world/kind_work.hpp"

namespace {

using play_fixture::Script;

constexpr int kFrames = 600;
const char* const kGoldenPath = VELNOR_SOURCE_DIR "/tests/golden/play/scripted_scene_hashes.txt";

void moveShot(task::sysTask* t) {
    play::gmObjTaskWork* o = play::objOf(t);
    const auto& w = o->workAs<play::ShotWork>();
    if (o->hitFlags & 0x5300 || !play::isOnScreen(o->x, o->y, -16, -16)) {
        task::killTask(t);
        return;
    }
    o->x += w.vx + stage::scroll.scrollVX;
    o->y += w.vy + stage::scroll.scrollVY;
    stage::registerStriker(o);
    play::objStep(o);
}

play::gmObjTaskWork* spawnShot(std::uint32_t kind, float x, float y, float vx, float vy, std::int32_t damage) {
    task::sysTask* t = play::createObjTask(play::gameMainTask(), kind == play::hkPlayerShot ? 0x1800 : 0x5800,
                                           task::kGroupPlay, moveShot, play::objDraw, "SHOT");
    play::gmObjTaskWork* o = play::objOf(t);
    o->hitKind = kind;
    o->x = x;
    o->y = y;
    o->acts.resize(1);
    o->acts[0].instances.push_back(play_fixture::shapeInstance(true, {0, 0, 3}, {0, 0, 3}));
    play::workResize(o, sizeof(play::ShotWork));
    auto& w = o->workAs<play::ShotWork>();
    w.vx = vx;
    w.vy = vy;
    w.damage = damage;
    return o;
}

// Every enemy fires at random moments toward a randomly jittered angle; the player fires every fourth frame
// while SHOT is held. Objects without a picture get a hit shape here.
void gunnery(task::sysTask*) {
    task::sysTask* main = play::gameMainTask();
    for (auto& child : main->children) {
        if (!play::isObjTask(child.get()) || child->isMarked()) continue;
        play::gmObjTaskWork* o = play::objOf(child.get());
        if (o->hitKind == play::hkPlayer && (o->acts.size() < 3 || o->acts[2].instances.empty())) {
            o->acts.resize(3);
            o->acts[2].instances.push_back(play_fixture::shapeInstance(false, {}, {-6, -4, 12, 8}));
        }
        if (o->hitKind != play::hkEnemy) continue;
        if (o->acts.empty() || o->acts[0].instances.empty()) {
            o->acts.resize(1);
            o->acts[0].instances.push_back(play_fixture::shapeInstance(false, {-10, -10, 20, 20}, {-10, -10, 20, 20}));
        }
        if (app::randInt(30, 0) == 0) {
            const float angle = app::randFloat(2.5f, 3.8f);
            spawnShot(play::hkEnemyShot, o->x, o->y, 3 * std::cos(angle), 3 * std::sin(angle), 0);
        }
    }
    const play::gmObjTaskWork* p = play::gmPlayState.playerWork;
    if ((play::gmPlayState.playInput[0] & input::kBtnShot) && p && stage::eventSequencer.scriptFrame % 4 == 0)
        spawnShot(play::hkPlayerShot, p->x + 20, p->y, 12, 0, 40);
}

Script stageScript() {
    Script s;
    s.playerAt(100, 240).scrollVel(1, 0).wait(30);
    const auto loop = static_cast<std::int32_t>(s.size());
    // Types 16 and 15 have no behaviour: 16 is a body dead at the first hit, 15 a body of 24000 life.
    for (std::int16_t i = 0; i < 4; ++i)
        s.enemy(Script::Cmd::enemyOnScreen, i % 2 ? 16 : 15, 0, static_cast<std::int16_t>(520 + 30 * i),
                static_cast<std::int16_t>(100 + 90 * i), {});
    s.wait(100).rec(Script::Cmd::calm).wait(140).setFrame(30);
    s.jump(loop - static_cast<std::int32_t>(s.size()));
    return s;
}

std::uint32_t scriptedButtons(int frame) {
    std::uint32_t held = input::kBtnShot;
    held |= (frame / 40) % 2 ? input::kBtnUp : input::kBtnDown;
    if ((frame / 90) % 3 == 1) held |= input::kBtnRight;
    if ((frame / 90) % 3 == 2) held |= input::kBtnLeft;
    return held;
}

struct SceneStats {
    std::size_t enemyShotsAtMost = 0;
    std::size_t enemiesHit = 0;   // enemy-frames with a player shot's hit
    std::size_t shotsErased = 0;  // enemy shots cancelled by the erase
    std::size_t playerHurt = 0;   // frames in which an enemy shot or body touched her
};

void collect(SceneStats& stats) {
    std::size_t shots = 0;
    for (auto& child : play::gameMainTask()->children) {
        if (!play::isObjTask(child.get())) continue;
        const play::gmObjTaskWork* o = play::objOf(child.get());
        if (o->hitKind == play::hkEnemyShot) {
            ++shots;
            stats.shotsErased += (o->hitFlags & 0x100) != 0;
        }
        if (o->hitKind == play::hkEnemy) stats.enemiesHit += (o->hurtFlags & 0x800) != 0;
        if (o->hitKind == play::hkPlayer) stats.playerHurt += (o->hurtFlags & 0xC000) != 0;
    }
    stats.enemyShotsAtMost = std::max(stats.enemyShotsAtMost, shots);
}

// Runs the scripted stage as a practice run (recording the scripted buttons) or as the replay of its last play
// (with the controller doing something else), and returns the state hash after every frame.
std::vector<std::uint32_t> runScriptedStage(SceneStats* stats = nullptr, bool replay = false) {
    play::gmPlayState = play::PlayState{};
    play::gmPlayState.playMode = replay ? play::kPlayStageReplay : play::kPlayPractice;
    play::gmPlayState.replaySource = 3;  // last play
    play::gmPlayState.practiceRun = 1;
    play::gmPlayState.life = play::gmPlayState.lifeMax = 29999;
    app::randSeed(replay ? 99 : 20261215);
    play::playRoot.reset(new task::sysTask);
    task::createTask(play::playRoot.get(), 0, 0, play::gameMainFrame, nullptr, "GAME MAIN", 0, play::buildStage,
                     play::stageTearDown);
    task::createTask(play::gameMainTask(), 0x5000, task::kGroupPlay, gunnery, nullptr, "GUNNERY", 0);
    std::vector<std::uint32_t> hashes;
    for (int f = 0; f < kFrames; ++f) {
        input::padInput = {};
        input::padInput.btnHeld = replay ? scriptedButtons(f + 17) ^ input::kBtnShot : scriptedButtons(f);
        task::runTask(play::playRoot.get());
        render::discardDrawList();
        if (stats) collect(*stats);
        hashes.push_back(play::playStateHash());
    }
    play::playRoot.reset();
    return hashes;
}

class DeterminismTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kit::makeFolder("save") && kit::makeFolder("save/temp"));
        play_fixture::StageData data(40, 15);
        ASSERT_TRUE(play_fixture::writeStageArchive("data.bin", data, stageScript().bytes));
        render::setArchivePath("data.bin");
        task::pauseMask = 0;
        // The scene's objects take their shapes from the test alone: no act data of a set that an earlier
        // test loaded may add any.
        render::actData.assign({});
    }
    void TearDown() override {
        render::setArchivePath(render::kArchivePath);
        input::padInput = {};
        input::setStateHashFunction(nullptr);
    }
    testing_support::ScratchDir scratch;
};

TEST_F(DeterminismTest, AScriptedStageRunsTheSameEveryTimeAndMatchesItsGoldenHashes) {
    const std::vector<std::uint32_t> first = runScriptedStage();
    const std::vector<std::uint32_t> second = runScriptedStage();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kFrames));
    for (int f = 0; f < kFrames; ++f) ASSERT_EQ(first[f], second[f]) << "frame " << f;

    std::ostringstream text;
    for (std::uint32_t h : first) text << std::hex << h << "\n";
    if (std::getenv("VELNOR_UPDATE_GOLDEN")) testing_support::writeText(kGoldenPath, text.str());
    const std::string golden = testing_support::readText(kGoldenPath);
    ASSERT_FALSE(golden.empty()) << "missing " << kGoldenPath << " (VELNOR_UPDATE_GOLDEN=1 writes it)";
    std::istringstream lines(golden);
    std::string line;
    for (int f = 0; f < kFrames; ++f) {
        ASSERT_TRUE(std::getline(lines, line)) << "golden sequence ends at frame " << f;
        ASSERT_EQ(std::stoul(line, nullptr, 16), first[static_cast<std::size_t>(f)]) << "frame " << f;
    }
}

TEST_F(DeterminismTest, TheReplayOfTheLastPlayRetracesItFrameByFrame) {
    const std::vector<std::uint32_t> played = runScriptedStage();
    const std::vector<std::uint32_t> replayed = runScriptedStage(nullptr, true);
    ASSERT_EQ(replayed.size(), played.size());
    for (std::size_t f = 0; f < played.size(); ++f) ASSERT_EQ(replayed[f], played[f]) << "frame " << f;
}

TEST_F(DeterminismTest, TheSceneReallyExercisesEnemiesShotsAndTheErase) {
    SceneStats stats;
    runScriptedStage(&stats);
    EXPECT_GT(stats.enemyShotsAtMost, 5u);
    EXPECT_GT(stats.enemiesHit, 5u);
    EXPECT_GT(stats.shotsErased, 0u);
    EXPECT_GT(stats.playerHurt, 0u);
    EXPECT_EQ(input::keyPlayer.framesCovered(), static_cast<std::uint64_t>(kFrames));
    EXPECT_GT(input::keyPlayer.entries().size(), 5u);
}

}  // namespace
