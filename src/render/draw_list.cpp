// The draw-command list: queueing with the camera, tile layers, and rendering back to front through the kit.
#include "render/draw_list.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/app_state.hpp"
#include "core/log.hpp"
#include "kit/draw.hpp"
#include "kit/text.hpp"
#include "render/act.hpp"
#include "render/archive.hpp"

namespace render {

// Collects draw commands and renders them in one pass, largest z first. queueDraw copies a command
// and applies the top camera to sprites, key inputs and text, while queueLayers turns layer
// records into tile commands placed by their own scroll factors. renderDrawList sorts and draws
// the list and then empties it. Texture slots are looked up at that point, so the texture table
// has to be in place by then, and tile animation uses the clock frames of that moment. The state
// is shared by the whole file without locking.
std::uint8_t fontColor = 0;
std::uint32_t layerMask = 0xFFFFFFFFu;

namespace {

constexpr int kTilePixels = 32;
constexpr float kTileUV = 1.0f / 16.0f;
constexpr float kEdgeBias = 1.0f / 1024.0f;  // keeps the left and top edge texels inside the cell
constexpr int kPlanePixels = 1024;
// Plane positions 960 to 1023 become -64 to -1, so a tile cut by the left or top edge is still
// drawn.
constexpr int kPlaneWrapAt = 960;
constexpr int kWindowRows = 16;
constexpr int kWindowColumns = 21;
constexpr std::size_t kLayerRecordBytes = 24;
// 64 rows of 16 bytes: the row is the low six bits of a tile code, the column its texture column.
constexpr std::size_t kTileAnimationTable = 1024;
// A table byte names its clock with two bits, so more than four could not be addressed.
constexpr int kMaxTileClocks = 4;

using PlaneBlock = std::array<std::uint16_t, kPlaneTiles * kPlaneTiles>;

struct CameraEntry {
    float x, y;
};

// The frame steps once the counter exceeds the limit, that is on every (limit + 1)th advance:
// limit 0 steps each time, limit 3 every fourth time.
struct TileClock {
    std::int32_t limit = 0;
    std::int32_t counter = 0;
    std::int32_t frame = 0;
};

std::vector<drawCommand> commands;
std::vector<std::uint32_t> order;
std::vector<float> sortKeys;
// Held by pointer so that a growing pool does not move blocks that queued commands already point
// to.
std::vector<std::unique_ptr<PlaneBlock>> planePool;  // form-2 tile blocks, reused every frame
std::size_t planesUsed = 0;
std::vector<CameraEntry> cameras;
std::vector<int> textures;

int clockCount = 0;  // 0: no tile animation
std::array<TileClock, kMaxTileClocks> clocks{};
std::vector<std::uint8_t> animationTable;

// One batch per texture bank, filled by addTile and emptied by flushTiles, so that a layer needs
// at most four draw calls.
std::vector<kit::Vertex> quadScratch[4];

// The layer data last reported as faulty; keeps queueLayers from logging the same block on each
// call.
const std::uint8_t* layerDataLogged = nullptr;

// Cuts toward zero, so 3.7 gives 3 and -3.7 gives -3. The range test comes first because
// converting a float that does not fit is undefined behaviour.
std::int32_t trunc32(float value) {
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;  // NaN or out of range: the origin
    return static_cast<std::int32_t>(value);
}

std::uint16_t readU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Tile codes are read byte-wise: layer records need not sit on even offsets.
std::uint16_t tileAt(const std::uint16_t* tiles, std::size_t index) {
    std::uint16_t code;
    std::memcpy(&code, reinterpret_cast<const unsigned char*>(tiles) + 2 * index, sizeof code);
    return code;
}

// Gives -1 for a slot beyond the table, which flushTiles takes as a bank without a texture.
int handleOfSlot(std::size_t slot) { return slot < textures.size() ? textures[slot] : -1; }

// Texture column of a tile with its animation step.
int animatedColumn(std::uint16_t code) {
    const int column = (code >> 8) & 15;
    if (clockCount == 0 || animationTable.size() < kTileAnimationTable) return column;
    // In a table byte, bits 4-5 choose the clock and the low four bits mask its frame. Byte 0x13
    // means clock 1 and mask 3: at frame 6 the step is 2, so column 14 wraps around to column 0.
    const std::uint8_t a = animationTable[static_cast<std::size_t>((code & 0x3F) * 16 + column)];
    const int clock = (a >> 4) & 3;
    const std::int32_t frame = clock < clockCount ? clocks[static_cast<std::size_t>(clock)].frame : 0;
    const int step = static_cast<int>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(frame) & 15u);
    return (column + step) & 15;
}

// Adds one tile quad to its bank's batch.
void addTile(std::uint16_t code, int x, int y, std::uint8_t opacity, bool withOrientation) {
    // Bits of a tile code: 0-3 texture row, 4-5 bank, 8-11 texture column, 14 vertical flip, 15
    // horizontal flip. Code 0x4325 is row 5, bank 2, column 3, flipped vertically.
    const int bank = (code >> 4) & 3;
    const float u0 = static_cast<float>(animatedColumn(code)) * kTileUV;
    const float v0 = static_cast<float>(code & 15) * kTileUV;
    float uL = u0, uR = u0 + kTileUV, vT = v0, vB = v0 + kTileUV;
    if (withOrientation) {
        if (code & 0x4000) std::swap(vT, vB);
        if (code & 0x8000) std::swap(uL, uR);
    }
    const float left = static_cast<float>(x + app::letterboxX);
    const float top = static_cast<float>(y + app::letterboxY);
    const float right = left + kTilePixels;
    const float bottom = top + kTilePixels;
    std::vector<kit::Vertex>& batch = quadScratch[bank];
    batch.push_back({left, top, 255, 255, 255, opacity, uL, vT});
    batch.push_back({right, top, 255, 255, 255, opacity, uR, vT});
    batch.push_back({right, bottom, 255, 255, 255, opacity, uR, vB});
    batch.push_back({left, bottom, 255, 255, 255, opacity, uL, vB});
}

void flushTiles(const drawCommand& c) {
    const kit::Blend blend = c.opacity == 255 ? kit::Blend::none : kit::Blend::alpha;
    for (int bank = 0; bank < 4; ++bank) {
        std::vector<kit::Vertex>& batch = quadScratch[bank];
        const int handle = handleOfSlot(c.banks[bank]);
        if (handle >= 0 && !batch.empty())
            kit::drawQuads(handle, batch.data(), static_cast<int>(batch.size() / 4), blend);
        // Cleared even when the bank has no texture; otherwise its tiles would turn up in the next
        // layer drawn.
        batch.clear();
    }
}

void drawSprite(const drawCommand& c) {
    const bool mirrorX = c.kind & kDrawMirrorX;
    const bool mirrorY = c.kind & kDrawMirrorY;
    // Mirroring moves the anchor to the other side so that it stays on the same point of the
    // picture. With w 32 and anchorX 10, the mirrored sprite reaches from -22 to 10 around its
    // position instead of from -10 to 22.
    const float ox = mirrorX ? c.w - c.anchorX : c.anchorX;
    const float oy = mirrorY ? c.h - c.anchorY : c.anchorY;
    float px[4] = {-ox, c.w - ox, c.w - ox, -ox};
    float py[4] = {-oy, -oy, c.h - oy, c.h - oy};
    // Scaling precedes rotation, so it acts along the sprite's own axes; both keep the anchor at
    // the origin.
    if (c.kind & kDrawScale) {
        for (int i = 0; i < 4; ++i) {
            px[i] *= c.scaleX;
            py[i] *= c.scaleY;
        }
    }
    if (c.kind & kDrawRotate) {
        const float s = std::sin(c.angle);
        const float co = std::cos(c.angle);
        for (int i = 0; i < 4; ++i) {
            // The angle is in radians, and a positive one turns counterclockwise because y grows
            // downward. Both results need the old corner, hence the temporaries.
            const float x = px[i] * co + py[i] * s;
            const float y = py[i] * co - px[i] * s;
            px[i] = x;
            py[i] = y;
        }
    }
    // The position is cut to whole pixels, while the corners around it keep their fractions.
    const float baseX = static_cast<float>(trunc32(c.x) + app::letterboxX);
    const float baseY = static_cast<float>(trunc32(c.y) + app::letterboxY);
    const float uA = mirrorX ? c.uRight : c.uLeft;  // lands on the left edge
    const float uB = mirrorX ? c.uLeft : c.uRight;
    const float vA = mirrorY ? c.vBottom : c.vTop;  // lands on the top edge
    const float vB = mirrorY ? c.vTop : c.vBottom;
    const float u[4] = {uA + kEdgeBias, uB, uB, uA + kEdgeBias};
    const float v[4] = {vA + kEdgeBias, vA + kEdgeBias, vB, vB};
    kit::Vertex quad[4];
    for (int i = 0; i < 4; ++i)
        quad[i] = {px[i] + baseX,
                   py[i] + baseY,
                   static_cast<std::uint8_t>(255 - c.shadeR),
                   static_cast<std::uint8_t>(255 - c.shadeG),
                   static_cast<std::uint8_t>(255 - c.shadeB),
                   c.opacity,
                   u[i],
                   v[i]};
    const int handle = handleOfSlot(c.texture);
    kit::Blend blend = kit::Blend::alpha;
    // Additive blending is chosen first, whatever the opacity; blending is switched off just for
    // fully opaque sprites.
    if (c.blend == 1)
        blend = kit::Blend::add;
    else if (c.opacity == 255)
        blend = kit::Blend::none;
    kit::drawQuads(handle, quad, 1, blend);
    // The overlay is a second pass over the same quad, so it follows the sprite's shape, scale and
    // rotation.
    if (c.overlayLevel != 0)
        kit::drawFlash(handle, quad, c.overlayR, c.overlayG, c.overlayB, c.overlayLevel, c.opacity);
}

// Here the shade fields are the fill colour itself, whereas drawSprite subtracts them from white.
void drawBox(const drawCommand& c) {
    kit::Blend blend = kit::Blend::alpha;
    if (c.blend == 1)
        blend = kit::Blend::add;
    else if (c.opacity == 255)
        blend = kit::Blend::none;
    // Each edge is cut separately instead of adding a cut width, so adjoining boxes meet without a
    // gap. With x 10.6 and w 5.6 the box runs from 10 to 16.
    kit::fillBox(trunc32(c.x) + app::letterboxX, trunc32(c.y) + app::letterboxY, trunc32(c.x + c.w) + app::letterboxX,
                 trunc32(c.y + c.h) + app::letterboxY, c.shadeR, c.shadeG, c.shadeB, blend, c.opacity);
}

// Rows and columns of a wrapping plane: start at the position modulo 1024, shift by -1024 from 960 on, and draw
// what starts on screen.
void drawTilePlane(const drawCommand& c) {
    if (!c.tiles) return;
    // The mask also wraps negative positions: -100 becomes 924. Rows then start at 924, 956, -36,
    // -4, 28 and so on.
    int rowY = trunc32(c.y) & (kPlanePixels - 1);
    for (int row = 0; row < kPlaneTiles; ++row) {
        if (rowY >= kPlaneWrapAt) rowY -= kPlanePixels;
        if (rowY < app::kScreenHeight) {
            int colX = trunc32(c.x) & (kPlanePixels - 1);
            for (int column = 0; column < kPlaneTiles; ++column) {
                if (colX >= kPlaneWrapAt) colX -= kPlanePixels;
                if (colX < app::kScreenWidth) {
                    const std::uint16_t code = tileAt(c.tiles, static_cast<std::size_t>(row * kPlaneTiles + column));
                    // Code 0 is an empty cell, in tile windows as well.
                    if (code != 0) addTile(code, colX, rowY, c.opacity, true);
                }
                colX += kTilePixels;
            }
        }
        rowY += kTilePixels;
    }
    flushTiles(c);
}

// First tile of a window along one axis: the map index shown at the screen's first row or column, negative
// while the map starts further on.
int firstTile(float position) {
    // At position -70 the map has moved 70 pixels back, so tile 2 comes first. At 40 the 16-bit
    // value of -40 is 65496, which gives 2046 and, less 2048, index -2. Adding 65536 this way
    // makes the division round down for negative values too. The distance has to stay within 16
    // bits.
    const std::int32_t back = trunc32(-position);
    const int index = static_cast<std::uint16_t>(back) / kTilePixels;
    return back >= 0 ? index : index - 65536 / kTilePixels;
}

// Screen position of the tile firstTile names, from -31 to 0. For -70 it is -6, which is where
// tile 2 (map pixel 64) lands; for 40 it is -24, matching tile -2.
int firstOffset(float position) {
    const int offset = trunc32(position) & 31;
    return offset != 0 ? offset - kTilePixels : 0;
}

// Unlike a plane, a window does not repeat: cells outside the map are left empty. The flip bits of
// its codes are ignored.
void drawTileWindow(const drawCommand& c) {
    if (!c.mapTiles || c.mapWidth == 0) return;
    const int row0 = firstTile(c.y);
    const int col0 = firstTile(c.x);
    const int cx = firstOffset(c.x);
    const int cy = firstOffset(c.y);
    for (int i = 0; i < kWindowRows; ++i) {
        const int row = row0 + i;
        if (row < 0 || row >= c.mapHeight) continue;
        for (int j = 0; j < kWindowColumns; ++j) {
            const int column = col0 + j;
            if (column < 0 || column >= c.mapWidth) continue;
            const std::uint16_t code =
                tileAt(c.mapTiles, static_cast<std::size_t>(row) * c.mapWidth + static_cast<std::size_t>(column));
            if (code != 0) addTile(code, cx + kTilePixels * j, cy + kTilePixels * i, c.opacity, false);
        }
    }
    flushTiles(c);
}

void drawCommandNow(const drawCommand& c) {
    switch (c.kind & kFormMask) {
        case formSprite:
            // A sprite without the texture flag, or with a slot beyond the table, is drawn as a
            // plain box. queueBox relies on this.
            if ((c.kind & kDrawTextured) && c.texture < textures.size())
                drawSprite(c);
            else
                drawBox(c);
            break;
        case formTilePlane:
            drawTilePlane(c);
            break;
        case formTileWindow:
            drawTileWindow(c);
            break;
        case formKeyInput:
            kit::drawKeyInput(trunc32(c.x) + app::letterboxX, trunc32(c.y) + app::letterboxY, c.keyInputHandle);
            break;
        case formText:
            kit::drawText(trunc32(c.x) + app::letterboxX, trunc32(c.y) + app::letterboxY, c.text,
                          static_cast<std::uint8_t>(c.color >> 16), static_cast<std::uint8_t>(c.color >> 8),
                          static_cast<std::uint8_t>(c.color));
            break;
        default:
            break;
    }
}

// Both are reset together because queued planes point into the pool. The blocks stay allocated for
// the next frame.
void clearList() {
    commands.clear();
    planesUsed = 0;
}

// Checks one layer record; returns its size in bytes or 0 when it does not fit.
std::size_t layerRecordSize(const std::uint8_t* data, std::size_t size, std::size_t at) {
    // Testing at > size first keeps the unsigned subtraction from wrapping around.
    if (at > size || size - at < kLayerRecordBytes) return 0;
    const std::uint8_t* record = data + at;
    std::size_t codes = 0;
    if (record[0] == 0) codes = static_cast<std::size_t>(kPlaneTiles) * kPlaneTiles;
    // A map of 20 by 15 tiles has 300 codes and so takes 24 + 600 = 624 bytes. A record of any
    // other form counts as its 24 bytes alone and passes; queueLayers then skips it.
    if (record[0] == 1) codes = static_cast<std::size_t>(readU16(record + 4)) * readU16(record + 6);
    if (size - at - kLayerRecordBytes < codes * 2) return 0;
    return kLayerRecordBytes + codes * 2;
}

}  // namespace

