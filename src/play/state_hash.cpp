// The play-state hash: 32-bit FNV-1a over the values that decide how play goes on.
#include "play/state_hash.hpp"

#include <array>
#include <cstring>

#include "core/random.hpp"
#include "persist/stage_record.hpp"
#include "play/event_sequencer.hpp"
#include "play/game_main.hpp"
#include "stage/scroll.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace play {

namespace {

class Fnv {
public:
    template <typename T>
    void add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) h_ = (h_ ^ b) * 16777619u;
    }
    std::uint32_t value() const { return h_; }

private:
    std::uint32_t h_ = 2166136261u;
};

// Every live object of play (group 3) in tree order; the pause panel and the cockpit are left out, since the
// live controller moves them without changing play.
void addObjects(Fnv& f, task::sysTask* task) {
    for (task::sysTask_p& child : task->children) {
        task::sysTask* t = child.get();
        if (t->isMarked()) continue;
        if (t->group == task::kGroupPlay && isObjTask(t)) {
            if (const gmObjTaskWork* o = objOf(t)) {
                f.add(o->hitKind);
                f.add(o->attr);
                f.add(o->x);
                f.add(o->y);
                f.add(o->life);
                f.add(o->frame);
            }
        }
        addObjects(f, t);
    }
}

// The stage scores as a replay of the current stage holds them: the earlier stages' capped sum in the first
// place, the current stage's score in its own. Live play keeps every earlier stage's score apart, and the hash of
// a normal game's third stage must not differ from its replay's for that.
std::array<std::uint32_t, kStageCount> carriedScores(const PlayState& s) {
    std::array<std::uint32_t, kStageCount> scores = s.stageScores;
    const int stage = s.stageNo;
    if (stage >= 2 && stage < kStageCount) {
        scores[0] = persist::cappedScoreSum(s.stageScores.data(), static_cast<std::size_t>(stage));
        for (int k = 1; k < stage; ++k) scores[static_cast<std::size_t>(k)] = 0;
    }
    return scores;
}

}  // namespace

std::uint32_t playStateHash() {
    Fnv f;
    f.add(app::randState.x);
    f.add(app::randState.y);
    f.add(app::randState.z);
    f.add(app::randState.w);
    f.add(stage::scroll.scrollX);
    f.add(stage::scroll.scrollY);
    f.add(stage::scroll.scrollVX);
    f.add(stage::scroll.scrollVY);
    const stage::gmEventSequencer& seq = stage::eventSequencer;
    f.add(seq.scriptPos);
    f.add(seq.scriptFrame);
    f.add(seq.scriptWaitUntil);
    f.add(seq.scriptHalted);
    const PlayState& s = gmPlayState;
    f.add(s.life);
    f.add(s.lifeMax);
    f.add(s.magicGauge);
    f.add(s.scoreGain);
    f.add(carriedScores(s));
    f.add(s.enemyCount);
    f.add(s.enemyShotCount);
    f.add(s.playerShotCount);
    f.add(s.calmTimer);
    f.add(s.lifeItemCountdown);
    f.add(s.playerX);
    f.add(s.playerY);
    if (task::sysTask* main = gameMainTask()) addObjects(f, main);
    return f.value();
}

}  // namespace play
