// The draw list without a screen: what queueing does with the camera, layers, strings and tile clocks.
#include "render/draw_list.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "render/act.hpp"
#include "render/media_fixtures.hpp"
#include "support/test_support.hpp"

namespace {

using fixtures::Bytes;

class DrawList : public ::testing::Test {
protected:
    void SetUp() override {
        // The list, camera stack, layer mask, font colour and tile clocks are all global, so each
        // test starts from a known state. Discarding the list still advances the tile clocks,
        // which is why the animation is cleared after it.
        render::discardDrawList();
        while (render::cameraDepth() > 0) render::popCamera();
        render::layerMask = 0xFFFFFFFFu;
        render::fontColor = 0;
        render::clearTileAnimation();
    }
    // The same reset runs afterwards, so pushed cameras or a narrowed layer mask do not reach
    // later tests in the process.
    void TearDown() override { SetUp(); }
    // Returns a copy, so the commands can still be examined after the list has been discarded or
    // refilled.
    std::vector<render::drawCommand> queued() const {
        return {render::drawListBegin(), render::drawListBegin() + render::drawListSize()};
    }
};

TEST_F(DrawList, CameraMovesSpritesFieldsAndTextButNotTiles) {
    render::pushCamera(100, 50);
    render::pushCamera(30, 20);
    // Only the top camera counts, not the sum of the stack: the sprite at 200 lands at 200 - 30 =
    // 170, not at 70. Forms 2 and 3 are the tile forms and keep 200.
    for (std::uint32_t form : {0u, 1u, 2u, 3u, 4u, 5u}) {
        render::drawCommand c;
        c.kind = form;
        c.x = 200;
        c.y = 100;
        render::queueDraw(c);
    }
    // Replaces the top camera for what is queued from here on. The commands already in the list
    // had theirs applied when they were queued, so they stay at 170, and the box goes to 10 - 1 =
    // 9.
    render::setCamera(1, 1);
    render::queueBox(0, 255, 10, 10, 0, 5, 5, 0x123456);
    render::popCamera();
    render::popCamera();
    render::popCamera();  // one more than pushed: nothing happens
    // With the stack empty there is no camera to replace, so this must not create one.
    render::setCamera(9, 9);
    EXPECT_EQ(render::cameraDepth(), 0u);
    const auto list = queued();
    ASSERT_EQ(list.size(), 6u) << "form 0 is dropped";
    const float expectedX[] = {170, 200, 200, 170, 170, 9};
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].x, expectedX[i]) << i;
    EXPECT_EQ(list[5].shadeR, 0x12);
    EXPECT_EQ(list[5].shadeG, 0x34);
    EXPECT_EQ(list[5].shadeB, 0x56);
}

// A layer block: each layer is (type, depth, parallax, map width, height, return distances).
struct LayerSpec {
    std::uint8_t type, depth;
    std::uint32_t parallaxX, parallaxY;
    int width, height, returnX, returnY;
};

// Builds a 4-byte header with the layer count, a table of 32-bit offsets from the start of the
// block, and then the layers, each a 24-byte head followed by its 16-bit tile codes.
Bytes layers(const std::vector<LayerSpec>& specs) {
    Bytes data;
    fixtures::put16le(data, static_cast<std::uint16_t>(specs.size()));
    fixtures::put16le(data, 0);
    const std::size_t table = data.size();
    data.resize(table + 4 * specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const std::uint32_t at = static_cast<std::uint32_t>(data.size());
        // The offset is filled in here because a layer's position is known only once the ones
        // before it are written. The pointer is taken afresh each time, since growing the vector
        // can move its storage.
        std::memcpy(data.data() + table + 4 * i, &at, 4);
        const LayerSpec& s = specs[i];
        data.insert(data.end(), {s.type, 200, s.depth, 0});
        fixtures::put16le(data, static_cast<std::uint16_t>(s.width));
        fixtures::put16le(data, static_cast<std::uint16_t>(s.height));
        fixtures::put32le(data, s.parallaxX);
        fixtures::put32le(data, s.parallaxY);
        fixtures::put32le(data, static_cast<std::uint32_t>(s.returnX));
        fixtures::put32le(data, static_cast<std::uint32_t>(s.returnY));
        // A plane (type 0) has a fixed 1024 codes whatever its map size says; other types have one
        // code for each map tile.
        const std::size_t codes = s.type == 0 ? 1024 : static_cast<std::size_t>(s.width * s.height);
        for (std::size_t c = 0; c < codes; ++c) fixtures::put16le(data, static_cast<std::uint16_t>(c + 1));
    }
    return data;
}

