// The stage layer editor's pages and their controls: menus, the scroll test, layer settings, the chip sheet,
// range selection and painting, and the editor files.
#include "editor/bg_edit_state.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "input/game_input.hpp"
#include "kit/files.hpp"
#include "render/archive.hpp"

namespace editor {

namespace {

using namespace input;

constexpr std::uint32_t kDirections = kBtnUp | kBtnDown | kBtnLeft | kBtnRight;
// Sound numbers are queued in FrameRequests; bgEditUpdate plays them after the step and skips a
// number that is not below render::seCount().
constexpr std::int32_t kMoveSound = 4;
constexpr std::int32_t kChooseSound = 3;
// The third stage starts its view low in the map: it climbs.
constexpr std::uint32_t kStage3StartY = 3616u << 16;
constexpr const char* kEditFolder = "bgedit";

// This frame's buttons: held on a tick (auto-repeated) or newly pressed.
struct Buttons {
    std::uint32_t held;
    std::uint32_t pressed;
    bool tick;
    // The tick is shared by all buttons: a new press of one button also makes the others held at
    // that moment act again. Use this for steps that should repeat, and isPressed for actions that
    // must happen once per press.
    bool onTick(std::uint32_t bit) const { return tick && (held & bit); }
    bool isPressed(std::uint32_t bit) const { return (pressed & bit) != 0; }
};

// Sounds follow the tick, so holding YES repeats the sound although most YES actions run once per
// press. Callers pass false for optionSound where OPTION is held down to drag a range, which would
// otherwise sound at every repeat.
void menuSounds(const Buttons& b, bool optionSound, FrameRequests& r) {
    if (b.onTick(kDirections)) r.sounds.push_back(kMoveSound);
    if (b.onTick(kBtnYes)) r.sounds.push_back(kChooseSound);
    if (optionSound && b.onTick(kBtnOption)) r.sounds.push_back(kChooseSound);
    if (b.onTick(kBtnMagicNext)) r.sounds.push_back(kChooseSound);
}

// Folds the value into 0..count-1 before stepping, so an index left too high or negative is
// accepted: 9 stepped by 1 through 4 places gives 2. A step of 0 just folds, and a count of 0 or
// less gives 0 instead of dividing by zero. The step must not be below -count.
std::int32_t wrapStep(std::int32_t value, std::int32_t step, std::int32_t count) {
    if (count <= 0) return 0;
    return (((value % count) + count) % count + step + count) % count;
}

// Up and down on a tick move the page's item cursor, wrapping at both ends.
std::int32_t& moveItem(EditorState& s, const Buttons& b, std::int32_t items) {
    // Each page has its own slot, so a page opened again finds its cursor where it was left.
    std::int32_t& item = s.itemCursor[static_cast<std::size_t>(s.editorPage)];
    if (b.onTick(kBtnUp)) item = wrapStep(item, -1, items);
    if (b.onTick(kBtnDown)) item = wrapStep(item, 1, items);
    return item;
}

// Left and right step the value through count places with wrap.
void stepWithWrap(const Buttons& b, std::int32_t& value, std::int32_t count) {
    if (b.onTick(kBtnLeft)) value = wrapStep(value, -1, count);
    if (b.onTick(kBtnRight)) value = wrapStep(value, 1, count);
}

// Hex digit editing: left and right choose the digit, SHOT adds one to it, OPTION takes one away.
void editHexDigit(const Buttons& b, std::int32_t& digit, std::uint32_t& value) {
    // Digit 0 is the lowest one and stands at the right on the screen, so left goes up a digit.
    // Adding 7 under the mask is one step down: 0 becomes 7.
    if (b.onTick(kBtnLeft)) digit = (digit + 1) & 7;
    if (b.onTick(kBtnRight)) digit = (digit + 7) & 7;
    // Digit 2 gives a unit of 0x100. The sum carries into higher digits, so 0xF00 plus that unit
    // is 0x1000, and the unsigned value wraps: taking 1 from 0 gives 0xFFFFFFFF, which works as a
    // step of minus one when added to a position.
    const std::uint32_t unit = 1u << (4 * digit);
    if (b.onTick(kBtnShot)) value += unit;
    if (b.onTick(kBtnOption)) value -= unit;
}

std::int32_t layerCount(const EditorState& s) { return static_cast<std::int32_t>(s.editLayers.size()); }

// Sets the position and not the view: layerEdit derives the view from it at the start of each
// frame, and also holds the cursor inside the map if (1, 1) lies beyond a very small one.
void openLayerEdit(EditorState& s) {
    s.editorPage = pageLayerEdit;
    s.layerEditState = stateLayerConfig;
    s.editPosX = 0;
    s.editPosY = s.editStage == 2 ? kStage3StartY : 0;
    s.cursorX = 1;
    s.cursorY = 1;
}

void mainMenu(EditorState& s, const Buttons& b, FrameRequests& r) {
    // The order must match the main menu's texts in menuItems of bg_edit.cpp, since the item index
    // picks the page. The eighth item, EXIT, has no page and sets the exit request instead.
    static constexpr std::int32_t kOpens[] = {pageSelectLayer, pageScrollConfig, pageNewLayer, pageDeleteLayer,
                                              pageSelectStage, pageLoad,         pageSave};
    const std::int32_t item = moveItem(s, b, 8);
    if (!b.isPressed(kBtnYes)) return;
    if (item < 7)
        s.editorPage = kOpens[item];
    else
        r.exit = true;
}

void scrollConfig(EditorState& s, const Buttons& b) {
    // The toggle comes before the test, so the press that brings the menu back also stops the
    // scrolling in the same frame. The layers scroll only while the menu is hidden.
    if (b.isPressed(kBtnMagicNext)) s.scrollMenuShown = !s.scrollMenuShown;
    if (!s.scrollMenuShown) {
        s.editPosX += s.scrollSpeedX;
        s.editPosY += s.scrollSpeedY;
        return;
    }
    switch (moveItem(s, b, 4)) {
        case 0: editHexDigit(b, s.scrollDigit, s.scrollSpeedX); break;
        case 1: editHexDigit(b, s.scrollDigit, s.scrollSpeedY); break;
        case 2:
            if (b.isPressed(kBtnYes)) s.editPosX = s.editPosY = 0;
            break;
        default:
            if (b.isPressed(kBtnYes)) s.editorPage = pageMainMenu;
            break;
    }
}

void selectLayer(EditorState& s, const Buttons& b) {
    switch (moveItem(s, b, 3)) {
        case 0:
            stepWithWrap(b, s.editLayerIndex, layerCount(s));
            if (b.isPressed(kBtnYes)) openLayerEdit(s);
            break;
        case 1: {
            // The index is stored in 16 bits while stepWithWrap needs a 32-bit reference, so it is
            // stepped in a copy and written back.
            std::int32_t basis = s.basisLayerIndex;
            stepWithWrap(b, basis, layerCount(s));
            s.basisLayerIndex = static_cast<std::uint16_t>(basis);
            break;
        }
        default:
            if (b.isPressed(kBtnYes)) s.editorPage = pageMainMenu;
            break;
    }
}

// The pages whose last item is RETURN MENU and which show a message: the message is cleared while the cursor
// stands there. Returns the item under the cursor.
std::int32_t messagePage(EditorState& s, const Buttons& b, std::int32_t items) {
    const std::int32_t item = moveItem(s, b, items);
    if (item == items - 1) {
        // The message slot is chosen by editorPage, so it has to be cleared before YES changes the
        // page.
        s.message[static_cast<std::size_t>(s.editorPage)].clear();
        if (b.isPressed(kBtnYes)) s.editorPage = pageMainMenu;
    }
    return item;
}

void saveLoadPage(EditorState& s, const Buttons& b) {
    const std::int32_t page = s.editorPage;
    // Item 0 is SAVE on one page and LOAD on the other. The result text stays until the cursor
    // reaches RETURN MENU or another attempt replaces it.
    if (messagePage(s, b, 2) == 0 && b.isPressed(kBtnYes))
        s.message[static_cast<std::size_t>(page)] = page == pageSave ? saveEditFile(s) : loadEditFile(s);
}

void selectStage(EditorState& s, const Buttons& b) {
    if (messagePage(s, b, 2) != 0) return;
    // The stage number changes at once, and with it the tile banks drawn and the edit file that
    // SAVE and LOAD use. The layers in memory stay as they are until YES loads the stage's own.
    stepWithWrap(b, s.editStage, kStageCount);
    if (b.isPressed(kBtnYes)) s.message[pageSelectStage] = loadStageLayers(s);
}

void newLayerPage(EditorState& s, const Buttons& b) {
    switch (messagePage(s, b, 3)) {
        case 0:
            stepWithWrap(b, s.editLayerIndex, layerCount(s));
            if (b.isPressed(kBtnYes)) {
                // Loading a shorter list does not reset editLayerIndex, so it may lie past the
                // end; it is held to the list's size, where an insert is the same as an append.
                // Otherwise the new layer takes the chosen index and the layers from there on move
                // up by one.
                const auto at = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, s.editLayerIndex)),
                                                      s.editLayers.size());
                s.editLayers.insert(s.editLayers.begin() + static_cast<std::ptrdiff_t>(at), newLayer());
                s.message[pageNewLayer] = "LAYER INSERTED";
            }
            break;
        case 1:
            if (b.isPressed(kBtnYes)) {
                s.editLayers.push_back(newLayer());
                s.message[pageNewLayer] = "LAYER INSERTED";
            }
            break;
        default: break;
    }
}

