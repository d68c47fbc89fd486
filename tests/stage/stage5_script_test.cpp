// Stage 5's script stands its enemies where their behaviours need the flagship's hull: turrets, cycle guns and
// emplacements resting on floors, walkers pacing marks that lie on one floor, warden guns hanging from gantries,
// and both crawlers with their foot on an edge that the option can drag them off. Every kind of the stage comes,
// the stand-in boss does not, and the queen comes last, level with the point the finale brings the heroine to, so
// that the option launched from there catches her crystal. A change of the script or the map that breaks one of
// those fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "stage/scroll.hpp"
#include "stage/stage_commands.hpp"
#include "support/test_support.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string source(const std::string& name) {
    return testing_support::readText(std::string(VELNOR_SOURCE_DIR) + "/data/stage5/" + name);
}

template <typename T>
T read(const Bytes& b, std::size_t at) {
    T v{};
    if (at + sizeof v <= b.size()) std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

struct Record {
    std::uint8_t command;
    Bytes bytes;
};

struct Placed {
    int type, x, y;
    bool onScreen;
    Bytes params;
};

class Stage5Script : public testing::Test {
protected:
    void SetUp() override {
        testing_support::ScratchDir scratch;
        const std::string terrain = source("terrain.txt");
        ASSERT_TRUE(map.assign(testing_support::runDataTool(VELNOR_STAGEC, "map", source("layers.map")),
                               testing_support::runDataTool(VELNOR_STAGEC, "hpi", terrain),
                               testing_support::runDataTool(VELNOR_STAGEC, "hdt", terrain)));
        const Bytes script = testing_support::runDataTool(VELNOR_STAGEC, "events", source("events.evt"));
        ASSERT_FALSE(script.empty()) << "the script did not compile";
        for (std::size_t pos = 0; pos + 2 <= script.size();) {
            const auto length = static_cast<std::size_t>(static_cast<std::int8_t>(script[pos + 1]));
            ASSERT_GE(length, 2u);
            ASSERT_LE(pos + length, script.size());
            records.push_back({script[pos], Bytes(script.begin() + static_cast<long>(pos),
                                                  script.begin() + static_cast<long>(pos + length))});
            pos += length;
        }
        const std::uint8_t at = command("enemy at"), onScreen = command("enemy screen");
        for (const Record& r : records) {
            if (r.command != at && r.command != onScreen) continue;
            const stage::StageCommandRow& row = *stage::findStageCommand(r.command == at ? "enemy at" : "enemy screen");
            const std::size_t n = r.bytes.size() > 12 ? r.bytes[12] : 0;
            placed.push_back({read<std::int16_t>(r.bytes, row.operands[stage::kEnemyType].at),
                              read<std::int16_t>(r.bytes, row.operands[stage::kEnemyX].at),
                              read<std::int16_t>(r.bytes, row.operands[stage::kEnemyY].at), r.command == onScreen,
                              Bytes(r.bytes.begin() + 13, r.bytes.begin() + 13 + static_cast<long>(n))});
        }
    }

    static std::uint8_t command(std::string_view name) {
        const stage::StageCommandRow* row = stage::findStageCommand(name);
        return row ? static_cast<std::uint8_t>(row->command) : 0;
    }
    bool solid(int x, int y) const { return map.terrainAt(static_cast<float>(x), static_cast<float>(y)); }
    // Open from y0 to y1 at x (every 2 pixels).
    bool openColumn(int x, int y0, int y1) const {
        for (int y = y0; y <= y1; y += 2)
            if (solid(x, y)) return false;
        return true;
    }
    std::vector<Placed> ofType(int type) const {
        std::vector<Placed> out;
        for (const Placed& p : placed)
            if (p.type == type) out.push_back(p);
        return out;
    }

    stage::gmScroll map;
    std::vector<Record> records;
    std::vector<Placed> placed;
};

TEST_F(Stage5Script, EveryKindOfTheStageComesAndTheStandInBossIsGone) {
    // The swarm's fliers, the rocks, the gate's walkers, the drones and the ring's turrets come with the types
    // that make them.
    for (int type : {91, 95, 100, 106, 107, 108, 110, 111, 112, 114, 116, 117, 118, 119, 120})
        EXPECT_FALSE(ofType(type).empty()) << "type " << type << " never comes";
    EXPECT_TRUE(ofType(15).empty()) << "the stand-in boss is still in the script";
    EXPECT_EQ(ofType(57).size(), 1u) << "the queen comes once";
}

TEST_F(Stage5Script, GroundEnemiesRestOnTheHullAndWardenGunsHangFromIt) {
    struct Rest {
        int type;
        int below;  // its hit box reaches this far below its position
        int halfWidth;
        bool hangs;  // from a gantry's underside instead of standing on a floor
    };
    for (const Rest& k : {Rest{111, 20, 14, false}, Rest{118, 22, 14, false}, Rest{106, 28, 30, false},
                          Rest{116, 22, 14, true}}) {
        const std::vector<Placed> all = ofType(k.type);
        EXPECT_FALSE(all.empty()) << "type " << k.type;
        for (const Placed& e : all) {
            SCOPED_TRACE("type " + std::to_string(e.type) + " at " + std::to_string(e.x) + ", " +
                         std::to_string(e.y));
            EXPECT_FALSE(e.onScreen) << "it stands on the hull, placed in world pixels";
            for (int dx : {-k.halfWidth, 0, k.halfWidth}) {
                EXPECT_TRUE(openColumn(e.x + dx, e.y - k.below + 2, e.y + k.below - 2)) << "buried at " << dx;
                const int rest = k.hangs ? e.y - k.below - 1 : e.y + k.below + 1;
                EXPECT_TRUE(solid(e.x + dx, rest) || solid(e.x + dx, rest + (k.hangs ? -1 : 1)))
                    << (k.hangs ? "no gantry over it at " : "no floor under it at ") << dx;
            }
        }
    }
}

TEST_F(Stage5Script, WalkersPaceMarksThatLieOnOneFlatFloor) {
    std::vector<Placed> walkers = ofType(108);
    for (const Placed& g : ofType(110)) walkers.push_back(g);
    EXPECT_GE(walkers.size(), 4u);
    for (const Placed& w : walkers) {
        SCOPED_TRACE("type " + std::to_string(w.type) + " at " + std::to_string(w.x) + ", " + std::to_string(w.y));
        const float left = read<float>(w.params, 12), right = read<float>(w.params, 16);
        ASSERT_TRUE(std::isfinite(left) && std::isfinite(right) && left < right) << "its marks";
        EXPECT_GE(w.x, left);
        EXPECT_LE(w.x, right);
        const int floor = w.y + 26;  // a walker's box of 52 rests on the floor
        for (int x = static_cast<int>(left) - 8; x <= static_cast<int>(right) + 8; x += 8) {
            EXPECT_TRUE(openColumn(x, w.y - 24, floor - 2)) << "a wall on its way at " << x;
            EXPECT_TRUE(solid(x, floor) || solid(x, floor + 1)) << "no floor under its way at " << x;
        }
    }
}

TEST_F(Stage5Script, TheCrawlersCanBeDraggedOffTheirEdges) {
    // A crawler stands while there is rock 48 right of and 57 below its position; the option drags it left (the
    // ledge crawler a quarter, the heavy crawler a tenth of a pixel a frame), so its edge must come within a
    // few seconds of dragging.
    struct Crawler {
        int type;
        int dragWithin;  // pixels
    };
    for (const Crawler& k : {Crawler{100, 60}, Crawler{112, 60}}) {
        const std::vector<Placed> all = ofType(k.type);
        ASSERT_EQ(all.size(), 1u) << "type " << k.type;
        const Placed& c = all[0];
        SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_TRUE(solid(c.x + 48, c.y + 57)) << "it would fall at once";
        int edge = -1;
        for (int d = 1; d <= k.dragWithin && edge < 0; ++d)
            if (!solid(c.x - d + 48, c.y + 57)) edge = d;
        EXPECT_GT(edge, 0) << "no edge to drag it off within " << k.dragWithin << " pixels";
        EXPECT_TRUE(openColumn(c.x - 40, c.y - 40, c.y + 40)) << "no air to its left to drag it into";
    }
}

TEST_F(Stage5Script, TheQueenComesLastLevelWithTheHeroinesFinalePoint) {
    // Her finale brings the heroine to the screen point (300, 200) and launches the option straight right; it
    // catches the crystal (16 pixels left of the queen, at her height) only within 40 pixels of its line.
    const std::vector<Placed> queen = ofType(57);
    ASSERT_EQ(queen.size(), 1u);
    EXPECT_TRUE(queen[0].onScreen);
    EXPECT_GT(queen[0].x - 16, 300) << "the option could not reach the crystal";
    EXPECT_LT(std::abs(queen[0].y - 200), 40) << "the option would fly past the crystal: the stage would never end";
    // She is the last enemy, and the script halts after her.
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.back().type, 57);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().command, command("halt"));
    // The stage theme first, the eclipse's music for the last stretch, the conversation and then her own theme.
    std::vector<int> music;
    bool talked = false, talkedBeforeHerTheme = false;
    for (const Record& r : records) {
        if (r.command == command("talk") && read<std::int16_t>(r.bytes, 2) == 4) talked = true;
        if (r.command != command("music")) continue;
        music.push_back(r.bytes[2]);
        talkedBeforeHerTheme = talked;
    }
    ASSERT_GE(music.size(), 3u);
    EXPECT_EQ(music.front(), 0);
    EXPECT_EQ(music[music.size() - 2], 3);
    EXPECT_EQ(music.back(), 2);
    EXPECT_TRUE(talkedBeforeHerTheme) << "the boss-arrival conversation opens before her theme";
}

TEST_F(Stage5Script, TheHeroineStartsInTheOpen) {
    const std::uint8_t playerAt = command("playerat");
    const auto r = std::find_if(records.begin(), records.end(), [&](const Record& x) { return x.command == playerAt; });
    ASSERT_NE(r, records.end());
    const auto px = static_cast<int>(read<float>(r->bytes, 2)), py = static_cast<int>(read<float>(r->bytes, 6));
    // She starts on the screen the script opens on (the lower hull, scroll y 544), clear of the hull.
    EXPECT_GE(py, 544 + 48);
    EXPECT_LE(py, 544 + 432);
    for (int dy = -24; dy <= 24; dy += 8)
        for (int dx = -32; dx <= 32; dx += 8) EXPECT_FALSE(solid(px + dx, py + dy)) << dx << ", " << dy;
}

}  // namespace
