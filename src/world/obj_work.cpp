// Object records: creation, the common step and draw, vanishing, and the geometry tests against the screen.
#include "world/obj_work.hpp"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/app_state.hpp"
#include "render/draw_list.hpp"
#include "world/scroll_state.hpp"

namespace play {

namespace {
constexpr float kAlphaToOpacity = 2.55f;
}  // namespace

// A failed allocation stores a null pointer here instead of throwing, and createObjTask finds it
// through objOf.
void objWorkNew(task::sysTask* task) {
    auto* record = new (std::nothrow) gmObjTaskWork;
    if (record) record->task = task;
    if (task->workArea.size() >= sizeof record) std::memcpy(task->workArea.data(), &record, sizeof record);
}

void objWorkDelete(task::sysTask* task) {
    gmObjTaskWork* record = objOf(task);
    if (!record) return;
    delete record;
    // Zeroing the stored pointer makes objOf return nullptr from here on, so a second call deletes
    // nothing.
    std::memset(task->workArea.data(), 0, sizeof record);
}

gmObjTaskWork* objOf(task::sysTask* task) {
    if (!task || task->workArea.size() < sizeof(gmObjTaskWork*)) return nullptr;
    gmObjTaskWork* record = nullptr;
    std::memcpy(&record, task->workArea.data(), sizeof record);
    return record;
}

task::sysTask* createObjTask(task::sysTask* parent, std::uint32_t priority, std::uint8_t group, task::TaskFn update,
                             task::TaskFn draw, const char* name) {
    task::sysTask* created =
        task::createTask(parent, priority, group, update, draw, name, kObjWorkArea, objWorkNew, objWorkDelete);
    if (created && !objOf(created)) {  // no memory for the record: the task must not run without one
        // Both callbacks go before the kill, so neither can be entered with a null record.
        created->update = created->draw = nullptr;
        task::killTask(created);
        return nullptr;
    }
    return created;
}

// Clears hitFlags and hurtFlags, so an update that reacts to a hit must read them before calling
// this. The flash fades by flashStep for flashTime steps and is then forced to 0: level 200, step
// 50 and time 3 give 150, 100, 50, 0.
gmObjTaskWork* objStep(gmObjTaskWork* work) {
    if (work->flashTime > 0) {
        work->flashLevel = static_cast<std::uint8_t>(work->flashLevel - work->flashStep);
        work->flashTime = static_cast<std::int8_t>(work->flashTime - 1);
    } else {
        work->flashLevel = 0;
    }
    work->frame += 1;
    work->hitFlags = 0;
    work->hurtFlags = 0;
    for (render::sysActGenerator& player : work->acts) render::stepActs(player);
    return work;
}

void objDraw(task::sysTask* task) {
    if (task->isMarked()) return;
    gmObjTaskWork* work = objOf(task);
    if (!work) return;
    float d = work->z;
    // Cutting the fraction keeps sprites on whole pixels; it rounds toward zero, so 10.7 gives 10
    // and -0.5 gives 0.
    const float px = std::trunc(work->x);
    const float py = std::trunc(work->y);
    for (const render::sysActGenerator& player : work->acts) {
        for (const render::actInstance& inst : player.instances) {
            // Cell 0 means nothing to draw. Instances skipped here or below do not advance d, so
            // only queued ones take a depth step.
            if (inst.cell == 0) continue;
            render::drawCommand c = render::cellCommand(inst.cell, d, px, py, inst.blend);
            if (inst.flags & render::kActOffset) {
                c.anchorX += inst.offsetX;
                c.anchorY += inst.offsetY;
            }
            bool scaled = false;
            float sx = 1, sy = 1;
            // Object and instance scale multiply when both are set: 2 and 0.5 draw at 1.
            if (work->attr & kAttrScale) {
                scaled = true;
                sx = work->scaleX;
                sy = work->scaleY;
                if (inst.flags & render::kActScale) {
                    sx *= inst.scaleX;
                    sy *= inst.scaleY;
                }
            } else if (inst.flags & render::kActScale) {
                scaled = true;
                sx = inst.scaleX;
                sy = inst.scaleY;
            }
            if (scaled) {
                // Written as negated comparisons so that NaN is dropped along with zero and
                // negative scales. Flipping is done with the mirror bits, not with a negative
                // scale.
                if (!(sx > 0) || !(sy > 0)) continue;
                c.kind |= render::kDrawScale;
                c.scaleX = sx;
                c.scaleY = sy;
            }
            if (work->attr & kAttrAngle) {
                c.kind |= render::kDrawRotate;
                c.angle = work->angle + ((inst.flags & render::kActAngle) ? inst.angle : 0.0f);
            } else if (inst.flags & render::kActAngle) {
                c.kind |= render::kDrawRotate;
                c.angle = inst.angle;
            }
            float opacity = 255;
            // The object's alpha is a percentage and the instance's is already on the 0 to 255
            // scale, so 50 with an instance alpha of 200 gives 100.
            if (work->attr & kAttrAlpha) {
                // 2.55 is a single-precision constant, the product is taken in double: alpha 100 gives 254.
                opacity = (inst.flags & render::kActAlpha)
                              ? std::trunc(work->alpha / 100.0f * inst.alpha)
                              : static_cast<float>(std::trunc(static_cast<double>(work->alpha) *
                                                              static_cast<double>(kAlphaToOpacity)));
            } else if (inst.flags & render::kActAlpha) {
                opacity = inst.alpha;
            }
            // NaN is handled first because clamp would let it through, and converting it to an
            // integer is undefined.
            opacity = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 255.0f);
            if (opacity < 1) continue;
            c.opacity = static_cast<std::uint8_t>(opacity);
            // The mirror bits are rebuilt from scratch: an axis is mirrored when exactly one of
            // object and instance asks for it, and two mirrors cancel out.
            c.kind &= ~(render::kDrawMirrorX | render::kDrawMirrorY);
            if (((work->attr & kAttrMirrorX) != 0) != ((inst.flags & render::kActMirrorX) != 0))
                c.kind |= render::kDrawMirrorX;
            if (((work->attr & kAttrMirrorY) != 0) != ((inst.flags & render::kActMirrorY) != 0))
                c.kind |= render::kDrawMirrorY;
            c.shadeR = work->shade[0];
            c.shadeG = work->shade[1];
            c.shadeB = work->shade[2];
            c.overlayLevel = work->flashLevel;
            c.overlayR = work->flashColor[0];
            c.overlayG = work->flashColor[1];
            c.overlayB = work->flashColor[2];
            render::queueDraw(c);
            d += kInstanceDepthStep;
        }
    }
}