void deleteLayerPage(EditorState& s, const Buttons& b) {
    // The last layer cannot be deleted, because editedLayer needs at least one to return.
    if (messagePage(s, b, 2) != 0 || layerCount(s) <= 1) return;
    stepWithWrap(b, s.editLayerIndex, layerCount(s));
    if (b.isPressed(kBtnYes)) {
        // A step of 0 folds an index left over from a longer list without moving a valid one: 5 in
        // a list of 3 becomes 2. Erasing past the end would be undefined behaviour.
        s.editLayerIndex = wrapStep(s.editLayerIndex, 0, layerCount(s));
        s.editLayers.erase(s.editLayers.begin() + s.editLayerIndex);
        s.editLayerIndex = 0;
        s.message[pageDeleteLayer] = "LAYER DELTED";
    }
}

// A fixed plane keeps (or takes) the top-left 32 x 32 tiles of the map.
void toggleType(editLayer& l) {
    // The drawing hands a fixed layer's tiles over as one 32 x 32 block, so the map must have that
    // size before it becomes fixed. Tiles cut off here do not come back when the layer turns free
    // again; it then starts from the 32 x 32 map.
    if (l.type == kLayerFree) {
        resizeLayer(l, kFixTiles, kFixTiles);
        l.type = kLayerFix;
    } else {
        l.type = kLayerFree;
    }
}

