// The serpent (type 4, segments type 5): a head with a chain of seven segments that unrolls behind it from an
// entry point and follows its path, the head turning toward the player, the segments firing across their
// heading and the tail backwards. After each pass it stands up as a column rising from below the screen, its
// segments hung under the head, weaves with beams and pairs, dives, rises again and leaves upward for the next
// pass. On its second pass it counts down to blowing itself up.
#include <algorithm>
#include <cmath>

#include "core/random.hpp"
#include "enemy/boss_common.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "enemy/enemy_update.hpp"
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "render/media_sets.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 7;
constexpr float kHeadSpeed = 4;
constexpr float kTurnRate = 0.02f;
constexpr std::int32_t kSelfDestructFrames = 300;
constexpr float kLinkGap = 80;  // column: segment k hangs 80·k below the head
constexpr float kWeaveStep = 0.04f;
constexpr float kWeaveTurn = 3.5f;

// In the pass: the head's 11-way fans along its heading, the body's pairs across it, the tail's single shots
// backwards (segmentThink aims them).
constexpr Gun kHeadGun{
    .kind = 41, .count = 11, .flags = sfFan, .spread = 0.20943952f, .interval = 45, .firstTimer = 45};
constexpr Gun kBodyGun{
    .kind = 8, .count = 2, .flags = sfFan, .spread = kPi, .interval = randomInterval(0, 144), .firstTimer = 15};
constexpr Gun kTailGun{.kind = 4, .interval = 12, .firstTimer = 15};
// In the column: beams (kind 7 loaded, kind 6 while they fire) and pairs left and right.
constexpr Gun kBeamGun{.kind = 7, .flags = sfFan | sfOffScreen, .interval = 10, .firstTimer = 10};
constexpr Gun kColumnPairGun{
    .kind = 8, .count = 2, .flags = sfFan, .spread = kPi, .interval = randomInterval(0, 144), .angle = kPi / 2};

// Phase bytes of the head: 1 the pass, 2 the column without fire (rising, diving), 3 the weave, 4 the climb out.
enum Phase : std::uint8_t { kPhasePass = 1, kPhaseColumnQuiet = 2, kPhaseWeave = 3, kPhaseLeave = 4 };

SerpentHeadParams& headOf(gmEnemyWork* e) { return paramsAs<SerpentHeadParams>(e); }
SerpentSegmentParams& segmentOf(gmEnemyWork* e) { return paramsAs<SerpentSegmentParams>(e); }

struct Link {
    play::gmObjTaskWork* o;
    gmEnemyWork* e;
};

// Segment k of the head's chain (1..7), nullptr when it was never made; children are read from the tree.
Link segment(task::sysTask* head, int k) {
    for (auto& c : head->children) {
        if (c->isMarked() || c->update != enemyUpdate) continue;
        play::gmObjTaskWork* o = play::objOf(c.get());
        gmEnemyWork* e = enemyOf(o);
        if (e && segmentOf(e).number == k) return {o, e};
    }
    return {nullptr, nullptr};
}

void steer(play::gmObjTaskWork* o, gmEnemyWork* e, float turnRate) {
    e->moveB = app::wrapAngle(e->moveB + turnRate);
    o->attr |= play::kAttrAngle;
    o->angle = -e->moveB;
}

void segmentThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    forwardDamage(task, true);
    steer(o, e, segmentOf(e).turnRate);
    if (segmentOf(e).number == kSegments) {  // the tail fires backwards within a quarter turn
        if (e->shotTimer == 0) e->shotAngle = e->moveB + kPi + app::randFloat(-kPi / 4, kPi / 4);
    } else {
        e->shotAngle = e->moveB;
    }
}

void armSegment(gmEnemyWork* e) {
    loadGun(e, segmentOf(e).number == kSegments ? kTailGun : kBodyGun);
    e->attack = routineId(fireVolley);
}

void headPass(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);
void startColumn(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);

