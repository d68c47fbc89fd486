// enemyUpdate and the death sequences. A dead enemy keeps its task while its death plays; bosses' wrecks
// crash, sink or blast apart before they go.
#include "enemy/enemy_update.hpp"

#include <algorithm>

#include "core/random.hpp"
#include "enemy/boss_057_061_121_last_boss.hpp"
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "render/media_sets.hpp"
#include "stage/fade.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "world/enemy_work.hpp"
#include "world/event_script_state.hpp"
#include "world/game_main_task.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr std::int32_t kBossStageEndLeadIn = 500;
constexpr float kFlashDepth = 0.1f;

// Bosses are not counted, so their deaths must not lower the count. Each way out of life in
// enemyUpdate calls this once.
void lowerCount(std::uint32_t attr) {
    if (!(attr & eaBoss)) play::gmPlayState.enemyCount = static_cast<std::int16_t>(play::gmPlayState.enemyCount - 1);
}

void whiteScreenFlash(std::int32_t frames) { stage::fadeFrom(play::gameMainTask(), frames, kFlashDepth); }

void startFlash(play::gmObjTaskWork* o, std::uint8_t level, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                std::uint8_t step) {
    o->flashTime = 10;
    o->flashLevel = level;
    o->flashColor[0] = r;
    o->flashColor[1] = g;
    o->flashColor[2] = b;
    o->flashStep = step;
}

// Unlike carry in the motion routines, this ignores scrollFixed: a wreck drifts with the stage in
// any case.
void driftWithScroll(play::gmObjTaskWork* o) {
    o->x += stage::scroll.scrollVX;
    o->y += stage::scroll.scrollVY;
}

// The blast countdown of the death sequences lives in the first param word, their phase in the param's last byte.
std::int32_t& blastCountdown(gmEnemyWork* e) { return paramsAs<DeathParams>(e).blastCountdown; }
// Countdown and phase lie in param, over whatever the behaviour kept there. The death kinds that
// use them therefore also clear think, move and attack.
std::uint8_t& deathPhase(gmEnemyWork* e) { return paramsAs<DeathParams>(e).phase; }

// Kind 2: crash in place, blasting, then fall into the sea.
void crashUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEnemyWork* e = enemyOf(o);
    if (!e) return;
    if (deathPhase(e) == 0) {  // still burning where it died
        driftWithScroll(o);
        // The first blast comes 60 to 67 frames after death, from the value startDeath sets; later
        // ones follow every 15 to 22 frames.
        if (--blastCountdown(e) <= 0) {
            blastCountdown(e) = 15 + static_cast<std::int32_t>(app::randNext() & 7);
            const float u = app::randFloat(-8, 8);
            const float v = app::randFloat(-8, 8);
            makeExplosion(o->x + u, o->y + v);
        }
        if (o->frame > 120) {
            render::playSe(ids::se::stage::swing);
            e->moveA = app::randFloat(-1, 1);
            e->moveB = app::randFloat(-1, 1);
            deathPhase(e) = 1;  // falling
        }
    } else {
        // Gravity of 0.04 a frame: a wreck that starts at moveB -1 rises for about 25 frames
        // before it falls.
        e->moveB += 0.04f;
        o->x += e->moveA;
        o->y += e->moveB;
        driftWithScroll(o);
        // The phase test makes the splash happen once, although y stays beyond 470 afterwards.
        if (o->y >= 470 && deathPhase(e) == 1) {
            makeExplosion(o->x, 470, ids::act::stage1_enemies::splash_down, -20, o->z - 0.0001f);
            deathPhase(e) = 2;  // splashed
        }
        // moveB goes on growing after the splash, so y is capped.
        o->y = std::min(o->y, 800.0f);
    }
    play::objStep(o);
}

