// The formation generator (type 36) and its members (type 35): sixteen dragonflies fly in from beyond the right
// edge to posts that draw two arrowheads pointing at the heroine, hover there firing now and then, and dive at
// where she is. The generator goes once every member has set off or died.
#include <cmath>
#include <iterator>

#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/event_script_state.hpp"
#include "world/game_main_task.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

// Where each member comes from and the post it takes, in screen pixels. An outer arrowhead of nine with its tip
// at (360, 240) and an inner one of seven behind it; the upper halves come in over the top right, the lower
// halves under the bottom right, the middle row straight from the right.
struct FormationEntry {
    float startX, startY;
    float postX, postY;
};
constexpr FormationEntry kFormation[] = {
    {700, 240, 360, 240},  {700, -40, 400, 200}, {700, 520, 400, 280}, {680, -60, 440, 160},
    {680, 540, 440, 320},  {660, -80, 480, 120}, {660, 560, 480, 360}, {640, -100, 520, 80},
    {640, 580, 520, 400},  {720, 240, 460, 240}, {740, -40, 500, 200}, {740, 520, 500, 280},
    {720, -60, 540, 160},  {720, 540, 540, 320}, {700, -80, 580, 120}, {700, 560, 580, 360},
};
constexpr int kMembers = 16;
static_assert(std::size(kFormation) == kMembers);
constexpr std::uint16_t kAllMembers = 0xFFFF;

constexpr std::int32_t kFlyInFrames = 60;
constexpr std::int32_t kHoverFrames = 300;
constexpr std::int32_t kGeneratorLeastFrames = 600;
constexpr float kDiveSpeed = 3;
// Aimed, every 9 frames, one volley in 32.
constexpr Gun kMemberGun{.kind = 12, .flags = sfAimAlways, .interval = 8, .firstTimer = 8, .chance = 8};

// Sets the member's bit in its generator's mask (once it has set off, or when it dies).
void reportToGenerator(play::gmObjTaskWork* o, gmEnemyWork* e) {
    task::sysTask* g = o->link.live();
    gmEnemyWork* ge = g ? enemyOf(play::objOf(g)) : nullptr;
    if (!ge) return;
    const std::uint8_t n = paramsAs<FormationMemberParams>(e).number;
    paramsAs<FormationGeneratorParams>(ge).mask |= static_cast<std::uint16_t>(1u << (n % kMembers));
}

// Every member state starts here: a member whose life has run out reports before it dies in this frame.
bool diesThisFrame(play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->life >= 0) return false;
    reportToGenerator(o, e);
    return true;
}

// The sprite faces left; heading right it is mirrored.
void faceHeading(play::gmObjTaskWork* o, float heading) {
    if (std::cos(heading) > 0) {
        o->attr |= play::kAttrMirrorX;
    } else {
        o->attr &= ~play::kAttrMirrorX;
    }
}

void memberDive(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (diesThisFrame(o, e)) return;
    eraseOffScreen(task, o, e);
}

void memberHover(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (diesThisFrame(o, e)) return;
    if (o->frame < 0) return;
    e->attack = 0;
    e->moveA = kDiveSpeed;
    e->moveB = std::atan2(play::gmPlayState.playerY - o->y, play::gmPlayState.playerX - o->x);
    e->move = routineId(movePolar);
    faceHeading(o, e->moveB);
    reportToGenerator(o, e);
    setScreenMargins(e, -100, -100);
    goThink(memberDive, task, o, e);
}

void memberFlyIn(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (diesThisFrame(o, e)) return;
    if (o->frame < 0) return;
    const FormationEntry& f = kFormation[paramsAs<FormationMemberParams>(e).number % kMembers];
    o->x = stage::scroll.scrollX + f.postX;  // exactly on its post, whatever the sums of the flight left over
    o->y = stage::scroll.scrollY + f.postY;
    e->move = routineId(moveStay);
    o->attr &= ~play::kAttrMirrorX;
    loadGun(e, kMemberGun);
    e->attack = routineId(fireVolley);
    o->frame = -kHoverFrames;
    e->think = routineId(memberHover);
}

// When it goes it lets the stage script go on, so a script that halts after placing it waits for the formation.
void generatorThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame >= kGeneratorLeastFrames && paramsAs<FormationGeneratorParams>(e).mask == kAllMembers) {
        e->state |= kStateErase;
        stage::eventSequencer.scriptHalted = 0;
    }
}

}  // namespace

// Made by the generator at its start point, knowing its number; it flies to its post in 60 frames.
void initFormationMember(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    const FormationEntry& f = kFormation[paramsAs<FormationMemberParams>(e).number % kMembers];
    const float dx = stage::scroll.scrollX + f.postX - o->x;
    const float dy = stage::scroll.scrollY + f.postY - o->y;
    e->scrollFixed = 0;
    e->moveA = std::hypot(dx, dy) / kFlyInFrames;
    e->moveB = std::atan2(dy, dx);
    e->move = routineId(movePolar);
    e->attack = 0;
    play::setAct(o, 0, ids::act::stage2_enemies2::dragonfly);
    faceHeading(o, e->moveB);
    o->frame = -kFlyInFrames;
    goThink(memberFlyIn, task, o, e);
}

// Makes its sixteen members under the game-main task (they stay when it goes). A member that cannot be made
// counts as gone at once, so the generator never waits for it.
void initFormationGenerator(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    e->attack = 0;
    std::uint16_t mask = 0;
    for (int n = 0; n < kMembers; ++n) {
        task::sysTask* t = createEnemy(35, play::gameMainTask());
        play::gmObjTaskWork* m = t ? play::objOf(t) : nullptr;
        gmEnemyWork* me = m ? enemyOf(m) : nullptr;
        if (!me) {
            mask = static_cast<std::uint16_t>(mask | (1u << n));
            continue;
        }
        m->x = stage::scroll.scrollX + kFormation[n].startX;
        m->y = stage::scroll.scrollY + kFormation[n].startY;
        m->link = task::TaskRef(task);
        paramsAs<FormationMemberParams>(me).number = static_cast<std::uint8_t>(n);
    }
    paramsAs<FormationGeneratorParams>(e).mask = mask;
    goThink(generatorThink, task, o, e);
}

}  // namespace enemy