void queueDraw(const drawCommand& command) {
    const std::uint32_t form = command.kind & kFormMask;
    if (form == formNone) return;
    commands.push_back(command);
    drawCommand& queued = commands.back();
    // The camera is applied now, so later camera changes do not move commands already queued. Tile
    // layers are left out because their scroll is already in their position.
    if ((form == formSprite || form == formKeyInput || form == formText) && !cameras.empty()) {
        queued.x -= cameras.back().x;
        queued.y -= cameras.back().y;
    }
    // The plane's codes are copied, so the caller may change its buffer at once. A tile window
    // keeps the caller's pointer, so its map must stay valid until the list is rendered or
    // discarded.
    if (form == formTilePlane && command.tiles) {
        if (planesUsed == planePool.size()) planePool.push_back(std::make_unique<PlaneBlock>());
        PlaneBlock& block = *planePool[planesUsed++];
        std::memcpy(block.data(), command.tiles, sizeof block);
        queued.tiles = block.data();
    }
    // Ensures that the text ends within its buffer, even if the caller filled it completely.
    if (form == formText) queued.text[kTextBytes - 1] = '\0';
}

void queueBox(std::int32_t blend, std::uint8_t opacity, float x, float y, float z, float w, float h,
              std::uint32_t color) {
    drawCommand box;
    box.kind = formSprite;
    box.blend = blend;
    box.opacity = opacity;
    box.x = x;
    box.y = y;
    box.z = z;
    box.w = w;
    box.h = h;
    // The colour is 0xRRGGBB: 0xFF8000 gives 255, 128, 0.
    box.shadeR = static_cast<std::uint8_t>(color >> 16);
    box.shadeG = static_cast<std::uint8_t>(color >> 8);
    box.shadeB = static_cast<std::uint8_t>(color);
    queueDraw(box);
}

