// Start-up, the frame loop and shutdown of the game.
//
// The steps that belong to other subsystems (sound, input, fade, drawing) are reached through FrameHooks so
// that their order is fixed here; registerFrameHooks (in the entry point) fills them in. A hook left empty is
// skipped.
#pragma once

#include <string>

namespace app {

struct FrameHooks {
    // Start-up, after the window opened: sound-effect volume and set 0, music volume.
    void (*startSound)() = nullptr;
    // After the first frame is on the screen: the sound device opens (which can take a tenth of a second), so
    // the first picture does not wait for it. Sounds started before play from then on.
    void (*openSoundDevice)() = nullptr;
    // Start-up: controller input and the key assignment from save/button.txt.
    void (*startInput)() = nullptr;
    // Frame step 4: update the game buttons; the argument says whether the hat switch gives directions.
    void (*updateInput)(bool hatGivesDirections) = nullptr;
    // Frame step 6: the screen fade queues its overlay.
    void (*queueFade)() = nullptr;
    // Frame step 7: start requested music, apply volumes and fades.
    void (*updateSound)() = nullptr;
    // Frame step 8: sound effects may start again next frame.
    void (*enableSoundEffects)() = nullptr;
    // Frame step 9: sort and draw the queued commands and clear the list. Margins are painted after it.
    void (*renderDrawList)() = nullptr;
    // Frame step 9, last: advance the global animation counters.
    void (*advanceClocks)() = nullptr;
    // Shutdown: stop the music and release every music handle.
    void (*stopSound)() = nullptr;
    // After a fatal error, once the window is gone: tells the player what went wrong (stderr, a message box).
    void (*reportFatal)(const char* text) = nullptr;
    // A screenshot was written (a short sound tells the player).
    void (*screenshotTaken)() = nullptr;
};

FrameHooks& frameHooks();

// Window or full screen for this run only, whatever the settings say (the command line's --windowed and
// --fullscreen); toggling full screen while the game runs still stores the player's choice.
enum class ScreenChoice { fromSettings, windowed, fullScreen };
void chooseScreenForThisRun(ScreenChoice choice);

// Switches between a window and full screen at once and keeps the choice in the settings file.
void toggleFullScreen();

// Writes the picture of the frame being drawn (640 x 480 as drawn, whatever the window's size) to
// screenshots/velnor-YYYYMMDD-hhmmss.png (a number is added when that name is taken), making the folder when
// needed. Call between drawing and presenting. Returns the path written, or an empty string on failure.
std::string writeScreenshot();

// Start-up steps: fresh log, settings, window in the stored mode, sound, input, the scene table.
// Returns false when the window cannot open (the program then reports it and exits with 1).
[[nodiscard]] bool startUp();

// One frame. Returns false when the loop must end (quit requested or window gone).
[[nodiscard]] bool runFrame();

// Leaves the current scene, then stops sound and closes the window.
void shutDown();

// The whole program: start-up, the loop, shutdown. Returns the exit code: 0 for a normal end, 1 when the window
// could not open or a fatal error ended the run.
int runProgram();

// Paints the letterbox margins in the background colour.
void paintMargins();

}  // namespace app
