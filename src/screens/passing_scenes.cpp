// PLACEHOLDERS: scenes whose screens are not built yet. Each hands over to its first successor as soon as it
// is entered, so that a run flows end to end: NAME ENTRY → RESULT DISP → REPLAY SAVE → GAME OVER, ENDING →
// CREDIT → STAFF ROLL → NAME ENTRY, and REPLAY MENU back to the menu. After a practice stage REPLAY SAVE goes
// back to PRACTICE, its second successor, as the finished screen will.
#include "play/play_state.hpp"
#include "scene/scene.hpp"
#include "scene/scene_handlers.hpp"

namespace screens {

void nameEntryEnter() { scene::requestScene(0); }  // placeholder: RESULT DISP
void nameEntryUpdate() {}
void nameEntryLeave() {}

void resultDispEnter() { scene::requestScene(0); }  // placeholder: REPLAY SAVE
void resultDispUpdate() {}
void resultDispLeave() {}

void replaySaveEnter() {  // placeholder: GAME OVER, or PRACTICE after a practice stage
    scene::requestScene(play::gmPlayState.playMode == play::kPlayPractice ? 1 : 0);
}
void replaySaveUpdate() {}
void replaySaveLeave() {}

void endingEnter() { scene::requestScene(0); }  // placeholder: CREDIT
void endingUpdate() {}
void endingLeave() {}

void creditEnter() { scene::requestScene(0); }  // placeholder: STAFF ROLL
void creditUpdate() {}
void creditLeave() {}

void staffRollEnter() { scene::requestScene(0); }  // placeholder: NAME ENTRY
void staffRollUpdate() {}
void staffRollLeave() {}

void replayMenuEnter() { scene::requestScene(0); }  // placeholder: MENU
void replayMenuUpdate() {}
void replayMenuLeave() {}

}  // namespace screens
