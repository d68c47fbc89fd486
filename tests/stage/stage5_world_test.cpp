// Stage 5's flagship leaves its enemies and the heroine the room they need. The scroll runs along the lower hull
// at y 544, climbs the stepped superstructure at (1, -0.5) from x 6912 for 1024 frames and runs on along the
// upper deck at y 32; along that path every column of the screen keeps a passage wide enough to fly through.
// The ledge crawler and the heavy crawler each have an edge over open air that the option can drag them off,
// the walkers flat floors on both levels and on the climb's steps, the warden guns gantries to hang from, the
// swarm and the turret ring whole screens of open sky, and the last boss an open arena that the map repeats.
// The map's hull carries animated tiles in more than one tempo. A change of the map that takes that room away
// fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "stage/scroll.hpp"
#include "support/test_support.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kScreenW = 640, kScreenH = 480;
// The scroll path the map is made for.
constexpr int kLowY = 544, kHighY = 32, kClimbX = 6912, kClimbLength = 1024;
constexpr int kArenaX = 11264;  // the last boss's arena, repeated past the map's end

int cameraY(int scrollX) {
    if (scrollX <= kClimbX) return kLowY;
    if (scrollX >= kClimbX + kClimbLength) return kHighY;
    return kLowY - (scrollX - kClimbX) / 2;
}

std::string source(const std::string& name) {
    return testing_support::readText(std::string(VELNOR_SOURCE_DIR) + "/data/stage5/" + name);
}

class Stage5World : public testing::Test {
protected:
    void SetUp() override {
        testing_support::ScratchDir scratch;
        const std::string terrain = source("terrain.txt");
        ASSERT_TRUE(map.assign(testing_support::runDataTool(VELNOR_STAGEC, "map", source("layers.map")),
                               testing_support::runDataTool(VELNOR_STAGEC, "hpi", terrain),
                               testing_support::runDataTool(VELNOR_STAGEC, "hdt", terrain)));
        animation = testing_support::runDataTool(VELNOR_STAGEC, "tileanim", source("tiles.anim"));
        ASSERT_FALSE(animation.empty()) << "the tile animation did not compile";
    }

public:  // the rooms' tests below read the map through these
    bool solid(int x, int y) const { return map.terrainAt(static_cast<float>(x), static_cast<float>(y)); }
    bool boxOpen(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y <= y1; y += 4)
            for (int x = x0; x <= x1; x += 4)
                if (solid(x, y)) return false;
        return true;
    }
    // The longest open run of the column at x between world rows y0 and y1.
    int openRun(int x, int y0, int y1) const {
        int best = 0, run = 0;
        for (int y = y0; y < y1; y += 4) {
            run = solid(x, y) ? 0 : run + 4;
            best = std::max(best, run);
        }
        return best;
    }
    // The first solid row at or below y at x, or y1 when there is none above y1.
    int floorBelow(int x, int y, int y1) const {
        for (int v = y; v < y1; ++v)
            if (solid(x, v)) return v;
        return y1;
    }

    stage::gmScroll map;
    Bytes animation;
};

TEST_F(Stage5World, TheFlagshipIsLongEnoughAndEndsInItsArena) {
    // At a pixel a frame the scroll takes over three minutes to reach the arena; the enemies that hold the
    // stage and the last boss make it four to six.
    EXPECT_GE(static_cast<int>(map.widthPixels), kArenaX + kScreenW);
    EXPECT_GT(map.returnX, 0.0f) << "the arena must repeat past the map's end";
    EXPECT_GE(static_cast<int>(map.widthPixels - map.returnX), kArenaX) << "the repeated stretch is not the arena";
    EXPECT_GE(static_cast<int>(map.widthPixels - map.returnX), 3 * 60 * 60) << "the arena comes too soon";
}

TEST_F(Stage5World, EveryScreenAlongTheScrollKeepsAPassage) {
    // The play bot needs about 120 pixels to fly through; every column of every screen along the path keeps
    // half as much again open, so a wall never closes the screen.
    int worst = kScreenH, worstX = -1;
    for (int sx = 0; sx <= kArenaX; sx += 8) {
        const int sy = cameraY(sx);
        for (int x = 0; x < kScreenW; x += 8) {
            const int run = openRun(sx + x, sy, sy + kScreenH);
            if (run < worst) {
                worst = run;
                worstX = sx;
            }
        }
    }
    EXPECT_GE(worst, 180) << "at scroll x " << worstX;
}

TEST_F(Stage5World, TheCrawlersStandOnEdgesTheOptionCanDragThemOff) {
    // Each crawler stands over its foot point, 48 right of and 57 below it; dragged left off the edge, its foot
    // finds no rock and it falls. Its body must be free of terrain standing there, and the edge must lie over
    // open air: nothing under the edge for 96 pixels.
    struct Crawler {
        const char* what;
        int x0, x1;        // world x range where its edge lies (the ledge, the rock of the layout)
        int halfW, halfH;  // its body, around its position
        int depth;         // rock under its foot
        int slowestDrag;   // pixels it may have to be dragged before it falls
    };
    const Crawler crawlers[] = {
        {"the ledge crawler on its ledge", 3200, 4480, 40, 28, 24, 48},
        {"the heavy crawler on its rock", 5600, 6400, 56, 48, 96, 48},
    };
    for (const Crawler& c : crawlers) {
        SCOPED_TRACE(c.what);
        int edges = 0;
        for (int ex = c.x0 + 8; ex < c.x1; ex += 8) {
            // It stands with its foot just inside the edge, 8 pixels into the surface there.
            const int footX = ex + c.slowestDrag / 2, top = floorBelow(footX, kLowY, 1024);
            if (top >= 1024 || solid(ex - 8, top + 4)) continue;     // not the left end of a surface
            if (floorBelow(ex - 8, top, 1024) < top + 96) continue;  // no open air under the edge
            const int x = footX - 48, y = top + 8 - 57;
            bool footing = true;
            for (int d = 0; d < c.depth; d += 4) footing = footing && solid(footX, top + d);
            if (!footing || !boxOpen(x - c.halfW, y - c.halfH, x + c.halfW, y + c.halfH - 4)) continue;
            if (solid(x + 48 - c.slowestDrag, y + 57)) continue;
            if (openRun(x, kLowY, y) < 120) continue;  // the heroine can reach it from above
            ++edges;
        }
        EXPECT_GE(edges, 1) << "no edge for it";
    }
}

