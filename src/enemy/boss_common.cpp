// The boss life gauge, the self-destruct warning and self-destruct, and damage forwarding of parts.
#include "enemy/boss_common.hpp"

#include <algorithm>

#include "ids/sound_effects.hpp"
#include "render/act.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "world/enemy_work.hpp"
#include "world/game_main_task.hpp"

namespace enemy {

namespace {

constexpr float kGaugeDepth = 0.05f;

void warningUpdate(task::sysTask* task) {
    play::gmObjTaskWork* w = play::objOf(task);
    play::gmObjTaskWork* core = task->parent ? play::objOf(task->parent) : nullptr;
    // The core is read afresh through the parent link each update, so a warning that has lost its
    // parent ends silently here, before anything below dereferences it.
    if (!core) {
        task::killTask(task);
        return;
    }
    if (w->frame == 60 || w->frame == 120 || w->frame == 180 || w->frame == 240) render::playSe(ids::se::warning);
    // This test must come before the one on life: selfDestruct sets the flag and also puts life at
    // -1, so with the order reversed the warning would end without its blast sound.
    if (core->attr & eaSelfDestructed) {
        render::playSe(ids::se::blast);
        task::killTask(task);
        return;
    }
    if (core->life < 0) {
        task::killTask(task);
        return;
    }
    play::objStep(w);
}

}  // namespace

// Life is scaled to 0..300 and that number picks both the cell and the shade. Life 50 of 200 gives
// f = 75, so cell 495 and shade 47, 104, 179.
GaugeFill bossLifeFill(std::int32_t life, std::int32_t maxLife) {
    GaugeFill g{0, {0, 0, 0}};
    if (life <= 0 || maxLife <= 0) return g;
    std::int32_t f = 300;
    if (life != maxLife) {
        // Unsigned arithmetic doubles the room for the product, which fits up to a life of about
        // 14.3 million. The cap of 300 holds the cell at 720 when life exceeds maxLife.
        const std::uint32_t q = static_cast<std::uint32_t>(life) * 300u / static_cast<std::uint32_t>(maxLife);
        f = static_cast<std::int32_t>(std::min<std::uint32_t>(300u, q));
    }
    // A living core whose share rounds down to 0 still shows cell 421, since cell 420 is the
    // frame.
    g.cell = 420 + std::max(f, 1);
    if (f < 128) {
        // Red stays 0 up to f = 63 and then climbs by 4 a step to 255 at f = 127, meeting the
        // fixed shade below without a jump.
        g.shade[0] = static_cast<std::uint8_t>(std::max(0, 4 * f - 253));
        g.shade[1] = static_cast<std::uint8_t>(std::min(255, 2 * (127 - f)));
        g.shade[2] = static_cast<std::uint8_t>(std::min(255, 254 - f));
    } else {
        g.shade[0] = 255;
        g.shade[1] = 0;
        g.shade[2] = 128;
    }
    return g;
}

task::sysTask* createBossLife(task::sysTask* core) {
    task::sysTask* t = play::createObjTask(play::gameMainTask(), 0x7000, 0, nullptr, drawBossLife, "BOSS LIFE");
    if (!t) return nullptr;
    play::gmObjTaskWork* g = play::objOf(t);
    g->x = kGaugeStartX;
    g->link = task::TaskRef(core);
    return t;
}

void drawBossLife(task::sysTask* task) {
    play::gmObjTaskWork* g = play::objOf(task);
    if (!g) return;
    // Slides in from 700 to 622 at 3 a frame, which takes 26 draws.
    g->x = std::max(kGaugeRestX, g->x - 3);
    render::pushCamera(0, 0);
    render::queueDraw(render::cellCommand(kGaugeFrameCell, kGaugeDepth, g->x, 240, 0));
    task::sysTask* coreTask = g->link.live();
    play::gmObjTaskWork* core = coreTask ? play::objOf(coreTask) : nullptr;
    gmEnemyWork* ce = enemyOf(core);
    if (core && ce && core->life > 0) {
        const GaugeFill fill = bossLifeFill(core->life, ce->maxLife);
        render::drawCommand c = render::cellCommand(fill.cell, kGaugeDepth, g->x, 391, 0);
        c.shadeR = fill.shade[0];
        c.shadeG = fill.shade[1];
        c.shadeB = fill.shade[2];
        render::queueDraw(c);
    } else {
        // Dropping the link is final: the frame is still drawn, but the fill does not return even
        // if the core's life rises again.
        g->link = task::TaskRef();
    }
    render::popCamera();
}

task::sysTask* startSelfDestructWarning(task::sysTask* core) {
    task::sysTask* t =
        play::createObjTask(core, 0x5900, task::kGroupPlay, warningUpdate, play::objDraw, "JIBAKU COUNT DOWN");
    if (!t) return nullptr;
    play::objOf(t)->hitKind = play::hkNone;
    return t;
}

void selfDestruct(play::gmObjTaskWork* core) {
    gmEnemyWork* e = enemyOf(core);
    if (!e) return;
    core->attr |= eaSelfDestructed;
    core->life = -1;
    // The shift rounds down, so 1000 becomes 250 and 3 becomes 0.
    e->scoreValue >>= 2;
    e->bonusValue >>= 2;
}

void forwardDamage(task::sysTask* part, bool half) {
    play::gmObjTaskWork* o = play::objOf(part);
    gmEnemyWork* e = enemyOf(o);
    play::gmObjTaskWork* p = part->parent ? play::objOf(part->parent) : nullptr;
    if (!e) return;
    const std::int32_t d = e->maxLife - o->life;
    // Refilled before the early return, so the same damage is not counted again next time, and
    // hits on a part without a parent are dropped.
    o->life = e->maxLife;
    if (!p || d <= 0) return;
    // Rounding up keeps single points from vanishing: with half set, 5 passes on 3 and 1 passes on
    // 1.
    p->life -= half ? (d + 1) / 2 : d;
}

}  // namespace enemy