void layerConfig(EditorState& s, const Buttons& b, FrameRequests& r) {
    menuSounds(b, true, r);
    editLayer& l = editedLayer(s);
    // Left raises and right lowers the byte, with wrap between 255 and 0. YES adds 64 for coarse
    // steps: 200 becomes 8, and four presses return to the start value.
    const auto stepByte = [&](std::uint8_t& v) {
        if (b.onTick(kBtnLeft)) ++v;
        if (b.onTick(kBtnRight)) --v;
        if (b.isPressed(kBtnYes)) v = static_cast<std::uint8_t>(v + 64);
    };
    // Sizes change by 32 tiles and a fixed layer keeps its size. The upper test keeps the result
    // within 16 bits; the lower one keeps it above 0, which the remainders in drawEditorLayers and
    // the cursor clamps depend on. Width 32 therefore does not shrink, while 40 goes to 8.
    const auto stepSize = [&](bool across) {
        if (l.type != kLayerFree) return;
        const std::uint16_t size = across ? l.width : l.height;
        std::uint32_t next = size;
        if (b.onTick(kBtnLeft) && size <= 0xFFFF - 32) next = size + 32u;
        if (b.onTick(kBtnRight) && size > 32) next = size - 32u;
        if (next == size) return;
        if (across)
            resizeLayer(l, static_cast<std::uint16_t>(next), l.height);
        else
            resizeLayer(l, l.width, static_cast<std::uint16_t>(next));
    };
    switch (moveItem(s, b, kLayerConfigItems)) {
        case itemChipEdit:
            if (b.isPressed(kBtnYes)) s.layerEditState = stateMapEdit;
            break;
        case itemType:
            // Uses the press and not the tick, so that holding the button does not flip the type
            // again and again and cut the map.
            if (b.isPressed(kBtnLeft | kBtnRight)) toggleType(l);
            break;
        case itemAlpha: stepByte(l.alpha); break;
        case itemZ: stepByte(l.z); break;
        case itemHSize: stepSize(true); break;
        case itemVSize: stepSize(false); break;
        case itemHSpeed: editHexDigit(b, s.layerDigit, l.hSpeed); break;
        case itemVSpeed: editHexDigit(b, s.layerDigit, l.vSpeed); break;
        case itemSetReturnPoint:
            if (b.isPressed(kBtnYes)) {
                // Positions count 1/65536 of a pixel and a tile is 32 pixels wide, so 16 + 5 bits
                // are dropped to get whole tiles: the third stage's start, 3616 pixels, is tile
                // 113.
                l.returnX = static_cast<std::int32_t>(s.editPosX >> 21);
                l.returnY = static_cast<std::int32_t>(s.editPosY >> 21);
            }
            break;
        default:
            if (b.isPressed(kBtnYes)) s.editorPage = pageMainMenu;
            break;
    }
}

