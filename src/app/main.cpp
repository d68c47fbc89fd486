// The entry point of velnor: fills in the frame hooks of the subsystems and runs the program.
// The command line is ignored.
#include "app/frame_loop.hpp"
#include "app/log.hpp"
#include "app/settings.hpp"
#include "input/game_input.hpp"
#include "kit/audio.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "stage/fade.hpp"

namespace {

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
}

}  // namespace

int main() {
    registerFrameHooks();
    return app::runProgram();
}