void startPass(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    SerpentHeadParams& head = headOf(e);
    head.pass = static_cast<std::uint8_t>(head.pass + 1);
    head.phase = kPhasePass;
    head.tick = 0;
    head.diving = 0;
    head.choseThisPass = 0;
    head.countdown = 120;
    head.chosenTurn = 0;
    head.turnRate = 0;
    const bool first = head.pass == 1;
    const float x = stage::scroll.scrollX + (first ? 500.0f : 840.0f);
    const float y = stage::scroll.scrollY + (first ? 680.0f : 240.0f);
    const float heading = first ? -kPi / 2 : kPi;
    o->x = x;
    o->y = y;
    e->moveA = kHeadSpeed;
    e->moveB = heading;
    e->move = routineId(movePolar);
    o->frame = 0;
    loadGun(e, kHeadGun);
    e->attack = routineId(fireVolley);
    for (int k = 1; k <= kSegments; ++k) {
        Link s = segment(task, k);
        if (!s.o) continue;
        s.o->x = x;
        s.o->y = y;
        s.e->moveA = 0;
        s.e->moveB = heading;
        s.e->move = routineId(movePolar);
        segmentOf(s.e).turnRate = 0;
        s.e->think = routineId(segmentThink);
        armSegment(s.e);
    }
    if (head.pass == 2) {
        startSelfDestructWarning(task);
        head.selfDestruct = kSelfDestructFrames;
    }
    e->think = routineId(headPass);
}

void headPass(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    SerpentHeadParams& head = headOf(e);
    // Every 10 frames speed and turn move one link down the chain.
    if (++head.tick >= 10) {
        head.tick = 0;
        for (int k = kSegments; k >= 1; --k) {
            Link s = segment(task, k);
            if (!s.o) continue;
            if (k == 1) {
                s.e->moveA = e->moveA;
                segmentOf(s.e).turnRate = head.turnRate;
            } else if (Link p = segment(task, k - 1); p.o) {
                s.e->moveA = p.e->moveA;
                segmentOf(s.e).turnRate = segmentOf(p.e).turnRate;
            }
        }
        head.turnRate = head.chosenTurn;
    }
    if (o->frame > 1000) {
        if (head.diving == 0) head.diving = 1;
        if (head.diving == 1) {
            const float turn = o->x - stage::scroll.scrollX > 320 ? -kTurnRate : kTurnRate;
            head.chosenTurn = turn;
            head.turnRate = turn;
            if (std::fabs(app::wrapAngle(e->moveB - kPi / 2)) <= kTurnRate) {
                e->moveB = kPi / 2;
                head.chosenTurn = 0;
                head.turnRate = 0;
                head.diving = 2;
            }
        }
    } else if (o->frame >= 120) {
        std::int32_t countdown = head.countdown - 1;
        if (countdown <= 0 || o->frame == 120) {
            countdown = 31;
            float turn = 0;
            const float d = app::wrapAngle(
                std::atan2(play::gmPlayState.playerY - o->y, play::gmPlayState.playerX - o->x) - e->moveB);
            if (std::fabs(d) > kPi / 4) turn = d > 0 ? kTurnRate : -kTurnRate;
            if (head.pass > 1 && head.choseThisPass == 0) turn = 0;
            head.choseThisPass = 1;
            head.chosenTurn = turn;
        }
        head.countdown = countdown;
    }
    steer(o, e, head.turnRate);
    e->shotAngle = e->moveB;
    e->shotOffsetX = 60 * std::cos(e->moveB);
    e->shotOffsetY = 60 * std::sin(e->moveB);
    if (head.pass == 2) {
        if (--head.selfDestruct < 0) {
            selfDestruct(o);
            return;
        }
    }
    // Down past the bottom of the stage: the column comes up from below.
    if (o->y > 1280) startColumn(task, o, e);
}

// ---- the column ----

// Column steps of the head.
enum ColumnStep : std::uint8_t { kRise, kBeforeWeave, kWeave, kDive, kRiseAgain, kBeforeLeave, kLeave };

bool beamSegment(int k) { return k == 1 || k == 2 || k == 5 || k == 6; }
bool pairSegment(int k) { return k == 3 || k == 4; }

// In the column a segment only hangs under the head and passes its damage on; the head arms it.
void segmentColumnThink(task::sysTask* task, play::gmObjTaskWork*, gmEnemyWork*) { forwardDamage(task, true); }

// Phase of the column: which segments fire. 2: none; 3: beams of kind 6 from 1, 2, 5, 6 and the pairs of
// 3 and 4; 4: beams of kind 6 from 2, 4 and 6.
void setColumnPhase(task::sysTask* task, gmEnemyWork* head, std::uint8_t phase) {
    headOf(head).phase = phase;
    for (int k = 1; k <= kSegments; ++k) {
        Link s = segment(task, k);
        if (!s.o) continue;
        s.e->attack = 0;
        if (phase == kPhaseWeave && beamSegment(k)) {
            s.e->shotKind = 6;
            s.e->attack = routineId(fireVolley);
        } else if (phase == kPhaseWeave && pairSegment(k)) {
            s.e->attack = routineId(fireVolley);
        } else if (phase == kPhaseLeave && k % 2 == 0) {
            loadGun(s.e, kBeamGun);
            s.e->shotKind = 6;
            s.e->attack = routineId(fireVolley);
        }
    }
}

