// The cost of walking a busy scene tree: one root, a GAME MAIN task, and hundreds of object tasks that
// update, draw and die every frame.
#include <benchmark/benchmark.h>

#include "task/task.hpp"

namespace {

void noop(task::sysTask*) {}

void BM_WalkPlayTree(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    task::sysTask root;
    task::sysTask* gameMain = task::createTask(&root, 0, 0, noop, nullptr, "GAME MAIN", 0);
    for (int i = 0; i < objects; ++i)
        task::createTask(gameMain, static_cast<std::uint32_t>(0x1000 + i % 64 * 0x100), 3, noop, noop, "OBJ", 4);
    for (auto _ : state) task::runTask(&root);
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_WalkPlayTree)->Arg(100)->Arg(400);

void BM_CreateAndSweep(benchmark::State& state) {
    task::sysTask root;
    task::sysTask* gameMain = task::createTask(&root, 0, 0, noop, nullptr, "GAME MAIN", 0);
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i)
            task::killTask(task::createTask(gameMain, static_cast<std::uint32_t>(i * 37 % 0x8000), 3, noop, noop,
                                            "SHOT", 4));
        task::runTask(&root);
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_CreateAndSweep);

}  // namespace
