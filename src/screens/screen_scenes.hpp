// The handlers of the front-end scenes, named by the scene table; those not built yet hand straight on to a
// successor or do nothing.
#pragma once

namespace screens {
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
