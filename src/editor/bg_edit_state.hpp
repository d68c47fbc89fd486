// The stage layer editor's state and its frame step, apart from the scene and from drawing: the handlers feed
// it the game buttons, play the sounds it asks for and draw what it holds, so tests can drive it directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/layer_data.hpp"

namespace editor {

// Pages of the editor, in the order of editorPage.
enum Page : std::int32_t {
    pageMainMenu,
    pageScrollConfig,
    pageSelectLayer,
    pageSave,
    pageLoad,
    pageSelectStage,
    pageNewLayer,
    pageDeleteLayer,
    pageLayerEdit,
    kPageCount
};

// Sub-states of the layer edit page.
enum LayerEditState : std::int32_t { stateLayerConfig, stateChipSelect, stateRangeSelect, stateMapEdit };

// Items of the layer config panel, in order.
enum LayerConfigItem : std::int32_t {
    itemChipEdit,
    itemType,
    itemAlpha,
    itemZ,
    itemHSize,
    itemVSize,
    itemHSpeed,
    itemVSpeed,
    itemSetReturnPoint,
    itemLayerReturnMenu,
    kLayerConfigItems
};

inline constexpr int kStageCount = 5;
inline constexpr std::uint32_t kTile = 0x200000;  // one 32-pixel tile in 16.16 pixels
inline constexpr int kScreenColumns = 20;         // the screen in 32-pixel tiles
inline constexpr int kScreenRows = 15;
inline constexpr int kSheetColumns = 16;  // the chip sheet: 16 columns of 64 rows, four banks of 16 rows
inline constexpr int kSheetRows = 64;
inline constexpr std::int32_t kFirstStageLayerEntry = 64;  // the archive entry of stage 0's layers

// One layer as the editor holds it: the record's fields with the return point (in tiles) in place of the stored
// return distance.
struct editLayer {
    std::uint8_t type = kLayerFix;
    std::uint8_t alpha = 255;
    std::uint8_t z = 255;
    std::uint32_t hSpeed = 0x10000;
    std::uint32_t vSpeed = 0x10000;
    std::vector<std::uint16_t> tiles;  // width x height codes, row by row
    std::uint16_t width = kFixTiles;
    std::uint16_t height = kFixTiles;
    std::uint8_t alphaScale = 255;
    std::int32_t returnX = 0;
    std::int32_t returnY = 0;
};

// A fresh layer: a fixed plane showing the four tile banks as its four quarters.
editLayer newLayer();

// The stored record of a layer and back (return point <-> return distance).
LayerRecord toRecord(const editLayer& layer);
editLayer fromRecord(const LayerRecord& record);

struct Clipboard {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::vector<std::uint16_t> tiles{0};  // width x height codes when both are at least 1, else none
};

struct EditorState {
    std::vector<editLayer> editLayers;
    std::int32_t editStage = 0;
    std::int32_t editLayerIndex = 0;
    std::uint16_t basisLayerIndex = 0;
    std::int32_t editorPage = pageMainMenu;
    std::int32_t layerEditState = stateLayerConfig;
    std::uint32_t editPosX = 0, editPosY = 0;  // 16.16 pixels
    std::uint32_t scrollSpeedX = 0, scrollSpeedY = 0;
    std::int32_t cursorX = 0, cursorY = 0;
    std::int32_t chipCursorX = 0, chipCursorY = 0;
    Clipboard clipboard;
    std::int32_t selectionX = 0, selectionY = 0;
    bool dragging = false;  // a chip drag is under way
    bool editTick = false;
    std::int32_t repeatTimer = 4;
    std::array<std::int32_t, kPageCount> itemCursor{};  // the layer config panel uses pageLayerEdit's
    std::int32_t scrollDigit = 0;                       // hex digit being edited, 0 = least significant
    std::int32_t layerDigit = 0;
    std::array<std::string, kPageCount> message{};
    bool scrollMenuShown = true;
    std::uint32_t viewX = 0, viewY = 0;  // the edited layer's view on the layer edit page, 16.16 pixels
};

// What a frame asks of the scene besides the state it changed.
struct FrameRequests {
    std::vector<std::int32_t> sounds;  // effect indices to play, in order
    bool exit = false;                 // EXIT on the main menu: back to BOOT
};

// The state of a fresh start: stage 0, one new layer, everything else cleared.
EditorState freshEditor();

// One frame of the editor with this frame's held and newly pressed game buttons.
void stepEditor(EditorState& s, std::uint32_t held, std::uint32_t pressed, FrameRequests& requests);

// The edited layer: entry editLayerIndex, or the last one when the index lies beyond the list.
editLayer& editedLayer(EditorState& s);
const editLayer& editedLayer(const EditorState& s);

// The editor file of a stage: bgedit/stg00.dat .. bgedit/stg04.dat.
std::string editFilePath(std::int32_t stage);

// Saving and loading, as the SAVE, LOAD and SELECT EDIT STAGE pages do them. Each returns the page's message.
// A file or entry that cannot be read whole or fails the checks of readLayerData leaves the layers as they
// were and is logged.
std::string saveEditFile(EditorState& s);
std::string loadEditFile(EditorState& s);
std::string loadStageLayers(EditorState& s);
// Replaces the layer list from layer data in memory; false (layers untouched, logged with source) when damaged.
bool loadLayersFrom(EditorState& s, const std::uint8_t* data, std::size_t size, const std::string& source);

// The editor's layers as layer data (the editor file's bytes).
std::vector<std::uint8_t> editFileBytes(const EditorState& s);

// Resizes a free map to width x height, keeping the overlapping top-left part in place; new tiles are 0.
void resizeLayer(editLayer& layer, std::uint16_t width, std::uint16_t height);

}  // namespace editor
