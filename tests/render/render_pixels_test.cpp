// The draw list rendered headless on both renderers (software and OpenGL), checked at sample points away from
// texel and primitive edges: sprite geometry, blends, the flash overlay, boxes and depth order, tile planes and
// windows, Japanese text and the text-entry field.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "core/app_state.hpp"
#include "kit/draw.hpp"
#include "kit/text.hpp"
#include "kit/window.hpp"
#include "render/act.hpp"
#include "render/draw_list.hpp"
#include "render/media_fixtures.hpp"

namespace {

using fixtures::Bytes;

// Colours are ARGB. GREEN is the half-bright 0x008000, so it cannot be mistaken for KEY, the full
// green that the colour-key test expects to be see-through.
constexpr std::uint32_t RED = 0xFFFF0000, BLUE = 0xFF0000FF, GREEN = 0xFF008000, WHITE = 0xFFFFFFFF, BLACK = 0xFF000000,
                        CLEAR = 0x00000000, KEY = 0xFF00FF00;

// A texture of four quadrants.
Bytes quadrants(int size, std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, bool alpha = true) {
    // Halves split at size / 2: with size 32, texels 0..15 are left or top and 16..31 right or
    // bottom. Four different colours make a mirrored, turned or shifted sprite recognisable from
    // single points.
    std::vector<std::uint32_t> px(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            px[static_cast<std::size_t>(y * size + x)] =
                y < size / 2 ? (x < size / 2 ? tl : tr) : (x < size / 2 ? bl : br);
    return fixtures::encodePng(size, size, px, alpha);
}

// The 16 x 16 tile sheet: cell (column, row) is colour (column * 16, row * 16, 128), except cell (0, 2) whose
// left half is dark and right half white.
Bytes tileSheet() {
    std::vector<std::uint32_t> px(512 * 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // Cells are 32 texels wide and high, so 512 / 32 gives 16 each way. Texel (40, 70)
            // lies in column 1, row 2 and gets 0xFF102080.
            const int col = x / 32, row = y / 32;
            std::uint32_t c = 0xFF000000u | static_cast<std::uint32_t>(col * 16) << 16 |
                              static_cast<std::uint32_t>(row * 16) << 8 | 128u;
            // A cell of one colour looks the same mirrored, so only this split cell can show a
            // tile's orientation.
            if (col == 0 && row == 2) c = (x % 32) < 16 ? 0xFF0A0A0A : WHITE;
            px[static_cast<std::size_t>(y * 512 + x)] = c;
        }
    return fixtures::encodePng(512, 512, px, true);
}

// Must stay the same formula as in tileSheet, or every tile check compares against the wrong
// colour. It does not hold for the split cell (0, 2).
std::uint32_t tileColour(int col, int row) {
    return 0xFF000000u | static_cast<std::uint32_t>(col * 16) << 16 | static_cast<std::uint32_t>(row * 16) << 8 | 128u;
}

// Alpha is left out, since at() forces it to 255 and it would say nothing in a failure message.
std::string hex(std::uint32_t c) {
    char b[16];
    std::snprintf(b, sizeof b, "%06X", c & 0xFFFFFF);
    return b;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    // Red, green and blue are compared one by one and each may differ by up to the tolerance,
    // inclusive; alpha is not looked at. With tolerance 3, 0x80 matches 0x83 but not 0x84.
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)) > tolerance)
            return false;
    return true;
}