// Moves over the chip sheet and picks chips into the clipboard. OPTION pressed starts a drag and
// OPTION released ends it. The cursor stops at the sheet's edges, and the sheet can be left only
// when no drag is running.
void chipSelect(EditorState& s, const Buttons& b, FrameRequests& r) {
    menuSounds(b, false, r);
    if (b.onTick(kBtnRight)) ++s.chipCursorX;
    if (b.onTick(kBtnLeft)) --s.chipCursorX;
    if (b.onTick(kBtnDown)) ++s.chipCursorY;
    if (b.onTick(kBtnUp)) --s.chipCursorY;
    s.chipCursorX = std::clamp(s.chipCursorX, 0, kSheetColumns - 1);
    s.chipCursorY = std::clamp(s.chipCursorY, 0, kSheetRows - 1);
    // A tile number holds the sheet column in its high byte and the row in its low byte: column 3,
    // row 18 is 0x0312.
    const auto chip = [](std::int32_t column, std::int32_t row) { return static_cast<std::uint16_t>((column << 8) | row); };
    if (!s.dragging) {
        if (b.isPressed(kBtnMagicNext)) s.layerEditState = stateMapEdit;
        if (b.isPressed(kBtnOption)) {
            s.dragging = true;
            s.selectionX = s.chipCursorX;
            s.selectionY = s.chipCursorY;
            // The start chip goes into the clipboard at once. If the drag ends to the left of or
            // above its start, no block is built and this single chip stays.
            s.clipboard = {1, 1, {chip(s.chipCursorX, s.chipCursorY)}};
        }
    }
    if (s.dragging && !(b.held & kBtnOption)) {
        s.dragging = false;
        if (s.chipCursorX >= s.selectionX && s.chipCursorY >= s.selectionY) {
            // Both ends belong to the block, hence the + 1: a drag from column 2 to column 4 is
            // three chips wide. The tiles are stored row by row, as paste reads them.
            Clipboard c{s.chipCursorX - s.selectionX + 1, s.chipCursorY - s.selectionY + 1, {}};
            for (std::int32_t j = 0; j < c.height; ++j)
                for (std::int32_t i = 0; i < c.width; ++i) c.tiles.push_back(chip(s.selectionX + i, s.selectionY + j));
            s.clipboard = std::move(c);
        }
    }
}

std::uint16_t& tileAt(editLayer& l, std::int32_t x, std::int32_t y) {
    // Rows lie one after another with the layer's width as their length. There is no bounds check:
    // callers keep x and y inside the map by clamping or cutting first.
    return l.tiles[static_cast<std::size_t>(y) * l.width + static_cast<std::size_t>(x)];
}

