// Stage 3's script puts its ground enemies on the rock of its map: every faller generator inside a pillar with
// open cave to its left for its fallers to run out into, every crawler generator in the open with the rock its
// crawlers look for under or over it, every wall gun just off the face of a wall on the side it fires away from,
// every spray gun under a ceiling or on a floor; and the heroine starts in the open. A change of the map that
// moves the rock away from them, or of the script that moves them into it, fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "stage/scroll.hpp"
#include "stage/stage_commands.hpp"
#include "support/test_support.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Placed {
    int type, x, y;
    Bytes params;
};

std::string source(const std::string& name) {
    return testing_support::readText(std::string(VELNOR_SOURCE_DIR) + "/data/stage3/" + name);
}

std::int16_t s16(const Bytes& b, std::size_t at) {
    std::int16_t v = 0;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

float f32(const Bytes& b, std::size_t at) {
    float v = 0;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

// The enemies placed in world pixels, with their parameter bytes, and the heroine's entry point.
void readScript(const Bytes& script, std::vector<Placed>& placed, float& playerX, float& playerY) {
    const stage::StageCommandRow* at = stage::findStageCommand("enemy at");
    const stage::StageCommandRow* plain = stage::findStageCommand("enemy plain");
    const stage::StageCommandRow* player = stage::findStageCommand("playerat");
    ASSERT_TRUE(at && plain && player);
    std::size_t pos = 0;
    while (pos + 2 <= script.size()) {
        const auto length = static_cast<std::size_t>(static_cast<std::int8_t>(script[pos + 1]));
        ASSERT_GE(length, 2u) << "a record of no length at " << pos;
        ASSERT_LE(pos + length, script.size());
        const Bytes record(script.begin() + static_cast<long>(pos), script.begin() + static_cast<long>(pos + length));
        for (const stage::StageCommandRow* row : {at, plain}) {
            if (static_cast<std::uint8_t>(row->command) != record[0]) continue;
            placed.push_back(
                {s16(record, row->operands[stage::kEnemyType].at), s16(record, row->operands[stage::kEnemyX].at),
                 s16(record, row->operands[stage::kEnemyY].at), Bytes(record.begin() + row->length, record.end())});
        }
        if (static_cast<std::uint8_t>(player->command) == record[0]) {
            playerX = f32(record, 2);
            playerY = f32(record, 6);
        }
        pos += length;
    }
}

class Stage3World : public testing::Test {
protected:
    void SetUp() override {
        testing_support::ScratchDir scratch;
        const std::string terrain = source("terrain.txt");
        ASSERT_TRUE(map.assign(testing_support::runDataTool(VELNOR_STAGEC, "map", source("layers.map")),
                               testing_support::runDataTool(VELNOR_STAGEC, "hpi", terrain),
                               testing_support::runDataTool(VELNOR_STAGEC, "hdt", terrain)));
        const Bytes script = testing_support::runDataTool(VELNOR_STAGEC, "events", source("events.evt"));
        ASSERT_FALSE(script.empty()) << "the script did not compile";
        readScript(script, placed, playerX, playerY);
    }

    bool rock(int x, int y) const { return map.terrainAt(static_cast<float>(x), static_cast<float>(y)); }
    // Rock within `reach` pixels of (x, y), stepping (dx, dy) a pixel at a time.
    bool rockWithin(int x, int y, int dx, int dy, int reach) const {
        for (int d = 1; d <= reach; ++d)
            if (rock(x + dx * d, y + dy * d)) return true;
        return false;
    }
    bool openWithin(int x, int y, int dx, int dy, int reach) const {
        for (int d = 1; d <= reach; ++d)
            if (!rock(x + dx * d, y + dy * d)) return true;
        return false;
    }
    int countOf(int type) const {
        int n = 0;
        for (const Placed& p : placed) n += p.type == type;
        return n;
    }

    stage::gmScroll map;
    std::vector<Placed> placed;
    float playerX = -1, playerY = -1;
};

TEST_F(Stage3World, GroundEnemiesStandOnTheRockTheirBehavioursLookFor) {
    // The stage shows each of them more than once; a script that lost them would pass the checks below.
    for (int type : {45, 49, 50, 51}) EXPECT_GE(countOf(type), 3) << "type " << type;
    for (const Placed& p : placed) {
        SCOPED_TRACE("type " + std::to_string(p.type) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
        EXPECT_GE(p.x, 0);
        EXPECT_LT(static_cast<float>(p.x), map.widthPixels);
        EXPECT_GE(p.y, 0);
        EXPECT_LT(static_cast<float>(p.y), map.heightPixels);
        switch (p.type) {
            case 45:  // its fallers run left through the rock and drop out of its face
                EXPECT_TRUE(rock(p.x, p.y)) << "the generator is not inside the rock";
                EXPECT_TRUE(openWithin(p.x, p.y, -1, 0, 128)) << "no open cave within 128 pixels to its left";
                break;
            case 49: {  // its crawlers step toward the rock from where it stands
                ASSERT_GE(p.params.size(), 1u);
                EXPECT_FALSE(rock(p.x, p.y)) << "the generator stands in the rock";
                const int side = p.params[0];
                const int dx = side == 2 ? -1 : side == 3 ? 1 : 0, dy = side == 0 ? 1 : side == 1 ? -1 : 0;
                EXPECT_TRUE(rockWithin(p.x, p.y, dx, dy, 64)) << "no rock within 64 pixels on side " << side;
                break;
            }
            case 50: {  // it sits on a wall's face and streams away from it
                ASSERT_GE(p.params.size(), 1u);
                EXPECT_FALSE(rock(p.x, p.y)) << "the gun is buried in the rock";
                const int away = (p.params[0] & 1) ? -1 : 1;
                EXPECT_TRUE(rockWithin(p.x, p.y, -away, 0, 8)) << "no wall within 8 pixels behind it";
                break;
            }
            case 51: {  // it hangs under a ceiling when it sprays downward, stands on a floor when upward
                ASSERT_GE(p.params.size(), 1u);
                EXPECT_FALSE(rock(p.x, p.y)) << "the gun is buried in the rock";
                const int variant = p.params[0];
                const bool down = variant == 0 || variant == 3;
                EXPECT_TRUE(rockWithin(p.x, p.y, 0, down ? -1 : 1, 16))
                    << "no " << (down ? "ceiling" : "floor") << " within 16 pixels";
                break;
            }
            default:
                break;
        }
    }
}

TEST_F(Stage3World, TheHeroineStartsInTheOpen) {
    ASSERT_GE(playerX, 0);
    for (int dy = -24; dy <= 24; dy += 8)
        for (int dx = -32; dx <= 32; dx += 8)
            EXPECT_FALSE(rock(static_cast<int>(playerX) + dx, static_cast<int>(playerY) + dy)) << dx << ", " << dy;
}

}  // namespace
