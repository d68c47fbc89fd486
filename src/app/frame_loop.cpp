// The frame loop: one iteration per shown frame, in a fixed order.
#include "app/frame_loop.hpp"

#include <cstdio>

#include "app/scene_table.hpp"
#include "core/app_state.hpp"
#include "core/log.hpp"
#include "core/settings.hpp"
#include "core/version.hpp"
#include "kit/clock.hpp"
#include "kit/window.hpp"
#include "scene/scene.hpp"

namespace app {
namespace {
BackBuffer backBuffer{kScreenWidth, kScreenHeight, 0, 0};
SettingFileIF* settingsFile = nullptr;

template <typename... Args>
void callHook(void (*hook)(Args...), Args... args) {
    if (hook) hook(args...);
}
}  // namespace

FrameHooks& frameHooks() {
    static FrameHooks hooks;
    return hooks;
}

bool startUp() {
    setFatalReporter(frameHooks().reportFatal);
    deleteLog();
    settingsFile = new SettingFileIF();
    (void)settingsFile->loadSettings();  // a missing file leaves the defaults
    const std::string title = windowTitle();
    for (int i = 0; i < 3; ++i) backgroundColor[i] = sysSettings.backColor[i];
    backBuffer = chooseBackBuffer(sysSettings);
    letterboxX = backBuffer.offsetX;
    letterboxY = backBuffer.offsetY;
    sysAppState.screenWidth = backBuffer.width;
    sysAppState.screenHeight = backBuffer.height;
    sysAppState.quitRequested = false;
    kit::ScreenMode mode;
    mode.width = backBuffer.width;
    mode.height = backBuffer.height;
    mode.windowed = sysSettings.windowMode;
    if (!kit::openWindow(title.c_str(), mode)) {
        delete settingsFile;
        settingsFile = nullptr;
        return false;
    }
    callHook(frameHooks().startSound);
    callHook(frameHooks().startInput);
    scene::installSceneTable(scene::sceneTable.data(), scene::kSceneCount);
    return true;
}

void paintMargins() {
    MarginRect margins[4];
    const int count = letterboxMargins(backBuffer, margins);
    for (int i = 0; i < count; ++i)
        kit::fillRect(margins[i].x, margins[i].y, margins[i].w, margins[i].h,
                      static_cast<std::uint8_t>(backgroundColor[0]), static_cast<std::uint8_t>(backgroundColor[1]),
                      static_cast<std::uint8_t>(backgroundColor[2]));
}

bool runFrame() {
    if (sysAppState.quitRequested) return false;
    kit::clearScreen();
    callHook(frameHooks().updateInput, sysSettings.inputPov);
    scene::stepScenes();
    callHook(frameHooks().queueFade);
    callHook(frameHooks().updateSound);
    callHook(frameHooks().enableSoundEffects);
    callHook(frameHooks().renderDrawList);
    paintMargins();
    callHook(frameHooks().advanceClocks);
    ++sysAppState.frameCount;
    kit::presentFrame();
    if (!kit::pumpMessages()) return false;
    return !sysAppState.quitRequested;
}

void shutDown() {
    callHook(frameHooks().stopSound);
    kit::closeWindow();
    delete settingsFile;
    settingsFile = nullptr;
}

int runProgram() {
    if (!startUp()) {
        callHook(frameHooks().reportFatal, "the game window cannot be opened");
        return 1;
    }
    const std::uint32_t startTick = kit::tickCount();
    while (runFrame()) {
    }
    // One line for whoever started the game from a terminal: how steadily it kept its pace.
    const double seconds = static_cast<std::uint32_t>(kit::tickCount() - startTick) / 1000.0;
    if (seconds > 0 && fatalErrorText().empty())
        std::fprintf(stderr, "velnor: %d frames in %.2f s = %.2f frames/s (%s renderer)\n", sysAppState.frameCount,
                     seconds, sysAppState.frameCount / seconds, kit::rendererName());
    shutDown();
    if (!fatalErrorText().empty()) {
        callHook(frameHooks().reportFatal, fatalErrorText().c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
