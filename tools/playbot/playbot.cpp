// velnor-playbot: plays a stage headless with a bot at the controls, and plays recordings back.
//
//   velnor-playbot play ARCHIVE STAGE SEED OUT.rec [OUT.demo]
//       Plays the stage as a practice run seeded with SEED. The bot dodges by looking a few frames ahead and
//       keeps firing; when the heroine is hit it goes back a little and tries other moves, and only takes a
//       hit when no retry avoids it (when her life runs out, it goes back before the last hit it took). It
//       fetches life items when hurt, and wears the last boss's barrier down with the option. Writes the cleared stage's recording (a save-file container with a state
//       check at every key change) and, when asked, its first 40 s as a demo source text (data/stageN/).
//   velnor-playbot naive ARCHIVE STAGE SEED weave|climb
//       Plays the first minute as a newcomer would (SHOT held, weaving up and down or climbing, no option) and
//       reports how long she lasted and the hits taken in each six seconds.
//   velnor-playbot replay ARCHIVE STAGE IN.rec [SHOTDIR FRAME...|auto]
//       Plays a recording back as a stage replay and reports whether it followed its checks and whether the
//       stage was cleared; with SHOTDIR, saves a screenshot at each FRAME given, and with `auto` also when a
//       magic, an item, the boss or the stage clear first shows, and every 5 s of the boss fight.
//
// The tool runs in a scratch folder of its own (save/ is written there) and never touches the player's files.
// Exit codes: 0 cleared (and, on replay, followed every check), 1 not, 2 wrong usage.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/scene_table.hpp"
#include "core/random.hpp"
#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "kit/files.hpp"
#include "kit/window.hpp"
#include "persist/stage_record.hpp"
#include "play/attack.hpp"
#include "play/game_main.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "stage/fade.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "task/task.hpp"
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

// ---------------------------------------------------------------------------------------------------------
// The bot.