class RenderPixels : public ::testing::TestWithParam<const char*> {
protected:
    // The drawing state set here is global, so each test starts from known values whatever ran
    // before it in the same process.
    void SetUp() override {
        kit::ScreenMode mode;
        mode.renderer = GetParam();
        if (!kit::openWindow("render test", mode)) {
            // The software renderer has to open everywhere, so a failure there fails the test.
            // Only the other renderer may be absent, and then the test is skipped.
            ASSERT_STRNE(GetParam(), "software");
            GTEST_SKIP() << "no OpenGL renderer here";
        }
        app::letterboxX = 0;
        app::letterboxY = 0;
        // TilePlaneWrapsOrientsAndAnimates loads an animation table for row 1, column 0; left in
        // place it could change the tiles that the next tile test expects to stand still.
        render::clearTileAnimation();
        render::layerMask = 0xFFFFFFFFu;
        render::fontColor = 0;
        kit::clearScreen();
    }
    // Queue and texture table are dropped while the window still exists. The letterbox offsets are
    // put back because LetterboxMovesEverything changes them for the whole process.
    void TearDown() override {
        render::discardDrawList();
        render::setTextureTable(nullptr, 0);
        kit::closeWindow();
        app::letterboxX = 0;
        app::letterboxY = 0;
    }
    // Makes textures from images and installs them as the texture table.
    void useTextures(const std::vector<Bytes>& images) {
        // An image's position in the list becomes its slot number, the value that sprite() takes
        // last. A failed ASSERT leaves only this helper, so the table is then not installed while
        // the calling test goes on.
        handles.clear();
        for (const Bytes& image : images) {
            handles.push_back(kit::createTexture(image.data(), image.size()));
            ASSERT_GE(handles.back(), 0);
        }
        render::setTextureTable(handles.data(), handles.size());
    }
    // Draws all that is queued and reads the frame back into pixels. Checks made with at() or
    // expectAt() see this copy, so anything drawn later needs another read.
    void render() {
        render::renderDrawList();
        int w = 0, h = 0;
        ASSERT_TRUE(kit::readPixels(pixels, w, h));
        width = w;
    }
    // Row-major lookup without a bounds check: at width 640, (5, 2) is element 2 * 640 + 5 = 1285.
    // Alpha is forced to 255 so that exact comparisons with opaque constants such as BLACK do not
    // depend on what the renderer leaves there.
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] | 0xFF000000u; }
    void expectAt(int x, int y, std::uint32_t colour, int tolerance = 3) const {
        EXPECT_TRUE(near(at(x, y), colour, tolerance))
            << "at (" << x << ", " << y << "): " << hex(at(x, y)) << " expected " << hex(colour);
    }
    // A sprite showing the whole texture, uRight and vBottom being 1. Its z of 0.5 puts it in
    // front of the boxes these tests queue at z 1 and more, because a smaller z is nearer.
    static render::drawCommand sprite(float x, float y, float w, float h, float ax, float ay, std::uint8_t slot = 0) {
        render::drawCommand c;
        c.kind = render::formSprite | render::kDrawTextured;
        c.x = x;
        c.y = y;
        c.w = w;
        c.h = h;
        c.anchorX = ax;
        c.anchorY = ay;
        c.uRight = 1;
        c.vBottom = 1;
        c.texture = slot;
        c.z = 0.5f;
        return c;
    }

    // handles is indexed by slot. pixels and width belong together: width is the row stride of the
    // last frame read back, and both are empty until a read.
    std::vector<int> handles;
    std::vector<std::uint32_t> pixels;
    int width = 0;
};

struct Sample {
    int x, y;
    std::uint32_t colour;
};

// Opaque drawing puts quads that show only opaque texels down without blending: the picture must stay what
// blending gives, transparent texels showing what is behind and quads keeping their order.
TEST_P(RenderPixels, OpaqueDrawingStillShowsWhatIsBehindTransparentTexels) {
    useTextures({quadrants(64, BLUE, CLEAR, WHITE, 0x80FF0000u)});
    // The background is green and not the cleared black, so a transparent texel wrongly written as
    // black would show.
    kit::fillRect(0, 0, 640, 480, 0, 128, 0);
    // Corners run clockwise from the top left, and the u, v values follow the same order.
    auto quad = [](float x, float y, float size, float u0, float v0, float u1, float v1) {
        return std::array<kit::Vertex, 4>{kit::Vertex{x, y, 255, 255, 255, 255, u0, v0},
                                          kit::Vertex{x + size, y, 255, 255, 255, 255, u1, v0},
                                          kit::Vertex{x + size, y + size, 255, 255, 255, 255, u1, v1},
                                          kit::Vertex{x, y + size, 255, 255, 255, 255, u0, v1}};
    };
    // All five quads go down in one call, with two pairs at the same place. If opaque quads were
    // simply drawn ahead of blended ones, the half-transparent red would end up over the white at
    // x 200.
    std::vector<kit::Vertex> quads;
    for (const auto& q : {quad(0, 0, 64, 0, 0, 1, 1),           // the whole texture: opaque and see-through parts
                          quad(100, 0, 32, 0, 0, 0.5f, 0.5f),    // the opaque blue quadrant
                          quad(100, 0, 32, 0.5f, 0, 1, 0.5f),    // then the clear one over it
                          quad(200, 0, 32, 0.5f, 0.5f, 1, 1),    // the half-transparent red
                          quad(200, 0, 32, 0, 0.5f, 0.5f, 1)})   // then the opaque white over it
        quads.insert(quads.end(), q.begin(), q.end());
    kit::drawQuads(handles[0], quads.data(), 5, kit::Blend::none);
    int w = 0, h = 0;
    ASSERT_TRUE(kit::readPixels(pixels, w, h));
    // This test draws directly and does not use render(), so it has to set the stride that at()
    // needs itself.
    width = w;
    expectAt(16, 16, BLUE);
    expectAt(48, 16, 0xFF008000u);  // the clear quadrant shows the green behind
    expectAt(16, 48, WHITE);
    // Alpha 0x80 is about half: red 255 * 128 / 255 = 128 (0x80), and the green behind falls from
    // 128 to about 64 (0x40).
    expectAt(48, 48, 0xFF804000u, 4);  // half red over green
    expectAt(116, 16, BLUE);           // a clear quad drawn later leaves it
    expectAt(216, 16, WHITE);          // an opaque quad drawn later covers
}

