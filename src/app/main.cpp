// The entry point of velnor: reads the command line, finds where the game's files live, fills in the frame hooks
// of the subsystems and runs the program.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/frame_loop.hpp"
#include "core/log.hpp"
#include "core/run_place.hpp"
#include "core/version.hpp"
#include "editor/bg_edit.hpp"
#include "ids/sound_effects.hpp"
#include "core/settings.hpp"
#include "input/game_input.hpp"
#include "kit/audio.hpp"
#include "kit/files.hpp"
#include "kit/window.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "stage/fade.hpp"

namespace {

app::RunPlace runPlace;

// One line on stderr for a player who started the game and saw it stop: what is wrong and where to look, and
// the same in a message box broken into short lines. A missing archive is the usual case (the game started
// outside its run folder, or before the data was built).
void reportFatal(const char* text) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    std::string what, where, advice;
    if (!kit::fileExists(render::archivePath())) {
        what = "the data archive is missing:";
        where = (folder / render::archivePath()).string();  // an absolute archive path stays as it is
        advice = runPlace.installed
                     ? "Install the game again; its data belongs there."
                     : "Start the game from its run folder, or run scripts/play,\nwhich builds the data and starts "
                       "the game there.";
    } else {
        what = std::string(text) + ";";
        where = "details in " + (folder / "AppLog.txt").string();
    }
    std::string line = "velnor: " + what + " " + where;
    if (!advice.empty()) {
        line += "; " + advice;
        line[line.size() - advice.size()] = static_cast<char>(std::tolower(static_cast<unsigned char>(advice[0])));
    }
    for (char& c : line)
        if (c == '\n') c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    what[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
    const std::string box = what + "\n" + where + (advice.empty() ? "" : "\n\n" + advice);
    kit::showErrorBox("velnor", box.c_str());
}

// Every subsystem's per-frame step, in one place.
void registerFrameHooks() {
    [[maybe_unused]] app::FrameHooks& hooks = app::frameHooks();
    hooks.startInput = input::startInput;
    hooks.updateInput = input::updateInput;

    // Sound and drawing.
    hooks.startSound = [] {
        render::setSeVolume(app::sysSettings.seVolume);
        if (!render::loadSeSet(0)) app::appLog("FAILED loadSeSet 0");
        render::setMusicVolume(app::sysSettings.bgmVolume);
    };
    hooks.openSoundDevice = [] {
        if (!kit::openAudio()) app::appLog("sound cannot start: the game runs silent");
    };
    hooks.queueFade = stage::drawFade;
    hooks.updateSound = render::updateSound;
    hooks.enableSoundEffects = [] { render::seEnabled = true; };
    hooks.renderDrawList = render::renderDrawList;
    hooks.advanceClocks = render::advanceTileClocks;
    hooks.stopSound = [] {
        render::stopMusic();
        render::releaseAllMedia();
        kit::closeAudio();
    };
    hooks.reportFatal = reportFatal;
    hooks.screenshotTaken = [] { render::playSe(ids::se::clink); };
}

constexpr const char* kUsage =
    "Usage: velnor [OPTION]\n"
    "A horizontally scrolling shoot-'em-up.\n"
    "\n"
    "  --windowed     play in a window this time, whatever the settings say\n"
    "  --fullscreen   play full screen this time, whatever the settings say\n"
    "  --edit-stage N open the stage layer editor on stage N (1 to 5) with its layers;\n"
    "                 EXIT on the editor's menu goes on to the title\n"
    "  --version      print the version and exit\n"
    "  --help         print this help and exit\n"
    "\n"
    "Keys beside the game's own: Alt+Enter or F11 switches between window and full screen,\n"
    "F12 saves a screenshot.\n"
    "\n"
    "Started from a checkout's run folder the game keeps everything there; installed, it keeps\n"
    "saves, settings, the log and screenshots in $XDG_DATA_HOME/velnor (~/.local/share/velnor).\n"
    "velnorconfig edits the screen settings and the key assignment.\n";

// Reads the options. Returns -1 to go on with the game, else the exit code.
int readCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("velnor %s\n", app::versionText(app::kProgramVersion).c_str());
            return 0;
        }
        if (std::strcmp(arg, "--edit-stage") == 0) {
            // Stages count from 1 as players know them; the editor numbers them from 0.
            const char* value = i + 1 < argc ? argv[++i] : "";
            if (std::strlen(value) != 1 || value[0] < '1' || value[0] > '5') {
                std::fprintf(stderr, "velnor: --edit-stage needs a stage number from 1 to 5\nTry 'velnor --help'.\n");
                return 2;
            }
            editor::openOnStage(value[0] - '1');
        } else if (std::strcmp(arg, "--windowed") == 0) {
            app::chooseScreenForThisRun(app::ScreenChoice::windowed);
        } else if (std::strcmp(arg, "--fullscreen") == 0) {
            app::chooseScreenForThisRun(app::ScreenChoice::fullScreen);
        } else {
            std::fprintf(stderr, "velnor: unknown option '%s'\nTry 'velnor --help'.\n", arg);
            return 2;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int code = readCommandLine(argc, argv); code >= 0) return code;
    runPlace = app::findOwnRunPlace();
    if (!app::enterRunPlace(runPlace)) {
        std::fprintf(stderr, "velnor: %s\n", runPlace.problem.c_str());
        kit::showErrorBox("velnor", runPlace.problem.c_str());
        return 1;
    }
    if (runPlace.installed) render::setArchivePath(runPlace.archive);
    registerFrameHooks();
    return app::runProgram();
}
