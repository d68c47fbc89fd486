// Simulation speed of play at a peak load: 100 enemies, 256 enemy shots, 18 player shots and a few dozen
// items under one GAME MAIN tree, with the input step, the stage script, the scroll, the hit check and the
// object draws (queued, never rendered). Goal: at least 20 000 simulated frames per second on one core.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_create.hpp"
#include "play/event_sequencer.hpp"
#include "play/game_main.hpp"
#include "play/state_hash.hpp"
#include "render/draw_list.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "world/kind_work.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace {

// Builds one play tree by hand and times how fast it can be stepped: each benchmark iteration runs
// the whole tree once and then drops the draws it queued. The objects come from spawn, which keeps
// a Mover in their work area; the update functions move an object with bounce, hand it to the hit
// check and then step it. The play state, scroll and hit check are globals, so the benchmark sets
// up the first two before building the tree and clears its pointers into the tree before freeing
// it.
render::actInstance shaped(bool circle, float a, float b, float c, float d) {
    render::actInstance inst;
    inst.flags = circle ? render::kActShapeCircles : render::kActShapeBoxes;
    inst.cell = 1;
    const float v[4] = {a, b, c, d};
    // Both halves of shape get the same four values: shaped(true, 0, 0, 6, 0) leaves 6 in shape[2]
    // and in shape[6].
    for (int i = 0; i < 4; ++i) inst.shape[i] = inst.shape[4 + i] = v[i];
    return inst;
}

// Objects of the load move inside the screen and bounce at its edges, so the load stays constant.
struct Mover {
    float vx, vy;
};

void bounce(play::gmObjTaskWork* o) {
    auto& m = o->workAs<Mover>();
    o->x += m.vx;
    o->y += m.vy;
    // Only the speed flips; the position is not clamped. From x = 639 with vx = 3 the object
    // reaches 642, then steps back to 639 in the next frame, so it is outside for one frame at
    // most.
    if (o->x < 0 || o->x > 640) m.vx = -m.vx;
    if (o->y < 0 || o->y > 480) m.vy = -m.vy;
}

void enemyUpdate(task::sysTask* t) {
    play::gmObjTaskWork* o = play::objOf(t);
    // Hits wear life down over a long run; refilling it keeps the enemies in the load.
    if (o->life < 0) o->life = 1000000;
    bounce(o);
    stage::registerStriker(o);
    stage::registerTarget(o);
    play::objStep(o);
}

void strikerUpdate(task::sysTask* t) {
    play::gmObjTaskWork* o = play::objOf(t);
    bounce(o);
    stage::registerStriker(o);
    play::objStep(o);
}

play::gmObjTaskWork* spawn(task::sysTask* parent, std::uint32_t priority, task::TaskFn update, std::uint32_t kind,
                           const render::actInstance& inst) {
    task::sysTask* t = play::createObjTask(parent, priority, task::kGroupPlay, update, play::objDraw, "LOAD");
    play::gmObjTaskWork* o = play::objOf(t);
    o->hitKind = kind;
    o->x = app::randFloat(0, 640);
    o->y = app::randFloat(0, 480);
    o->acts.resize(1);
    o->acts[0].instances.push_back(inst);
    // The work area must have its size before the damage and the Mover are stored in it.
    play::workResize(o, 16);
    o->writeWork<std::int32_t>(0, 10);  // shot damage
    o->workAs<Mover>() = {app::randFloat(-3, 3), app::randFloat(-3, 3)};
    return o;
}

void BM_PeakLoadFrame(benchmark::State& state) {
    // The fixed seed and the fresh play state give every run of the benchmark the same starting
    // positions and speeds.
    app::randSeed(7);
    play::gmPlayState = play::PlayState{};
    play::gmPlayState.playMode = play::kPlayDemo;  // playback input: no recording grows during the run
    stage::scroll = {};
    stage::setEventScript({1, 6, 0xFF, 0xFF, 0xFF, 0x7F});  // waits for ever
    task::sysTask_p root(new task::sysTask);
    task::sysTask* main = task::createTask(root.get(), 0, 0, nullptr, nullptr, "GAME MAIN", 0);
    play::setGameMainTask(main);
    task::createTask(main, play::kPriMakeInput, task::kGroupPlay, play::makePlayerInput, nullptr, "INPUT", 0);
    task::createTask(main, play::kPriEventScript, task::kGroupPlay, stage::runEventScript, nullptr, "EVTSEQ", 0);
    task::createTask(main, play::kPriScroll, task::kGroupPlay, stage::scrollUpdate, nullptr, "SCROLL", 0);
    task::createTask(main, play::kPriHitCheck, task::kGroupPlay, stage::runHitCheck, nullptr, "HIT CHECK", 0);

    play::gmObjTaskWork* player = spawn(
        main, play::kPriPlayer,
        [](task::sysTask* t) {
            stage::hitCheck.playerHittable = 1;
            stage::hitCheck.playerCollects = 1;
            play::objStep(play::objOf(t));
        },
        play::hkPlayer, render::actInstance{});
    // spawn gave the player one act with an empty instance; its hit box goes into act 2, so the
    // list has to grow to three first. The player's update does not call bounce.
    player->acts.resize(3);
    player->acts[2].instances.push_back(shaped(false, -6, -4, 12, 8));
    play::gmPlayState.playerWork = player;
    // With these four loops the tree holds 18 + 40 + 100 + 256 = 414 moving objects besides the
    // player.
    for (int i = 0; i < 18; ++i) spawn(main, 0x1800, strikerUpdate, play::hkPlayerShot, shaped(false, -8, -2, 16, 4));
    for (int i = 0; i < 40; ++i) spawn(main, play::kPriItem, strikerUpdate, play::hkItem, shaped(true, 0, 0, 6, 0));
    for (int i = 0; i < 100; ++i) {
        play::gmObjTaskWork* e = spawn(main, 0x2000, enemyUpdate, play::hkEnemy, shaped(false, -12, -12, 24, 24));
        e->life = 1000000;
    }
    for (int i = 0; i < 256; ++i) spawn(main, 0x5800, strikerUpdate, play::hkEnemyShot, shaped(true, 0, 0, 4, 0));

    for (auto _ : state) {
        task::runTask(root.get());
        // Without this the list would grow by a frame's draws in every iteration.
        render::discardDrawList();
    }
    benchmark::DoNotOptimize(play::playStateHash());
    // The rate divides iterations by elapsed time; the goal of 20 000 per second means 50
    // microseconds per frame.
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Both globals point into the tree, so they are cleared before root destroys it.
    play::setGameMainTask(nullptr);
    play::gmPlayState.playerWork = nullptr;
    root.reset();
}
BENCHMARK(BM_PeakLoadFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