TEST_F(DrawList, LayersTakeParallaxReturnDistanceAndMask) {
    const Bytes data = layers({
        {0, 64, 0x8000, 0x10000, 0, 0, 0, 0},       // plane at half speed across
        {1, 128, 0x10000, 0x10000, 40, 15, 20, 1},  // 40-tile map returning by 20
        {7, 0, 0, 0, 0, 0, 0, 0},                   // unknown type: skipped
        {1, 32, 0x10000, 0x10000, 10, 15, 0, 0},    // no return distance: stays put
    });
    // A layer of unknown type does not make the block invalid; it is merely left out when
    // queueing.
    ASSERT_TRUE(render::checkLayerData(data.data(), data.size()));
    render::queueLayers(data.data(), data.size(), 1000, 30);
    auto list = queued();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].kind, render::formTilePlane);
    EXPECT_EQ(list[0].x, -500);
    EXPECT_EQ(list[0].y, -30);
    EXPECT_EQ(list[0].z, 0.25f);
    EXPECT_EQ(list[0].opacity, 200);
    EXPECT_EQ(list[0].banks[0], 5);
    EXPECT_EQ(list[0].banks[3], 8);
    EXPECT_EQ(list[1].kind, render::formTileWindow);
    // A tile is 32 pixels wide, so the 40-tile map spans 1280 and its return distance of 20 tiles
    // is 640.
    EXPECT_EQ(list[1].x, -360) << "-1000 is left of 640 - 1280, so 640 is added once";
    EXPECT_EQ(list[1].mapWidth, 40);
    EXPECT_EQ(list[2].x, -1000);
    render::discardDrawList();
    // The mask goes by a layer's position in the block, not by its type: bit 1 selects the second
    // layer only, although the fourth has the same type.
    render::layerMask = 0x2;
    render::queueLayers(data.data(), data.size(), 0, 0);
    ASSERT_EQ(render::drawListSize(), 1u);
    EXPECT_EQ(queued()[0].kind, render::formTileWindow);
}

TEST_F(DrawList, DamagedLayerDataIsSkipped) {
    testing_support::ScratchDir scratch;
    Bytes data = layers({{1, 0, 0x10000, 0x10000, 40, 15, 20, 1}, {0, 0, 0, 0, 0, 0, 0, 0}});
    struct Case {
        const char* name;
        std::size_t cut;
        std::size_t expected;
    };
    // Cutting the data short drops the layers that no longer fit.
    for (const Case c : {Case{"last plane short", data.size() - 2, 1}, Case{"map short", 30 + 40 * 15, 0},
                         Case{"table only", 6, 0}, Case{"nothing", 0, 0}}) {
        SCOPED_TRACE(c.name);
        render::discardDrawList();
        // The shortened data gets a vector of its own, so a read past the cut leaves its storage
        // instead of quietly finding the old bytes.
        const Bytes cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(c.cut));
        // The check refuses the block as soon as one layer does not fit, while queueLayers still
        // draws those that do.
        EXPECT_FALSE(render::checkLayerData(cut.data(), cut.size()));
        render::queueLayers(cut.data(), cut.size(), 0, 0);
        EXPECT_EQ(render::drawListSize(), c.expected);
    }
    EXPECT_NE(testing_support::readText("AppLog.txt").find("layer data"), std::string::npos);
}

