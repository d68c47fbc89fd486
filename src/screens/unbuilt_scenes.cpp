// Front-end scenes whose screens are not built yet. Their handlers do nothing, so each shows a black
// screen; the scenes' own files replace these as they are written.
#include "scene/scene_handlers.hpp"

namespace screens {

void logoEnter() {}
void logoUpdate() {}
void logoLeave() {}
void menuEnter() {}
void menuUpdate() {}
void menuLeave() {}
void configEnter() {}
void configUpdate() {}
void configLeave() {}
void replayMenuEnter() {}
void replayMenuUpdate() {}
void replayMenuLeave() {}
void playerSelectEnter() {}
void playerSelectUpdate() {}
void playerSelectLeave() {}
void stageStartEnter() {}
void stageStartUpdate() {}
void stageStartLeave() {}
void endingEnter() {}
void endingUpdate() {}
void endingLeave() {}
void gameOverEnter() {}
void gameOverUpdate() {}
void gameOverLeave() {}
void nameEntryEnter() {}
void nameEntryUpdate() {}
void nameEntryLeave() {}
void practiceEnter() {}
void practiceUpdate() {}
void practiceLeave() {}
void replaySaveEnter() {}
void replaySaveUpdate() {}
void replaySaveLeave() {}
void resultDispEnter() {}
void resultDispUpdate() {}
void resultDispLeave() {}
void staffRollEnter() {}
void staffRollUpdate() {}
void staffRollLeave() {}
void creditEnter() {}
void creditUpdate() {}
void creditLeave() {}
void soundTestEnter() {}
void soundTestUpdate() {}

}  // namespace screens
