// The terrain query: solid outside the map's top-left, the repeated stretch past the map's end, a map without a
// return distance, cell masks, and tables too short for their codes.
#include "stage/scroll.hpp"

#include <gtest/gtest.h>

#include "core/log.hpp"
#include "play/play_fixture.hpp"
#include "render/archive.hpp"
#include "support/test_support.hpp"

namespace {

using play_fixture::StageData;

constexpr std::uint16_t kSolid = 1;            // every cell solid
constexpr std::uint16_t kTopLeft = 2;          // mask 0x0001
constexpr std::uint16_t kColumn = 0x0300 | 3;  // column bits 3: a pattern entry of its own

TEST(Terrain, RepeatsTheLastStretchPastTheMapsEnd) {
    StageData d(100, 2);
    d.returnX = 20;  // 640 pixels
    d.defineCode(kSolid, 0xFFFF);
    d.setTile(80, 0, kSolid);  // x 2560..2591
    d.setTile(81, 0, kSolid);  // x 2592..2623
    ASSERT_TRUE(d.assign());
    struct Case {
        float x, y;
        bool solid;
    };
    const Case cases[] = {
        {-1, 10, true},
        {10, -0.5f, true},
        {0, 0, false},
        {2560, 10, true},
        {2623, 10, true},
        {2624, 10, false},
        {3200, 10, true},
        {3900, 10, true},
        {3263, 10, true},
        {3264, 10, false},
        {3200 + 640 * 50, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(stage::terrainAt(c.x, c.y), c.solid);
    }
    stage::releaseStageMap();
}

TEST(Terrain, AMapWithoutReturnDistanceDoesNotRepeatAndDoesNotHang) {
    StageData d(4, 4);
    d.defineCode(kSolid, 0xFFFF);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) d.setTile(c, r, kSolid);
    ASSERT_TRUE(d.assign());
    EXPECT_TRUE(stage::terrainAt(127, 127));
    EXPECT_FALSE(stage::terrainAt(128, 10));
    EXPECT_FALSE(stage::terrainAt(10, 1e9f));
    EXPECT_FALSE(stage::terrainAt(1e38f, 1e38f));
    stage::releaseStageMap();
}

TEST(Terrain, MaskBitsPickEightPixelCellsAndColumnBitsPickTheirOwnPattern) {
    StageData d(2, 1);
    d.defineCode(kTopLeft, 0x0001);
    d.setTile(0, 0, kTopLeft);
    d.setTile(1, 0, kColumn);
    d.hpi.push_back(0x00);  // pattern 2 = 0x8000 (bottom-right cell)
    d.hpi.push_back(0x80);
    d.hdt[((kColumn & 0x7F) << 4) | 3] = 2;
    ASSERT_TRUE(d.assign());
    EXPECT_TRUE(stage::terrainAt(0, 0));
    EXPECT_TRUE(stage::terrainAt(7.9f, 7.9f));
    EXPECT_FALSE(stage::terrainAt(8, 0));
    EXPECT_FALSE(stage::terrainAt(0, 8));
    EXPECT_TRUE(stage::terrainAt(32 + 24, 24));
    EXPECT_FALSE(stage::terrainAt(32 + 23, 24));
    stage::releaseStageMap();
}

TEST(Terrain, ShortTablesAndBrokenMapsGiveNoWallsInsteadOfReadingPastThem) {
    testing_support::ScratchDir scratch;
    app::setLogPath("AppLog.txt");
    StageData d(2, 1);
    d.setTile(0, 0, 0x7F);
    d.hdt.resize(16);  // code 0x7F's pattern lies beyond the table
    ASSERT_TRUE(d.assign());
    EXPECT_FALSE(stage::terrainAt(1, 1));
    d.hdt.assign(0x800, 200);  // pattern 200 lies beyond the masks
    ASSERT_TRUE(d.assign());
    EXPECT_FALSE(stage::terrainAt(1, 1));

    play_fixture::Bytes map = d.map();
    map.resize(map.size() - 1);  // the basis layer's tiles run past the data
    EXPECT_FALSE(stage::stageMap.assign(map, d.hpi, d.hdt));
    EXPECT_FALSE(stage::terrainAt(1, 1));
    map = d.map();
    map[2] = 3;  // basis layer 3 of 1
    EXPECT_FALSE(stage::stageMap.assign(map, d.hpi, d.hdt));
    EXPECT_NE(testing_support::readText("AppLog.txt").find("basis layer 3"), std::string::npos);
    stage::releaseStageMap();
}

TEST(Terrain, LoadStageMapReadsTheStagesThreeEntries) {
    testing_support::ScratchDir scratch;
    StageData d(3, 3);
    d.defineCode(kSolid, 0xFFFF);
    d.setTile(2, 2, kSolid);
    ASSERT_TRUE(play_fixture::writeStageArchive("data.bin", d, {16, 2}));
    render::setArchivePath("data.bin");
    ASSERT_TRUE(stage::loadStageMap(0));
    EXPECT_TRUE(stage::terrainAt(70, 70));
    EXPECT_FALSE(stage::terrainAt(60, 70));
    stage::releaseStageMap();
    EXPECT_FALSE(stage::terrainAt(70, 70));
    render::setArchivePath(render::kArchivePath);
}

}  // namespace