struct Threat {
    const play::gmObjTaskWork* o;
    float vx, vy;
};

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

    // The buttons of this frame, from the play state as the last frame left it.
    std::uint32_t choose(int frameNo) {
        const play::PlayState& s = play::gmPlayState;
        const play::gmObjTaskWork* p = s.playerWork;
        std::uint32_t held = input::kBtnShot;
        if (!p || !play::gameMainTask()) return held;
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
                    threats_.push_back({o, vx, vy});
                } else if (o && o->hitKind == play::hkItem && c->taskName && std::string(c->taskName) == "ITEM(LIFE)") {
                    lifeItems_.push_back(o);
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
            const float margin = 3.0f + extraMargin_ + 0.6f * t;
            for (const Threat& th : threats_) {
                const float rx = px - p.x - th.vx * t, ry = py - p.y - th.vy * t;
                if (std::fabs(th.o->x - (p.x + rx)) > 140 || std::fabs(th.o->y - (p.y + ry)) > 140) continue;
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
    int castFrames_ = 0;  // frames left of holding the option button for a cast
    int turnSlotIn_ = 0;  // frames until the magic slot is turned, 0 when no turn is due
    bool optionHeld_ = false;  // the option button was held last frame (a press needs it let go in between)
    const play::gmObjTaskWork* holdTarget_ = nullptr;  // the invincible enemy the option holds, if any
    float holdX_ = 0;                                  // its x last frame
    int holdStill_ = 0;                                // frames it has been held without being dragged
    std::vector<Threat> threats_;
    std::vector<const play::gmObjTaskWork*> lifeItems_;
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
    scene::jumpToScene(scene::GAME_MAIN);
}

// Plays with `prefix` as the first frames' buttons and the bot after it. Stops at the first hit once more
// than `allowedHits` hits happened, at death, or at the end of the stage; `inputs` gets every frame's buttons.
RunResult playOnce(std::int32_t stage, std::uint32_t seed, const std::vector<std::uint32_t>& prefix, Bot bot,
                   int allowedHits, std::vector<std::uint32_t>& inputs) {
    RunResult r;
    inputs = prefix;
    beginPractice(stage, seed);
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
        input::padInput.btnHeld = held;
        frame(false);
        if (scene::currentScene() != scene::GAME_MAIN || !play::gameMainTask()) break;
        ++frameNo;
        const std::int32_t life = play::gmPlayState.life;
        if (lastLife >= 0 && life < lastLife && !clearSeen) {
            ++hits;
            if (hits > allowedHits) {
                r.hitFrame = frameNo;
                if (std::getenv("VELNOR_BOT_DEBUG") && play::gmPlayState.playerWork) {
                    const play::gmObjTaskWork* p = play::gmPlayState.playerWork;
                    std::fprintf(stderr, "  hit: player screen (%.0f, %.0f), scroll (%.0f, %.0f)\n",
                                 p->x - stage::scroll.scrollX, p->y - stage::scroll.scrollY, stage::scroll.scrollX,
                                 stage::scroll.scrollY);
                }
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

int playStage(const std::string& archive, std::int32_t stage, std::uint32_t seed, const std::string& outRec,
              const std::string& outDemo) {
    std::vector<std::uint32_t> prefix, inputs;
    int allowedHits = 0;
    int triesHere = 0;
    int lastHit = -1;
    std::vector<int> takenAt;  // the frames of the hits it chose to take
    int deaths = 0;
    std::uint32_t botSeed = seed * 2654435761u + 7;
    for (int run = 0; run < 400; ++run) {
        const RunResult r = playOnce(stage, seed, prefix, Bot(botSeed, triesHere), allowedHits, inputs);
        if (r.cleared) {
            std::fprintf(stderr, "cleared in %d frames after %d runs, %d hits taken\n", r.frames, run + 1, allowedHits);
            // The practice stage wrote its last play as it ended: that is the recording.
            input::sysKeyPlayer rec;
            if (!rec.loadRecording(persist::lastPlayPath(stage))) {
                std::fprintf(stderr, "the recording cannot be read back\n");
                return kExitNotCleared;
            }
            std::filesystem::copy_file(persist::lastPlayPath(stage), outRec,
                                       std::filesystem::copy_options::overwrite_existing);
            if (!outDemo.empty() && !writeDemoText(outDemo, rec, stage)) {
                std::fprintf(stderr, "cannot write %s\n", outDemo.c_str());
                return kExitNotCleared;
            }
            return 0;
        }
        if (!r.dead && r.hitFrame < 0 && r.frames >= kFrameLimit) {
            // No retry helps a stage that does not end: a script that waits for ever, or a boss left standing.
            std::fprintf(stderr, "run %d: the stage has not ended after %d frames\n", run + 1, r.frames);
            break;
        }
        if (r.dead && r.hitFrame < 0 && !takenAt.empty()) {
            // Her life ran out: the last hit she chose to take was one too many. It goes back before that hit
            // (further each time) and tries again to fly past it.
            const int undo = takenAt.back();
            takenAt.pop_back();
            --allowedHits;
            ++deaths;
            const int keep = std::max(0, undo - 60 * (1 + deaths % 6));
            prefix.assign(inputs.begin(), inputs.begin() + std::min<std::size_t>(inputs.size(), keep));
            botSeed = botSeed * 1103515245u + 12345u + static_cast<std::uint32_t>(run);
            triesHere = 0;
            lastHit = undo;
            std::fprintf(stderr, "run %d: dead at frame %d; back before the hit at %d, from %d\n", run + 1, r.frames,
                         undo, keep);
            continue;
        }
        const int at = r.hitFrame >= 0 ? r.hitFrame : r.frames;
        // A retry from further back that is hit before it gets there counts against the same place.
        const bool earlier = lastHit >= 0 && at < lastHit;
        triesHere = (std::abs(at - lastHit) < 200 || earlier) ? triesHere + 1 : 0;
        if (!earlier) lastHit = at;
        if (r.dead && r.hitFrame < 0) std::fprintf(stderr, "run %d: dead at frame %d\n", run + 1, r.frames);
        if (triesHere >= 12) {
            // No retry got past this point unharmed: take the hit and go on.
            ++allowedHits;
            takenAt.push_back(at);
            triesHere = 0;
            std::fprintf(stderr, "run %d: taking a hit at frame %d (%d taken)\n", run + 1, at, allowedHits);
            continue;
        }
        const int back = 20 + 25 * triesHere;
        const int keep = std::max(0, at - back);
        prefix.assign(inputs.begin(), inputs.begin() + std::min<std::size_t>(inputs.size(), keep));
        botSeed = botSeed * 1103515245u + 12345u + static_cast<std::uint32_t>(run);
        std::fprintf(stderr, "run %d: hit at frame %d, retrying from %d\n", run + 1, at, keep);
    }
    (void)archive;
    std::fprintf(stderr, "the bot did not clear the stage\n");
    return kExitNotCleared;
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
                 "       velnor-playbot naive ARCHIVE STAGE SEED weave|climb\n");
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return usage();
    const std::string command = argv[1];
    const std::string archive = std::filesystem::absolute(argv[2]).string();
    const long stage = std::strtol(argv[3], nullptr, 10);
    if (stage < 0 || stage >= play::kStageCount) return usage();
    std::vector<std::string> args(argv + 4, argv + argc);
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
    if (command == "play" && (args.size() == 2 || args.size() == 3)) {
        code = playStage(archive, static_cast<std::int32_t>(stage), static_cast<std::uint32_t>(std::stoul(args[0])),
                         args[1], args.size() == 3 ? args[2] : std::string());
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
