// The running game's record: life, magic, scores, stage and play mode. The front-end screens prepare it,
// play reads and changes it, and the replay header captures it at the start of every stage.
#pragma once

#include <array>
#include <cstdint>

namespace task {
class sysTask;
}

namespace play {

struct gmObjTaskWork;

enum PlayMode : std::int32_t {
    kPlayNormal = 0,
    kPlayPractice = 1,
    kPlayDemo = 2,
    kPlayStageReplay = 3,  // one stage
    kPlayRunReplay = 4,    // consecutive stages
};

inline constexpr std::int32_t kStageCount = 5;
inline constexpr std::int32_t kStartLife = 29999;
inline constexpr std::int32_t kStartMagicGauge = 8192;

struct PlayState {
    std::int16_t magicGauge = 0;               // 0..16384
    std::int8_t calmTimer = 0;                 // frames in which enemies skip their attack after the player was hit
    std::int8_t stageNo = 0;                   // 0..4; 5 once the last stage is cleared
    std::array<std::int32_t, 3> magicTypes{};  // per slot: 0 WAVE, 1 WALL, 2 STAR, 3 EBALL
    std::array<std::uint32_t, kStageCount> stageSeeds{};
    std::int32_t playMode = kPlayNormal;
    task::sysTask* playerTask = nullptr;
    std::int16_t enemyShotCount = 0;
    std::uint8_t playActive = 0;  // 1 while play runs and the pause may open
    std::int8_t optionState = 0;
    std::int32_t scoreGain = 0;      // points not yet folded in by the cockpit
    std::uint32_t replaySource = 0;  // 0 ranking, 1 replay slot, 2 stage best, 3 last play
    std::int32_t lifeMax = 0;        // 29999 + 10000 per extend, never above 49999
    std::int32_t life = 0;           // below 0: dead
    std::int16_t lifeItemCountdown = 0;
    std::uint8_t practiceRun = 0;  // no extends
    std::int8_t replaySlot = 0;
    std::int16_t enemyCount = 0;
    std::uint8_t magicSlot = 0;   // 0..2
    std::int32_t optionType = 0;  // 0 or 1, chosen in PLAYER SELECT
    std::int16_t playerShotCount = 0;
    gmObjTaskWork* playerWork = nullptr;
    std::array<std::uint32_t, kStageCount> stageScores{};
    std::uint16_t magicLoad = 0;  // 0..300
    float playerX = 0, playerY = 0;
    float optionX = 0, optionY = 0;
    std::array<std::uint32_t, 6> playInput{};      // held, pressed, released and three words play ignores
    std::array<std::uint32_t, 6> menuInputCopy{};  // the real controller, copied at the start of every frame
};

extern PlayState gmPlayState;

// Run state kept by the front end beside gmPlayState.
struct RunState {
    std::uint16_t continueCount = 0;      // at most 99
    std::uint8_t rankingPosition = 255;   // 255 = none
    std::int32_t playerSelectChoice = 0;  // kept for the whole program run
    std::int32_t demoCounter = 0;         // cycles 0, 1, 2: the stage of the next attract demo
};

extern RunState runState;

// The values of a new game (GAME INIT).
void resetForNewGame();

}  // namespace play
