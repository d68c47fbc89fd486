/*
 * Defines the two global state records and resets part of them for a new game; fields such as
 * stageSeeds keep their values.
 */
#include "world/play_state.hpp"

namespace play {

PlayState gmPlayState;
RunState runState;

void resetForNewGame() {
    PlayState& s = gmPlayState;
    s.life = s.lifeMax = kStartLife;
    s.playMode = kPlayNormal;
    s.practiceRun = 0;
    s.magicGauge = kStartMagicGauge;
    s.magicSlot = 0;
    s.magicTypes = {0, 3, 2};
    s.stageNo = 0;
    s.stageScores = {};
    s.scoreGain = 0;
    runState.rankingPosition = 255;
    runState.continueCount = 0;
}

}  // namespace play