void pushCamera(float x, float y) { cameras.push_back({x, y}); }

void popCamera() {
    if (!cameras.empty()) cameras.pop_back();
}

// Replaces the top camera and leaves those below it alone; without a pushed camera it does
// nothing.
void setCamera(float x, float y) {
    if (!cameras.empty()) cameras.back() = {x, y};
}

std::size_t cameraDepth() { return cameras.size(); }

void drawText(float x, float y, const char* format, ...) {
    // Room for the 32 characters drawString handles plus the terminator; longer text is cut off.
    char text[33];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A zero camera makes x and y screen coordinates whatever camera is active. The tiny depth
    // puts the text in front of commands with a larger z.
    pushCamera(0, 0);
    drawString(text, x, y, 0.000001f, 16);
    popCamera();
}

void drawString(const char* text, float x, float y, float z, float advance) {
    if (!text) return;
    const float cameraX = cameras.empty() ? 0.0f : cameras.back().x;
    for (int i = 0; i < 32 && text[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The character code serves as the cell number, and small letters share the cells of the
        // capitals.
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        if (c == ' ') {
            x += advance;
            continue;
        }
        drawCommand glyph = cellCommand(c, z, x, y, 0);
        // The colour variants of the font lie a quarter of the texture height apart: fontColor 2
        // moves the glyph down by 0.5.
        glyph.vTop += 0.25f * fontColor;
        glyph.vBottom += 0.25f * fontColor;
        if (x > -16) queueDraw(glyph);
        if (x - cameraX >= app::kScreenWidth) break;
        // An advance of 0 means proportional spacing by the glyph's own width, or 16 where that is
        // not positive.
        if (advance != 0)
            x += advance;
        else
            x += glyph.w > 0 ? glyph.w : 16;
    }
}

// Accepts the data as a whole or not at all, whereas queueLayers tests each record again and skips
// those that do not fit.
bool checkLayerData(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 4) {
        app::appLog("layer data too short (%zu bytes)", size);
        return false;
    }
    const int count = static_cast<std::int16_t>(readU16(data));
    // The offsets start at byte 4 with four bytes each, so 3 layers need at least 16 bytes. The
    // count is signed, and a negative one is refused.
    if (count < 0 || 4 + static_cast<std::size_t>(count) * 4 > size) {
        app::appLog("layer data: %d layers do not fit in %zu bytes", count, size);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const std::size_t at = readU32(data + 4 + 4 * i);
        if (layerRecordSize(data, size, at) == 0) {
            app::appLog("layer data: layer %d at %zu does not fit in %zu bytes", i, at, size);
            return false;
        }
    }
    return true;
}