void paste(EditorState& s, editLayer& l) {
    const Clipboard& c = s.clipboard;
    // A range drawn backwards leaves a width or height below 1 and no tiles, so there is nothing
    // to paste.
    if (c.width < 1 || c.height < 1) return;
    for (std::int32_t j = 0; j < c.height; ++j) {
        for (std::int32_t i = 0; i < c.width; ++i) {
            const std::int32_t x = s.cursorX + i, y = s.cursorY + j;
            // A block may hang over the map's edge; the tiles outside are skipped. With the cursor
            // on column 31 of a map 32 wide, a block three wide writes just its first column.
            if (x < 0 || y < 0 || x >= l.width || y >= l.height) continue;
            tileAt(l, x, y) = c.tiles[static_cast<std::size_t>(j * c.width + i)];
        }
    }
}

void mapEdit(EditorState& s, const Buttons& b, FrameRequests& r) {
    menuSounds(b, true, r);
    editLayer& l = editedLayer(s);
    // A state change does not end the function, so with several buttons pressed in one frame the
    // last test wins: OPTION over the chip sheet, and the chip sheet over the layer settings. The
    // new state's handler first runs in the next frame.
    if (b.isPressed(kBtnPause)) s.layerEditState = stateLayerConfig;
    if (b.isPressed(kBtnMagicNext)) s.layerEditState = stateChipSelect;
    if (b.isPressed(kBtnOption)) {
        s.selectionX = s.cursorX;
        s.selectionY = s.cursorY;
        // The range starts as the one tile under the cursor, and selectionX and selectionY stay on
        // it while rangeSelect changes the size.
        s.clipboard = {1, 1, {tileAt(l, s.cursorX, s.cursorY)}};
        s.layerEditState = stateRangeSelect;
    }
    if (b.isPressed(kBtnShot)) paste(s, l);
}

// The range grows and shrinks with the cursor while OPTION is held; letting go copies it. A range reaching
// past the map's right or bottom edge is cut there.
void rangeSelect(EditorState& s, const Buttons& b, std::uint32_t direction, FrameRequests& r) {
    menuSounds(b, false, r);
    Clipboard& c = s.clipboard;
    if (b.held & kBtnOption) {
        // The direction is the one moveMapCursor acted on this frame, so size and cursor change
        // together. It is reported at the map's edge too, where the size goes on counting though
        // the cursor stands still.
        if (direction == kBtnRight) ++c.width;
        if (direction == kBtnLeft) --c.width;
        if (direction == kBtnDown) ++c.height;
        if (direction == kBtnUp) --c.height;
        // Going left of or above the start makes the size 0 or negative. The limit stops the count
        // from falling without end while a direction is held at the edge.
        c.width = std::max(c.width, -0xFFFF);
        c.height = std::max(c.height, -0xFFFF);
        // While OPTION is held the clipboard has a size but no tiles; they are copied from the map
        // on release.
        c.tiles.clear();
        return;
    }
    if (c.width >= 1 && c.height >= 1) {
        editLayer& l = editedLayer(s);
        // Cutting to the map comes before the copy because tileAt does not check: a range of 5
        // from column 30 of a map 32 wide becomes 2.
        c.width = std::min(c.width, l.width - s.selectionX);
        c.height = std::min(c.height, l.height - s.selectionY);
        c.tiles.clear();
        for (std::int32_t j = 0; j < c.height; ++j)
            for (std::int32_t i = 0; i < c.width; ++i) c.tiles.push_back(tileAt(l, s.selectionX + i, s.selectionY + j));
    }
    s.layerEditState = stateMapEdit;
}

// Turns the shared position into the layer's own view; a speed of 0x10000 is one to one, and
// 0x8000 turns 0x400000 into 0x200000. The product needs 64 bits before the shift.
std::uint32_t layerView(std::uint32_t pos, std::uint32_t speed) {
    return speed ? static_cast<std::uint32_t>((static_cast<std::uint64_t>(pos) * speed) >> 16) : 0;
}

// The reverse of layerView, with speed 0 giving 0 instead of a division by zero. Both round down,
// so a round trip may come back slightly lower: position 5 at speed 0x18000 gives view 7, then
// position 4.
std::uint32_t positionOfView(std::uint32_t view, std::uint32_t speed) {
    return speed ? static_cast<std::uint32_t>((static_cast<std::uint64_t>(view) << 16) / speed) : 0;
}

