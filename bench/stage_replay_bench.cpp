// Cost of real play: the golden clear of stage 1 replayed on the built archive, its first minute (the meadow
// and the hills, turrets firing, items falling), every frame's draw list queued and dropped. A frame of play
// must stay far below the 16.7 ms a frame lasts; the goal is under 0.5 ms on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/scene_table.hpp"
#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "kit/files.hpp"
#include "kit/window.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"
#include "play/game_main.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "world/play_state.hpp"

namespace {

constexpr int kFrames = 3600;

void BM_Stage1ReplayMinute(benchmark::State& state) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "velnor-stage-bench";
    std::filesystem::create_directories(work / "save" / "temp");
    std::filesystem::current_path(work);
    render::setArchivePath(VELNOR_BINARY_DIR "/data/data.bin");
    persist::SaveFile golden;
    if (golden.openRead(VELNOR_SOURCE_DIR "/tests/golden/clear/stage1.rec") != persist::SaveFile::kOk) {
        state.SkipWithError("no golden clear");
        return;
    }
    const std::vector<std::uint8_t> record = golden.data();
    kit::ScreenMode mode;
    mode.renderer = "software";
    if (!kit::openWindow("bench", mode)) {
        state.SkipWithError("no window");
        return;
    }
    static const auto table = [] {
        auto rows = scene::sceneTable;
        for (auto& row : rows)
            if (&row != &rows[scene::GAME_MAIN]) row.enter = row.update = row.leave = nullptr;
        return rows;
    }();
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        persist::SaveFile file;
        file.openWrite(persist::lastPlayPath(0));
        file.write(record.data(), record.size());
        (void)file.close();
        play::playRoot.reset();
        scene::resetSceneManager();
        scene::installSceneTable(table.data(), scene::kSceneCount);
        input::padInput = {};
        play::resetForNewGame();
        play::gmPlayState.playMode = play::kPlayStageReplay;
        play::gmPlayState.replaySource = 3;
        scene::jumpToScene(scene::GAME_MAIN);
        scene::stepScenes();  // the stage set-up loads the graphics set: not a frame of play
        render::discardDrawList();
        state.ResumeTiming();
        for (int f = 1; f < kFrames; ++f) {
            scene::stepScenes();
            render::discardDrawList();
        }
        frames += kFrames - 1;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    play::playRoot.reset();
    scene::resetSceneManager();
    render::releaseAllMedia();
    kit::closeWindow();
}
BENCHMARK(BM_Stage1ReplayMinute)->Unit(benchmark::kMillisecond);

}  // namespace