// With the camera at the origin, the record's x and y are screen coordinates. The push and pop
// must stay paired, or later draws would use the wrong camera.
void objDrawScreen(task::sysTask* task) {
    render::pushCamera(0, 0);
    objDraw(task);
    render::popCamera();
}

void objVanish(task::sysTask* task) {
    gmObjTaskWork* work = objOf(task);
    if (!work) return;
    // The test comes before objStep advances the frame, so a start at -3 gives three updates and
    // the kill on the fourth. The record is still used after killTask, so the kill must not free
    // it at once.
    if (work->frame >= 0) task::killTask(task);
    work->x += stage::scroll.scrollVX;
    work->y += stage::scroll.scrollVY;
    objStep(work);
}

// Starting slot 2 on an empty list creates slots 0 to 2. Growing the list can move the players, so
// don't hold references into acts across this call.
void setAct(gmObjTaskWork* work, std::size_t slot, std::int32_t act) {
    if (work->acts.size() < slot + 1) work->acts.resize(slot + 1);
    render::startAct(work->acts[slot], act);
}

void clearActs(gmObjTaskWork* work) { work->acts.clear(); }

// Shrinking drops the tail bytes, and growing may move the block, so references obtained from
// workAs must be fetched again afterwards.
void workResize(gmObjTaskWork* work, std::size_t n) { work->work.resize(n, 0); }

// The edges count as inside: with mx 16, screen positions from 16 up to the width minus 16 pass.
bool isOnScreen(float x, float y, float mx, float my) {
    const float sx = x - stage::scroll.scrollX;
    const float sy = y - stage::scroll.scrollY;
    return mx <= sx && sx <= app::kScreenWidth - mx && my <= sy && sy <= app::kScreenHeight - my;
}

// Like isOnScreen, but with a separate margin per side; note the order top, bottom, left, right.
bool isInArea(float x, float y, float top, float bottom, float left, float right) {
    const float sx = x - stage::scroll.scrollX;
    const float sy = y - stage::scroll.scrollY;
    return sx >= left && sy >= top && sx <= app::kScreenWidth - right && sy <= app::kScreenHeight - bottom;
}

// Tests use the position as it was on entry, and x and y are changed only on a crossed side. With
// scrollX 100 and left 16, x 110 is at screen 10, so it becomes 116 and kSideLeft is returned. A
// corner returns two bits, such as 1 + 4 = 5, while a point exactly on an edge returns none.
std::uint32_t clampToArea(float& x, float& y, float top, float bottom, float left, float right) {
    const float sx = x - stage::scroll.scrollX;
    const float sy = y - stage::scroll.scrollY;
    std::uint32_t sides = 0;
    if (sx < left) {
        sides |= kSideLeft;
        x = stage::scroll.scrollX + left;
    }
    if (sx > app::kScreenWidth - right) {
        sides |= kSideRight;
        x = stage::scroll.scrollX + (app::kScreenWidth - right);
    }
    if (sy < top) {
        sides |= kSideTop;
        y = stage::scroll.scrollY + top;
    }
    if (sy > app::kScreenHeight - bottom) {
        sides |= kSideBottom;
        y = stage::scroll.scrollY + (app::kScreenHeight - bottom);
    }
    return sides;
}

}  // namespace play