void queueLayers(const std::uint8_t* data, std::size_t size, float scrollX, float scrollY) {
    if (!data || size < 4) return;
    // Limited to the offsets the data has room for; a negative count queues nothing.
    const int count = std::min<int>(static_cast<std::int16_t>(readU16(data)), static_cast<int>((size - 4) / 4));
    bool faulty = false;
    // layerMask has 32 bits, and shifting by 32 or more would be undefined.
    for (int i = 0; i < count && i < 32; ++i) {
        if (!(layerMask & (1u << i))) continue;
        const std::size_t at = readU32(data + 4 + 4 * i);
        if (layerRecordSize(data, size, at) == 0) {
            faulty = true;
            continue;
        }
        const std::uint8_t* record = data + at;
        // The scroll factor is fixed point with 65536 as 1: a factor of 32768 and a scroll of 100
        // put the layer at -50.
        float px = -(scrollX * static_cast<float>(readU32(record + 8)) / 65536.0f);
        float py = -(scrollY * static_cast<float>(readU32(record + 12)) / 65536.0f);
        drawCommand layer;
        // Layer depths run from 0 to 255/256, so byte 128 gives 0.5.
        layer.z = static_cast<float>(record[2]) / 256.0f;
        layer.opacity = record[1];
        for (int b = 0; b < 4; ++b) layer.banks[b] = static_cast<std::uint8_t>(kTileBankFirstSlot + b);
        const auto* codes = reinterpret_cast<const std::uint16_t*>(record + kLayerRecordBytes);
        if (record[0] == 0) {
            layer.kind = formTilePlane;
            layer.tiles = codes;
        } else if (record[0] == 1) {
            const int width = readU16(record + 4);
            const int height = readU16(record + 6);
            // Return distances are counted in tiles, not pixels.
            const auto returnX = static_cast<std::int32_t>(readU32(record + 16));
            const auto returnY = static_cast<std::int32_t>(readU32(record + 20));
            // A map that ends before the screen's edge jumps back by its return distance; without one it would
            // never catch up, so it is left where it is.
            if (returnX >= 1)
                while (px < static_cast<float>(app::kScreenWidth - kTilePixels * width))
                    px += static_cast<float>(kTilePixels * returnX);
            if (returnY >= 1)
                while (py < static_cast<float>(app::kScreenHeight - kTilePixels * height))
                    py += static_cast<float>(kTilePixels * returnY);
            layer.kind = formTileWindow;
            layer.mapTiles = codes;
            layer.mapWidth = static_cast<std::uint16_t>(width);
            layer.mapHeight = static_cast<std::uint16_t>(height);
        } else {
            continue;
        }
        layer.x = px;
        layer.y = py;
        queueDraw(layer);
    }
    if (faulty && layerDataLogged != data) {
        app::appLog("layer data: records outside the data are skipped");
        layerDataLogged = data;
    }
}