// Kind 3: the large crash; blasts scattered wide, then the wreck sways and sinks.
void largeCrashUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEnemyWork* e = enemyOf(o);
    if (!e) return;
    std::int32_t& count = blastCountdown(e);
    // Taken before the wreck moves: blasts go on for the first 120 frames, and after that until
    // the wreck has sunk to y 500.
    const bool blasting = o->frame <= 120 || o->y < 500;
    if (o->frame > 120) {
        // Bit 0x20 flips every 32 frames, so the wreck sways 32 units one way and then 32 back:
        // left in frames 128 to 159, right in 160 to 191.
        o->x += (o->frame & 0x20) ? 1.0f : -1.0f;
        if (o->y < 1000) o->y += 1;
    }
    driftWithScroll(o);
    if (blasting) {
        --count;
        if (count == -1) render::playSe(ids::se::stage::boss_fall);
        if (count <= 0) {
            count = 15 + static_cast<std::int32_t>(app::randNext() & 7);
            const float u = app::randFloat(-60, 60);
            const float v = app::randFloat(-60, 60);
            makeExplosion(o->x + u, o->y + v);
        }
    }
    play::objStep(o);
}

// Kind 5: the boss wreck blasts apart and goes with its parts.
void bossWreckUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEnemyWork* e = enemyOf(o);
    if (!e) return;
    driftWithScroll(o);
    if (--blastCountdown(e) <= 0) {
        blastCountdown(e) = 15 + static_cast<std::int32_t>(app::randNext() & 7);
        const float u = app::randFloat(-60, 60);
        const float v = app::randFloat(-60, 60);
        makeExplosion(o->x + u, o->y + v);
    }
    if (o->frame > 200) {
        // The last blast hangs under the game-main task, not under the wreck, so it can play on
        // after the wreck's task is killed.
        makeExplosion(o->x, o->y, ids::act::shots::blast_large, -21);
        whiteScreenFlash(120);
        if (play::gmPlayState.stageNo == 2 || play::gmPlayState.stageNo == 3) render::playSe(ids::se::stage::boss_fall);
        task::killTask(task);
        return;
    }
    play::objStep(o);
}

// Kind 4: the arm stays on its parent as scenery.
void wreckThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    // Without eaChild the parent's death no longer ends this enemy, and its shade comes from its
    // own full life, which gives 0. Without the other two flags enemyUpdate stops registering it
    // for hits.
    o->attr &= ~(eaStriker | eaTarget | eaChild);
    o->life = kLifeMax;
    e->maxLife = kLifeMax;
}

// Kinds 8 and 9: rest a second, then drop off the screen.
void dropUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEnemyWork* e = enemyOf(o);
    if (!e) return;
    if (o->frame > 60) {
        // The fall speeds up by 0.2 a frame: after ten frames the speed is 2 and the enemy has
        // dropped 11.
        e->moveB += 0.2f;
        o->y += e->moveB;
    }
    // Tested during the rest as well, so an enemy that dies outside this area goes at once.
    if (!play::isOnScreen(o->x, o->y, -200, -200)) {
        task::killTask(task);
        return;
    }
    play::objStep(o);
}

// Kind 7: the last boss blasts for three seconds, faster and faster, then goes inert.
void finaleUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEnemyWork* e = enemyOf(o);
    if (!e) return;
    std::int32_t* words = reinterpret_cast<std::int32_t*>(e->param);
    std::int32_t& countdown = words[0];
    std::int32_t& interval = words[1];
    if (deathPhase(e) == 0) {
        if (--countdown <= 0) {
            // Integer steps shorten the gap from 60 to 50, 41, 34, 28 and so on. The floor of 4
            // keeps it from shrinking further.
            interval = std::max(4, interval * 5 / 6);
            countdown = interval;
            const float u = app::randFloat(-60, 60);
            const float v = app::randFloat(-160, 160);
            makeExplosion(o->x + u, o->y + v);
        }
        // The boss's own life is spent: it is the heroine who must still be alive to see the crystal.
        if (o->frame >= 0 && play::gmPlayState.life >= 0) {
            whiteScreenFlash(120);
            play::clearActs(o);
            play::setAct(o, 0, ids::act::stage5::last_boss_spent);
            render::playSe(ids::se::stage::roar);
            // Leaving phase 0 ends the blasts and keeps this block from running twice. While the
            // player's life is below 0 the phase stays 0 and the blasts go on.
            deathPhase(e) = 1;  // inert
            releaseCrystal(task);
            play::playHooks.recentrePlayer();
        }
    }
    play::objStep(o);
}

