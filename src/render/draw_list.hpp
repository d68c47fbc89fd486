// The draw-command list. Nothing draws directly: tasks queue commands during the frame and the frame loop
// renders them once, sorted by depth, from the farthest (largest z) to the nearest. A camera stack turns world
// positions into screen positions when sprites, fields and text are queued.
#pragma once

#include <cstddef>
#include <cstdint>

namespace render {

// Bits of drawCommand::kind.
inline constexpr std::uint32_t kFormMask = 0x7;
enum Form : std::uint32_t {
    formNone = 0,
    formSprite = 1,
    formTilePlane = 2,
    formTileWindow = 3,
    formKeyInput = 4,
    formText = 5
};
inline constexpr std::uint32_t kDrawRotate = 0x10;
inline constexpr std::uint32_t kDrawScale = 0x20;
inline constexpr std::uint32_t kDrawTextured = 0x40;
inline constexpr std::uint32_t kDrawMirrorX = 0x100;  // left-right
inline constexpr std::uint32_t kDrawMirrorY = 0x200;  // top-bottom

inline constexpr int kPlaneTiles = 32;         // a tile plane is 32 x 32 tiles of 32 x 32 pixels
inline constexpr std::size_t kTextBytes = 72;  // form 5 text, zero-terminated
inline constexpr int kTileBankFirstSlot = 5;   // layers use texture slots 5..8 as banks 0..3

struct drawCommand {
    std::uint32_t kind = formNone;
    float z = 0;  // larger is farther
    float x = 0;  // screen pixels once queued
    float y = 0;
    // Form 1: sprite (textured) or box.
    float w = 0, h = 0;
    float anchorX = 0, anchorY = 0;  // placed at (x, y); the pivot of scaling and rotation
    float angle = 0;
    float scaleX = 1, scaleY = 1;
    float uLeft = 0, vTop = 0, uRight = 0, vBottom = 0;
    std::int32_t blend = 0;  // 1 additive, anything else alpha
    std::uint8_t texture = 0;
    std::uint8_t opacity = 255;                       // also forms 2 and 3
    std::uint8_t shadeR = 0, shadeG = 0, shadeB = 0;  // subtracted from white; a box's own colour
    std::uint8_t overlayLevel = 0;
    std::uint8_t overlayR = 0, overlayG = 0, overlayB = 0;
    // Forms 2 and 3.
    const std::uint16_t* tiles = nullptr;     // form 2: 32 x 32 codes, copied into the list when queued
    const std::uint16_t* mapTiles = nullptr;  // form 3: the map's codes, owned by the layer data
    std::uint16_t mapWidth = 0;               // form 3: tiles per row
    std::uint16_t mapHeight = 0;              // form 3: rows; the window is clipped to the map
    std::uint8_t banks[4] = {};               // texture slots of banks 0..3
    // Form 4.
    std::int32_t keyInputHandle = -1;
    // Form 5.
    char text[kTextBytes] = {};
    std::uint32_t color = 0xFFFFFF;  // 0xRRGGBB
};

// Appends a command. Form 0 is dropped; forms 1, 4 and 5 are moved by the camera in force; forms 2 and 3 are
// queued as given (form 2's tiles are copied).
void queueDraw(const drawCommand& command);
// A filled rectangle of colour 0xRRGGBB with its top-left corner at (x, y), moved by the camera.
void queueBox(std::int32_t blend, std::uint8_t opacity, float x, float y, float z, float w, float h,
              std::uint32_t color);

void pushCamera(float x, float y);
void popCamera();                  // nothing when the stack is empty
void setCamera(float x, float y);  // replaces the top entry; nothing when the stack is empty
std::size_t cameraDepth();

// printf into at most 32 characters, laid out in the font cells at depth 0.000001, 16 pixels apart, not moved
// by the camera. For development screens.
void drawText(float x, float y, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Lays text out in the font cells of the character data (cell number = character code), at most 32 characters;
// lower-case letters show as upper-case; advance 0 moves by each cell's width.
void drawString(const char* text, float x, float y, float z, float advance);
// Font colour variant 0..3 (the font sheet holds four, one above the other).
extern std::uint8_t fontColor;
// Bit i shows layer i of queueLayers; all bits are set whenever a graphics set is loaded.
extern std::uint32_t layerMask;

// Queues the tile layers of a stage from layer data held in memory (an archive entry), with the parallax of
// each layer applied to the scroll position. Layers whose records do not fit the data are skipped (logged once).
void queueLayers(const std::uint8_t* data, std::size_t size, float scrollX, float scrollY);
// True when every layer record of the data fits inside it; logs the first fault.
[[nodiscard]] bool checkLayerData(const std::uint8_t* data, std::size_t size);

// Sorts the list by z (stable), draws it back to front and empties it. The frame loop then paints the margins.
void renderDrawList();
// Empties the list without drawing and advances the tile clocks, for frames that are computed but not shown.
void discardDrawList();
std::size_t drawListSize();
const drawCommand* drawListBegin();  // the queued commands in queue order (tests)

// Tile animation of the current graphics set: up to four clocks and a 1024-byte table saying, for each tile
// code's bank, row and column, which clock steps it and which bits of the clock's frame it takes.
[[nodiscard]] bool loadTileAnimation(std::int32_t entry);
// The same from bytes in memory (copied). False, with a log line, when the data is too short.
[[nodiscard]] bool loadTileAnimationBytes(const std::uint8_t* data, std::size_t size);
void clearTileAnimation();
// Counter += 1; past its limit a clock starts again and its frame moves on. Called once per frame.
void advanceTileClocks();
std::int32_t tileClockFrame(int clock);

// The texture table of the current graphics set: handles of the kit (-1 for an image that failed to load).
void setTextureTable(const int* handles, std::size_t count);
std::size_t textureTableSize();
int textureHandle(std::size_t slot);

}  // namespace render