TEST_P(RenderPixels, SpriteAnchorMirrorScaleRotation) {
    useTextures({quadrants(32, RED, BLUE, GREEN, WHITE)});
    struct Case {
        const char* name;
        std::uint32_t bits;
        float x, y, ax, ay, scaleX, angle;
        std::vector<Sample> samples;
    };
    // The drawn corner is the position less the anchor, cut to whole pixels: 100.7 - 16 = 84.7
    // gives 84. Mirroring turns the anchor round too: with anchor 10 and width 32 the left edge is
    // 100 - (32 - 10) = 78, not 90. Scaling by 2 doubles the anchor's distance, so the left edge
    // is 300 - 32 = 268. Samples keep at least a pixel or two from the edges, so rounding
    // differences between renderers do not matter.
    const Case cases[] = {
        {"anchor (16, 16) at (100.7, 50.2) covers (84, 34)-(116, 66)",
         0,
         100.7f,
         50.2f,
         16,
         16,
         1,
         0,
         {{86, 36, RED},
          {113, 36, BLUE},
          {86, 63, GREEN},
          {113, 63, WHITE},
          {82, 50, BLACK},
          {118, 50, BLACK},
          {100, 32, BLACK},
          {100, 67, BLACK}}},
        {"mirrored left-right with anchor (10, 0) covers x 78..110",
         render::kDrawMirrorX,
         100,
         50,
         10,
         0,
         1,
         0,
         {{80, 52, BLUE}, {107, 52, RED}, {80, 79, WHITE}, {76, 52, BLACK}, {112, 52, BLACK}}},
        {"mirrored top-bottom with anchor (0, 0) covers y 68..100",
         render::kDrawMirrorY,
         200,
         100,
         0,
         0,
         1,
         0,
         {{202, 70, GREEN}, {229, 97, BLUE}, {210, 66, BLACK}, {210, 102, BLACK}}},
        {"scaled 2 x 1 about the anchor",
         render::kDrawScale,
         300,
         100,
         16,
         16,
         2,
         0,
         {{270, 86, RED}, {329, 113, WHITE}, {266, 100, BLACK}, {334, 100, BLACK}}},
        {"turned a quarter: the right edge points up",
         render::kDrawRotate,
         400,
         200,
         16,
         16,
         1,
         static_cast<float>(M_PI / 2),
         {{388, 212, RED}, {388, 188, BLUE}, {412, 212, GREEN}, {412, 188, WHITE}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases overlap on screen: (112, 52) must be black in the second, though the first
        // drew there. Both this clearing and an empty queue after each render are needed for that.
        kit::clearScreen();
        render::drawCommand s = sprite(c.x, c.y, 32, 32, c.ax, c.ay);
        s.kind |= c.bits;
        // Scale and angle are filled in for every case; where neither is under test they are 1 and
        // 0.
        s.scaleX = c.scaleX;
        s.scaleY = 1;
        s.angle = c.angle;
        render::queueDraw(s);
        render();
        for (const Sample& p : c.samples) expectAt(p.x, p.y, p.colour);
    }
}

TEST_P(RenderPixels, LetterboxMovesEverything) {
    useTextures({quadrants(32, RED, BLUE, GREEN, WHITE)});
    app::letterboxX = 40;
    app::letterboxY = 20;
    render::queueDraw(sprite(100.7f, 50.2f, 32, 32, 16, 16));
    render::queueBox(0, 255, 300, 300, 1, 10, 10, 0x00FF00);
    render();
    // This is the point (86, 36) of the first anchor case moved by (40, 20). The next check makes
    // sure nothing is left at the unmoved place.
    expectAt(126, 56, RED);
    expectAt(86, 36, BLACK);
    // The box's corner moves from (300, 300) to (340, 320), so its centre is (345, 325). Boxes
    // shift just like sprites.
    expectAt(345, 325, 0xFF00FF00);
}

TEST_P(RenderPixels, BlendsShadeAndColourKey) {
    useTextures({quadrants(16, WHITE, WHITE, WHITE, WHITE),
                 quadrants(16, 0xFF00C800, 0xFF00C800, 0xFF00C800, 0xFF00C800),
                 quadrants(16, KEY, WHITE, KEY, WHITE, false)});
    // At z 10 this lies behind the blue box at z 5 and the sprites at 0.5, which gives the blends
    // a known colour to work on.
    render::queueBox(0, 255, 0, 0, 10, 640, 480, 0xFF0000);  // red under everything
    render::drawCommand half = sprite(20, 20, 16, 16, 0, 0, 0);
    half.opacity = 128;
    render::queueDraw(half);
    render::drawCommand add = sprite(60, 20, 16, 16, 0, 0, 1);
    // Blend 1 adds: red (255, 0, 0) plus (0, 200, 0) gives 0xFFC800. Ordinary blending of this
    // opaque texture would give plain 0x00C800.
    add.blend = 1;
    render::queueDraw(add);
    render::drawCommand shaded = sprite(100, 20, 16, 16, 0, 0, 0);
    // The shade is taken away from the texture colour, so 0 means unchanged: white becomes (255 -
    // 0, 255 - 255, 255 - 155) = (255, 0, 100), that is 0xFF0064.
    shaded.shadeR = 0;
    shaded.shadeG = 255;
    shaded.shadeB = 155;
    render::queueBox(0, 255, 100, 60, 5, 16, 16, 0x0000FF);
    render::queueDraw(shaded);
    render::queueDraw(sprite(100, 60, 16, 16, 0, 0, 2));  // keyed left half over the blue box
    render();
    // Opacity 128 leaves about half of the red behind: red stays 255, while green and blue come to
    // 255 * 128 / 255 = 128.
    expectAt(28, 28, 0xFFFF8080, 4);  // white at half over red
    expectAt(68, 28, 0xFFFFC800);     // green added to red
    expectAt(108, 28, 0xFFFF0064);    // white less the shade
    expectAt(103, 68, BLUE);          // the key colour is transparent
    expectAt(112, 68, WHITE);
}

TEST_P(RenderPixels, FlashOverlayTintsInProportionToItsLevel) {
    useTextures({quadrants(16, RED, RED, CLEAR, CLEAR)});  // bottom half transparent
    struct Case {
        std::uint8_t level;
        std::uint32_t expected;
    };
    // The colour moves towards the overlay colour by level / 255. Red going to white at level 64
    // keeps its red at 255 and raises green and blue to 64 (0x40); level 255 replaces the colour
    // altogether.
    const Case cases[] = {{0, RED}, {64, 0xFFFF4040}, {128, 0xFFFF8080}, {255, WHITE}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        render::drawCommand s = sprite(20 + 40 * static_cast<float>(i), 20, 16, 16, 0, 0);
        s.overlayLevel = cases[i].level;
        s.overlayR = s.overlayG = s.overlayB = 255;
        render::queueDraw(s);
    }
    // Only the blue part is set, so at full level the red texels must turn pure blue. An overlay
    // that merely added its colour would give magenta.
    render::drawCommand blue = sprite(200, 20, 16, 16, 0, 0);
    blue.overlayLevel = 255;
    blue.overlayB = 255;
    render::queueDraw(blue);
    // Half faded over a blue box: the red-on-blue mix is pulled halfway to white.
    render::queueBox(0, 255, 240, 20, 5, 16, 16, 0x0000FF);
    render::drawCommand faded = sprite(240, 20, 16, 16, 0, 0);
    faded.opacity = 128;
    faded.overlayLevel = 255;
    faded.overlayR = faded.overlayG = faded.overlayB = 255;
    render::queueDraw(faded);
    render();
    // Half red over blue is about (128, 0, 127). Opacity halves the overlay as well, so each
    // channel goes half of the way to 255: (192, 128, 191), or 0xC080BF.
    expectAt(248, 24, 0xFFC080BF, 5);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].level));
        const int x = 28 + 40 * static_cast<int>(i);
        expectAt(x, 24, cases[i].expected, 5);
        // The sprites cover y 20..35 and turn transparent from y 28, so y 32 lies in the
        // see-through half.
        expectAt(x, 32, BLACK);  // transparent texels take no flash
    }
    expectAt(208, 24, BLUE, 5);
}

