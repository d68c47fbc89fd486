// A fixture for the scene suites: the real scene table over the archive the build made, in a scratch folder,
// with frames driven by hand (buttons newly pressed or held), every scene entered written down in order, and
// scenes that can be held in place (entered without their enter handler) to see where a run goes first.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/scene_table.hpp"
#include "core/app_state.hpp"
#include "core/settings.hpp"
#include "input/game_input.hpp"
#include "kit/text.hpp"
#include "kit/window.hpp"
#include "persist/records.hpp"
#include "play/game_main.hpp"
#include "play/world_reset.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/screen_common.hpp"
#include "screens/tutorial.hpp"
#include "stage/fade.hpp"
#include "support/test_support.hpp"
#include "task/task.hpp"
#include "world/play_state.hpp"

namespace testing_support {

// The scenes entered since the last clear, in order, and the scenes whose enter handler is skipped.
inline std::vector<std::int32_t>& enteredScenes() {
    static std::vector<std::int32_t> entered;
    return entered;
}
inline std::bitset<scene::kSceneCount>& heldScenes() {
    static std::bitset<scene::kSceneCount> held;
    return held;
}

template <std::size_t Index>
void tracedEnter() {
    enteredScenes().push_back(static_cast<std::int32_t>(Index));
    if (heldScenes().test(Index)) return;
    if (scene::SceneFn enter = scene::sceneTable[Index].enter) enter();
}

// The real table with every enter handler passing through tracedEnter.
template <std::size_t... I>
std::array<scene::SceneRow, scene::kSceneCount> tracedTable(std::index_sequence<I...>) {
    std::array<scene::SceneRow, scene::kSceneCount> rows = scene::sceneTable;
    ((rows[I].enter = tracedEnter<I>), ...);
    return rows;
}
inline const scene::SceneRow* tracedSceneTable() {
    static const auto rows = tracedTable(std::make_index_sequence<scene::kSceneCount>{});
    return rows.data();
}

// Scene names, for readable failures.
inline std::string sceneNames(const std::vector<std::int32_t>& scenes) {
    std::string out;
    for (std::int32_t s : scenes) {
        if (!out.empty()) out += " > ";
        out += s >= 0 && s < scene::kSceneCount ? scene::sceneTable[static_cast<std::size_t>(s)].name : "?";
    }
    return out;
}

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!installBuiltArchive()) GTEST_SKIP() << "the build made no data archive";
        ASSERT_TRUE(kit::openWindow("test", kit::ScreenMode{}));
        resetRunGlobals();
        enteredScenes().clear();
        heldScenes().reset();
        scene::resetSceneManager();
        scene::installSceneTable(tracedSceneTable(), scene::kSceneCount);
    }
    void TearDown() override {
        // The current scene lets go of its tasks before the media they draw with are released.
        const std::int32_t current = scene::currentScene();
        if (scene::sceneManager && scene::sceneManager->table && current >= 0 && current < scene::kSceneCount) {
            if (scene::SceneFn leave = scene::sceneManager->table[current].leave) leave();
        }
        play::playRoot.reset();
        scene::resetSceneManager();
        heldScenes().reset();
        resetRunGlobals();
        render::releaseAllMedia();
        kit::closeWindow();
    }

    // One frame: pressed goes down this frame and, with held, is held (directions pressed also repeat).
    void frame(std::uint32_t pressed = 0, std::uint32_t held = 0) {
        input::padInput.btnPressed = pressed;
        input::padInput.btnHeld = pressed | held;
        input::padRepeat = pressed & (input::kBtnUp | input::kBtnDown | input::kBtnLeft | input::kBtnRight);
        scene::stepScenes();
        render::discardDrawList();
        input::padInput = {};
        input::padRepeat = 0;
    }
    void frames(int n, std::uint32_t held = 0) {
        for (int i = 0; i < n; ++i) frame(0, held);
    }
    // Frames spent in the current scene until it changes (at most limit + 1); the count includes the frame
    // of the change.
    int framesUntilLeaving(int limit, std::uint32_t held = 0) {
        const std::int32_t start = scene::currentScene();
        int count = 0;
        while (scene::currentScene() == start && count < limit + 1) {
            frame(0, held);
            ++count;
        }
        return count;
    }
    // Frames until scene is current (at most limit); false when it never came.
    [[nodiscard]] bool runUntilIn(std::int32_t target, int limit, std::uint32_t held = 0) {
        for (int i = 0; i < limit && scene::currentScene() != target; ++i) frame(0, held);
        return scene::currentScene() == target;
    }
    // Enters scene: its enter handler and first update run in this frame.
    void enter(std::int32_t index) {
        scene::jumpToScene(index);
        frame();
    }
    // Makes scene the current one without running any handler.
    void placeIn(std::int32_t index) {
        scene::sceneManager->current = index;
        scene::sceneManager->pending = 0;
    }
    // On NAME ENTRY's first frame: types name (UTF-8, as the keyboard or input method hands it over), finishes
    // it with Enter and runs on into the results.
    // From the end of the fifth stage to the name entry: the story skipped with PAUSE, the credit skipped once
    // it takes input (after 30 frames) and the staff roll left once it does (after 90).
    [[nodiscard]] bool passTheEnding() {
        if (!runUntilIn(scene::ENDING, 1000)) return false;
        frame(input::kBtnPause);
        if (!runUntilIn(scene::CREDIT, 40)) return false;
        frames(30);
        frame(input::kBtnPause);
        if (!runUntilIn(scene::STAFF_ROLL, 40)) return false;
        frames(90);
        frame(input::kBtnYes);
        return runUntilIn(scene::NAME_ENTRY, 40);
    }
    void enterName(const char* name) {
        ASSERT_EQ(scene::currentScene(), scene::NAME_ENTRY);
        if (*name) kit::postTextInput(name);
        kit::postEditKey(kit::EditKey::enter);
        ASSERT_TRUE(kit::pumpMessages());
        ASSERT_TRUE(runUntilIn(scene::RESULT_DISP, 70));
    }
    // On the results: YES once they take input, then on into the replay save.
    void leaveResults() {
        ASSERT_EQ(scene::currentScene(), scene::RESULT_DISP);
        frames(30);
        frame(input::kBtnYes);
        ASSERT_TRUE(runUntilIn(scene::REPLAY_SAVE, 40));
    }
    // On the replay save: YES on "保存しない", where the cursor starts, once the screen takes input; then on
    // out of it.
    void declineReplaySave() {
        ASSERT_EQ(scene::currentScene(), scene::REPLAY_SAVE);
        frames(30);
        frame(input::kBtnYes);
        EXPECT_EQ(framesUntilLeaving(40), 31);
    }
    // The scenes entered so far, and a fresh start of the record.
    std::vector<std::int32_t> takeEntered() { return std::exchange(enteredScenes(), {}); }

    ScratchDir scratch;

private:
    static void resetRunGlobals() {
        play::resetWorld();
        app::sysAppState = {};
        input::padInput = {};
        input::padRepeat = 0;
        screens::cameFromLogo = false;
        // Runs go straight to the selection; the tutorial's own cases switch it on.
        app::sysSettings.tutorial = false;
        screens::continuingRun = false;
        persist::results = {};
        render::seEnabled = true;
        render::discardDrawList();
    }
};

}  // namespace testing_support