TEST_F(DrawList, StringsUseFontCellsUpperCaseAndColourRows) {
    render::characterData.assign(fixtures::chrData(
        {{'A', {12, 16, 0, 0, 0, 0.1f, 0.05f, 0.2f, 0}}, {'B', {0, 16, 0, 0, 0, 0.1f, 0.05f, 0.2f, 0}}}, 256));
    render::fontColor = 2;
    // The lower-case letters find the cells of A and B. The first moves on by its width of 12, to
    // 22, and B has width 0, so it moves on by 16, to 38. The space queues nothing, and the last
    // letter stays at 38. Colour 2 shifts the texture rows by 0.5, from 0.1 to 0.6.
    render::drawString("ab a", 10, 20, 0.5f, 0);  // advance 0: by cell width, or 16 when the width is 0
    auto list = queued();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].x, 10);
    EXPECT_EQ(list[1].x, 22);
    EXPECT_EQ(list[2].x, 38) << "the space moved by the advance, 0";
    EXPECT_FLOAT_EQ(list[0].vTop, 0.6f);
    EXPECT_FLOAT_EQ(list[0].vBottom, 0.7f);
    render::discardDrawList();
    // The glyphs stand at -40, -10, 20 and so on. The first is too far left to queue, and the last
    // comes from -10 + 22 * 30 = 650, after which drawing stops.
    render::drawString("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", -40, 0, 0, 30);
    list = queued();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().x, -10) << "glyphs at -16 or less are not queued";
    EXPECT_EQ(list.back().x, 650) << "the first glyph at 640 or beyond is the last";
    render::discardDrawList();
    render::drawText(5, 6, "%s", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    EXPECT_EQ(render::drawListSize(), 32u) << "at most 32 characters";
    EXPECT_EQ(queued()[0].z, 0.000001f);
}

TEST_F(DrawList, TileClocksStepEveryLimitPlusOneFrames) {
    // The first byte is the number of clocks, the limits follow after four header bytes, one byte
    // each, and then comes a table of 1024 bytes.
    Bytes animation{2, 0, 0, 0, 2, 0};
    animation.resize(6 + 1024, 0);
    ASSERT_TRUE(render::loadTileAnimationBytes(animation.data(), animation.size()));
    std::vector<int> frames0, frames1;
    for (int i = 0; i < 7; ++i) {
        render::advanceTileClocks();
        frames0.push_back(render::tileClockFrame(0));
        frames1.push_back(render::tileClockFrame(1));
    }
    // With limit 2 the first clock moves on every third advance, the third and the sixth here;
    // with limit 0 the second clock moves on every time.
    EXPECT_EQ(frames0, (std::vector<int>{0, 0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(frames1, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    render::discardDrawList();
    EXPECT_EQ(render::tileClockFrame(1), 8) << "a discarded frame still moves the clocks";
}

TEST_F(DrawList, BadTileAnimationIsRefused) {
    testing_support::ScratchDir scratch;
    Bytes animation{5, 0, 0, 0};
    // The buffer is long enough for five clocks, so the count alone is the reason for refusal.
    animation.resize(4 + 5 + 1024, 0);
    EXPECT_FALSE(render::loadTileAnimationBytes(animation.data(), animation.size())) << "more than four clocks";
    animation[0] = 1;
    EXPECT_FALSE(render::loadTileAnimationBytes(animation.data(), 4 + 1 + 1000)) << "table cut short";
    // The count is read as a signed byte, so 0xFF is -1 and has to be refused before it is used as
    // a length.
    animation[0] = 0xFF;
    EXPECT_FALSE(render::loadTileAnimationBytes(animation.data(), animation.size())) << "negative count";
    // The refused loads leave the clocks as the fixture cleared them.
    EXPECT_EQ(render::tileClockFrame(0), 0);
}

}  // namespace
