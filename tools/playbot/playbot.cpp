// velnor-playbot: plays a stage headless with a bot at the controls, and plays recordings back.
//
//   velnor-playbot play ARCHIVE STAGE SEED OUT.rec [OUT.demo]
//       Plays the stage as a practice run seeded with SEED. The bot dodges by looking a few frames ahead and
//       keeps firing; when the heroine is hit it goes back a little and tries other moves, and only takes a
//       hit when no retry avoids it (when her life runs out, it goes back before the last hit it took). It
//       fetches life items when hurt, keeps off the lines of laser turrets about to fire, sends its option out
//       on some retries, and wears the last boss's barrier down with the option. Writes the cleared stage's
//       recording (a save-file container with a state check at every key change) and, when asked, its first
//       40 s as a demo source text (data/stageN/).
//   velnor-playbot run ARCHIVE SEED OUT.txt
//       Plays a whole normal game, GAME INIT to the ending, with the clock held (see driveGameTo below), and
//       writes its buttons and what each stage came to (tests/golden/run/game.txt).
//   velnor-playbot naive ARCHIVE STAGE SEED weave|climb
//       Plays the first minute as a newcomer would (SHOT held, weaving up and down or climbing, no option) and
//       reports how long she lasted and the hits taken in each six seconds.
//   velnor-playbot probe ARCHIVE STAGE SEED
//       Plays the stage once with the bot, no retries and every hit taken, and reports the hits a minute: the
//       pressure on a player who dodges well but cannot see what comes.
//   velnor-playbot replay ARCHIVE STAGE IN.rec [SHOTDIR FRAME...|auto]
//       Plays a recording back as a stage replay and reports whether it followed its checks and whether the
//       stage was cleared; with SHOTDIR, saves a screenshot at each FRAME given, and with `auto` also when a
//       magic, an item, the boss or the stage clear first shows, and every 5 s of the boss fight.
//
// The tool runs in a scratch folder of its own (save/ is written there) and never touches the player's files.
// Exit codes: 0 cleared (and, on replay, followed every check), 1 not, 2 wrong usage.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene_table.hpp"
#include "core/app_state.hpp"
#include "core/random.hpp"
#include "core/settings.hpp"
#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "kit/clock.hpp"
#include "kit/files.hpp"
#include "kit/window.hpp"
#include "persist/records.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"
#include "play/attack.hpp"
#include "play/game_main.hpp"
#include "play/world_reset.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/screen_common.hpp"
#include "screens/tutorial.hpp"
#include "stage/fade.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "task/task.hpp"
#include "world/enemy_params.hpp"
#include "world/enemy_work.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace {

constexpr int kExitNotCleared = 1;
constexpr int kExitUsage = 2;
constexpr int kFrameLimit = 60 * 60 * 10;    // ten minutes: a stage that runs longer has gone wrong
constexpr float kSpeed = 4.0f;               // the heroine's speed in pixels a frame
constexpr std::uint64_t kDemoFrames = 2400;  // a demo shows 30 s at most; it keeps 40 s of the play
constexpr std::uint32_t kDemoButtons = 0x7FF;  // the button bits a demo's key stream carries

// ---------------------------------------------------------------------------------------------------------
// Running the game without the frame loop.

struct RunResult {
    bool cleared = false;
    bool dead = false;
    int frames = 0;     // frames of play (GAME MAIN frames)
    int hitFrame = -1;  // the frame of the first hit beyond those allowed, or -1
    std::vector<int> hitFrames;  // the frames of the hits within those allowed
    std::int64_t divergedAt = -1;
};

// The stage's end counter is up: STAGE CLEAR, or GAME CLEAR after the last stage's boss.
bool isEndCounter(const char* name) {
    return name && (std::string(name) == "STAGE CLEAR" || std::string(name) == "GAME CLEAR");
}

bool stageClearShown() {
    task::sysTask* main = play::gameMainTask();
    if (!main) return false;
    for (const auto& c : main->children)
        if (!c->isMarked() && isEndCounter(c->taskName)) return true;
    return false;
}

void startScenes() {
    play::playRoot.reset();
    scene::resetSceneManager();
    // Only GAME MAIN runs here; whatever it hands on to ends the run.
    static const auto table = [] {
        auto rows = scene::sceneTable;
        for (auto& row : rows) {
            if (&row == &rows[scene::GAME_MAIN]) continue;
            row.enter = row.update = row.leave = nullptr;
        }
        return rows;
    }();
    scene::installSceneTable(table.data(), scene::kSceneCount);
    input::padInput = {};
    stage::screenFade = {};
}

// One frame: scenes, then the draw list is drawn (when a screenshot is wanted) or dropped.
void frame(bool draw) {
    scene::stepScenes();
    if (draw) {
        stage::drawFade();
        kit::clearScreen();
        render::renderDrawList();
        kit::presentFrame();
    } else {
        render::discardDrawList();
    }
}

// One frame of play with `held` on the pad: what went down since the last frame counts as pressed, as it does
// with real keys (the conversations turn their pages on a press of SHOT).
std::uint32_t lastHeld = 0;
void padFrame(std::uint32_t held, bool draw = false) {
    input::padInput.btnPressed = held & ~lastHeld;
    input::padInput.btnReleased = lastHeld & ~held;
    input::padInput.btnHeld = held;
    lastHeld = held;
    frame(draw);
}

// ---------------------------------------------------------------------------------------------------------
// The bot.

struct Threat {
    const play::gmObjTaskWork* o;
    float vx, vy;
    bool wide;  // its shape reaches far from its place
};

// True when the object's strike shape reaches more than 150 pixels from its place (a laser's beam).
bool isWide(const play::gmObjTaskWork& o) {
    const float x = o.x, y = o.y;
    return stage::overlapsBox(o, {x - 700, y - 120, x - 150, y + 120}) ||
           stage::overlapsBox(o, {x + 150, y - 120, x + 700, y + 120}) ||
           stage::overlapsBox(o, {x - 120, y - 600, x + 120, y - 150}) ||
           stage::overlapsBox(o, {x - 120, y + 150, x + 120, y + 600});
}

class Bot {
public:
    // Seed 0 is the plain style; other seeds (the retries) fly it another way: another home, wider berths
    // around shots, more noise in the choice.
    explicit Bot(std::uint32_t seed, int style = 0) : rng_(seed ? seed : 1) {
        static constexpr float kHomes[] = {150, 110, 210, 260, 80};
        homeX_ = kHomes[style % 5];
        extraMargin_ = static_cast<float>((style / 5) % 3) * 3.0f;
        noise_ = style == 0 ? 0.5f : 6.0f;
    }

    // A plan for one stretch of a retry: from frame `from` to frame `to` it keeps to screen height `y` and
    // screen x `x` wherever the shots let it, to come to a danger from another place than before.
    void plan(int from, int to, float x, float y) {
        planFrom_ = from;
        planTo_ = to;
        planX_ = x;
        planY_ = y;
    }
    // A launch of the option in direction `dir` (0..7, the launch lines) at frame `at`, or as soon after it as
    // the option is back: to hold a gun whose fire cannot be dodged.
    void planLaunch(int at, int dir) {
        launchAt_ = at;
        launchDir_ = dir;
    }

