// The stage layer editor scene (BG EDIT): a development tool that shows a stage's tile layers with their
// parallax and edits them. It runs inside its update handler with no tasks: the frame step of bg_edit_state
// changes the state, and this file plays the sounds it asks for and queues the layers, panels and text.
#include "editor/bg_edit.hpp"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app_state.hpp"
#include "editor/bg_edit_state.hpp"
#include "input/game_input.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "stage/fade.hpp"

namespace editor {

namespace {

constexpr std::int32_t kGraphicsSet = 6;
constexpr std::int32_t kMusicSet = 1;
constexpr float kPanelDepth = 0.1f;
constexpr float kTitleX = 305, kTitleY = 5;
constexpr float kItemX = 330, kItemY = 50, kItemStep = 20;
constexpr float kCursorX = 310;
constexpr float kSheetX = 310, kSheetY = 30, kChip = 16;

EditorState state = freshEditor();
std::int32_t startStage = -1;  // a stage asked for on the command line, until the editor opens on it

struct PanelLook {
    const char* title;
    float w, h;
    std::uint32_t color;
    float messageY;  // 0: the page shows no message
};

constexpr std::array<PanelLook, kPageCount> kPanels = {{
    {"MAIN MENU", 320, 250, 0xC0C0C0, 0},
    {"SCROLL CONFIG", 300, 200, 0xC0C0C0, 0},
    {"SELECT EDIT LAYER", 300, 200, 0xF0A0A0, 0},
    {"SAVE EDIT DATA", 300, 200, 0xF0A0A0, 100},
    {"LOAD EDIT DATA", 300, 200, 0xA0A0F0, 100},
    {"SELECT EDIT STAGE", 300, 200, 0xA0F0A0, 100},
    {"NEW LAYER", 300, 200, 0xA0F0A0, 120},
    {"DELETE LAYER", 300, 200, 0xA0F0A0, 100},
    {"LAYER CONFIG", 300, 270, 0xA0F0A0, 0},
}};
constexpr PanelLook kChipPanel = {"CHIP SELECT", 270, 300, 0xF0A0F0, 0};

void drawPanel(const PanelLook& look) {
    render::queueBox(0, 240, 300, 0, kPanelDepth, look.w, look.h, look.color);
    render::drawText(kTitleX, kTitleY, "%s", look.title);
}

std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* format, ...) {
    char text[40];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

void drawItem(int index, const std::string& text) {
    render::drawText(kItemX, kItemY + kItemStep * static_cast<float>(index), "%s", text.c_str());
}

void drawItemCursor(const EditorState& s, std::int32_t page) {
    const auto item = static_cast<float>(s.itemCursor[static_cast<std::size_t>(page)]);
    render::drawText(kCursorX, kItemY + kItemStep * item, ">");
}

// The "*" over the hex digit being edited.
void drawDigitMark(float firstDigitX, std::int32_t digit) {
    render::drawText(firstDigitX + 16.0f * static_cast<float>(7 - digit), 34, "*");
}

// The items of a menu page, in order; the last one of every page but the main menu is RETURN MENU.
std::vector<std::string> menuItems(const EditorState& s) {
    switch (s.editorPage) {
        case pageMainMenu:
            return {"EDIT LAYER", "SCROLL TEST", "NEW LAYER", "DELETE LAYER", "SELECT EDIT STAGE", "LOAD", "SAVE", "EXIT"};
        case pageScrollConfig:
            return {format("SPD-H:%08X", s.scrollSpeedX), format("SPD-V:%08X", s.scrollSpeedY), "POSITION INIT",
                    "RETURN MENU"};
        case pageSelectLayer:
            return {format("EDIT LAYER:%d", s.editLayerIndex), format("BASIS LAYER:%d", s.basisLayerIndex),
                    "RETURN MENU"};
        case pageSave: return {"SAVE", "RETURN MENU"};
        case pageLoad: return {"LOAD", "RETURN MENU"};
        case pageSelectStage: return {format("EDIT STAGE:%d", s.editStage), "RETURN MENU"};
        case pageNewLayer: return {format("INSERT BEFORE:%d", s.editLayerIndex), "INSERT TAIL", "RETURN MENU"};
        case pageDeleteLayer: return {format("DELETE LAYER:%d", s.editLayerIndex), "RETURN MENU"};
        default: return {};
    }
}

void drawMenuPage(const EditorState& s) {
    const std::int32_t page = s.editorPage;
    const PanelLook& look = kPanels[static_cast<std::size_t>(page)];
    drawPanel(look);
    const std::vector<std::string> items = menuItems(s);
    for (std::size_t i = 0; i < items.size(); ++i) drawItem(static_cast<int>(i), items[i]);
    drawItemCursor(s, page);
    if (page == pageScrollConfig && s.itemCursor[pageScrollConfig] <= 1) drawDigitMark(426, s.scrollDigit);
    if (look.messageY > 0) render::drawText(kItemX, look.messageY, "%s", s.message[static_cast<std::size_t>(page)].c_str());
}

void drawLayerConfig(const EditorState& s) {
    const editLayer& l = editedLayer(s);
    drawPanel(kPanels[pageLayerEdit]);
    drawItem(itemChipEdit, "CHIP EDIT");
    drawItem(itemType, format("TYPE:%s", l.type == kLayerFree ? "FREE" : "FIX"));
    drawItem(itemAlpha, format("ALPHA:       %02x", l.alpha));
    drawItem(itemZ, format("Z:           %02x", l.z));
    drawItem(itemHSize, format("H-SIZE:    %04x", l.width));
    drawItem(itemVSize, format("V-SIZE:    %04x", l.height));
    drawItem(itemHSpeed, format("H-SPD: %08x", l.hSpeed));
    drawItem(itemVSpeed, format("V-SPD: %08x", l.vSpeed));
    drawItem(itemSetReturnPoint, "SET RETURN POINT");
    drawItem(itemLayerReturnMenu, "RETURN MENU");
    drawItemCursor(s, pageLayerEdit);
    const std::int32_t item = s.itemCursor[pageLayerEdit];
    if (item == itemHSpeed || item == itemVSpeed) drawDigitMark(442, s.layerDigit);
}

void drawChipSheet(const EditorState& s) {
    drawPanel(kChipPanel);
    render::drawCommand sheet;
    sheet.kind = render::formSprite | render::kDrawTextured;
    sheet.z = 0.099f;
    sheet.x = kSheetX;
    sheet.y = kSheetY;
    sheet.w = sheet.h = kChip * 16;
    sheet.uRight = sheet.vBottom = 1;
    sheet.texture = static_cast<std::uint8_t>(4 * s.editStage + (s.chipCursorY >> 4) + 1);
    render::queueDraw(sheet);
    // A dark ground under the sheet, so that empty cells read as empty and not as the panel.
    render::queueBox(0, 255, kSheetX, kSheetY, 0.0995f, kChip * 16, kChip * 16, 0x202020);
    if (s.dragging && s.chipCursorX >= s.selectionX && s.chipCursorY >= s.selectionY) {
        const auto columns = static_cast<float>(s.chipCursorX - s.selectionX + 1);
        const auto rows = static_cast<float>(s.chipCursorY - s.selectionY + 1);
        const float x = kSheetX + kChip * static_cast<float>(s.selectionX);
        // A drag from an earlier bank shows from the top of the bank in view.
        if ((s.selectionY >> 4) < (s.chipCursorY >> 4))
            render::queueBox(0, 128, x, kSheetY, 0.095f, kChip * columns,
                             kChip * static_cast<float>((s.chipCursorY & 15) + 1), 0x00FF00);
        else
            render::queueBox(0, 128, x, kSheetY + kChip * static_cast<float>(s.selectionY & 15), 0.095f,
                             kChip * columns, kChip * rows, 0x00FF00);
    }
    render::queueBox(0, 128, kSheetX + kChip * static_cast<float>(s.chipCursorX),
                     kSheetY + kChip * static_cast<float>(s.chipCursorY & 15), 0.09f, kChip, kChip, 0xFF0000);
}

void drawLayerEdit(const EditorState& s) {
    const auto firstColumn = static_cast<float>((s.viewX + 0x10000) >> 21);
    const auto firstRow = static_cast<float>((s.viewY + 0x10000) >> 21);
    // The cursor is queued before the selection so that it shows on top of it.
    if (s.layerEditState == stateRangeSelect || s.layerEditState == stateMapEdit)
        render::queueBox(0, 128, (static_cast<float>(s.cursorX) - firstColumn) * 32,
                         (static_cast<float>(s.cursorY) - firstRow) * 32, kPanelDepth, 32, 32, 0xFF0000);
    switch (s.layerEditState) {
        case stateLayerConfig: drawLayerConfig(s); break;
        case stateChipSelect: drawChipSheet(s); break;
        case stateRangeSelect:
            if (s.clipboard.width >= 1 && s.clipboard.height >= 1)
                render::queueBox(0, 128, (static_cast<float>(s.selectionX) - firstColumn) * 32,
                                 (static_cast<float>(s.selectionY) - firstRow) * 32, kPanelDepth,
                                 static_cast<float>(s.clipboard.width) * 32, static_cast<float>(s.clipboard.height) * 32,
                                 0x00FF00);
            break;
        default: break;
    }
    render::drawText(5, 416, "POS_H:%08x", s.editPosX);
    render::drawText(5, 432, "POS_V:%08x", s.editPosY);
}

}  // namespace

// The layers stack as the game stacks them, by their depth bytes (a smaller one nearer), and among equal
// depths by list order (an earlier one nearer); the stage sources list their far layers first.
float layerDepth(const EditorState& s, std::size_t i) {
    return 0.9f + 0.0003f * static_cast<float>(s.editLayers[i].z) + 0.000001f * static_cast<float>(i);
}

void drawEditorLayers(const EditorState& s) {
    const std::size_t edited = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, s.editLayerIndex)),
                                                     s.editLayers.size() - 1);
    for (std::size_t i = 0; i < s.editLayers.size(); ++i) {
        const editLayer& l = s.editLayers[i];
        // Whole pixels of the layer's parallax position (signed 64-bit products).
        const auto px = static_cast<std::int32_t>(
            -((static_cast<std::int64_t>(static_cast<std::int32_t>(l.hSpeed)) * static_cast<std::int32_t>(s.editPosX)) >> 32));
        const auto py = static_cast<std::int32_t>(
            -((static_cast<std::int64_t>(static_cast<std::int32_t>(l.vSpeed)) * static_cast<std::int32_t>(s.editPosY)) >> 32));
        // Layers in front of the edited one are dimmed, so that it shows through them.
        int opacity = (l.alpha * (l.alphaScale + 1)) >> 8;
        if (layerDepth(s, i) < layerDepth(s, edited)) opacity >>= 2;
        render::drawCommand plane;
        plane.kind = render::formTilePlane;
        plane.z = layerDepth(s, i);
        plane.x = static_cast<float>(px);
        plane.y = static_cast<float>(py);
        plane.opacity = static_cast<std::uint8_t>(opacity);
        for (int b = 0; b < 4; ++b) plane.banks[b] = static_cast<std::uint8_t>(4 * s.editStage + b + 1);
        std::array<std::uint16_t, kFixTiles * kFixTiles> block{};
        if (l.type == kLayerFree) {
            // A free map shows wrapping at its own size.
            const std::int32_t c0 = (-px) >> 5, r0 = (-py) >> 5;
            const std::int32_t w = l.width, h = l.height;
            for (std::int32_t r = r0; r < r0 + kFixTiles; ++r)
                for (std::int32_t c = c0; c < c0 + kFixTiles; ++c)
                    block[static_cast<std::size_t>((r & 31) * 32 + (c & 31))] =
                        l.tiles[static_cast<std::size_t>(((c % w) + w) % w + ((r % h) + h) % h * w)];
            plane.tiles = block.data();
        } else {
            plane.tiles = l.tiles.data();
        }
        render::queueDraw(plane);
    }
}