// Moves the map cursor by the first held direction, scrolling the view to keep it on the screen. Returns the
// direction that moved it (0 for none).
std::uint32_t moveMapCursor(EditorState& s, const Buttons& b, const editLayer& l) {
    if (!b.tick) return 0;
    // One pixel is added before cutting to whole tiles, so that a view just short of a tile by
    // rounding still counts as that tile: 0x1FFFFF gives column 1, not 0.
    const auto firstColumn = static_cast<std::int32_t>((s.viewX + 0x10000) >> 21);
    const auto firstRow = static_cast<std::int32_t>((s.viewY + 0x10000) >> 21);
    // The view that puts the map's last tile at the screen's far edge; a map smaller than the
    // screen stays at 0.
    const auto endView = [](std::int32_t tiles, std::int32_t shown) {
        return static_cast<std::uint32_t>(std::max(0, tiles - shown)) * kTile;
    };
    // The view is unsigned, so stepping back stops at 0 instead of wrapping to a huge value.
    const auto back = [](std::uint32_t& view) { view = view >= kTile ? view - kTile : 0; };
    if (b.held & kBtnRight) {
        s.cursorX = std::min(s.cursorX + 1, l.width - 1);
        // Scrolls once the cursor reaches the last column shown, so that the next one comes into
        // view. On the map's last column the view is then set to its exact end, and nothing beyond
        // the map is shown by that step.
        if (s.cursorX - firstColumn > kScreenColumns - 2) s.viewX += kTile;
        if (s.cursorX == l.width - 1) s.viewX = endView(l.width, kScreenColumns);
        return kBtnRight;
    }
    if (b.held & kBtnLeft) {
        s.cursorX = std::max(s.cursorX - 1, 0);
        // Reaching the first column shown scrolls back one tile, so a neighbour stays visible
        // until the map's own edge.
        if (s.cursorX == firstColumn) back(s.viewX);
        if (s.cursorX == 0) s.viewX = 0;
        return kBtnLeft;
    }
    if (b.held & kBtnUp) {
        s.cursorY = std::max(s.cursorY - 1, 0);
        if (s.cursorY == firstRow) back(s.viewY);
        if (s.cursorY == 0) s.viewY = 0;
        return kBtnUp;
    }
    if (b.held & kBtnDown) {
        s.cursorY = std::min(s.cursorY + 1, l.height - 1);
        if (s.cursorY - firstRow > kScreenRows - 2) s.viewY += kTile;
        if (s.cursorY == l.height - 1) s.viewY = endView(l.height, kScreenRows);
        return kBtnDown;
    }
    return 0;
}

// One frame of layer editing: position to view, cursor movement, the handler of the current state,
// then view back to position. The view has to be derived first because the cursor step and the
// drawing both work from it.
void layerEdit(EditorState& s, const Buttons& b, FrameRequests& r) {
    editLayer& l = editedLayer(s);
    // A narrower map (or another layer) may leave the cursor outside: it stays on the map.
    s.cursorX = std::clamp(s.cursorX, 0, l.width - 1);
    s.cursorY = std::clamp(s.cursorY, 0, l.height - 1);
    s.viewX = layerView(s.editPosX, l.hSpeed);
    s.viewY = layerView(s.editPosY, l.vSpeed);
    std::uint32_t moved = 0;
    // The other two states use the direction buttons for their own items or for the sheet cursor.
    if (s.layerEditState == stateRangeSelect || s.layerEditState == stateMapEdit) moved = moveMapCursor(s, b, l);
    switch (s.layerEditState) {
        case stateLayerConfig: layerConfig(s, b, r); break;
        case stateChipSelect: chipSelect(s, b, r); break;
        case stateRangeSelect: rangeSelect(s, b, moved, r); break;
        default: mapEdit(s, b, r); break;
    }
    // The view of the edited layer drives the position every layer is drawn from.
    const editLayer& now = editedLayer(s);
    // The speeds are read after the handler, which may have edited them: the edited layer keeps
    // its view and the shared position changes instead. Doubling the speed halves the position,
    // and a speed of 0 sets it to 0 for all layers.
    s.editPosX = positionOfView(s.viewX, now.hSpeed);
    s.editPosY = positionOfView(s.viewY, now.vSpeed);
}