TEST_P(RenderPixels, BoxesDepthOrderAndEdges) {
    // At equal z the box queued first wins. The two overlap at 30..49, and the sample (35, 35)
    // there has to be red.
    render::queueBox(0, 255, 10, 10, 5, 40, 40, 0xFF0000);  // first at z 5: on top of the second
    render::queueBox(0, 255, 30, 30, 5, 40, 40, 0x00FF00);
    render::queueBox(0, 255, 40, 40, 1, 40, 40, 0x0000FF);    // z 1: in front of both
    render::queueBox(0, 255, 100.5f, 10, 1, 5, 5, 0xFFFFFF);  // right edge trunc(105.5) exclusive
    render::queueBox(0, 128, 120, 10, 1, 10, 10, 0xFFFFFF);
    render::queueBox(0, 255, 140, 10, 2, 10, 10, 0x400000);
    // The first argument 1 selects adding. This box at z 1 is drawn over the one at z 2, so
    // 0x400000 + 0x004000 gives 0x404000.
    render::queueBox(1, 255, 140, 10, 1, 10, 10, 0x004000);
    // The box standing in for the missing texture ignores the anchor: with (5, 5) taken off it
    // would end before x 205, and the sample at (205, 15) would miss it. The shade colour is used
    // as it is here, not subtracted as for a textured sprite.
    render::drawCommand missing = sprite(200, 10, 10, 10, 5, 5, 9);  // no such slot: a box in the shade colour
    missing.shadeR = 0xFF;
    render::queueDraw(missing);
    render();
    expectAt(35, 35, RED);
    expectAt(60, 60, BLUE);
    expectAt(45, 45, BLUE);
    expectAt(65, 35, 0xFF00FF00);
    // The exact edge is under test: 105.5 is cut to 105 and is exclusive, so 104 is the last white
    // column. Hence the tolerance of 0.
    expectAt(104, 12, WHITE, 0);
    expectAt(105, 12, BLACK, 0);
    expectAt(125, 15, 0xFF808080, 3);
    expectAt(145, 15, 0xFF404000);
    expectAt(205, 15, RED, 0);
}

