// The entry point of velnor: fills in the frame hooks of the subsystems and runs the program.
// The command line is ignored.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/frame_loop.hpp"
#include "core/log.hpp"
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

// One line on stderr for a player who started the game and saw it stop: what is wrong and where to look, and
// the same in a message box broken into short lines. A missing archive is the usual case (the game started
// outside its run folder, or before the data was built).
void reportFatal(const char* text) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    std::string what, where, advice;
    if (!kit::fileExists(render::archivePath())) {
        what = "the data archive is missing:";
        where = (folder / render::archivePath()).string();
        advice =
            "Start the game from its run folder, or run scripts/play,\nwhich builds the data and starts the game "
            "there.";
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
        if (!kit::openAudio()) app::appLog("sound cannot start: the game runs silent");
        render::setSeVolume(app::sysSettings.seVolume);
        if (!render::loadSeSet(0)) app::appLog("FAILED loadSeSet 0");
        render::setMusicVolume(app::sysSettings.bgmVolume);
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
}

}  // namespace

int main() {
    registerFrameHooks();
    return app::runProgram();
}