TEST_F(Stage5World, FloorsGantriesAndOpenSkyWhereTheEnemiesNeedThem) {
    struct Room {
        const char* what;
        int x0, x1, viewY;  // world x range and the scroll y over it
        int atLeast;        // pixels of x, in one run
        int count;          // runs of that length
        bool (*fits)(const Stage5World&, int x, int viewY);
    };
    // A flat floor in view: the same surface 32 pixels on, with 160 pixels of air above it.
    auto flat = [](const Stage5World& w, int x, int vy) {
        const int f = w.floorBelow(x, vy + 160, vy + kScreenH);
        return f < vy + kScreenH - 16 && f == w.floorBelow(x + 32, vy + 160, vy + kScreenH) &&
               w.openRun(x, f - 160, f) >= 160 && w.openRun(x + 32, f - 160, f) >= 160;
    };
    // A gantry: terrain in the top 96 pixels of the screen with 240 pixels of air below it.
    auto gantry = [](const Stage5World& w, int x, int vy) {
        for (int y = vy; y < vy + 96; y += 4)
            if (w.solid(x, y) && !w.solid(x, y + 4)) return w.openRun(x, y + 4, y + 244) >= 240;
        return false;
    };
    auto open = [](const Stage5World& w, int x, int vy) { return w.openRun(x, vy, vy + kScreenH) >= kScreenH; };
    const Room rooms[] = {
        {"walker floors on the lower hull", 0, kClimbX, kLowY, 320, 2, flat},
        {"walker floors on the upper deck", kClimbX + kClimbLength, kArenaX, kHighY, 320, 1, flat},
        {"gantries for the warden guns on the lower hull", 0, kClimbX, kLowY, 320, 1, gantry},
        {"gantries for the warden guns on the upper deck", kClimbX + kClimbLength, kArenaX, kHighY, 320, 1, gantry},
        {"open sky for the swarm on the lower hull", 0, kClimbX, kLowY, 1280, 1, open},
        {"an open court for the turret ring on the upper deck", kClimbX + kClimbLength, kArenaX, kHighY, 960, 1, open},
    };
    for (const Room& r : rooms) {
        int runs = 0, run = 0;
        for (int x = r.x0; x < r.x1; x += 8) {
            run = r.fits(*this, x, r.viewY) ? run + 8 : 0;
            if (run == r.atLeast) ++runs;
        }
        EXPECT_GE(runs, r.count) << r.what;
    }
}

TEST_F(Stage5World, TheClimbIsAStairOfFlatSteps) {
    // The walkers and emplacements of the climb stand on its steps: flat floors at least 160 pixels long, each
    // higher than the one before, so they pass down the screen as the scroll climbs.
    std::vector<int> steps;
    int run = 0, last = -1;
    for (int x = kClimbX; x < kClimbX + kClimbLength + kScreenW; x += 8) {
        const int f = floorBelow(x, 0, 1024);
        run = f == last ? run + 8 : 0;
        last = f;
        if (run == 160 && (steps.empty() || f < steps.back())) steps.push_back(f);
    }
    EXPECT_GE(steps.size(), 4u) << "the climb has too few steps";
}

TEST_F(Stage5World, TheLastBossHasAnOpenArena) {
    // The last boss floats at screen (480, 240) and fights all over the screen: wherever the scroll stops in
    // the arena, the screen is open down to the bow's deck near its bottom.
    for (int sx = kArenaX; sx < kArenaX + 2 * kScreenW; sx += 32) {
        EXPECT_TRUE(boxOpen(sx, kHighY, sx + kScreenW - 1, kHighY + 440)) << "scroll x " << sx;
    }
}

TEST_F(Stage5World, TheHullIsAnimatedInMoreThanOneTempo) {
    // The compiled tile animation: clock count, the clocks' limits, then the table of 1024 entries indexed by the
    // code's row and bank and its column; an entry's low bits are the step mask, bits 4-5 its clock.
    ASSERT_GE(animation.size(), 4u + 1024u);
    const int clocks = static_cast<std::int8_t>(animation[0]);
    ASSERT_EQ(animation.size(), 4u + static_cast<std::size_t>(clocks) + 1024u);
    const std::uint8_t* table = animation.data() + 4 + clocks;
    std::set<int> codes, limits;
    for (std::uint16_t code : map.basisTiles) {
        const std::uint8_t a = table[((code & 0x3F) << 4) | ((code >> 8) & 15)];
        if (!code || !(a & 15)) continue;
        codes.insert(code);
        const int clock = (a >> 4) & 3;
        ASSERT_LT(clock, clocks);
        limits.insert(static_cast<std::int8_t>(animation[4 + static_cast<std::size_t>(clock)]));
    }
    EXPECT_GE(codes.size(), 4u) << "too few animated tiles on the hull";
    EXPECT_GE(limits.size(), 2u) << "every animated tile keeps the same tempo";
}

}  // namespace