// Slots 0..4 hold nothing; the tile sheet is bank 0 (slot 5).
void useTileSheet(std::vector<int>& handles) {
    const Bytes sheet = tileSheet();
    // A handle of -1 marks an empty slot; the five of them push the sheet to slot 5.
    handles.assign(5, -1);
    handles.push_back(kit::createTexture(sheet.data(), sheet.size()));
    ASSERT_GE(handles.back(), 0);
    render::setTextureTable(handles.data(), handles.size());
}

// Column in the high byte, row in the low one: (1, 2) is 0x0102. Columns stop at 15, which keeps
// clear of the mirror bit 0x8000. Cell (0, 0) would give 0, the code for an empty tile, so the
// tests draw from row 1 on.
std::uint16_t tileCode(int col, int row) { return static_cast<std::uint16_t>(col << 8 | row); }

TEST_P(RenderPixels, TilePlaneWrapsOrientsAndAnimates) {
    useTileSheet(handles);
    std::vector<std::uint16_t> tiles(32 * 32, 0);
    for (int j = 0; j < 32; ++j) tiles[static_cast<std::size_t>(j)] = tileCode(j % 16, 1);
    // Code 2 is column 0, row 2, the split cell.
    tiles[32 * 1 + 0] = 2;           // the half-dark cell, as it is
    tiles[32 * 1 + 1] = 2 | 0x8000;  // mirrored left-right
    tiles[32 * 1 + 2] = 0;           // empty: not drawn
    render::drawCommand plane;
    plane.kind = render::formTilePlane;
    // The plane is 32 * 32 = 1024 pixels wide and wraps, so x 1000 is the same as 1000 - 1024 =
    // -24. Column 1 then covers 8..39, and x 172 falls in column (172 + 24) / 32 = 6.
    plane.x = 1000;  // first column at -24
    plane.y = 0;
    plane.tiles = tiles.data();
    // Banks 0..3 map to slots 5..8. Only slot 5 holds a texture, so the tiles here have to stay in
    // bank 0.
    for (int b = 0; b < 4; ++b) plane.banks[b] = static_cast<std::uint8_t>(5 + b);
    render::queueDraw(plane);
    tiles.assign(tiles.size(), 0xFFFF);  // the list keeps its own copy
    render();
    expectAt(4, 10, tileColour(0, 1));
    expectAt(20, 10, tileColour(1, 1));
    expectAt(12 + 32 * 5, 10, tileColour(6, 1));
    expectAt(2, 40, WHITE);   // cell (0, 2) as it is: its white right half at -8..7
    expectAt(14, 40, WHITE);  // mirrored: white left half at 8..23, dark right half
    expectAt(30, 40, 0xFF0A0A0A);
    expectAt(50, 40, BLACK);

    // Tile animation: clock 0 steps every frame; the table sends bank 0, row 1, column 0 to clock 0 with mask 3.
    Bytes animation{1, 0, 0, 0, 0};
    animation.resize(5 + 1024, 0);
    // Behind the 5 leading bytes, the entry of a bank 0 tile is at row * 16 + column. Entries left
    // at 0 do not animate, as the tile in column 1 shows below.
    animation[5 + 1 * 16 + 0] = 0x03;
    ASSERT_TRUE(render::loadTileAnimationBytes(animation.data(), animation.size()));
    // Two steps bring clock 0 to 2; masked with 3 that is still 2, so the tile of column 0 is
    // drawn as column 2.
    render::advanceTileClocks();
    render::advanceTileClocks();
    tiles.assign(tiles.size(), 0);
    tiles[0] = tileCode(0, 1);
    tiles[1] = tileCode(1, 1);
    plane.x = 0;
    plane.tiles = tiles.data();
    kit::clearScreen();
    render::queueDraw(plane);
    render();
    expectAt(16, 10, tileColour(2, 1));
    expectAt(48, 10, tileColour(1, 1));  // a tile the table does not animate
}