// Picks the death sequence by deathKind. Apart from kind 4, each case replaces task->update, so
// enemyUpdate no longer runs for this enemy and cannot count its death again. The caller has
// already paid the score and lowered the count, and steps the object afterwards.
void startDeath(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    switch (e->deathKind) {
        case 2:
            deathPhase(e) = 0;
            blastCountdown(e) = 60 + static_cast<std::int32_t>(app::randNext() & 7);
            o->frame = 0;
            e->think = e->move = e->attack = 0;
            task->update = crashUpdate;
            break;
        case 3:
            deathPhase(e) = 0;
            blastCountdown(e) = 60 + static_cast<std::int32_t>(app::randNext() & 7);
            o->frame = 0;
            e->think = e->move = e->attack = 0;
            task->update = largeCrashUpdate;
            break;
        case 4:
            // Kind 4 stays under enemyUpdate and keeps its move routine, so an attached arm still
            // follows its parent. The direct call below applies the new flags and life at once
            // instead of a frame later.
            e->think = routineId(wreckThink);
            e->attack = 0;
            wreckThink(task, o, e);
            break;
        case 5:
            deathPhase(e) = 0;
            blastCountdown(e) = 60 + static_cast<std::int32_t>(app::randNext() & 7);
            o->frame = 0;
            e->think = e->move = e->attack = 0;
            task->update = bossWreckUpdate;
            break;
        case 7: {
            // The frame starts below zero, and finaleUpdate waits for it to reach 0 before the
            // boss goes inert.
            o->frame = -180;
            o->shade[0] = o->shade[1] = o->shade[2] = 0;
            std::int32_t* words = reinterpret_cast<std::int32_t*>(e->param);
            words[0] = 60;
            words[1] = 60;
            e->think = e->move = e->attack = 0;
            deathPhase(e) = 0;
            stage::hitCheck.eraseShots = 1;
            render::fadeOutMusic(60);
            lockPlayerForFinale();
            task->update = finaleUpdate;
            break;
        }
        case 9:
            // Kind 9 differs from kind 8 only in letting a halted event script run on.
            stage::eventSequencer.scriptHalted = 0;
            [[fallthrough]];
        case 8:
            o->frame = 0;
            e->moveB = 0;
            e->think = e->move = e->attack = 0;
            task->update = dropUpdate;
            break;
        default:
            // The enemy's own object becomes the explosion: its acts, shade, scale, angle and
            // alpha settings are dropped so that none of them carries over to the blast.
            play::clearActs(o);
            o->attr &= ~(play::kAttrScale | play::kAttrAngle | play::kAttrAlpha);
            o->shade[0] = o->shade[1] = o->shade[2] = 0;
            play::setAct(o, 0, ids::act::shots::blast);
            o->frame = -18;
            task->update = play::objVanish;
            break;
    }
}

}  // namespace

// For maxLife 100, life 50 gives 0, life 25 gives 50 * 192 / 100 = 96, and life 0 gives 192;
// negative life is capped at 192. The unsigned subtraction lets a very large life be doubled
// without signed overflow. A maxLife of 0 or less gives no shade, which also guards the division.
std::uint8_t damageShade(std::int32_t life, std::int32_t maxLife) {
    if (maxLife <= 0) return 0;
    const std::int32_t d = std::max<std::int32_t>(
        0, static_cast<std::int32_t>(static_cast<std::uint32_t>(maxLife) - 2u * static_cast<std::uint32_t>(life)));
    const std::uint32_t s = static_cast<std::uint32_t>(d) * 192u / static_cast<std::uint32_t>(maxLife);
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(192u, s));
}

// Returns nullptr when no task could be made; the death sequences ignore the result, so a blast
// may simply be missing. With hkNone the effect takes no part in hits.
task::sysTask* makeExplosion(float x, float y, std::int32_t act, std::int32_t frame, float z) {
    task::sysTask* t = play::createObjTask(play::gameMainTask(), static_cast<std::uint32_t>(-1), task::kGroupPlay,
                                           play::objVanish, play::objDraw, "AUTO ERASE");
    if (!t) return nullptr;
    play::gmObjTaskWork* o = play::objOf(t);
    o->hitKind = play::hkNone;
    o->x = x;
    o->y = y;
    o->z = z;
    o->frame = frame;
    play::setAct(o, 0, act);
    return t;
}