    // The buttons of this frame, from the play state as the last frame left it.
    std::uint32_t choose(int frameNo) {
        const play::PlayState& s = play::gmPlayState;
        const play::gmObjTaskWork* p = s.playerWork;
        std::uint32_t held = input::kBtnShot;
        if (!p || !play::gameMainTask()) return held;
        // A conversation holds play: SHOT is let go and pressed again to turn its pages.
        if (task::pauseMask != 0) return (frameNo / 8) % 2 == 0 ? held : 0;
        gather();
        const stage::Box box = stage::computePlayerBox(*p);
        const float sx = stage::scroll.scrollX, sy = stage::scroll.scrollY;
        const float svx = stage::scroll.scrollVX, svy = stage::scroll.scrollVY;

        // The height to fly at: level with the nearest enemy ahead, or the middle.
        float goalY = sy + 240;
        float best = 1e9f;
        for (const auto& t : threats_) {
            if (t.o->hitKind != play::hkEnemy) continue;
            const float ahead = t.o->x - p->x;
            if (ahead < 40 || t.o->x - sx > 640) continue;
            if (ahead < best) {
                best = ahead;
                goalY = t.o->y;
            }
        }
        // A shield that only the clinging option wears down (the last boss's barrier): with the gauge full the
        // heroine keeps level with it and near enough for the option to reach it.
        const play::gmObjTaskWork* shield = findShield(sx, sy);
        if (shield && s.magicGauge >= kShieldGauge) goalY = shield->y;
        float goalX = shield ? std::max(sx + homeX_, shield->x - kShieldRange) : sx + homeX_;
        float wallWeight = 0.03f, homeWeight = 0.02f;
        // Hurt, she goes for the nearest life item on the screen (it flies to her from close by).
        if (s.life < s.lifeMax - kLifeWorthFetching && !shield) {
            float nearest = kFetchRange;
            for (const play::gmObjTaskWork* item : lifeItems_) {
                const float d = std::hypot(item->x - p->x, item->y - p->y);
                if (d >= nearest || !play::isOnScreen(item->x, item->y, -24, -24)) continue;
                nearest = d;
                goalX = item->x;
                goalY = item->y;
                wallWeight = homeWeight = 0.3f;
            }
        }
        if (frameNo >= planFrom_ && frameNo < planTo_) {
            goalX = sx + planX_;
            goalY = sy + planY_;
            homeWeight = 0.2f;
            wallWeight = std::max(wallWeight, 0.2f);
        }
        // Terrain ahead wins over everything: fly to the nearest free height of the passage that comes.
        for (float ahead : {48.0f, 96.0f, 150.0f, 210.0f}) {
            const float x = p->x + ahead;
            if (!stage::terrainAt(x, p->y) && !stage::terrainAt(x, p->y - 14) && !stage::terrainAt(x, p->y + 14))
                continue;
            float freeY = -1;
            for (float d = 8; d < 400 && freeY < 0; d += 8) {
                for (float y : {p->y - d, p->y + d}) {
                    if (y - sy < 48 || y - sy > 412) continue;
                    if (!stage::terrainAt(x, y) && !stage::terrainAt(x, y - 16) && !stage::terrainAt(x, y + 16)) {
                        freeY = y;
                        break;
                    }
                }
            }
            if (freeY >= 0) {
                goalY = freeY;
                wallWeight = 0.6f;
            }
            break;
        }

        static constexpr int kDirs[9][2] = {{0, 0}, {1, 0},  {-1, 0}, {0, 1},  {0, -1},
                                            {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        float bestCost = 1e30f;
        int bestDir = 0;
        for (int d = 0; d < 9; ++d) {
            float cost = 0;
            for (int hold : {4, 12}) {
                cost += pathCost(*p, box, kDirs[d][0], kDirs[d][1], hold, svx, svy);
            }
            // Where the longer move ends, no beam may pass over her in the next two seconds.
            if (!bands_.empty())
                cost += 0.5f * bandDanger(p->x + kDirs[d][0] * kSpeed * 12 + svx * 16,
                                          p->y + kDirs[d][1] * kSpeed * 12 + svy * 16, 16, 130);
            const float nx = p->x + kDirs[d][0] * kSpeed, ny = p->y + kDirs[d][1] * kSpeed;
            cost += homeWeight * std::fabs(nx - goalX) + wallWeight * std::fabs(ny - goalY);
            cost += noise_ * static_cast<float>(next() % 100) / 100.0f;  // breaks ties differently per seed
            if (cost < bestCost) {
                bestCost = cost;
                bestDir = d;
            }
        }
        danger_ = bestCost;
        if (kDirs[bestDir][0] > 0) held |= input::kBtnRight;
        if (kDirs[bestDir][0] < 0) held |= input::kBtnLeft;
        if (kDirs[bestDir][1] > 0) held |= input::kBtnDown;
        if (kDirs[bestDir][1] < 0) held |= input::kBtnUp;

        // Now and then the option is launched (the shot button is let go for that frame); magic is cast when
        // the way ahead is crowded and the gauge allows it.
        // After a cast it turns to the next magic slot, so every magic it carries gets its turn.
        // Before a shield the option is sent at it with a full gauge (the hold burns magic) and called back when
        // the gauge is spent (or, clinging elsewhere, full); in between it is sent at another enemy whose way
        // does not cross the shield, to fill the gauge again. No magic is cast while the shield stands. An option that
        // holds something it can neither hurt nor drag (an invincible drone circling on) is called back.
        if (shield) {
            std::uint32_t aim = 0;
            bool launch = false;
            if (s.optionState == 0 && s.magicGauge >= kShieldGauge) {
                launch = aimAt(*p, *shield, *shield, aim);
            } else if (s.optionState == 0) {
                for (const auto& t : threats_) {
                    if (t.o == shield || t.o->hitKind != play::hkEnemy || (t.o->attr & enemy::eaInvincible)) continue;
                    if ((launch = aimAt(*p, *t.o, *shield, aim))) break;
                }
            }
            const bool recall = s.optionState == 2 && (s.magicGauge == 0 || s.magicGauge == kGaugeFull);
            // a press counts only after the button was let go
            if (optionHeld_) launch = false;
            if (launch) held = (held & ~(input::kBtnShot | kDirectionBits)) | aim | input::kBtnOption;
            if (recall && !optionHeld_) held = (held & ~input::kBtnShot) | input::kBtnOption;
        } else if (holdGoesNowhere()) {
            held = (held & ~input::kBtnShot) | input::kBtnOption;
        } else if (s.optionState == 0 && frameNo % 120 == 60) {
            held = (held & ~input::kBtnShot) | input::kBtnOption;
        }
        if (shield) {
            // the gauge is kept for the shield
        } else if (castFrames_ > 0) {
            --castFrames_;
            held |= input::kBtnOption;
            if (castFrames_ == 0) turnSlotIn_ = 20;
        } else if (danger_ > 200 && s.magicGauge > 8000 && turnSlotIn_ == 0) {
            castFrames_ = 8;
            held |= input::kBtnOption;
        }
        if (turnSlotIn_ > 0 && --turnSlotIn_ == 0) held |= input::kBtnMagicNext;
        if (launchAt_ >= 0 && frameNo >= launchAt_ && s.optionState == 0 && castFrames_ == 0) {
            static constexpr std::uint32_t kLines[8] = {
                input::kBtnRight, input::kBtnRight | input::kBtnUp, input::kBtnUp, input::kBtnUp | input::kBtnLeft,
                input::kBtnLeft,  input::kBtnLeft | input::kBtnDown, input::kBtnDown, input::kBtnDown | input::kBtnRight};
            held = kLines[launchDir_ & 7] | input::kBtnOption;
            launchAt_ = -1;
        }
        optionHeld_ = (held & input::kBtnOption) != 0;
        return held;
    }

private:
    static constexpr std::int32_t kLifeWorthFetching = 4000;
    static constexpr float kFetchRange = 260;
    static constexpr float kShieldRange = 320;  // the option flies out 360 pixels at most
    static constexpr std::int16_t kShieldGauge = 12000, kGaugeFull = 16384;
    static constexpr float kShieldHalf = 72;  // half the shield's height, with a little to spare
    static constexpr float kShieldHalfWidth = 36;
    static constexpr float kOptionSpeed = 20;  // pixels a frame, as it flies out
    static constexpr float kPi = 3.14159265f;
    static constexpr std::uint32_t kDirectionBits =
        input::kBtnUp | input::kBtnDown | input::kBtnLeft | input::kBtnRight;

    // An enemy on screen that cannot be hurt but wears down under the clinging option, burning magic.
    const play::gmObjTaskWork* findShield(float sx, float sy) const {
        for (const auto& t : threats_) {
            const play::gmObjTaskWork* o = t.o;
            if (o->hitKind != play::hkEnemy || (o->attr & enemy::eaClingAlt) == 0 ||
                (o->attr & enemy::eaInvincible) == 0)
                continue;
            if (o->x - sx < 0 || o->x - sx > 640 || o->y - sy < 0 || o->y - sy > 480) continue;
            return o;
        }
        return nullptr;
    }

    // True once the option has held an invincible enemy for a second and a half without dragging it steadily
    // left (the crawlers go at a tenth or a quarter of a pixel a frame).
    bool holdGoesNowhere() {
        const play::gmObjTaskWork* target = nullptr;
        for (const auto& t : threats_) {
            if (t.o->hitKind != play::hkEnemy || !(t.o->attr & enemy::eaInvincible)) continue;
            const enemy::gmEnemyWork* e = enemy::enemyOf(const_cast<play::gmObjTaskWork*>(t.o));
            if (e && (e->state & enemy::kStateHeld)) target = t.o;
        }
        if (!target || target != holdTarget_) {
            holdTarget_ = target;
            holdStill_ = 0;
        } else {
            const float dx = target->x - holdX_;
            holdStill_ = (dx < -0.04f && dx > -0.3f) ? 0 : holdStill_ + 1;
        }
        if (target) holdX_ = target->x;
        if (holdStill_ < 90) return false;
        holdStill_ = 0;
        return true;
    }

    // The direction buttons that launch the option straight at `target` (where it will be when the option gets
    // there), within the option's reach and on a line that does not cross `shield` first; false when none does.
    bool aimAt(const play::gmObjTaskWork& p, const play::gmObjTaskWork& target, const play::gmObjTaskWork& shield,
               std::uint32_t& buttons) const {
        float tx = target.x, ty = target.y;
        for (const auto& t : threats_) {
            if (t.o != &target) continue;
            const float lead = std::hypot(tx - p.x, ty - p.y) / kOptionSpeed;
            tx += t.vx * lead;
            ty += t.vy * lead;
        }
        const float dx = tx - p.x, dy = ty - p.y;
        const float d = std::hypot(dx, dy);
        if (d < 24 || d > kShieldRange) return false;
        const float radius = &target == &shield ? kShieldHalfWidth : 10.0f;
        for (int record = 0; record < 8; ++record) {
            const float ux = std::cos(static_cast<float>(record) * kPi / 4);
            const float uy = std::sin(static_cast<float>(record) * kPi / 4);
            const float along = dx * ux + dy * uy, across = std::fabs(dy * ux - dx * uy);
            if (along <= 0 || across > radius) continue;
            if (&target != &shield) {
                // the option clings to the first thing it touches: the shield must not stand in the way
                const float bx = shield.x - p.x, by = shield.y - p.y;
                const float bAlong = bx * ux + by * uy, bAcross = std::fabs(by * ux - bx * uy);
                if (bAlong > 0 && bAlong < along + 40 && bAcross < kShieldHalf + 16) continue;
            }
            for (std::uint32_t held = 0; held < 16; ++held) {
                if ((held & 3) == 3 || (held & 12) == 12) continue;
                if (play::optionLaunchRecord(play::gmPlayState.optionType, held) != record) continue;
                buttons = held;
                return true;
            }
        }
        return false;
    }

    // Collects the enemies and enemy shots with their motion since the last frame.
    void gather() {
        threats_.clear();
        lifeItems_.clear();
        bands_.clear();
        std::map<const void*, std::pair<float, float>> now;
        collect(play::gameMainTask(), now);
        previous_ = std::move(now);
    }
    void collect(task::sysTask* t, std::map<const void*, std::pair<float, float>>& now) {
        for (const auto& c : t->children) {
            if (c->isMarked()) continue;
            if (play::isObjTask(c.get())) {
                const play::gmObjTaskWork* o = play::objOf(c.get());
                if (o && (o->hitKind == play::hkEnemy || o->hitKind == play::hkEnemyShot)) {
                    float vx = 0, vy = 0;
                    auto it = previous_.find(o);
                    if (it != previous_.end()) {
                        vx = o->x - it->second.first;
                        vy = o->y - it->second.second;
                        if (std::fabs(vx) > 24 || std::fabs(vy) > 24) vx = vy = 0;
                    }
                    now[o] = {o->x, o->y};
                    threats_.push_back({o, vx, vy, isWide(*o)});
                } else if (o && o->hitKind == play::hkItem && c->taskName && std::string(c->taskName) == "ITEM(LIFE)") {
                    lifeItems_.push_back(o);
                } else if (o && c->taskName && std::string(c->taskName) == "LASER EFFECT") {
                    addBand(o);
                }
            }
            collect(c.get(), now);
        }
    }

    // The cost of holding direction (dx, dy) for `hold` frames and then standing: hits, near misses and
    // terrain along the way, looked at every other frame for 16 frames.
    float pathCost(const play::gmObjTaskWork& p, const stage::Box& box, int dx, int dy, int hold, float svx,
                   float svy) const {
        float cost = 0;
        float px = p.x, py = p.y;
        for (int t = 1; t <= 16; ++t) {
            if (t <= hold) {
                px += dx * kSpeed;
                py += dy * kSpeed;
            }
            px += svx;
            py += svy;
            if ((t & 1) == 0) continue;
            const float sx = px - (stage::scroll.scrollX + svx * t), sy = py - (stage::scroll.scrollY + svy * t);
            if (sx < 24 || sx > 616 || sy < 44 || sy > 416) cost += 40;
            for (float ox : {0.0f, 14.0f, -10.0f}) {
                for (float oy : {0.0f, 12.0f, -12.0f}) {
                    if (stage::terrainAt(px + ox, py + oy)) cost += (ox == 0 && oy == 0) ? 400.0f / t : 30.0f / t;
                }
            }
            for (const Band& b : bands_) {
                if (b.live(t) && std::fabs((b.row ? py : px) - b.where(t)) < 26.0f + extraMargin_) cost += 800.0f / t;
            }
            const float margin = 3.0f + extraMargin_ + 0.6f * t;
            for (const Threat& th : threats_) {
                const float rx = px - p.x - th.vx * t, ry = py - p.y - th.vy * t;
                // Far objects are passed over unless their shape is long (a laser's beam is a shot at its gun).
                if (!th.wide && (std::fabs(th.o->x - (p.x + rx)) > 140 || std::fabs(th.o->y - (p.y + ry)) > 140))
                    continue;
                stage::Box b{box.left + rx - margin, box.top + ry - margin, box.right + rx + margin,
                             box.bottom + ry + margin};
                if (stage::overlapsBox(*th.o, b)) cost += 1000.0f / t;
            }
        }
        return cost;
    }

    std::uint32_t next() {
        rng_ ^= rng_ << 13;
        rng_ ^= rng_ >> 17;
        rng_ ^= rng_ << 5;
        return rng_;
    }

    std::uint32_t rng_;
    float danger_ = 0;
    float homeX_ = 150, extraMargin_ = 0, noise_ = 0.5f;
    int planFrom_ = -1, planTo_ = -1;
    int launchAt_ = -1, launchDir_ = 0;
    float planX_ = 0, planY_ = 0;
    int castFrames_ = 0;  // frames left of holding the option button for a cast
    int turnSlotIn_ = 0;  // frames until the magic slot is turned, 0 when no turn is due
    bool optionHeld_ = false;  // the option button was held last frame (a press needs it let go in between)
    const play::gmObjTaskWork* holdTarget_ = nullptr;  // the invincible enemy the option holds, if any
    float holdX_ = 0;                                  // its x last frame
    int holdStill_ = 0;                                // frames it has been held without being dragged
    std::vector<Threat> threats_;
    std::vector<const play::gmObjTaskWork*> lifeItems_;
    // A laser turret's beam to come: along a row at height `at` (or down a column at x `at`), from `from` frames
    // on until `to`, moving by `step` a frame from frame `moveFrom` for `moveFor` frames.
    struct Band {
        bool row;
        float at, step;
        int from, to, moveFrom, moveFor;
        float where(int t) const { return at + step * static_cast<float>(std::clamp(t - moveFrom, 0, moveFor)); }
        bool live(int t) const { return t >= from && t < to; }
    };
    std::vector<Band> bands_;

    // The turret's timing as its behaviour keeps it: it waits until 90 frames old, charges 40 frames, fires
    // standing 30, sweeping 60 (a pixel a frame the way it came in) and standing 30.
    void addBand(const play::gmObjTaskWork* fx) {
        task::sysTask* t = fx->link.live();
        play::gmObjTaskWork* o = t ? play::objOf(t) : nullptr;
        enemy::gmEnemyWork* e = o ? enemy::enemyOf(o) : nullptr;
        if (!e) return;
        const enemy::LaserTurretParams& lp = enemy::paramsAs<enemy::LaserTurretParams>(e);
        const int left = std::max(0, -o->frame);
        int fireIn = 0, sweepIn = 0;
        switch (lp.phase) {
            case 1: fireIn = std::max(0, 90 - o->frame) + 40; sweepIn = fireIn + 30; break;
            case 2: fireIn = left; sweepIn = fireIn + 30; break;
            case 3:
                fireIn = 0;
                sweepIn = lp.step == 0 ? left : (lp.step == 1 ? 0 : -1000);
                break;
            default: return;
        }
        const int sweepFor = lp.step == 1 ? left : (lp.step == 2 ? 0 : 60);
        const int end = lp.step == 2 ? left : sweepIn + sweepFor + 30;
        const bool row = lp.variant < 4;
        const float dir = (lp.variant % 2 == 0) == row ? -1.0f : 1.0f;
        bands_.push_back({row, row ? o->y : o->x, row ? dir : -dir, fireIn, end, sweepIn, sweepFor});
    }

public:
    // How soon, within `horizon` frames, a beam passes over (x, y); 0 when none does.
    float bandDanger(float x, float y, int from, int horizon) const {
        float cost = 0;
        for (const Band& b : bands_) {
            for (int t = from; t < horizon; t += 3) {
                if (!b.live(t)) continue;
                if (std::fabs((b.row ? y : x) - b.where(t)) < 30.0f + extraMargin_) {
                    cost += 300.0f;
                    break;
                }
            }
        }
        return cost;
    }

private:
    std::map<const void*, std::pair<float, float>> previous_;
};

// ---------------------------------------------------------------------------------------------------------

void beginPractice(std::int32_t stage, std::uint32_t seed) {
    startScenes();
    play::resetForNewGame();
    play::gmPlayState.playMode = play::kPlayPractice;
    play::gmPlayState.practiceRun = 1;
    play::gmPlayState.stageNo = static_cast<std::int8_t>(stage);
    // A practice run of a later stage starts with the larger life and gauge that the practice screen gives
    // (and that a replay of the practice record restores).
    if (stage != 0) {
        play::gmPlayState.life = play::gmPlayState.lifeMax = 49999;
        play::gmPlayState.magicGauge = 16384;
    }
    // VELNOR_BOT_MAGIC="A B C" gives the three slots other magic (0 WAVE, 1 WALL, 2 STAR, 3 EBALL), to look at.
    if (const char* m = std::getenv("VELNOR_BOT_MAGIC")) {
        int a = 0, b = 0, c = 0;
        if (std::sscanf(m, "%d %d %d", &a, &b, &c) == 3 && std::min({a, b, c}) >= 0 && std::max({a, b, c}) <= 3)
            play::gmPlayState.magicTypes = {a, b, c};
    }
    app::randSeed(seed);
    lastHeld = 0;
    scene::jumpToScene(scene::GAME_MAIN);
}

// Plays with `prefix` as the first frames' buttons and the bot after it. Stops at the first hit once more
// than `allowedHits` hits happened, at death, or at the end of the stage; `inputs` gets every frame's buttons.
// `begin` brings the game to the frame before GAME MAIN's first (a practice start, or a whole game driven
// up to the stage).
RunResult playOnce(const std::function<void()>& begin, const std::vector<std::uint32_t>& prefix, Bot bot,
                   int allowedHits, std::vector<std::uint32_t>& inputs) {
    RunResult r;
    inputs = prefix;
    begin();
    int hits = 0;
    std::int32_t lastLife = -1;
    bool clearSeen = false;
    int frameNo = 0;
    for (int i = 0; i < kFrameLimit; ++i) {
        // The buttons of the frame-th call, whatever GAME MAIN does with them in its first frames.
        std::uint32_t held;
        if (frameNo < static_cast<int>(prefix.size())) {
            held = prefix[static_cast<std::size_t>(frameNo)];
        } else {
            held = bot.choose(frameNo);
            inputs.push_back(held);
        }
        padFrame(held);
        if (scene::currentScene() != scene::GAME_MAIN || !play::gameMainTask()) break;
        ++frameNo;
        const std::int32_t life = play::gmPlayState.life;
        if (lastLife >= 0 && life < lastLife && !clearSeen) {
            ++hits;
            if (hits <= allowedHits) r.hitFrames.push_back(frameNo);
            if (std::getenv("VELNOR_BOT_DEBUG") && play::gmPlayState.playerWork) {
                // What was near her: enemies and their shots within 80 pixels of her height.
                const play::gmObjTaskWork* p = play::gmPlayState.playerWork;
                std::fprintf(stderr, "  hit %d at frame %d: player screen (%.0f, %.0f)\n", hits, frameNo,
                             p->x - stage::scroll.scrollX, p->y - stage::scroll.scrollY);
                std::vector<task::sysTask*> open{play::gameMainTask()};
                while (!open.empty()) {
                    task::sysTask* t = open.back();
                    open.pop_back();
                    for (const auto& ch : t->children) {
                        open.push_back(ch.get());
                        if (ch->isMarked() || !play::isObjTask(ch.get())) continue;
                        const play::gmObjTaskWork* q = play::objOf(ch.get());
                        if (q && (q->hitKind == play::hkEnemy || q->hitKind == play::hkEnemyShot) &&
                            std::fabs(q->y - p->y) < 80)
                            std::fprintf(stderr, "   %s %x at screen (%.0f, %.0f) wide %d\n",
                                         ch->taskName ? ch->taskName : "?", q->hitKind, q->x - stage::scroll.scrollX,
                                         q->y - stage::scroll.scrollY, isWide(*q));
                    }
                }
            }
            if (hits > allowedHits) {
                r.hitFrame = frameNo;
                break;
            }
        }
        lastLife = life;
        if (life < 0) {
            r.dead = true;
            break;
        }
        clearSeen = clearSeen || stageClearShown();
    }
    r.cleared = clearSeen && !r.dead && r.hitFrame < 0;
    r.frames = frameNo;
    return r;
}

bool writeDemoText(const std::string& path, const input::sysKeyPlayer& player, std::int32_t stage) {
    std::ofstream out(path);
    if (!out) return false;
    const persist::stageRecord& rec = player.record();
    out << "# Attract-demo recording of stage " << stage + 1
        << ": the first 40 s of a bot's clear, written by velnor-playbot (scripts/record-clear).\n";
    out << "seed " << rec.seed << "\nlife " << rec.life << "\ngauge " << rec.magicGauge << "\nslot "
        << int(rec.magicSlot) << "\nmagic " << int(rec.magicTypes[0]) << ' ' << int(rec.magicTypes[1]) << ' '
        << int(rec.magicTypes[2]) << "\n";
    std::uint64_t frames = 0;
    for (const persist::KeyEntry& e : player.entries()) {
        if (frames >= kDemoFrames) break;
        frames += std::uint64_t{e.repeat} + 1;
        std::string b;
        const std::uint32_t h = e.input[0];
        // The letters cover movement, shot and option; a frame that also turns the magic slots is written as its
        // button word, so that the demo casts the same magic as the clear.
        constexpr std::uint32_t kLettered =
            input::kBtnUp | input::kBtnDown | input::kBtnLeft | input::kBtnRight | input::kBtnShot | input::kBtnOption;
        if (h & ~kLettered & kDemoButtons) {
            out << "hold " << e.repeat + 1 << ' ' << (h & kDemoButtons) << '\n';
            continue;
        }
        if (h & input::kBtnUp) b += 'u';
        if (h & input::kBtnDown) b += 'd';
        if (h & input::kBtnLeft) b += 'l';
        if (h & input::kBtnRight) b += 'r';
        if (h & input::kBtnShot) b += 's';
        if (h & input::kBtnOption) b += 'o';
        out << "hold " << e.repeat + 1 << ' ' << (b.empty() ? "-" : b) << '\n';
    }
    return static_cast<bool>(out);
}

// A stage cleared by the bot: its buttons from GAME MAIN's first frame on, and what it took.
struct Clear {
    bool cleared = false;
    std::vector<std::uint32_t> inputs;
    int frames = 0, hits = 0, runs = 0;
};

// Plays the stage that `begin` leads into until the bot clears it: after a hit it goes back a little and
// tries again another way; where a dozen tries all fail it takes the hit and goes on.
// `patience` is the number of tries at one place before a hit is taken there.
// `maxHits` caps the hits it may choose to take.
Clear clearWithRetries(const std::function<void()>& begin, std::uint32_t seed, int runLimit = 400, int patience = 12,
                       int maxHits = 1 << 30) {
    Clear c;
    std::vector<std::uint32_t> prefix;
    int triesHere = 0;
    std::map<int, int> triesByPlace;  // tries at each place a hit came, by the frame it first came
    int lastAt = 0;                   // the frame of the last hit
    int hitCap = maxHits;  // the most hits the life lasts through, once a death has shown it
    std::uint32_t botSeed = seed * 2654435761u + 7;
    for (int run = 0; run < runLimit; ++run) {
        Bot bot(botSeed, triesHere % 15);
        // From the third try at a place on, some retries come to it along a planned height and x.
        if (triesHere >= 3 && triesHere % 2 == 1) {
            const std::uint32_t r1 = botSeed >> 8, r2 = botSeed >> 16;
            bot.plan(static_cast<int>(prefix.size()), lastAt + 20, 60.0f + static_cast<float>(r1 % 300),
                     50.0f + static_cast<float>(r2 % 360));
        }
        // From the fifth try on, every other retry sends the option out somewhere on the way to the danger.
        if (triesHere >= 5 && triesHere % 2 == 0) {
            const int from = static_cast<int>(prefix.size());
            const std::uint32_t r3 = botSeed >> 4, r4 = botSeed >> 20;
            bot.planLaunch(from + static_cast<int>(r3 % static_cast<std::uint32_t>(std::max(1, lastAt - from))),
                           static_cast<int>(r4 % 8));
        }
        const RunResult r = playOnce(begin, prefix, bot, c.hits, c.inputs);
        if (r.cleared) {
            c.cleared = true;
            c.frames = r.frames;
            c.runs = run + 1;
            std::fprintf(stderr, "cleared in %d frames after %d runs, %d hits taken, life %d of %d\n", r.frames, run + 1,
                         c.hits, play::gmPlayState.life, play::gmPlayState.lifeMax);
            return c;
        }
        if (!r.dead && r.hitFrame < 0 && r.frames >= kFrameLimit) {
            // No retry helps a stage that does not end: a script that waits for ever, or a boss left standing.
            std::fprintf(stderr, "run %d: the stage has not ended after %d frames\n", run + 1, r.frames);
            break;
        }
        int at = r.hitFrame >= 0 ? r.hitFrame : r.frames;
        if (r.dead && r.hitFrame < 0 && !r.hitFrames.empty()) {
            // The life ran out within the hits allowed: the fatal one may not be taken, nor any more.
            hitCap = std::min(hitCap, static_cast<int>(r.hitFrames.size()) - 1);
            c.hits = std::min(c.hits, hitCap);
            at = r.hitFrames.back();
            std::fprintf(stderr, "run %d: dead at frame %d; at most %d hits\n", run + 1, r.frames, hitCap);
        }
        // Tries are counted by place: a retry that goes back far enough to meet an earlier danger again does
        // not start the count of the later one anew.
        auto place = triesByPlace.begin();
        while (place != triesByPlace.end() && std::abs(place->first - at) >= 200) ++place;
        if (place == triesByPlace.end()) place = triesByPlace.emplace(at, 0).first;
        triesHere = ++place->second;
        if (triesHere >= patience && c.hits < hitCap) {
            // No retry got past this point unharmed: take the hit and go on.
            ++c.hits;
            triesByPlace.erase(place);
            triesHere = 0;
            std::fprintf(stderr, "run %d: taking a hit at frame %d (%d taken)\n", run + 1, at, c.hits);
            continue;
        }
        if (triesHere >= 2 * patience && c.hits > 0 && static_cast<int>(r.hitFrames.size()) >= c.hits) {
            // No hit can be spared here: the last one taken is tried anew instead.
            at = r.hitFrames[static_cast<std::size_t>(c.hits - 1)];
            --c.hits;
            triesByPlace.erase(place);
            triesHere = 0;
            std::fprintf(stderr, "run %d: giving back the hit at frame %d\n", run + 1, at);
        }
        lastAt = at;
        const int back = std::min(20 + 25 * triesHere, 1500);
        const int keep = std::max(0, at - back);
        prefix.assign(c.inputs.begin(), c.inputs.begin() + std::min<std::size_t>(c.inputs.size(), keep));
        botSeed = botSeed * 1103515245u + 12345u + static_cast<std::uint32_t>(run);
        std::fprintf(stderr, "run %d: hit at frame %d, retrying from %d\n", run + 1, at, keep);
    }
    std::fprintf(stderr, "the bot did not clear the stage\n");
    return c;
}

// One pass of the bot through the stage as a practice run, with no retries and every hit taken: how often a
// player who dodges well but cannot see ahead is hit.
int probe(std::int32_t stage, std::uint32_t seed) {
    std::vector<std::uint32_t> inputs;
    const RunResult r = playOnce([&] { beginPractice(stage, seed); }, {}, Bot(seed * 2654435761u + 7), 1 << 30, inputs);
    const double minutes = r.frames / 3600.0;
    std::printf("stage %d, seed %u: %zu hits in %.1f minutes (%.2f a minute), %s\n", stage + 1, seed,
                r.hitFrames.size(), minutes, minutes > 0 ? r.hitFrames.size() / minutes : 0.0,
                r.cleared ? "cleared" : (r.dead ? "dead" : "not cleared"));
    std::printf("  hits at frames");
    for (int f : r.hitFrames) std::printf(" %d", f);
    std::printf("\n");
    return 0;
}

int playStage(std::int32_t stage, std::uint32_t seed, const std::string& outRec, const std::string& outDemo) {
    if (!clearWithRetries([&] { beginPractice(stage, seed); }, seed).cleared) return kExitNotCleared;
    // The practice stage wrote its last play as it ended: that is the recording.
    input::sysKeyPlayer rec;
    if (!rec.loadRecording(persist::lastPlayPath(stage))) {
        std::fprintf(stderr, "the recording cannot be read back\n");
        return kExitNotCleared;
    }
    std::filesystem::copy_file(persist::lastPlayPath(stage), outRec, std::filesystem::copy_options::overwrite_existing);
    if (!outDemo.empty() && !writeDemoText(outDemo, rec, stage)) {
        std::fprintf(stderr, "cannot write %s\n", outDemo.c_str());
        return kExitNotCleared;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// A whole game: from GAME INIT through the five stages and the screens after them, on the real scene table,
// with the clock held so that every start of it comes out the same (the stage seeds are drawn from the clock,
// and each later stage's seed from the bytes of the record before it, which hold the date). The bot plays each
// stage in turn; every retry starts the game anew and plays the stages already cleared as they were cleared.

constexpr kit::LocalTime kRunTime{2027, 1, 1, 12, 0, 0};

// One frame of the screens around play: `pressed` goes down this frame.
void screenFrame(std::uint32_t pressed = 0) {
    input::padInput = {};
    input::padInput.btnPressed = pressed;
    input::padInput.btnHeld = pressed;
    scene::stepScenes();
    render::discardDrawList();
    input::padInput = {};
    lastHeld = pressed;
}

bool gameMainIsNext() {
    return scene::sceneManager && scene::sceneManager->pending && scene::sceneManager->next == scene::GAME_MAIN;
}

// Screen frames until `done` or `limit` frames; false when it never came.
bool screensUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) screenFrame();
    return done();
}

// A new game from GAME INIT with the clock held at `tick`, up to the frame before GAME MAIN of stage `stage`,
// the earlier stages played with `cleared`. False when the game went elsewhere.
bool driveGameTo(std::uint32_t tick, std::int32_t stage, const std::vector<std::vector<std::uint32_t>>& cleared) {
    play::playRoot.reset();
    scene::resetSceneManager();
    std::error_code ignored;
    std::filesystem::remove_all("save", ignored);
    for (const char* folder : {"save/temp", "save/ranking", "save/replay", "save/stagebest"})
        std::filesystem::create_directories(folder);
    play::resetWorld();
    app::sysAppState = {};
    app::sysSettings.tutorial = false;
    screens::cameFromLogo = false;
    screens::continuingRun = false;
    persist::results = {};
    render::seEnabled = true;
    input::padInput = {};
    input::padRepeat = 0;
    stage::screenFade = {};
    kit::holdClock(tick, kRunTime);
    lastHeld = 0;
    scene::installSceneTable(scene::sceneTable.data(), scene::kSceneCount);
    scene::jumpToScene(scene::GAME_INIT);
    // The player select: the heroine as she comes, decided once the choice has dropped in.
    if (!screensUntil([] { return scene::currentScene() == scene::PLAYER_SELECT; }, 100)) return false;
    for (int i = 0; i < 31; ++i) screenFrame();
    screenFrame(input::kBtnYes);
    for (std::int32_t k = 0;; ++k) {
        if (!screensUntil(gameMainIsNext, 1000)) return false;
        if (k == stage) return true;
        for (std::uint32_t held : cleared[static_cast<std::size_t>(k)]) padFrame(held);
        if (scene::currentScene() == scene::GAME_MAIN) return false;
    }
}

// FNV-1a over a save file's content, 0 when it cannot be read.
std::uint32_t recordHash(const std::string& path) {
    persist::SaveFile file;
    if (file.openRead(path) != persist::SaveFile::kOk) return 0;
    std::uint32_t h = 2166136261u;
    for (const std::uint8_t byte : file.data()) h = (h ^ byte) * 16777619u;
    return h;
}

// The buttons and hits of each stage of a whole game that an earlier run wrote (the file playGame writes), when
// it was played with the same clock; empty when there is none.
std::vector<std::pair<std::vector<std::uint32_t>, int>> readEarlierGame(const std::string& path, std::uint32_t tick) {
    std::vector<std::pair<std::vector<std::uint32_t>, int>> stages;
    std::ifstream in(path);
    std::string line;
    bool sameClock = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "tick") {
            std::uint32_t t = 0;
            words >> t;
            sameClock = t == tick;
        } else if (word == "stage") {
            std::string name;
            int number = 0, hits = 0;
            std::size_t frames = 0;
            words >> number >> name >> frames >> name >> hits;
            stages.push_back({{}, hits});
        } else if (word == "hold" && !stages.empty()) {
            std::size_t count = 0;
            std::uint32_t buttons = 0;
            words >> count >> std::hex >> buttons;
            stages.back().first.insert(stages.back().first.end(), count, buttons);
        }
    }
    if (!sameClock) stages.clear();
    return stages;
}

