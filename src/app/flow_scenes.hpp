// The scenes of the run flow that only pass on (BOOT, GAME INIT, STAGE INIT, NEXT STAGE, …): enter handlers
// named by the scene table.
#pragma once

namespace app {
void bootEnter();
void titleDemoEnter();
void playDemoEnter();
void tutorialEnter();
void gameInitEnter();
void terminateEnter();
void stageInitEnter();  // also STAGE 1ST INIT
void nextStageEnter();
}  // namespace app
