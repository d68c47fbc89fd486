// The GAME MAIN scene: stage set-up and tear-down, the per-frame input, the end of a stage and its counters.
#include "play/game_main.hpp"

#include <cmath>
#include <cstdlib>

#include "core/app_state.hpp"
#include "core/log.hpp"
#include "core/random.hpp"
#include "core/settings.hpp"
#include "ids/sound_effects.hpp"
#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"
#include "play/cockpit.hpp"
#include "play/event_sequencer.hpp"
#include "play/pause.hpp"
#include "play/player.hpp"
#include "play/recorded_state.hpp"
#include "play/stage_records.hpp"
#include "play/state_hash.hpp"
#include "play/world_reset.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "stage/cut_in.hpp"
#include "stage/fade.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "world/kind_work.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace play {

task::sysTask_p playRoot;

namespace {

constexpr float kOpeningFadeDepth = 0.001f;
constexpr std::int32_t kOpeningFadeFrames = 90;
constexpr float kStartScrollY = 32;
constexpr std::int32_t kDemoRecordingFirst = 42;
constexpr std::int32_t kFirstStageGraphicsSet = 1;
constexpr std::int16_t kGameClearLeadIn = 120;
constexpr std::int16_t kCounterEnd = 239;
constexpr float kEndFadeDepth = 0.001f;
constexpr std::int32_t kEndFadeFrames = 60;

bool replayMode(std::int32_t mode) { return mode == kPlayStageReplay || mode == kPlayRunReplay; }

// The record file of a replay's stage by its source; empty for an unknown source.
std::string replayRecordPath(std::int32_t stage) {
    const PlayState& s = gmPlayState;
    switch (s.replaySource) {
        case 0:
            return persist::rankingPath(s.replaySlot, stage);
        case 1:
            return persist::replayPath(s.replaySlot, stage);
        case 2:
            return persist::stageBestPath(stage);
        case 3:
            return persist::lastPlayPath(stage);
        default:
            return {};
    }
}

// Step 9 of the set-up: recording or playback. False when play cannot start (the scene is being left).
bool prepareInput() {
    PlayState& s = gmPlayState;
    const std::int32_t stage = s.stageNo;
    switch (s.playMode) {
        case kPlayNormal: {
            std::uint32_t carried = 0;
            if (stage == 0)
                s.stageSeeds = app::newRunSeed();
            else
                carried = persist::sumSaveBytes(persist::lastPlayPath(stage - 1));
            input::keyPlayer.startRecording(carried + s.stageSeeds[static_cast<std::size_t>(stage)],
                                            stageStartRecord());
            return true;
        }
        case kPlayPractice:
            input::keyPlayer.startRecording(app::randNext(), stageStartRecord());
            return true;
        case kPlayDemo: {
            render::BindFile file;
            if (!file.readEntry(kDemoRecordingFirst + stage) ||
                !input::keyPlayer.loadRecording(file.data(), file.size())) {
                // A stale recording must not be played in its place.
                app::appLog("demo recording of stage %d cannot be read; back to the menu", stage);
                scene::requestScene(scene::MENU);
                return false;
            }
            applyStageRecord(input::keyPlayer.record());
            return true;
        }
        default: {
            const std::string path = replayRecordPath(stage);
            if (path.empty() || !input::keyPlayer.loadRecording(path)) {
                scene::requestScene(scene::REPLAY_MENU);
                return false;
            }
            applyStageRecord(input::keyPlayer.record());
            return true;
        }
    }
}

void createEndCounter(const char* name, task::TaskFn update, std::int16_t start) {
    task::sysTask* t =
        task::createTask(gameMainTask(), kPriStageEnd, task::kGroupPlay, update, nullptr, name, sizeof(std::int16_t));
    if (t) *t->work<std::int16_t>() = start;
}

// Counts one frame; the counter stops at its last moment.
std::int16_t countUp(task::sysTask* task) {
    std::int16_t& c = *task->work<std::int16_t>();
    if (c < kCounterEnd) c = static_cast<std::int16_t>(c + 1);
    return c;
}

void switchPlayerToLeave() {
    if (task::sysTask* p = gmPlayState.playerTask) p->update = playerLeave;
}

}  // namespace