int playGame(std::uint32_t seed, const std::string& outPath) {
    const std::uint32_t tick = seed * 7919u + 1000u;
    // A stage whose buttons from the last recording still clear it as they did is kept as it is.
    const auto earlier = readEarlierGame(outPath, tick);
    // VELNOR_RUN_MAXHITS=N: no stage before the last may cost more than N hits, so that enough life is left for
    // the last one.
    const int maxHits = std::getenv("VELNOR_RUN_MAXHITS") ? std::atoi(std::getenv("VELNOR_RUN_MAXHITS")) : 1 << 30;
    std::vector<std::vector<std::uint32_t>> cleared;
    std::ostringstream text;
    text << "# A whole normal game played by velnor-playbot (scripts/record-run): GAME INIT with the clock held at\n"
            "# `tick`, the player select decided as it comes, then each stage's buttons from the frame GAME MAIN is\n"
            "# entered (hold FRAMES BUTTONS, the buttons in hex). Each stage line gives what the stage came to and a\n"
            "# hash of the record the game wrote; `end` the life left after GAME CLEAR.\n";
    text << "tick " << tick << "\ntime " << kRunTime.year << ' ' << kRunTime.month << ' ' << kRunTime.day << ' '
         << kRunTime.hour << ' ' << kRunTime.minute << ' ' << kRunTime.second << "\n";
    // The file holds the stages cleared so far, so that a stopped recording goes on from them.
    auto save = [&](const char* ending) {
        std::ofstream out(outPath);
        out << text.str() << ending;
        return static_cast<bool>(out);
    };
    for (std::int32_t stage = 0; stage < play::kStageCount; ++stage) {
        std::fprintf(stderr, "stage %d\n", stage + 1);
        bool reached = true;
        Clear c;
        if (static_cast<std::size_t>(stage) < earlier.size()) {
            const auto& [buttons, hits] = earlier[static_cast<std::size_t>(stage)];
            const RunResult r =
                playOnce([&] { reached = driveGameTo(tick, stage, cleared); }, buttons, Bot(seed), hits, c.inputs);
            if (reached && r.cleared && c.inputs == buttons && (hits <= maxHits || stage + 1 == play::kStageCount)) {
                std::fprintf(stderr, "the earlier recording still clears it\n");
                c.cleared = true;
                c.hits = hits;
            }
            reached = true;
        }
        if (!c.cleared) {
            c = clearWithRetries([&] { reached = driveGameTo(tick, stage, cleared) && reached; },
                                 seed + static_cast<std::uint32_t>(stage), 3000, 40,
                                 stage + 1 < play::kStageCount ? maxHits : 1 << 30);
        }
        if (!reached) {
            std::fprintf(stderr, "the game did not come to stage %d as before\n", stage + 1);
            return kExitNotCleared;
        }
        if (!c.cleared) return kExitNotCleared;
        // The winning run has just left the stage: its score and record are the game's now.
        text << "stage " << stage + 1 << " frames " << c.inputs.size() << " hits " << c.hits << " score "
             << play::gmPlayState.stageScores[static_cast<std::size_t>(stage)] << " record " << std::hex
             << recordHash(persist::lastPlayPath(stage)) << std::dec << "\n";
        for (std::size_t i = 0; i < c.inputs.size();) {
            std::size_t j = i;
            while (j < c.inputs.size() && c.inputs[j] == c.inputs[i]) ++j;
            text << "hold " << j - i << ' ' << std::hex << c.inputs[i] << std::dec << "\n";
            i = j;
        }
        cleared.push_back(c.inputs);
        if (!save("")) return kExitNotCleared;
    }
    if (!screensUntil([] { return scene::currentScene() == scene::ENDING; }, 1000)) {
        std::fprintf(stderr, "no ending after the last stage\n");
        return kExitNotCleared;
    }
    std::fprintf(stderr, "the game is cleared; life %d\n", play::gmPlayState.life);
    return save(("end life " + std::to_string(play::gmPlayState.life) + "\n").c_str()) ? 0 : kExitNotCleared;
}