void drawEditor(const EditorState& s) {
    if (s.editorPage == pageLayerEdit)
        drawLayerEdit(s);
    else if (s.editorPage != pageScrollConfig || s.scrollMenuShown)
        drawMenuPage(s);
    drawEditorLayers(s);
}

void openOnStage(std::int32_t stage) { startStage = stage; }

bool openingOnStage() { return startStage >= 0; }

EditorState& editorState() { return state; }

void bgEditEnter() {
    if (!render::loadGraphicsSet(kGraphicsSet)) {
        app::fatalError("FAILED loadGraphics BGEdit");
        return;
    }
    render::setMusicVolume(255);
    if (!render::loadMusicSet(kMusicSet)) {
        app::fatalError("FAILED loadMusic BGEdit");
        return;
    }
    stage::screenFade.fadeAmount = 0;
    stage::screenFade.fadeColor = 0;
    stage::screenFade.fadeDepth = 0.001f;
    state = freshEditor();
    if (startStage >= 0) {
        // Opened from the command line: straight on the stage's layers as the game has them.
        state.editStage = startStage;
        state.message[pageSelectStage] = loadStageLayers(state);
        startStage = -1;
    }
}

void bgEditUpdate() {
    const std::int32_t current = scene::currentScene();
    if (scene::sceneManager && scene::sceneManager->table && current >= 0)
        render::drawText(0, 0, "%s", scene::sceneManager->table[current].name);
    FrameRequests requests;
    stepEditor(state, input::padInput.btnHeld, input::padInput.btnPressed, requests);
    for (std::int32_t sound : requests.sounds)
        if (static_cast<std::size_t>(sound) < render::seCount()) render::playSeAlways(sound);
    drawEditor(state);
    if (requests.exit) scene::requestScene(scene::BOOT);
}

}  // namespace editor