// A layer data block with one map layer.
Bytes mapLayer(int width, int height, int returnX, std::uint32_t parallax) {
    Bytes data;
    fixtures::put16le(data, 1);
    fixtures::put16le(data, 0);
    // The bytes up to and including this field are 2 + 2 + 4 = 8, which is where the layer begins.
    // A field added before the layer changes this number.
    fixtures::put32le(data, 8);
    data.insert(data.end(), {1, 255, 128, 0});
    fixtures::put16le(data, static_cast<std::uint16_t>(width));
    fixtures::put16le(data, static_cast<std::uint16_t>(height));
    fixtures::put32le(data, parallax);
    fixtures::put32le(data, parallax);
    fixtures::put32le(data, static_cast<std::uint32_t>(returnX));
    fixtures::put32le(data, 1);
    // Every map row is the same and each column has its own cell: column 22 is (22 % 16, 1 + 22 /
    // 16) = (6, 2). That way a colour tells which map column is at a point.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) fixtures::put16le(data, tileCode(c % 16, 1 + c / 16));
    return data;
}

TEST_P(RenderPixels, TileWindowJumpsBackByItsReturnDistance) {
    useTileSheet(handles);
    const Bytes layer = mapLayer(40, 15, 20, 0x10000);
    // The map is 40 * 32 = 1280 wide, so at -1000 it would end at x 280 and leave the rest of the
    // screen bare. The return distance of 20 columns is 640 pixels, and -1000 + 640 = -360.
    render::queueLayers(layer.data(), layer.size(), 1000, 0);  // px -1000 -> -360
    render();
    expectAt(4, 100, tileColour(11, 1));  // map column 0 at -360, so column 11 at -8..23
    expectAt(30, 100, tileColour(12, 1));
    // x 350 is (350 + 360) / 32 = 22 whole columns into the map.
    expectAt(30 + 32 * 10, 100, tileColour(22 % 16, 2));
}

