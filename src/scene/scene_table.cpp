// The 26 scenes of the game with their handlers and successors by slot.
#include "scene/scene.hpp"
#include "scene/scene_handlers.hpp"

namespace scene {

namespace {
// Must stay negative, because the slot functions take a target below 0 as empty, make BOOT pending
// and return false. Each row spells out all eight slots for the same reason: a slot left off the
// end would be filled with 0, which is BOOT, and would then count as a real successor.
constexpr std::int32_t N = -1;  // an empty successor slot
}

// Rows must keep the order of the Scene enum, since an enum value is used directly as the row
// index: GAME_MAIN is 11 and picks the twelfth row. Slot order matters too, because
// requestSuccessor(1) from PLAYER SELECT means STAGE_INIT. A scene may repeat, as MENU does in
// LOGO; a lookup by scene then finds slot 0. Null handlers are skipped, so a scene without update,
// such as GAME INIT, has no per-frame code of its own to request a successor. STAGE INIT and STAGE
// 1ST INIT share an enter handler, and currentScene() already tells them apart when it runs.
const std::array<SceneRow, kSceneCount> sceneTable = {{
    {"BOOT", bootEnter, nullptr, nullptr,
     {LOGO, BG_EDIT, PRACTICE, ENDING, RESULT_DISP, GAME_OVER, SOUND_TEST, PLAYER_SELECT}},
    {"LOGO", screens::logoEnter, screens::logoUpdate, screens::logoLeave, {MENU, MENU, N, N, N, N, N, N}},
    {"TITLE DEMO", titleDemoEnter, nullptr, nullptr, {MENU, N, N, N, N, N, N, N}},
    {"PLAY DEMO", playDemoEnter, nullptr, nullptr, {STAGE_1ST_INIT, N, N, N, N, N, N, N}},
    {"MENU", screens::menuEnter, screens::menuUpdate, screens::menuLeave,
     {GAME_INIT, CONFIG, REPLAY_MENU, TUTORIAL, TERMINATE, PLAY_DEMO, PRACTICE, N}},
    {"Config", screens::configEnter, screens::configUpdate, screens::configLeave, {MENU, N, N, N, N, N, N, N}},
    {"TUTORIAL", tutorialEnter, nullptr, nullptr, {MENU, N, N, N, N, N, N, N}},
    {"REPLAY MENU", screens::replayMenuEnter, screens::replayMenuUpdate, screens::replayMenuLeave,
     {MENU, STAGE_1ST_INIT, N, N, N, N, N, N}},
    {"GAME INIT", gameInitEnter, nullptr, nullptr, {PLAYER_SELECT, N, N, N, N, N, N, N}},
    {"PLAYER SELECT", screens::playerSelectEnter, screens::playerSelectUpdate, screens::playerSelectLeave,
     {STAGE_1ST_INIT, STAGE_INIT, N, N, N, N, N, N}},
    {"STAGE START", screens::stageStartEnter, screens::stageStartUpdate, screens::stageStartLeave,
     {GAME_MAIN, N, N, N, N, N, N, N}},
    {"GAME MAIN", play::gameMainEnter, play::gameMainUpdate, play::gameMainLeave,
     {NEXT_STAGE, NAME_ENTRY, MENU, REPLAY_MENU, REPLAY_SAVE, GAME_OVER, N, N}},
    {"ENDING", screens::endingEnter, screens::endingUpdate, screens::endingLeave, {CREDIT, N, N, N, N, N, N, N}},
    {"GAME OVER", screens::gameOverEnter, screens::gameOverUpdate, screens::gameOverLeave,
     {MENU, PLAYER_SELECT, N, N, N, N, N, N}},
    {"NAME ENTRY", screens::nameEntryEnter, screens::nameEntryUpdate, screens::nameEntryLeave,
     {RESULT_DISP, REPLAY_SAVE, N, N, N, N, N, N}},
    {"TERMINATE", terminateEnter, nullptr, nullptr, {BOOT, N, N, N, N, N, N, N}},
    {"STAGE INIT", stageInitEnter, nullptr, nullptr, {STAGE_START, N, N, N, N, N, N, N}},
    {"STAGE 1ST INIT", stageInitEnter, nullptr, nullptr, {STAGE_INIT, N, N, N, N, N, N, N}},
    {"NEXT STAGE", nextStageEnter, nullptr, nullptr, {STAGE_1ST_INIT, ENDING, REPLAY_MENU, REPLAY_SAVE, N, N, N, N}},
    {"PRACTICE", screens::practiceEnter, screens::practiceUpdate, screens::practiceLeave,
     {MENU, PLAYER_SELECT, N, N, N, N, N, N}},
    {"REPLAY SAVE", screens::replaySaveEnter, screens::replaySaveUpdate, screens::replaySaveLeave,
     {GAME_OVER, PRACTICE, N, N, N, N, N, N}},
    {"RESULT DISP", screens::resultDispEnter, screens::resultDispUpdate, screens::resultDispLeave,
     {REPLAY_SAVE, N, N, N, N, N, N, N}},
    {"STAFF ROLL", screens::staffRollEnter, screens::staffRollUpdate, screens::staffRollLeave,
     {NAME_ENTRY, N, N, N, N, N, N, N}},
    {"CREDIT", screens::creditEnter, screens::creditUpdate, screens::creditLeave, {STAFF_ROLL, N, N, N, N, N, N, N}},
    {"BG EDIT", editor::bgEditEnter, editor::bgEditUpdate, nullptr, {BOOT, N, N, N, N, N, N, N}},
    {"Sound Test", screens::soundTestEnter, screens::soundTestUpdate, nullptr, {MENU, N, N, N, N, N, N, N}},
}};

}  // namespace scene
