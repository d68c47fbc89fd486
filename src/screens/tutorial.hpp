// The tutorial that PLAYER SELECT runs first on a new game while the TUTORIAL setting is on: the lesson script
// (archive entry 53) told by the message player over a panel of small demonstrations of the controls.
#pragma once

#include "task/task.hpp"

namespace screens {

// Set by GAME OVER's continue; PLAYER SELECT takes it when it opens (a continue has no tutorial).
extern bool continuingRun;

// True when the tutorial comes before the selection: the setting on, a normal run, not a continue.
[[nodiscard]] bool tutorialWanted(bool continuing);
// The script is read when PLAYER SELECT opens and dropped when it closes. A missing script is logged; the
// tutorial then ends at once.
void loadTutorialScript();
void releaseTutorialScript();
// Turns the screen task into "TUTORIAL"; when the lesson ends or is skipped with PAUSE, whenDone runs with the
// scene's root and the task deletes itself.
void runTutorial(task::sysTask* screenTask, void (*whenDone)(task::sysTask* root));

}  // namespace screens
