// The wall crawler (type 48) and its generator (type 49). A crawler drops (or climbs, or reaches sideways) from
// where it was put until it touches the rock, then walks along the rock's edge: where the ground ends it turns
// down round the edge, where a wall rises before it it turns up the wall, each turn a quarter circle in twenty
// steps with its sprite turned to the surface it stands on.
#include <algorithm>
#include <cmath>

#include "core/log.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/game_main_task.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTurnStep = kPi / 40;    // 0.07853982
constexpr std::uint8_t kTurnSteps = 20;  // a quarter circle
constexpr std::uint8_t kTurnAway = 0x80;
constexpr float kSpeed = 1;
constexpr int kMaxDrop = 640;  // pixels it steps from its start point to find the rock
// Aimed kind 12, three volleys in four, at random intervals; the first 20 frames after it has found the rock.
constexpr Gun kCrawlerGun{
    .kind = 12, .flags = sfAimAlways, .interval = randomInterval(40, 80), .firstTimer = 20, .chance = 192};

struct Vec {
    float x, y;
};
// By side: where the rock lies from it.
constexpr Vec kDown[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

WallCrawlerParams& crawlerOf(gmEnemyWork* e) { return paramsAs<WallCrawlerParams>(e); }

Vec headingVec(float h) { return {std::cos(h), std::sin(h)}; }
// Rounds a unit vector's parts to -1, 0, 1 once a turn is complete (headings are then multiples of pi/2).
float snap(float v) { return std::fabs(v) < 0.5f ? 0.0f : (v > 0 ? 1.0f : -1.0f); }

// The rock's side from the heading: the heading turned a quarter by the sign of the turn that keeps the rock
// under it (+1: the rock lies clockwise of the heading on the screen).
Vec rockSide(float h, float sign) { return headingVec(h + sign * kPi / 2); }

// The sprite stands on the rock: its feet point to the rock side.
void faceSurface(play::gmObjTaskWork* o, float h, float sign) {
    const float down = h + sign * kPi / 2;
    o->attr |= play::kAttrAngle;
    o->angle = -(down - kPi / 2);
    while (o->angle < 0) o->angle += 2 * kPi;
    while (o->angle >= 2 * kPi) o->angle -= 2 * kPi;
}

// Crawling: the turn sign is kept in turnStep (its sign), the heading in heading.
void crawl(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    WallCrawlerParams& p = crawlerOf(e);
    if (play::isOnScreen(o->x, o->y, 0, 0)) p.entered = 1;
    if (p.entered && !play::isOnScreen(o->x, o->y, -100, -100)) {
        e->state |= kStateErase;
        return;
    }
    const float sign = p.turnStep > 0 ? 1.0f : -1.0f;
    if (p.turning != 0) {
        // Bit 7 set: turning away from the rock (an inner corner); the low bits count the steps still to go.
        p.heading += (p.turning & kTurnAway) ? -sign * kTurnStep : sign * kTurnStep;
        const std::uint8_t left = static_cast<std::uint8_t>((p.turning & 0x7F) - 1);
        p.turning = left == 0 ? 0 : static_cast<std::uint8_t>((p.turning & kTurnAway) | left);
        if (p.turning == 0) {
            // A whole quarter: snap the heading so that it walks straight along the new face.
            const Vec h = headingVec(p.heading);
            p.heading = std::atan2(snap(h.y), snap(h.x));
        }
        faceSurface(o, p.heading, sign);
        return;
    }
    const Vec h = headingVec(p.heading);
    const Vec d = rockSide(p.heading, sign);
    const float hx = snap(h.x), hy = snap(h.y), dx = snap(d.x), dy = snap(d.y);
    if (stage::terrainAt(o->x + hx, o->y + hy)) {
        // A wall rises before it: an inner corner; it turns away from the rock, up the wall.
        p.turning = static_cast<std::uint8_t>(kTurnAway | (kTurnSteps - 1));
        p.heading -= sign * kTurnStep;
    } else if (!stage::terrainAt(o->x + hx + dx, o->y + hy + dy)) {
        // The ground ends: an outer corner; one step over the edge, then it turns down round it.
        o->x += hx * kSpeed;
        o->y += hy * kSpeed;
        p.turning = kTurnSteps - 1;
        p.heading += sign * kTurnStep;
    } else {
        o->x += hx * kSpeed;
        o->y += hy * kSpeed;
    }
    faceSurface(o, p.heading, sign);
}

// Walks through the air where it found no rock: straight on, never turning.
void drift(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    WallCrawlerParams& p = crawlerOf(e);
    if (play::isOnScreen(o->x, o->y, 0, 0)) p.entered = 1;
    if (p.entered && !play::isOnScreen(o->x, o->y, -100, -100)) e->state |= kStateErase;
    o->x += std::cos(p.heading) * kSpeed;
    o->y += std::sin(p.heading) * kSpeed;
}

// ---- generator ----

constexpr std::int16_t kMakeEvery = 20;

void generatorThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    CrawlerGeneratorParams& p = paramsAs<CrawlerGeneratorParams>(e);
    if (--p.timer >= 0) return;
    p.timer = kMakeEvery - 1;
    if (task::sysTask* t = createEnemy(48, play::gameMainTask())) {
        play::gmObjTaskWork* c = play::objOf(t);
        c->x = o->x;
        c->y = o->y;
        WallCrawlerParams& cp = paramsAs<WallCrawlerParams>(enemyOf(c));
        cp.side = p.side;
        cp.way = p.way;
    }
    if (++p.made >= std::max<std::int16_t>(p.count, 1)) e->state |= kStateErase;
}

}  // namespace

void initWallCrawler(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    WallCrawlerParams& p = crawlerOf(e);
    const std::uint8_t side = p.side & 3;
    const std::uint8_t way = p.way & 1;
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    play::setAct(o, 0, ids::act::stage3_enemies2::wall_crawler);
    loadGun(e, kCrawlerGun);
    e->attack = routineId(fireVolley);
    // Its heading: on a floor or a ceiling way 0 walks left, toward the heroine's side; on a wall way 0 walks down.
    const Vec down = kDown[side];
    Vec h = side < 2 ? Vec{way == 0 ? -1.0f : 1.0f, 0} : Vec{0, way == 0 ? 1.0f : -1.0f};
    // The sign that turns the heading onto the rock's side: the cross product of heading and rock side.
    const float sign = (h.x * down.y - h.y * down.x) > 0 ? 1.0f : -1.0f;
    p = WallCrawlerParams{.side = side,
                          .way = way,
                          .entered = 0,
                          .turning = 0,
                          .heading = std::atan2(h.y, h.x),
                          .turnStep = sign * kTurnStep};
    // Placed by stepping toward the rock until it touches it; it stands on the last free pixel.
    bool found = false;
    for (int i = 0; i < kMaxDrop; ++i) {
        if (stage::terrainAt(o->x + down.x, o->y + down.y)) {
            found = true;
            break;
        }
        o->x += down.x;
        o->y += down.y;
    }
    faceSurface(o, p.heading, sign);
    if (!found) {
        app::appLog("wall crawler at (%d, %d) found no rock within %d pixels; it walks on in the air",
                    static_cast<int>(o->x), static_cast<int>(o->y), kMaxDrop);
        goThink(drift, task, o, e);
        return;
    }
    goThink(crawl, task, o, e);
}

void initCrawlerGenerator(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    CrawlerGeneratorParams& p = paramsAs<CrawlerGeneratorParams>(e);
    p.made = 0;
    p.timer = 0;  // the first at once
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    e->attack = 0;
    goThink(generatorThink, task, o, e);
}

}  // namespace enemy