// The log gets the source and the cause, the page just the short text.
std::string loadFailed(const std::string& source, const std::string& fault) {
    app::appLog("LOAD FAILED %s: %s", source.c_str(), fault.c_str());
    return "LOAD FAILED";
}

}  // namespace

editLayer newLayer() {
    editLayer l;
    l.tiles.resize(static_cast<std::size_t>(kFixTiles) * kFixTiles);
    // Lays out the whole sheet, 16 columns by 64 rows, on the 32 x 32 map: rows 0 to 31 on the
    // left half and rows 32 to 63 on the right. Map row 2, column 18 is sheet column 2, row 34,
    // which is 0x0222.
    for (int r = 0; r < kFixTiles; ++r)
        for (int c = 0; c < kFixTiles; ++c)
            l.tiles[static_cast<std::size_t>(r * kFixTiles + c)] =
                static_cast<std::uint16_t>(c < 16 ? r | (c << 8) : (r + 32) | ((c - 16) << 8));
    return l;
}

namespace {
// The fields a stored record and an edited layer share, from one to the other.
template <class From, class To>
void copySharedFields(const From& from, To& to) {
    // The return fields and alphaScale are left to the callers, since the first differ in meaning
    // between the two types and the second is set on loading.
    to.type = from.type;
    to.alpha = from.alpha;
    to.z = from.z;
    to.width = from.width;
    to.height = from.height;
    to.hSpeed = from.hSpeed;
    to.vSpeed = from.vSpeed;
    to.tiles = from.tiles;
}
}  // namespace

// Return distance = size - return point - the screen's size in tiles (and back), computed without overflow.
LayerRecord toRecord(const editLayer& layer) {
    LayerRecord r;
    copySharedFields(layer, r);
    r.returnDistanceX = static_cast<std::int32_t>(layer.width - static_cast<std::uint32_t>(layer.returnX) - kScreenColumns);
    r.returnDistanceY = static_cast<std::int32_t>(layer.height - static_cast<std::uint32_t>(layer.returnY) - kScreenRows);
    return r;
}

editLayer fromRecord(const LayerRecord& record) {
    editLayer l;
    copySharedFields(record, l);
    // With 255 the drawing's alpha * (alphaScale + 1) >> 8 leaves alpha as stored: 200 * 256 >> 8
    // is 200.
    l.alphaScale = 255;
    l.returnX = static_cast<std::int32_t>(record.width - static_cast<std::uint32_t>(record.returnDistanceX) - kScreenColumns);
    l.returnY = static_cast<std::int32_t>(record.height - static_cast<std::uint32_t>(record.returnDistanceY) - kScreenRows);
    return l;
}

EditorState freshEditor() {
    EditorState s;
    s.editLayers.push_back(newLayer());
    return s;
}

editLayer& editedLayer(EditorState& s) {
    // Needs at least one layer, as size() - 1 would wrap on an empty list. An index outside the
    // list is held to its ends without being corrected in the state: 5 among three layers returns
    // the last.
    const auto last = s.editLayers.size() - 1;
    return s.editLayers[std::min(static_cast<std::size_t>(std::max(0, s.editLayerIndex)), last)];
}

// The cast is harmless because the other overload changes nothing, and the result is const again.
const editLayer& editedLayer(const EditorState& s) { return editedLayer(const_cast<EditorState&>(s)); }

std::string editFilePath(std::int32_t stage) {
    return std::string(kEditFolder) + "/stg0" + std::to_string(stage) + ".dat";
}

void resizeLayer(editLayer& layer, std::uint16_t width, std::uint16_t height) {
    // A new width changes where each row starts, so the tiles move to a fresh map and are not
    // resized in place: column 1 of row 2 is at 65 in a map 32 wide and at 129 in one 64 wide.
    // Added cells are 0.
    std::vector<std::uint16_t> tiles(static_cast<std::size_t>(width) * height, 0);
    const int keepW = std::min(width, layer.width), keepH = std::min(height, layer.height);
    for (int y = 0; y < keepH; ++y)
        for (int x = 0; x < keepW; ++x)
            tiles[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] =
                layer.tiles[static_cast<std::size_t>(y) * layer.width + static_cast<std::size_t>(x)];
    // The old width and height serve as the source's row length and limits above, so they are
    // replaced after the copy.
    layer.tiles = std::move(tiles);
    layer.width = width;
    layer.height = height;
}