void headColumn(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);

void startColumn(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    o->x = stage::scroll.scrollX + 570;
    o->y = stage::scroll.scrollY + 640;
    o->attr |= play::kAttrAngle;
    o->angle = kPi / 2;
    o->frame = 0;
    e->moveA = 0;
    e->moveB = -kHeadSpeed;
    e->move = routineId(moveY);
    e->attack = 0;
    headOf(e).columnStep = kRise;
    for (int k = 1; k <= kSegments; ++k) {
        Link s = segment(task, k);
        if (!s.o) continue;
        s.e->think = routineId(segmentColumnThink);
        s.e->move = routineId(moveAttach);
        s.e->moveA = 0;
        s.e->moveB = kLinkGap * static_cast<float>(k);
        s.o->x = o->x;
        s.o->y = o->y + s.e->moveB;
        s.o->attr |= play::kAttrAngle;
        s.o->angle = kPi / 2;
        if (beamSegment(k)) {
            loadGun(s.e, kBeamGun);
        } else if (pairSegment(k)) {
            loadGun(s.e, kColumnPairGun);
            s.e->shotTimer = static_cast<std::int16_t>((app::randNext() & 1) * 32);
        }
    }
    setColumnPhase(task, e, kPhaseColumnQuiet);
    e->think = routineId(headColumn);
}

void headColumn(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    SerpentHeadParams& head = headOf(e);
    std::uint8_t& step = head.columnStep;
    switch (step) {
        case kRise:
            if (o->y < 0) {
                render::playSe(ids::se::stage::roar);
                setColumnPhase(task, e, kPhaseWeave);
                head.countdown = 60;
                step = kBeforeWeave;
            }
            break;
        case kBeforeWeave:
            if (--head.countdown <= 0) {
                e->moveB = -kHeadSpeed;
                head.weaveStep = kWeaveStep;
                step = kWeave;
            }
            break;
        case kWeave: {
            float d = head.weaveStep;
            e->moveB += d;
            if (e->moveB > kWeaveTurn) {
                if (o->frame >= 1000) {  // down through 3.5 late in the column: dive
                    e->moveB = kHeadSpeed;
                    setColumnPhase(task, e, kPhaseColumnQuiet);
                    step = kDive;
                    break;
                }
                d = -kWeaveStep;
            } else if (e->moveB < -kWeaveTurn) {
                d = kWeaveStep;
            }
            head.weaveStep = d;
            break;
        }
        case kDive:
            if (o->y > 600) {
                e->moveB = -kHeadSpeed;
                step = kRiseAgain;
            }
            break;
        case kRiseAgain:
            if (o->y < 480) {
                e->moveB = 0;
                head.countdown = 60;
                step = kBeforeLeave;
            }
            break;
        case kBeforeLeave:
            if (--head.countdown <= 0) {
                render::playSe(ids::se::stage::charge);
                setColumnPhase(task, e, kPhaseLeave);
                step = kLeave;
            }
            break;
        default:
            e->moveB = std::max(e->moveB - kWeaveStep, -1.0f);
            if (o->y < -800) startPass(task, o, e);
            break;
    }
}

}  // namespace

void initSerpent(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    for (int k = 1; k <= kSegments; ++k) {
        task::sysTask* t = createEnemy(5, task);
        if (!t) break;  // the chain ends at the last segment made
        play::gmObjTaskWork* so = play::objOf(t);
        gmEnemyWork* se = enemyOf(so);
        segmentOf(se).number = static_cast<std::uint8_t>(k);
        se->scrollFixed = 0;
        se->think = routineId(segmentThink);
        so->x = o->x;
        so->y = o->y;
        if (k == kSegments) {
            play::clearActs(so);
            play::setAct(so, 0, ids::act::stage1_enemies::serpent_tail);
            so->z -= 0.0001f;
        }
    }
    createBossLife(task);
    headOf(e).pass = 0;
    startPass(task, o, e);
}

}  // namespace enemy