// Runs one frame in a fixed order: think, erase, death, flash and sound, attack, move, shade,
// registration. Erase and death return early, and each path that still has a record ends in one
// objStep.
void enemyUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEnemyWork* e = enemyOf(o);
    if (!e) {
        task::killTask(task);
        return;
    }
    // Flags are read once, so a change that think makes to attr takes effect here only in the next
    // update.
    const std::uint32_t a = o->attr;

    callRoutine(e->think, task, o, e);

    // An erased enemy gives no score or items and plays no death sequence. Its life of -1 still
    // makes eaChild parts die when they next check their parent.
    if (e->state & kStateErase) {
        play::clearActs(o);
        lowerCount(a);
        o->life = -1;
        o->frame = -1;
        task->update = play::objVanish;
        play::objStep(o);
        return;
    }
    // Undoes any damage taken since the last update, so an invincible enemy can die below only
    // through its parent.
    if (a & eaInvincible) e->maxLife = o->life = kLifeMax;

    bool award = true;
    play::gmObjTaskWork* parent = (a & eaChild) && task->parent ? play::objOf(task->parent) : nullptr;
    gmEnemyWork* parentRecord = enemyOf(parent);
    if (parent && parent->life < 0) {
        o->life = -1;
        // A part that dies with its parent scores only with eaChildScores; its items are dropped
        // either way.
        award = (a & eaChildScores) != 0;
    }

    if (o->life < 0) {
        if (a & eaBoss) {
            play::playHooks.stageEnd(kBossStageEndLeadIn);
            stage::hitCheck.eraseShots = 1;
        }
        if (a & eaBigBlast) {
            stage::hitCheck.eraseShots = 1;
            whiteScreenFlash(30);
        }
        // Kind 0 disappears without score, items or blast.
        if (e->deathKind == 0) {
            play::clearActs(o);
            lowerCount(a);
            o->frame = -1;
            task->update = play::objVanish;
        } else {
            if (award) play::gmPlayState.scoreGain += e->scoreValue;
            play::playHooks.dropItems(o);
            // The count falls when the death starts, so a wreck still playing its sequence takes
            // no place under the cap.
            lowerCount(a);
            startDeath(task, o, e);
        }
        play::objStep(o);
        return;
    }

    const bool mayFlash = !(a & eaNoFlash);
    // The first matching case wins: a hit flash takes precedence over the weaker blue flash of a
    // held enemy. Invincible types get a clink or nothing for hits, but still show the held flash.
    if (o->hurtFlags & 0x800) {
        if (a & eaInvincible) {
            render::playSe(ids::se::clink);
        } else {
            if (mayFlash) startFlash(o, 224, 255, 255, 255, 22);
            render::playSe(ids::se::hit);
        }
    } else if ((o->hitFlags | o->hurtFlags) & 0x1000) {
        if (!(a & eaInvincible) && mayFlash) startFlash(o, 224, 255, 255, 255, 22);
    } else if ((e->state & kStateHeld) && mayFlash) {
        startFlash(o, 96, 64, 64, 255, 9);
    }

    // While calmTimer runs, enemies think and move but do not attack. Attack comes before move, so
    // shots leave from the position before this frame's step.
    if (play::gmPlayState.calmTimer == 0) callRoutine(e->attack, task, o, e);
    callRoutine(e->move, task, o, e);

    if (!(a & eaNoShade)) {
        std::int32_t life = o->life, maxLife = e->maxLife;
        // A part shows its parent's damage, so the whole enemy reddens together. With no parent
        // both values are 0 and damageShade returns 0.
        if (a & eaChild) {
            life = parent ? parent->life : 0;
            maxLife = parentRecord ? parentRecord->maxLife : 0;
        }
        const std::uint8_t s = damageShade(life, maxLife);
        o->shade[0] = 0;
        o->shade[1] = s;
        o->shade[2] = s;
    }

    // Registered after the move, so the hit check sees the new position.
    if (a & eaStriker) stage::registerStriker(o);
    if (a & eaTarget) stage::registerTarget(o);
    if (a & eaBlocker) stage::registerBlocker(o);

    // Copies this frame's held bit into kStateWasHeld, so next frame's routines can tell a grab or
    // a release from a steady hold.
    e->state = static_cast<std::uint16_t>((e->state & ~kStateWasHeld) | ((e->state & kStateHeld) ? kStateWasHeld : 0));
    play::objStep(o);
}

}  // namespace enemy