scene::Scene quitDestination() {
    switch (gmPlayState.playMode) {
        case kPlayNormal:
        case kPlayDemo:
            return scene::MENU;
        case kPlayPractice:
            return scene::REPLAY_SAVE;
        default:
            return scene::REPLAY_MENU;
    }
}

void gameMainEnter() {
    // A program that ends in the middle of a stage still ends the stage (its record is written) before any
    // global it needs is destroyed: exit handlers run before the destructors of globals made earlier.
    static const bool tearDownAtExit = [] { return std::atexit([] { playRoot.reset(); }) == 0; }();
    (void)tearDownAtExit;
    if (!playRoot) {
        playRoot.reset(new task::sysTask);
        playRoot->taskName = "PLAY ROOT";
    }
    input::setStateHashFunction(playStateHash);
    task::createTask(playRoot.get(), 0, task::kGroupNeverPaused, gameMainFrame, nullptr, "GAME MAIN", 0, stageSetUp,
                     stageTearDown);
    stage::FadeWork opening;
    opening.step = -1.0f / kOpeningFadeFrames;
    opening.current = 1;
    opening.final = 0;
    opening.depth = kOpeningFadeDepth;
    opening.color[0] = opening.color[1] = opening.color[2] = 255;
    opening.frames = kOpeningFadeFrames;
    stage::startFade(playRoot.get(), opening);
}

void gameMainUpdate() {
    if (!playRoot) return;
    render::pushCamera(0, 0);
    if (replayMode(gmPlayState.playMode) && (input::padInput.btnHeld & input::kBtnYes)) {
        for (int i = 0; i < 2; ++i) {
            task::runTask(playRoot.get());
            render::discardDrawList();
        }
    }
    task::runTask(playRoot.get());
    render::popCamera();
}

void gameMainLeave() {
    playRoot.reset();
    task::pauseMask = 0;
    const PlayState& s = gmPlayState;
    switch (s.playMode) {
        case kPlayPractice:
            scene::redirectScene(scene::REPLAY_SAVE);
            break;
        case kPlayStageReplay:
            scene::redirectScene(scene::REPLAY_MENU);
            break;
        case kPlayRunReplay: {
            const std::string next = s.replaySource == 2 ? std::string() : replayRecordPath(s.stageNo + 1);
            if (s.life < 0 || s.stageNo > 3 || next.empty() || !persist::fileExists(next))
                scene::redirectScene(scene::REPLAY_MENU);
            break;
        }
        default:
            break;
    }
    render::stopAllSe();
    render::stopMusic();
}

void stageSetUp(task::sysTask* task) {
    setGameMainTask(task);
    if (!render::loadGraphicsSet(kFirstStageGraphicsSet + gmPlayState.stageNo)) {
        app::fatalError("FAILED loadGraphics GameMain");
        return;
    }
    buildStage(task);
}

void buildStage(task::sysTask* task) {
    installPlayHooks();  // enemies drop items and end the stage through them
    setGameMainTask(task);
    PlayState& s = gmPlayState;
    const std::int32_t stage = s.stageNo;
    if (!stage::loadStageMap(stage)) return;
    stage::scroll = {0, kStartScrollY, 0, 0};
    if (!stage::loadEventScript(stage)) {
        app::fatalError("FAILED load EvtSeq");
        return;
    }
    // The entry point belongs to the stage (its script sets it in its first frame); a value left by the stage
    // before must not reach the new player, or a replay's first state would depend on what ran before it.
    s.playerX = s.playerY = 0;
    createPlayer(task);
    s.enemyShotCount = s.playerShotCount = s.enemyCount = 0;
    s.calmTimer = 0;
    // Magic still in flight when the last stage was torn down never gave its load back.
    s.magicLoad = 0;
    s.optionState = 0;
    s.playInput[0] = s.playInput[1] = s.playInput[2] = 0;
    task::createTask(task, kPriMakeInput, task::kGroupPlay, makePlayerInput, nullptr, "MAKE PLAYER INPUT", 0);
    task::createTask(task, kPriEventScript, task::kGroupPlay, stage::runEventScript, nullptr, "EVTSEQ", 0);
    task::createTask(task, kPriScroll, task::kGroupPlay, stage::scrollUpdate, stage::scrollDraw, "SCROLL", 0);
    task::createTask(task, kPriHitCheck, task::kGroupPlay, stage::runHitCheck, nullptr, "HIT CHECK", 0);
    createCockpit(task);
    if (s.playMode == kPlayNormal || s.playMode == kPlayPractice) {
        if (!stage::loadCutInScripts()) app::appLog("conversation scripts of the stage cannot all be read");
    }
    createPause(task);
    if (!prepareInput()) return;
    // The countdown is drawn from the stage's seeded generator, so a replay draws the same number.
    s.lifeItemCountdown = static_cast<std::int16_t>(50 + (app::randNext() & 0x7FFFFFFFu) % 150);
}

