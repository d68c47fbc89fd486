// The scenes that only move the run along: boot, the demo set-up, a new game, the passes before a stage,
// the step to the next stage and the end of the program.
#include "app/flow_scenes.hpp"

#include "core/app_state.hpp"
#include "core/log.hpp"
#include "editor/bg_edit.hpp"
#include "input/game_input.hpp"
#include "kit/files.hpp"
#include "persist/records.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/screen_common.hpp"
#include "world/play_state.hpp"

namespace app {

using namespace scene;

namespace {
// The folders under which settings, records and bundles live, parents first.
constexpr const char* kSaveFolders[] = {"save",           "save/temp",   "save/ranking", "save/replay",
                                        "save/stagebest", "save/import", "save/export"};
}  // namespace

void bootEnter() {
    if (!render::loadGraphicsSet(0)) {
        app::fatalError("FAILED loadGraphics Boot");
        return;
    }
    for (const char* folder : kSaveFolders) {
        if (!kit::folderExists(folder) && !kit::makeFolder(folder)) app::appLog("cannot create the folder %s", folder);
    }
    // A record that cannot be read is moved aside and logged there; the game starts without it.
    (void)persist::results.loadAll();
    // Started with --edit-stage: the layer editor in place of the logo.
    if (editor::openingOnStage()) {
        requestScene(BG_EDIT);
        return;
    }
    // M-CHNG N held while the game starts opens the sound test in place of the logo.
    requestScene((input::padInput.btnHeld & input::kBtnMagicNext) ? SOUND_TEST : LOGO);
}

void titleDemoEnter() {
    if (!render::loadGraphicsSet(0)) app::fatalError("FAILED loadGraphics TitleDemo");
}

void tutorialEnter() {
    if (!render::loadGraphicsSet(0)) app::fatalError("FAILED loadGraphics Tutorial");
}

void playDemoEnter() {
    play::PlayState& s = play::gmPlayState;
    s.stageNo = static_cast<std::int8_t>(play::runState.demoCounter);
    play::runState.demoCounter = (play::runState.demoCounter + 1) % 3;
    s.playMode = play::kPlayDemo;
    s.stageScores = {};
    s.scoreGain = 0;
    play::runState.rankingPosition = 255;
    requestScene(STAGE_1ST_INIT);
}

void gameInitEnter() {
    play::resetForNewGame();
    screens::deleteLastPlay();
    requestScene(PLAYER_SELECT);
}

void terminateEnter() { app::sysAppState.quitRequested = true; }

// STAGE 1ST INIT hands on to STAGE INIT, STAGE INIT to STAGE START: each has one successor.
void stageInitEnter() { requestSuccessor(0); }

void nextStageEnter() {
    play::PlayState& s = play::gmPlayState;
    if (s.stageNo < play::kStageCount) ++s.stageNo;
    if (s.stageNo < play::kStageCount) {
        requestScene(STAGE_1ST_INIT);
        return;
    }
    switch (s.playMode) {
        case play::kPlayNormal:
            requestScene(ENDING);
            break;
        case play::kPlayPractice:
        case play::kPlayDemo:
        case play::kPlayStageReplay:
            jumpToScene(MENU);
            break;
        case play::kPlayRunReplay:
            requestScene(REPLAY_MENU);
            break;
        default:
            break;
    }
}

}  // namespace app
