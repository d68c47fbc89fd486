// The frame loop: one iteration per shown frame, in a fixed order.
#include "app/frame_loop.hpp"

#include <cstdio>
#include <ctime>

#include "app/scene_table.hpp"
#include "core/app_state.hpp"
#include "core/log.hpp"
#include "core/settings.hpp"
#include "core/version.hpp"
#include "kit/clock.hpp"
#include "kit/files.hpp"
#include "kit/window.hpp"
#include "scene/scene.hpp"

namespace app {
namespace {
// What screenMode last chose: the size asked of the window and where the picture sits in it.
// paintMargins reads it every frame, so it has to match the mode the display really has.
BackBuffer backBuffer{kScreenWidth, kScreenHeight, 0, 0};
// Owned here: startUp creates it, and shutDown or a failed window opening deletes it. Null means
// there is nowhere to save a toggled screen mode.
SettingFileIF* settingsFile = nullptr;
ScreenChoice screenChoice = ScreenChoice::fromSettings;
// The mode in force, not the one asked for: after start-up it changes only once the display has
// accepted the switch.
bool windowedNow = true;
// Requests are collected after a frame was presented, so the picture is taken from the next frame,
// between its drawing and its presenting.
bool screenshotPending = false;
bool soundDeviceOpen = false;

constexpr const char* kScreenshotFolder = "screenshots";

// The screen mode for the current back buffer: a window at the settings' scale, or full screen.
kit::ScreenMode screenMode(bool windowed) {
    // A copy, so that trying a mode leaves the stored choice alone. The back buffer, letterbox
    // offsets and screen size below do change at once, before the display has agreed to anything.
    SettingsRecord settings = sysSettings;
    settings.windowMode = windowed;
    backBuffer = chooseBackBuffer(settings);
    letterboxX = backBuffer.offsetX;
    letterboxY = backBuffer.offsetY;
    sysAppState.screenWidth = backBuffer.width;
    sysAppState.screenHeight = backBuffer.height;
    kit::ScreenMode mode;
    mode.width = backBuffer.width;
    mode.height = backBuffer.height;
    mode.windowed = windowed;
    mode.scale = sysSettings.windowScale;
    return mode;
}

void takeWindowRequests() {
    const kit::WindowRequests requests = kit::takeWindowRequests();
    sysAppState.focusLost = requests.focusLost;
    if (requests.toggleFullScreen) toggleFullScreen();
    if (requests.screenshot) screenshotPending = true;
}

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
    // The pointer is copied at this moment, so the hooks must be filled in before startUp runs.
    setFatalReporter(frameHooks().reportFatal);
    deleteLog();
    settingsFile = new SettingFileIF();
    (void)settingsFile->loadSettings();  // a missing file leaves the defaults
    const std::string title = windowTitle();
    for (int i = 0; i < 3; ++i) backgroundColor[i] = sysSettings.backColor[i];
    sysAppState.quitRequested = false;
    sysAppState.focusLost = false;
    // A choice from the command line wins here without touching sysSettings.windowMode, so it is
    // not stored as the player's setting.
    windowedNow = screenChoice == ScreenChoice::fromSettings ? sysSettings.windowMode
                                                               : screenChoice == ScreenChoice::windowed;
    kit::ScreenMode mode = screenMode(windowedNow);
    soundDeviceOpen = false;
    if (!kit::openWindow(title.c_str(), mode)) {
        // Freed here because runProgram returns without shutDown when start-up fails.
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
    // The whole window takes the margin colour, the picture black; with black margins one clear does both.
    kit::clearScreen(static_cast<std::uint8_t>(backgroundColor[0]), static_cast<std::uint8_t>(backgroundColor[1]),
                     static_cast<std::uint8_t>(backgroundColor[2]));
    if (backgroundColor[0] | backgroundColor[1] | backgroundColor[2])
        kit::fillRect(letterboxX, letterboxY, kScreenWidth, kScreenHeight, 0, 0, 0);
    // Input comes before the scenes so that they act on this frame's buttons. The fade queues
    // after them and before renderDrawList, which draws and empties the queue.
    callHook(frameHooks().updateInput, sysSettings.inputPov);
    scene::stepScenes();
    callHook(frameHooks().queueFade);
    callHook(frameHooks().updateSound);
    callHook(frameHooks().enableSoundEffects);
    callHook(frameHooks().renderDrawList);
    // After the draw list, so that anything drawn past the picture's edge is covered.
    paintMargins();
    if (screenshotPending) {
        screenshotPending = false;
        const std::string path = writeScreenshot();
        if (path.empty())
            appLog("the screenshot cannot be written to %s/", kScreenshotFolder);
        else
            callHook(frameHooks().screenshotTaken);
    }
    callHook(frameHooks().advanceClocks);
    ++sysAppState.frameCount;
    kit::presentFrame();
    if (!soundDeviceOpen) {
        soundDeviceOpen = true;
        callHook(frameHooks().openSoundDevice);
    }
    if (!kit::pumpMessages()) return false;
    takeWindowRequests();
    // A quit requested by a scene in this frame ends the loop only here, after the frame was
    // shown.
    return !sysAppState.quitRequested;
}

void shutDown() {
    // The scene goes first: its objects may still hold sounds (a conversation's voice) and write records.
    scene::leaveCurrentScene();
    callHook(frameHooks().stopSound);
    kit::closeWindow();
    delete settingsFile;
    settingsFile = nullptr;
}

void chooseScreenForThisRun(ScreenChoice choice) { screenChoice = choice; }

void toggleFullScreen() {
    if (!kit::setScreenMode(screenMode(!windowedNow))) {
        (void)screenMode(windowedNow);  // the display refused: the back buffer stays as it was
        return;
    }
    // Reached only when the display took the new mode, so a refused switch is neither remembered
    // nor saved.
    windowedNow = !windowedNow;
    sysSettings.windowMode = windowedNow;
    if (settingsFile) (void)settingsFile->saveSettings();  // a file that cannot be written is logged there
}

std::string writeScreenshot() {
    // Starting at the letterbox offset leaves the margins out of the picture.
    const std::vector<std::uint32_t> pixels = kit::readBackBuffer(letterboxX, letterboxY, kScreenWidth, kScreenHeight);
    if (pixels.empty()) return {};
    if (!kit::folderExists(kScreenshotFolder) && !kit::makeFolder(kScreenshotFolder)) return {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string path = std::string(kScreenshotFolder) + "/velnor-" + stamp + ".png";
    // A second picture within the same second gets "-2", the next "-3", up to "-99"; if that is
    // taken too, the check below gives up rather than overwrite it.
    for (int n = 2; kit::fileExists(path) && n < 100; ++n)
        path = std::string(kScreenshotFolder) + "/velnor-" + stamp + "-" + std::to_string(n) + ".png";
    if (kit::fileExists(path)) return {};
    // Written beside its final name and renamed, so a folder watcher never sees half a picture.
    const std::string partial = path + ".partial";
    // The rename is tried only after a complete write; whichever of the two fails, the partial
    // file is removed.
    if (!kit::writePng(partial.c_str(), pixels, kScreenWidth, kScreenHeight) || !kit::renameFile(partial, path)) {
        (void)kit::deleteFile(partial);
        return {};
    }
    return path;
}

int runProgram() {
    if (!startUp()) {
        callHook(frameHooks().reportFatal, "the game window cannot be opened");
        return 1;
    }
    // Milliseconds, subtracted as unsigned 32-bit values, so a counter that wraps does no harm:
    // from 0xFFFFFF00 to 0x00000100 gives 512 ms.
    const std::uint32_t startTick = kit::tickCount();
    while (runFrame()) {
    }
    // One line for whoever started the game from a terminal: how steadily it kept its pace.
    const double seconds = static_cast<std::uint32_t>(kit::tickCount() - startTick) / 1000.0;
    // The test for zero also guards the division in the frame rate.
    if (seconds > 0 && fatalErrorText().empty())
        std::fprintf(stderr, "velnor: %d frames in %.2f s = %.2f frames/s (%s renderer)\n", sysAppState.frameCount,
                     seconds, sysAppState.frameCount / seconds, kit::rendererName());
    // The window closes before the error is reported, so the message does not end up behind a
    // full-screen picture.
    shutDown();
    if (!fatalErrorText().empty()) {
        callHook(frameHooks().reportFatal, fatalErrorText().c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