TEST_P(RenderPixels, JapaneseTextRenders) {
    ASSERT_TRUE(kit::fontAvailable());
    render::drawCommand text;
    text.kind = render::formText;
    text.x = 100;
    text.y = 100;
    std::snprintf(text.text, sizeof text.text, "%s", "日本語");
    text.color = 0xFFFF00;
    render::queueDraw(text);
    render();
    // Each character has a 16-pixel cell of its own, so one missing glyph fails by its index.
    // Counting nearly yellow pixels leaves room for smoothed edges and differing fonts.
    for (int glyph = 0; glyph < 3; ++glyph) {
        int lit = 0;
        for (int y = 100; y < 120; ++y)
            for (int x = 100 + 16 * glyph; x < 116 + 16 * glyph; ++x) lit += near(at(x, y), 0xFFFFFF00, 40);
        EXPECT_GT(lit, 12) << "glyph " << glyph;
    }
    // Nothing may be drawn below the line of text; this catches glyphs that are too large or
    // wrongly placed.
    int stray = 0;
    for (int y = 130; y < 160; ++y)
        for (int x = 100; x < 160; ++x) stray += at(x, y) != BLACK;
    EXPECT_EQ(stray, 0);
}

TEST_P(RenderPixels, TextFieldShowsTypedTextAndCursor) {
    // The limit of 16 counts bytes, not characters: the five kana take 3 bytes each in UTF-8, 15
    // in all, so one "!" fits and the second is dropped.
    const int field = kit::makeKeyInput(16, true);
    kit::setActiveKeyInput(field);
    kit::postTextInput("なまえ");
    kit::postTextInput("です!!");  // 15 bytes so far; one "!" fits in 16
    // Posted text and keys reach the field only when messages are pumped, so each check of its
    // string comes after a pump.
    ASSERT_TRUE(kit::pumpMessages());
    EXPECT_EQ(kit::keyInputString(field), "なまえです!");
    kit::postEditKey(kit::EditKey::backspace);
    // The cursor now stands before the last character, so it is drawn inside the text and not at
    // its end.
    kit::postEditKey(kit::EditKey::left);
    ASSERT_TRUE(kit::pumpMessages());
    EXPECT_EQ(kit::keyInputString(field), "なまえです");
    render::drawCommand c;
    c.kind = render::formKeyInput;
    c.x = 50;
    c.y = 300;
    c.keyInputHandle = field;
    render::queueDraw(c);
    render();
    int white = 0, magenta = 0;
    for (int y = 300; y < 320; ++y)
        for (int x = 50; x < 140; ++x) {
            white += near(at(x, y), WHITE, 30);
            // The cursor's magenta is matched exactly, while the text above has a tolerance for
            // its smoothed edges.
            magenta += at(x, y) == 0xFFFF00FF;
        }
    EXPECT_GT(white, 40);
    EXPECT_GE(magenta, 16) << "the cursor";
    EXPECT_EQ(kit::checkKeyInput(field), kit::KeyInputState::editing);
    kit::postEditKey(kit::EditKey::enter);
    ASSERT_TRUE(kit::pumpMessages());
    // Enter ends the editing but keeps the field, whose handle stays valid until it is deleted
    // below.
    EXPECT_EQ(kit::checkKeyInput(field), kit::KeyInputState::finished);
    kit::deleteKeyInput(field);
}

// Each value is both the renderer's name given to openWindow and the suffix of the test names, so
// a new one may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Renderers, RenderPixels, ::testing::Values("software", "opengl"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