void stageTearDown(task::sysTask*) {
    PlayState& s = gmPlayState;
    if ((s.playMode == kPlayNormal || s.playMode == kPlayPractice) && s.stageNo >= 0 && s.stageNo < kStageCount) {
        writeStageRecords(s.stageNo, s.stageScores[static_cast<std::size_t>(s.stageNo)]);
    }
    stage::releaseStageMap();
    stage::releaseCutInScripts();
    stage::clearHitLists();  // the lists must not outlive the objects they point to
    setGameMainTask(nullptr);
    s.playerTask = nullptr;
    s.playerWork = nullptr;
}

void gameMainFrame(task::sysTask*) {
    gmPlayState.menuInputCopy = input::padInput.words();
    if (gmPlayState.playMode == kPlayDemo) render::seEnabled = app::sysSettings.titleBgm;
}

void makePlayerInput(task::sysTask*) {
    stage::clearHitLists();
    PlayState& s = gmPlayState;
    if (s.calmTimer > 0) s.calmTimer = static_cast<std::int8_t>(s.calmTimer - 1);
    if (s.playMode == kPlayNormal || s.playMode == kPlayPractice)
        s.playInput = input::keyPlayer.recordLiveFrame(input::padInput.btnHeld, s.playInput);
    else
        s.playInput = input::keyPlayer.nextRecordedFrame();
}

void stageEnd(std::int32_t leadIn) {
    PlayState& s = gmPlayState;
    if (s.life < 0 || !gameMainTask()) return;
    makePlayerInvulnerable();
    s.playActive = 0;
    if (s.stageNo < kStageCount - 1) {
        createEndCounter("STAGE CLEAR", stageClearUpdate, static_cast<std::int16_t>(-leadIn));
        return;
    }
    createEndCounter("GAME CLEAR", gameClearUpdate, static_cast<std::int16_t>(-kGameClearLeadIn));
    s.scoreGain += (s.life + 9) / 10 * 20;  // the remaining life, in tens rounded up
    render::playSe(ids::se::tally);
}

namespace {
// The moments both end counters share: the heroine flies off at -1, the screen fades from 79, and at the
// counter's end the scene moves on.
void endCounterStep(std::int16_t c) {
    if (c == -1) switchPlayerToLeave();
    if (c == 79) stage::fadeTo(gameMainTask(), kEndFadeFrames, kEndFadeDepth);
    if (c == kCounterEnd) scene::requestScene(scene::NEXT_STAGE);
}
}  // namespace

void stageClearUpdate(task::sysTask* task) {
    const std::int16_t c = countUp(task);
    if (c == -121) render::fadeOutMusic(60);
    if (c == -61) render::playSe(ids::se::clear);
    if (c == -1) render::playSe(ids::se::graze);
    endCounterStep(c);
}

void gameClearUpdate(task::sysTask* task) { endCounterStep(countUp(task)); }

void playerDeathFinished() { scene::requestScene(gmPlayState.playMode == kPlayDemo ? scene::MENU : scene::NAME_ENTRY); }

}  // namespace play