// In automatic mode: true (with the reason in `why`) the first time a kind of magic, an item, a boss's gauge or
// the stage clear is in play, and while the boss lives, every 300 frames.
bool newSight(std::vector<std::string>& seen, std::string& why) {
    static constexpr const char* kWatched[] = {"MAGIC(WAVE)", "MAGIC(WALL)", "MAGIC(STAR)", "MAGIC(EBALL)",
                                               "ITEM(LIFE)",  "ITEM(SCORE)", "BOSS LIFE",   "STAGE CLEAR",
                                               "GAME CLEAR"};
    task::sysTask* main = play::gameMainTask();
    if (!main) return false;
    static int bossFrames = 0;
    bool boss = false;
    std::vector<const char*> found;
    std::vector<task::sysTask*> open{main};
    while (!open.empty()) {
        task::sysTask* t = open.back();
        open.pop_back();
        for (const auto& c : t->children) {
            if (c->isMarked() || !c->taskName) continue;
            open.push_back(c.get());
            for (const char* w : kWatched)
                if (std::string(c->taskName) == w) found.push_back(w);
        }
    }
    for (const char* w : found) {
        boss = boss || std::string(w) == "BOSS LIFE";
        if (std::find(seen.begin(), seen.end(), w) != seen.end()) continue;
        seen.push_back(w);
        why = std::string("-") + w;
        std::replace(why.begin(), why.end(), ' ', '_');
        why.erase(std::remove_if(why.begin(), why.end(), [](char c) { return c == '(' || c == ')'; }), why.end());
        return true;
    }
    if (boss && (bossFrames += 6) % 300 == 0) {
        why = "-boss";
        return true;
    }
    return false;
}