void renderDrawList() {
    const std::size_t n = commands.size();
    order.resize(n);
    sortKeys.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        order[i] = static_cast<std::uint32_t>(i);
        const float z = commands[i].z;
        sortKeys[i] = std::isnan(z) ? INFINITY : z;  // a broken depth goes to the back instead of breaking the sort
    }
    // Ascending by z and then walked backwards, so small z ends up in front. On equal z the
    // command queued first is drawn last and lies on top: A and B at 0.5 and C at 0.2 are drawn as
    // B, A, C.
    std::stable_sort(order.begin(), order.end(),
                     [](std::uint32_t a, std::uint32_t b) { return sortKeys[a] < sortKeys[b]; });
    for (std::size_t i = n; i-- > 0;) drawCommandNow(commands[order[i]]);
    clearList();
}

// For a frame that is not shown: the tile clocks still advance, so animation keeps its pace.
// renderDrawList leaves the clocks alone.
void discardDrawList() {
    clearList();
    advanceTileClocks();
}

std::size_t drawListSize() { return commands.size(); }
// The pointer holds until the next command is queued or the list is emptied.
const drawCommand* drawListBegin() { return commands.data(); }

bool loadTileAnimation(std::int32_t entry) {
    BindFile file;
    // An entry that cannot be read leaves the current animation in place.
    if (!file.readEntry(entry)) return false;
    return loadTileAnimationBytes(file.data(), file.size());
}