std::vector<std::uint8_t> editFileBytes(const EditorState& s) {
    LayerData data;
    data.basis = s.basisLayerIndex;
    for (const editLayer& l : s.editLayers) data.layers.push_back(toRecord(l));
    return writeLayerData(data);
}

std::string saveEditFile(EditorState& s) {
    // The folder is made on the first save, so that a fresh run folder can keep edits at once.
    if (!kit::folderExists(kEditFolder) && !kit::makeFolder(kEditFolder))
        app::appLog("cannot create the folder %s", kEditFolder);
    const std::string path = editFilePath(s.editStage);
    const std::vector<std::uint8_t> bytes = editFileBytes(s);
    // A folder that could not be made is just logged above; the result of this write decides the
    // message.
    if (!kit::writeFileAtomically(path, bytes.data(), bytes.size())) {
        app::appLog("SAVE FAILED %s", path.c_str());
        return "SAVE FAILED";
    }
    return "SAVE SUCCEED";
}

bool loadLayersFrom(EditorState& s, const std::uint8_t* data, std::size_t size, const std::string& source) {
    // Reading goes into a separate record first, so data with a fault leaves the layers and the
    // basis index untouched. On success editLayerIndex keeps its value even if the new list is
    // shorter.
    LayerData read;
    if (const std::string fault = readLayerData(data, size, read); !fault.empty()) {
        (void)loadFailed(source, fault);
        return false;
    }
    s.editLayers.clear();
    for (const LayerRecord& r : read.layers) s.editLayers.push_back(fromRecord(r));
    s.basisLayerIndex = read.basis;
    return true;
}

std::string loadEditFile(EditorState& s) {
    const std::string path = editFilePath(s.editStage);
    std::vector<unsigned char> bytes;
    if (!kit::readWholeFile(path, bytes)) return loadFailed(path, "cannot be read");
    return loadLayersFrom(s, bytes.data(), bytes.size(), path) ? "LOAD SUCCEED" : "LOAD FAILED";
}

std::string loadStageLayers(EditorState& s) {
    // The stages' layer entries must follow one another in the archive in stage order.
    const std::int32_t entry = kFirstStageLayerEntry + s.editStage;
    const std::string source = "archive entry " + std::to_string(entry);
    render::BindFile file;
    if (!file.readEntry(entry)) return loadFailed(source, "cannot be read");
    return loadLayersFrom(s, file.data(), file.size(), source) ? "LOAD SUCCEED" : "LOAD FAILED";
}

// Call this once per frame, since the repeat timer counts calls. The page at the start of the
// frame gets the buttons; a page opened by a press first runs in the next frame, when that press
// is over.
void stepEditor(EditorState& s, std::uint32_t held, std::uint32_t pressed, FrameRequests& requests) {
    // Auto-repeat: a held button ticks when pressed, 19 frames later and then every 5 frames.
    if (pressed) {
        s.editTick = true;
        // The timer ticks on falling below zero, so 18 takes 19 held frames and the 4 set
        // afterwards takes 5. A new press of another button starts the long wait again for all of
        // them.
        s.repeatTimer = 18;
    } else {
        s.editTick = false;
        if (held) {
            if (--s.repeatTimer < 0) {
                s.editTick = true;
                s.repeatTimer = 4;
            }
        } else {
            s.repeatTimer = 4;
        }
    }
    const Buttons b{held, pressed, s.editTick};
    // Layer editing asks for its own sounds, because two of its states leave out the OPTION sound.
    if (s.editorPage != pageLayerEdit) menuSounds(b, true, requests);
    switch (s.editorPage) {
        case pageMainMenu: mainMenu(s, b, requests); break;
        case pageScrollConfig: scrollConfig(s, b); break;
        case pageSelectLayer: selectLayer(s, b); break;
        case pageSave:
        case pageLoad: saveLoadPage(s, b); break;
        case pageSelectStage: selectStage(s, b); break;
        case pageNewLayer: newLayerPage(s, b); break;
        case pageDeleteLayer: deleteLayerPage(s, b); break;
        default: layerEdit(s, b, requests); break;
    }
}

}  // namespace editor