int replay(std::int32_t stage, const std::string& inRec, const std::string& shotDir, std::vector<int> shotFrames,
           bool autoShots) {
    std::filesystem::copy_file(inRec, persist::lastPlayPath(stage), std::filesystem::copy_options::overwrite_existing);
    startScenes();
    play::resetForNewGame();
    play::gmPlayState.playMode = play::kPlayStageReplay;
    play::gmPlayState.replaySource = 3;
    play::gmPlayState.stageNo = static_cast<std::int8_t>(stage);
    scene::jumpToScene(scene::GAME_MAIN);
    bool clearSeen = false;
    int frameNo = 0;
    std::sort(shotFrames.begin(), shotFrames.end());
    std::vector<std::string> seen;  // names of the tasks that got their screenshot (automatic mode)
    std::string why;
    for (int i = 0; i < kFrameLimit; ++i) {
        bool shoot = std::binary_search(shotFrames.begin(), shotFrames.end(), frameNo);
        if (autoShots && !shotDir.empty() && frameNo % 6 == 0) shoot = shoot || newSight(seen, why);
        frame(shoot);
        if (shoot) {
            const std::string path = shotDir + "/frame" + std::to_string(frameNo) + why + ".png";
            why.clear();
            if (!kit::saveScreenshot(path.c_str())) std::fprintf(stderr, "cannot write %s\n", path.c_str());
        }
        if (scene::currentScene() != scene::GAME_MAIN || !play::gameMainTask()) break;
        ++frameNo;
        clearSeen = clearSeen || stageClearShown();
    }
    const std::int64_t diverged = input::keyPlayer.divergedAt();
    std::printf("frames %d\ncleared %s\nlife %d\nscore %u\nfollowed %s\n", frameNo, clearSeen ? "yes" : "no",
                play::gmPlayState.life, play::gmPlayState.stageScores[static_cast<std::size_t>(stage)],
                diverged < 0 ? "yes" : ("no, from frame " + std::to_string(diverged)).c_str());
    return clearSeen && diverged < 0 ? 0 : kExitNotCleared;
}

