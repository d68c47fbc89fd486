// What every boss shares: the life gauge, the self-destruct warning and the self-destruct itself.
#pragma once

#include <cstdint>

#include "task/task.hpp"
#include "world/obj_work.hpp"

namespace enemy {

inline constexpr std::int32_t kGaugeFrameCell = 420;  // the gauge's frame; fill cells 421..720 follow it
inline constexpr float kGaugeStartX = 700, kGaugeRestX = 622;

// The "BOSS LIFE" gauge under the game-main task, following core (held weakly, let go once its life is 0).
task::sysTask* createBossLife(task::sysTask* core);
void drawBossLife(task::sysTask* task);
// The fill cell and its shade for a core at life of maxLife; cell 0 when nothing is filled.
struct GaugeFill {
    std::int32_t cell;
    std::uint8_t shade[3];
};
[[nodiscard]] GaugeFill bossLifeFill(std::int32_t life, std::int32_t maxLife);

// "JIBAKU COUNT DOWN" under the core: four beeps a second apart, a last sound when the core blew itself up.
task::sysTask* startSelfDestructWarning(task::sysTask* core);
// The core dies with a quarter of its score and bonus.
void selfDestruct(play::gmObjTaskWork* core);

// A part's damage since the last frame goes to its parent; the part is whole again. half: pass on ceil(D/2).
void forwardDamage(task::sysTask* part, bool half);

}  // namespace enemy
