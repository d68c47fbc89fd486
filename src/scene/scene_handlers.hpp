// The handlers named by the scene table, grouped by the subsystem that defines them.
#pragma once

namespace scene {
// Run flow between scenes (scene/flow_scenes.cpp).
void bootEnter();
void titleDemoEnter();
void playDemoEnter();
void tutorialEnter();
void gameInitEnter();
void terminateEnter();
void stageInitEnter();  // also STAGE 1ST INIT
void nextStageEnter();
}  // namespace scene

namespace screens {
// The front-end scenes (screens/); those not built yet hand straight on to a successor or do nothing.
void logoEnter();
void logoUpdate();
void logoLeave();
void menuEnter();
void menuUpdate();
void menuLeave();
void configEnter();
void configUpdate();
void configLeave();
void replayMenuEnter();
void replayMenuUpdate();
void replayMenuLeave();
void playerSelectEnter();
void playerSelectUpdate();
void playerSelectLeave();
void stageStartEnter();
void stageStartUpdate();
void stageStartLeave();
void endingEnter();
void endingUpdate();
void endingLeave();
void gameOverEnter();
void gameOverUpdate();
void gameOverLeave();
void nameEntryEnter();
void nameEntryUpdate();
void nameEntryLeave();
void practiceEnter();
void practiceUpdate();
void practiceLeave();
void replaySaveEnter();
void replaySaveUpdate();
void replaySaveLeave();
void resultDispEnter();
void resultDispUpdate();
void resultDispLeave();
void staffRollEnter();
void staffRollUpdate();
void staffRollLeave();
void creditEnter();
void creditUpdate();
void creditLeave();
void soundTestEnter();
void soundTestUpdate();
}  // namespace screens

namespace play {
// The GAME MAIN scene (play/game_main.cpp).
void gameMainEnter();
void gameMainUpdate();
void gameMainLeave();
}  // namespace play

namespace editor {
// The stage layer editor (editor/bg_edit.cpp).
void bgEditEnter();
void bgEditUpdate();
}  // namespace editor