// A newcomer's first minute: SHOT held all the time, the option never used; "weave" flies up and down (a
// second and a half each way, up first), "climb" holds up. Reports the hits taken in each stretch of six seconds
// and how long the heroine lasted.
int naive(std::int32_t stage, std::uint32_t seed, const std::string& style) {
    beginPractice(stage, seed);
    constexpr int kMinute = 3600, kStretch = 360;
    std::vector<int> hits(kMinute / kStretch, 0);
    std::int32_t lastLife = -1;
    int frameNo = 0;
    for (; frameNo < kMinute; ++frameNo) {
        std::uint32_t held = input::kBtnShot;
        if (style == "climb" || (frameNo / 90) % 2 == 0)
            held |= input::kBtnUp;
        else
            held |= input::kBtnDown;
        input::padInput.btnHeld = held;
        frame(false);
        if (scene::currentScene() != scene::GAME_MAIN || !play::gameMainTask()) break;
        const std::int32_t life = play::gmPlayState.life;
        if (lastLife >= 0 && life < lastLife) {
            ++hits[static_cast<std::size_t>(frameNo / kStretch)];
            if (std::getenv("VELNOR_BOT_DEBUG") && play::gmPlayState.playerWork) {
                const play::gmObjTaskWork* p = play::gmPlayState.playerWork;
                std::fprintf(stderr, "  hit at frame %d (-%d): player screen (%.0f, %.0f)\n", frameNo, lastLife - life,
                             p->x - stage::scroll.scrollX, p->y - stage::scroll.scrollY);
            }
        }
        lastLife = life;
        if (life < 0) break;
    }
    std::printf("stage %d, %s: lasted %.1f s of the first minute; hits by six seconds:", stage + 1, style.c_str(),
                frameNo / 60.0);
    for (int h : hits) std::printf(" %d", h);
    std::printf("\n");
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: velnor-playbot play ARCHIVE STAGE SEED OUT.rec [OUT.demo]\n"
                 "       velnor-playbot replay ARCHIVE STAGE IN.rec [SHOTDIR FRAME...|auto]\n"
                 "       velnor-playbot naive ARCHIVE STAGE SEED weave|climb\n"
                 "       velnor-playbot probe ARCHIVE STAGE SEED\n"
                 "       velnor-playbot run ARCHIVE SEED OUT.txt\n");
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return usage();
    const std::string command = argv[1];
    const std::string archive = std::filesystem::absolute(argv[2]).string();
    // "run" has no stage: its arguments follow the archive.
    const bool whole = command == "run";
    const long stage = whole ? 0 : std::strtol(argv[3], nullptr, 10);
    if (stage < 0 || stage >= play::kStageCount) return usage();
    std::vector<std::string> args(argv + (whole ? 3 : 4), argv + argc);
    for (auto& a : args)
        if (a.find('/') != std::string::npos || a.find('.') != std::string::npos)
            a = std::filesystem::absolute(a).string();

    // A scratch folder for save/ and the log.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("velnor-playbot-" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(scratch / "save" / "temp");
    std::filesystem::current_path(scratch);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    render::setArchivePath(archive);
    kit::ScreenMode mode;
    mode.renderer = "software";
    if (!kit::openWindow("velnor-playbot", mode)) {
        std::fprintf(stderr, "no window can be opened\n");
        return kExitNotCleared;
    }
    int code = kExitUsage;
    if (whole && args.size() == 2) {
        code = playGame(static_cast<std::uint32_t>(std::stoul(args[0])), args[1]);
    } else if (command == "play" && (args.size() == 2 || args.size() == 3)) {
        code = playStage(static_cast<std::int32_t>(stage), static_cast<std::uint32_t>(std::stoul(args[0])), args[1],
                         args.size() == 3 ? args[2] : std::string());
    } else if (command == "probe" && args.size() == 1) {
        code = probe(static_cast<std::int32_t>(stage), static_cast<std::uint32_t>(std::stoul(args[0])));
    } else if (command == "naive" && args.size() == 2 && (args[1] == "weave" || args[1] == "climb")) {
        code = naive(static_cast<std::int32_t>(stage), static_cast<std::uint32_t>(std::stoul(args[0])), args[1]);
    } else if (command == "replay" && (args.size() == 1 || args.size() >= 3)) {
        std::vector<int> frames;
        bool autoShots = false;
        for (std::size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "auto")
                autoShots = true;
            else
                frames.push_back(std::atoi(args[i].c_str()));
        }
        code = replay(static_cast<std::int32_t>(stage), args[0], args.size() >= 2 ? args[1] : std::string(), frames,
                      autoShots);
    } else {
        usage();
    }
    play::playRoot.reset();
    scene::resetSceneManager();
    render::releaseAllMedia();
    kit::closeWindow();
    std::filesystem::current_path("/");
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return code;
}