// Clears first, so refused data leaves no animation instead of the previous one. The bytes are
// copied, so the source may go away afterwards.
bool loadTileAnimationBytes(const std::uint8_t* data, std::size_t size) {
    clearTileAnimation();
    if (!data || size < 4) {
        app::appLog("tile animation too short (%zu bytes)", size);
        return false;
    }
    const int count = static_cast<std::int8_t>(data[0]);
    // Four leading bytes, one limit per clock, then the table: two clocks need 4 + 2 + 1024 = 1030
    // bytes.
    if (count < 0 || count > kMaxTileClocks || size < 4 + static_cast<std::size_t>(count) + kTileAnimationTable) {
        app::appLog("tile animation: %d clocks and a table do not fit in %zu bytes", count, size);
        return false;
    }
    for (int i = 0; i < count; ++i) clocks[static_cast<std::size_t>(i)] = {static_cast<std::int8_t>(data[4 + i]), 0, 0};
    const std::uint8_t* table = data + 4 + count;
    animationTable.assign(table, table + kTileAnimationTable);
    clockCount = count;
    return true;
}

void clearTileAnimation() {
    clockCount = 0;
    clocks = {};
    animationTable.clear();
}

void advanceTileClocks() {
    for (int i = 0; i < clockCount; ++i) {
        TileClock& clock = clocks[static_cast<std::size_t>(i)];
        clock.counter += 1;
        if (clock.counter > clock.limit) {
            clock.counter = 0;
            clock.frame += 1;
        }
    }
}

std::int32_t tileClockFrame(int clock) {
    return clock >= 0 && clock < clockCount ? clocks[static_cast<std::size_t>(clock)].frame : 0;
}

// Copies the handles; a null pointer empties the table, after which textured sprites are drawn as
// boxes and tiles are dropped.
void setTextureTable(const int* handles, std::size_t count) {
    if (handles)
        textures.assign(handles, handles + count);
    else
        textures.clear();
}

std::size_t textureTableSize() { return textures.size(); }
int textureHandle(std::size_t slot) { return handleOfSlot(slot); }

}  // namespace render
