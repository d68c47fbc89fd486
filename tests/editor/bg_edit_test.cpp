// The stage layer editor driven by scripted pad input: its pages, painting with the chip sheet and the
// clipboard, layer settings, the scroll test, the editor file (a whole session compared byte for byte with a
// fixture), damaged files refused, and the way in from BOOT and out again.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/bg_edit.hpp"
#include "editor/bg_edit_state.hpp"
#include "editor/layer_data.hpp"
#include "input/game_input.hpp"
#include "kit/files.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "support/scene_fixture.hpp"
#include "support/test_support.hpp"

namespace {

using namespace input;
using editor::EditorState;

// No newly pressed button, for frames in which something is at most held.
constexpr std::uint32_t kNone = 0;

// An editor driven frame by frame, in a scratch folder.
class EditorTest : public ::testing::Test {
protected:
    // Passes pressed into the held mask as well, since a button that goes down this frame is also
    // down. The sounds pile up and the exit request latches, so a test can check them after many
    // frames.
    void frame(std::uint32_t pressed = 0, std::uint32_t held = 0) {
        // A new request block per frame keeps one frame's sounds or exit from being counted again
        // in the next.
        editor::FrameRequests r;
        editor::stepEditor(s, pressed | held, pressed, r);
        sounds.insert(sounds.end(), r.sounds.begin(), r.sounds.end());
        exited = exited || r.exit;
    }
    // A press and a frame with nothing held, so that the next press is a new one.
    void tap(std::uint32_t button, int times = 1) {
        for (int i = 0; i < times; ++i) {
            frame(button);
            frame();
        }
    }
    // Holds button for n frames (the first one a press).
    void hold(std::uint32_t button, int frames, std::uint32_t alsoHeld = 0) {
        // The button is a press in the first frame and merely held after that, while alsoHeld is
        // passed here as held and not as pressed. No released frame follows, unlike in tap.
        frame(button, alsoHeld);
        for (int i = 1; i < frames; ++i) frame(kNone, button | alsoHeld);
    }
    // From the main menu, opens the item (0..7) with YES.
    void openFromMain(int item) {
        // A failed ASSERT leaves just this helper, not the test that called it, so the test runs
        // on from the wrong page and later checks may fail as a consequence.
        ASSERT_EQ(s.editorPage, editor::pageMainMenu);
        while (s.itemCursor[editor::pageMainMenu] != item) tap(kBtnDown);
        tap(kBtnYes);
    }
    // On the current page, moves the item cursor to item.
    void toItem(int item) {
        const auto page = static_cast<std::size_t>(s.editorPage);
        // Twenty taps bound the search, so an item that DOWN cannot reach fails the assertion
        // below instead of looping forever.
        for (int i = 0; i < 20 && s.itemCursor[page] != item; ++i) tap(kBtnDown);
        ASSERT_EQ(s.itemCursor[page], item);
    }
    // Edits layer index from the main menu (leaves the editor in LAYER CONFIG).
    void editLayer(int index) {
        // Goes through the layer selection page: its item 0 holds the layer index, which RIGHT
        // steps, and YES there opens that layer. The main menu has to be the current page on
        // entry.
        openFromMain(0);
        toItem(0);
        while (s.editLayerIndex != index) tap(kBtnRight);
        tap(kBtnYes);
        ASSERT_EQ(s.editorPage, editor::pageLayerEdit);
    }
    // Works from LAYER CONFIG; a test that is painting on the map has to leave map editing first,
    // as the scripted session does with PAUSE.
    void toMainFromLayerConfig() {
        toItem(editor::itemLayerReturnMenu);
        tap(kBtnYes);
    }
    std::vector<std::uint8_t> fileBytes(int stage = 0) {
        std::vector<unsigned char> bytes;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do
        // not compile in a function that returns one.
        EXPECT_TRUE(kit::readWholeFile(editor::editFilePath(stage), bytes));
        return {bytes.begin(), bytes.end()};
    }

    // Declared before the editor state, so it is constructed first and destroyed last. gtest
    // builds a new fixture for each test, so neither files kept here nor editor state pass from
    // one test to the next.
    testing_support::ScratchDir scratch;
    EditorState s = editor::freshEditor();
    std::vector<std::int32_t> sounds;
    bool exited = false;
};

// Two lowercase digits per byte, high half first: 0x2f gives "2f". The result is compared as text
// with the fixture, so the fixture has to use lowercase too.
std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string fixtureHex(const std::string& name) {
    std::string text = testing_support::readText(std::string(VELNOR_SOURCE_DIR) + "/tests/editor/data/" + name);
    std::string hex;
    bool comment = false;  // '#' lines say what the bytes are
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The flag is set again just at the start of a line, so '#' marks a comment in the first
        // column alone. Further along it is skipped like other non-digits, and hex letters after
        // it still count: "0a # be" reads as 0abe.
        if (i == 0 || text[i - 1] == '\n') comment = text[i] == '#';
        // isxdigit is undefined for negative values, which a plain char can have, hence the cast.
        if (!comment && std::isxdigit(static_cast<unsigned char>(text[i]))) hex += text[i];
    }
    return hex;
}

TEST_F(EditorTest, AHeldButtonTicksWhenPressedNineteenFramesLaterAndThenEveryFive) {
    openFromMain(2);  // NEW LAYER: ticks show as steps of the index
    std::vector<int> ticks;
    // The button is held in all 31 frames but pressed in frame 1 alone. Ticks come at 1, at 1 + 19
    // = 20, then at 25 and 30; the loop ends before the next would be due at 35.
    for (int f = 1; f <= 31; ++f) {
        frame(f == 1 ? kBtnRight : kNone, kBtnRight);
        if (s.editTick) ticks.push_back(f);
    }
    EXPECT_EQ(ticks, (std::vector<int>{1, 20, 25, 30}));
}

TEST_F(EditorTest, MenuSoundsFollowTheTicks) {
    frame(kBtnDown);
    // Two buttons pressed in the same frame give a sound each, so this frame accounts for both 3s
    // and the DOWN before it for the 4.
    frame(kBtnYes | kBtnMagicNext);
    frame(kNone, kBtnOption);  // held, no tick
    EXPECT_EQ(sounds, (std::vector<std::int32_t>{4, 3, 3}));
}

TEST_F(EditorTest, MainMenuOpensItsPagesInItemOrderAndExitAsksForBoot) {
    const int opens[] = {editor::pageSelectLayer, editor::pageScrollConfig, editor::pageNewLayer,
                         editor::pageDeleteLayer, editor::pageSelectStage,  editor::pageLoad,
                         editor::pageSave};
    for (int item = 0; item < 7; ++item) {
        openFromMain(item);
        EXPECT_EQ(s.editorPage, opens[item]) << "item " << item;
        // Sets the page by hand rather than through the page's own return item. The main menu's
        // cursor stays where it was, so the next round moves it one item down.
        s.editorPage = editor::pageMainMenu;
    }
    // The cursor stands on item 6 after the loop. Eight steps up through eight items pass the top
    // once and come back to 6, and EXIT is then one step down.
    tap(kBtnUp, 8);  // the cursor wraps both ways
    openFromMain(7);
    EXPECT_TRUE(exited);
}

TEST_F(EditorTest, AFreshStartSavesOneLayerIn2080Bytes) {
    openFromMain(6);
    tap(kBtnYes);
    EXPECT_EQ(s.message[editor::pageSave], "SAVE SUCCEED");
    const auto bytes = fileBytes();
    // A 4 byte file header, one 4 byte offset, a 24 byte layer record, then 32 x 32 tiles of two
    // bytes, which is 2048.
    ASSERT_EQ(bytes.size(), 4u + 4 + 24 + 2048);
    // Numbers are stored low byte first. The offset 08000000 is 8, the byte right after the offset
    // itself, where the layer's record begins. The last two fields are return distances, map size
    // less the 20 x 15 tile view: 32 - 20 = 12 (0c) and 32 - 15 = 17 (11).
    EXPECT_EQ(hexOf({bytes.begin(), bytes.begin() + 32}),
              "0100" "0000" "08000000" "00ffff00" "2000" "2000" "00000100" "00000100" "0c000000" "11000000");
    // The sheet pattern: bank 0 top left (code 0 first), bank 2 top right, bank 1 bottom left.
    const auto code = [&](int r, int c) { return bytes[32 + 2 * (r * 32 + c)] | (bytes[33 + 2 * (r * 32 + c)] << 8); };
    EXPECT_EQ(code(0, 0), 0);
    // A tile code has the sheet column in its high byte and the sheet row in its low byte, so row
    // 3, column 2 is 0x0203.
    EXPECT_EQ(code(3, 2), 0x0203);
    // The right half of the plane shows sheet rows from 32 on: column 16 turns into column 0 and
    // row 0 into 0x20. In the same way (31, 31) is column 15, row 31 + 32 = 63, or 0x0F3F.
    EXPECT_EQ(code(0, 16), 0x0020);
    EXPECT_EQ(code(17, 5), 0x0511);
    EXPECT_EQ(code(31, 31), 0x0F3F);
}

TEST_F(EditorTest, ReturnPointsBecomeReturnDistancesAndComeBack) {
    editor::editLayer l = editor::newLayer();
    l.type = editor::kLayerFree;
    editor::resizeLayer(l, 100, 15);
    l.returnX = 20;
    const editor::LayerRecord r = editor::toRecord(l);
    // The distance is what remains of the width after the return point and the 20 columns of the
    // view: 100 - 20 - 20 = 60. The height of 15 is exactly one view, which leaves 0 below.
    EXPECT_EQ(r.returnDistanceX, 60);
    EXPECT_EQ(r.returnDistanceY, 0);
    s.editLayers = {l};
    openFromMain(6);
    tap(kBtnYes);
    // Replaces the saved layer with a default one, so the values checked below can come from
    // nowhere but the file.
    s.editLayers = {editor::newLayer()};
    s.editorPage = editor::pageLoad;
    tap(kBtnYes);
    EXPECT_EQ(s.message[editor::pageLoad], "LOAD SUCCEED");
    ASSERT_EQ(s.editLayers.size(), 1u);
    EXPECT_EQ(s.editLayers[0].returnX, 20);
    EXPECT_EQ(s.editLayers[0].returnY, 0);
    EXPECT_EQ(s.editLayers[0].width, 100);
}

TEST_F(EditorTest, NewLayersGoBeforeTheChosenIndexOrAtTheTail) {
    s.editLayers.assign(4, editor::newLayer());
    // Marks the old layers, since a new layer comes with alpha 255 and can then be told apart by
    // position.
    for (auto& l : s.editLayers) l.alpha = 1;
    openFromMain(2);
    tap(kBtnRight, 2);
    EXPECT_EQ(s.editLayerIndex, 2);
    tap(kBtnYes);
    ASSERT_EQ(s.editLayers.size(), 5u);
    EXPECT_EQ(s.editLayers[2].alpha, 255) << "the new layer takes index 2";
    EXPECT_EQ(s.message[editor::pageNewLayer], "LAYER INSERTED");
    // Drops an old layer from the end to get back to four, so a tail insertion has to land at
    // index 4.
    s.editLayers.pop_back();
    toItem(1);
    tap(kBtnYes);
    EXPECT_EQ(s.editLayers[4].alpha, 255) << "INSERT TAIL gives index 4";
    // Moving the cursor onto the item is enough to clear the message; YES is not pressed.
    toItem(2);
    EXPECT_EQ(s.message[editor::pageNewLayer], "") << "RETURN MENU clears the message";
}

TEST_F(EditorTest, DeletingRemovesTheChosenLayerButNeverTheLastOne) {
    openFromMain(3);
    // With a single layer the request is ignored without a message, and the page stays open for
    // the second half of the test.
    tap(kBtnYes);
    EXPECT_EQ(s.editLayers.size(), 1u);
    EXPECT_EQ(s.message[editor::pageDeleteLayer], "");
    s.editLayers.assign(3, editor::newLayer());
    // Marks the middle layer. After the deletion both survivors must have 255, which shows that
    // index 1 was removed and not a neighbour.
    s.editLayers[1].alpha = 7;
    tap(kBtnLeft, 2);  // 0 -> 2 -> 1
    tap(kBtnYes);
    ASSERT_EQ(s.editLayers.size(), 2u);
    EXPECT_EQ(s.editLayers[0].alpha, 255);
    EXPECT_EQ(s.editLayers[1].alpha, 255);
    EXPECT_EQ(s.editLayerIndex, 0);
    EXPECT_EQ(s.message[editor::pageDeleteLayer], "LAYER DELTED");
}

TEST_F(EditorTest, ResizingAFreeMapKeepsItsTopLeftPart) {
    s.editLayers[0].type = editor::kLayerFree;
    editor::resizeLayer(s.editLayers[0], 64, 32);
    for (auto& t : s.editLayers[0].tiles) t = 0x0101;
    editLayer(0);
    toItem(editor::itemHSize);
    // LEFT grows the size and RIGHT shrinks it, in steps of 32 tiles: 64 becomes 96.
    tap(kBtnLeft);
    const editor::editLayer& l = s.editLayers[0];
    ASSERT_EQ(l.width, 96);
    // Tiles are stored row by row, so a new width moves the start of each row after the first.
    // Index 63 is the last old column of row 0 and 64 the first added one; merely lengthening the
    // vector would leave an old tile at 64. The next two checks do the same for row 31.
    EXPECT_EQ(l.tiles[63], 0x0101);
    EXPECT_EQ(l.tiles[64], 0);
    EXPECT_EQ(l.tiles[31 * 96 + 63], 0x0101);
    EXPECT_EQ(l.tiles[31 * 96 + 95], 0);
    tap(kBtnRight, 3);  // 64, 32, and no narrower
    ASSERT_EQ(l.width, 32);
    EXPECT_EQ(l.tiles.size(), 32u * 32);
    EXPECT_EQ(l.tiles[31 * 32 + 31], 0x0101);
    toItem(editor::itemVSize);
    tap(kBtnLeft);
    EXPECT_EQ(l.height, 64);
    // First tile of row 63, the last of the 32 rows just added; they start out as 0.
    EXPECT_EQ(l.tiles[63 * 32], 0);
}

TEST_F(EditorTest, TypeChangesKeepTheTopLeftPlane) {
    s.editLayers[0].type = editor::kLayerFree;
    editor::resizeLayer(s.editLayers[0], 16, 8);  // smaller than a plane
    s.editLayers[0].tiles.assign(16 * 8, 0x0303);
    editLayer(0);
    toItem(editor::itemType);
    tap(kBtnRight);
    const editor::editLayer& l = s.editLayers[0];
    EXPECT_EQ(l.type, editor::kLayerFix);
    ASSERT_EQ(l.tiles.size(), 32u * 32);
    // Row 7, column 15 is the last corner of the old 16 x 8 map. The tile to its right and the
    // first tile of row 8 lie outside it and must be blank.
    EXPECT_EQ(l.tiles[7 * 32 + 15], 0x0303);
    EXPECT_EQ(l.tiles[7 * 32 + 16], 0);
    EXPECT_EQ(l.tiles[8 * 32], 0);
    tap(kBtnLeft);
    EXPECT_EQ(l.type, editor::kLayerFree);
    // Going back to a free map keeps the plane's 32 columns; the earlier width of 16 is not
    // restored.
    EXPECT_EQ(l.width, 32);
}

TEST_F(EditorTest, ChipDragsMakeABlockOnlyRightOfAndBelowTheirOrigin) {
    editLayer(0);
    tap(kBtnYes);  // CHIP EDIT: map edit
    tap(kBtnMagicNext);
    ASSERT_EQ(s.layerEditState, editor::stateChipSelect);
    tap(kBtnRight, 2);
    tap(kBtnDown, 3);
    // Pressing OPTION fixes the origin of the drag at the cursor, here column 2, row 3, which is
    // chip 0x203. Releasing it closes the block.
    frame(kBtnOption);
    frame(kBtnRight, kBtnOption);
    // RIGHT is let go for a frame while OPTION stays down, so the second RIGHT is a new press
    // within the same drag.
    frame(kNone, kBtnOption);
    frame(kBtnRight, kBtnOption);
    frame();  // let go
    EXPECT_EQ(s.clipboard.width, 3);
    EXPECT_EQ(s.clipboard.height, 1);
    EXPECT_EQ(s.clipboard.tiles, (std::vector<std::uint16_t>{0x203, 0x303, 0x403}));
    // This drag starts at column 4, where the last one ended, and goes left and up. The block
    // shrinks to its origin chip, 0x403, instead of spanning backwards.
    frame(kBtnOption);
    frame(kBtnLeft, kBtnOption);
    frame(kNone, kBtnOption);
    frame(kBtnUp, kBtnOption);
    frame();
    EXPECT_EQ(s.clipboard.width, 1);
    EXPECT_EQ(s.clipboard.tiles, (std::vector<std::uint16_t>{0x403}));
    // The sheet clamps its cursor and reaches the fourth bank.
    hold(kBtnDown, 400);
    hold(kBtnLeft, 100);
    // The sheet is 64 rows high, four banks of 16. With the usual repeat, 400 held frames give 78
    // steps (frame 1, then 20 to 400 by fives), more than enough to run into the edge.
    EXPECT_EQ(s.chipCursorY, 63);
    EXPECT_EQ(s.chipCursorX, 0);
    tap(kBtnMagicNext);
    EXPECT_EQ(s.layerEditState, editor::stateMapEdit);
}

TEST_F(EditorTest, PastingOnTheLastColumnWritesOnlyWhatFits) {
    editLayer(0);
    tap(kBtnYes);
    s.clipboard = {3, 3, std::vector<std::uint16_t>(9, 0x0707)};
    hold(kBtnRight, 200);
    ASSERT_EQ(s.cursorX, 31);
    // A copy and not a reference, because the paste changes the layer's tiles in place.
    const std::vector<std::uint16_t> before = s.editLayers[0].tiles;
    tap(kBtnShot);
    const auto& after = s.editLayers[0].tiles;
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
    // The map cursor starts on row 1, so the 3 x 3 block covers rows 1 to 3, and just its first
    // column fits at column 31. The other six tiles are dropped; written without clipping they
    // would run on into the start of the following rows.
    EXPECT_EQ(changed, 3);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(after[static_cast<std::size_t>(r * 32 + 31)], 0x0707);
}

TEST_F(EditorTest, TheMapCursorScrollsTheViewAndTheViewMovesEveryLayer) {
    s.editLayers[0].type = editor::kLayerFree;
    editor::resizeLayer(s.editLayers[0], 64, 40);
    editLayer(0);
    tap(kBtnYes);
    tap(kBtnRight, 17);  // cursor 18: the view still starts at column 0
    EXPECT_EQ(s.cursorX, 18);
    EXPECT_EQ(s.editPosX, 0u);
    tap(kBtnRight);  // cursor 19 is more than 18 columns right of the first: one tile on
    EXPECT_EQ(s.editPosX, editor::kTile);
    hold(kBtnRight, 300);
    EXPECT_EQ(s.cursorX, 63);
    // The view is 20 tiles wide, so the furthest it goes on a 64 tile map is 64 - 20 = 44.
    // Downwards it is 15 tiles high, which gives 40 - 15 = 25.
    EXPECT_EQ(s.editPosX, 44 * editor::kTile) << "the last column shows at the right edge";
    hold(kBtnDown, 300);
    EXPECT_EQ(s.cursorY, 39);
    EXPECT_EQ(s.editPosY, 25 * editor::kTile);
    // From column 63 to 62 the cursor stays inside the view, so the view does not follow. It moves
    // back once the cursor passes its left edge.
    tap(kBtnLeft);
    EXPECT_EQ(s.editPosX, 44 * editor::kTile);
    hold(kBtnLeft, 400);
    EXPECT_EQ(s.cursorX, 0);
    EXPECT_EQ(s.editPosX, 0u);
}

TEST_F(EditorTest, AHalfSpeedLayerMovesHalfAPixelPerFrameInWholePixels) {
    s.editLayers.push_back(editor::newLayer());
    // Speeds are fixed point with 0x10000 as one, so 0x8000 is a half.
    s.editLayers[1].hSpeed = 0x8000;
    s.scrollSpeedX = 0x10000;
    openFromMain(1);
    tap(kBtnMagicNext);  // hides the menu: the scroll test runs
    ASSERT_FALSE(s.scrollMenuShown);
    std::vector<float> fast, half;
    for (int f = 0; f < 5; ++f) {
        // Empties the list before each frame; otherwise the layers of earlier frames would still
        // be in it and the size would not be 2.
        render::discardDrawList();
        frame();
        editor::drawEditorLayers(s);
        ASSERT_EQ(render::drawListSize(), 2u);
        fast.push_back(render::drawListBegin()[0].x);
        half.push_back(render::drawListBegin()[1].x);
    }
    render::discardDrawList();
    // The first value is -3 because the tap that hid the menu already ran two frames of the scroll
    // test.
    EXPECT_EQ(fast, (std::vector<float>{-3, -4, -5, -6, -7}));
    // The fraction is kept in the position and cut off for drawing: after 3 to 7 frames the layer
    // has moved 1.5, 2, 2.5, 3 and 3.5 pixels, drawn as 1, 2, 2, 3 and 3.
    EXPECT_EQ(half, (std::vector<float>{-1, -2, -2, -3, -3}));
}

TEST_F(EditorTest, SpeedsAreEditedOneHexDigitAtATime) {
    openFromMain(1);
    tap(kBtnShot);
    tap(kBtnLeft, 4);
    tap(kBtnShot, 2);
    tap(kBtnOption);
    // SHOT adds one at the chosen digit, OPTION takes one off, and LEFT moves to a higher digit.
    // One at digit 0, then two up and one down at digit 4, make 0x10001.
    EXPECT_EQ(s.scrollSpeedX, 0x10001u);
    tap(kBtnRight, 5);  // digit 4 -> 7
    tap(kBtnOption);
    // The digit cursor wraps from 0 to 7. Taking 0x10000000 from 0x10001 goes below zero and wraps
    // in 32 bits to 0xF0010001.
    EXPECT_EQ(s.scrollSpeedX, 0xF0010001u);
    toItem(2);
    s.editPosX = 5;
    tap(kBtnYes);
    EXPECT_EQ(s.editPosX, 0u);
}

TEST_F(EditorTest, TheBasisLayerWrapsOverTheListBothWays) {
    s.editLayers.assign(3, editor::newLayer());
    openFromMain(0);
    toItem(1);
    tap(kBtnLeft);
    EXPECT_EQ(s.basisLayerIndex, 2);
    // From 2 the first step wraps to 0 and the second reaches 1.
    tap(kBtnRight, 2);
    EXPECT_EQ(s.basisLayerIndex, 1);
}

TEST_F(EditorTest, LayerSettingsStepAndSetTheReturnPoint) {
    editLayer(0);
    toItem(editor::itemAlpha);
    tap(kBtnRight);
    tap(kBtnYes);
    // RIGHT takes one off and YES adds 64, in a byte: 255 - 1 + 64 = 318, less 256 is 62, or 0x3E.
    EXPECT_EQ(s.editLayers[0].alpha, 0x3E);
    toItem(editor::itemZ);
    tap(kBtnLeft);
    // LEFT adds one, and the depth byte wraps from 255 to 0.
    EXPECT_EQ(s.editLayers[0].z, 0);
    toItem(editor::itemVSpeed);
    tap(kBtnLeft, 4);
    tap(kBtnOption);
    // Four steps left choose digit 4, so one step down takes the whole 0x10000 away.
    EXPECT_EQ(s.editLayers[0].vSpeed, 0u);
    // Five pixels past a tile edge, to show that the return point is counted in whole tiles and
    // the rest is dropped.
    s.editPosX = 7 * editor::kTile + 5;
    toItem(editor::itemSetReturnPoint);
    tap(kBtnYes);
    EXPECT_EQ(s.editLayers[0].returnX, 7);
    EXPECT_EQ(s.editLayers[0].returnY, 0);
}

// A whole session: a new free layer, painted from the chip sheet, a block copied and pasted, speeds and alpha
// changed, saved; then the layers are spoiled, loaded back and saved again. Both files match the fixture.
TEST_F(EditorTest, AScriptedSessionSavesTheExpectedFileAndLoadsItBack) {
    openFromMain(2);
    toItem(1);
    tap(kBtnYes);  // INSERT TAIL
    toItem(2);
    tap(kBtnYes);
    editLayer(1);
    toItem(editor::itemType);
    tap(kBtnRight);  // FREE
    toItem(editor::itemAlpha);
    tap(kBtnRight, 2);
    tap(kBtnYes);  // ff - 2 + 64 = 3d
    toItem(editor::itemHSpeed);
    tap(kBtnLeft, 3);
    tap(kBtnOption, 8);  // 0x10000 - 0x8000 = half speed
    toItem(editor::itemVSpeed);
    tap(kBtnShot);  // digit 3 is shared by both speed items: 0x11000
    toItem(editor::itemChipEdit);
    tap(kBtnYes);
    ASSERT_EQ(s.layerEditState, editor::stateMapEdit);
    // A 2 x 2 block of chips from the second bank.
    tap(kBtnMagicNext);
    tap(kBtnRight, 4);
    // Sheet column 4, row 17 (0x11), so the drag begins at chip 0x411.
    tap(kBtnDown, 17);
    frame(kBtnOption);
    frame(kBtnRight, kBtnOption);
    frame(kBtnDown, kBtnOption);
    frame();
    // The clipboard is filled row by row: columns 4 and 5 of row 0x11, then the same columns of
    // row 0x12.
    ASSERT_EQ(s.clipboard.tiles, (std::vector<std::uint16_t>{0x411, 0x511, 0x412, 0x512}));
    tap(kBtnMagicNext);
    tap(kBtnShot);  // at (1, 1)
    // Copy a 3 x 2 block from (0, 1) and paste it at (5, 10).
    tap(kBtnLeft);
    // The same OPTION drag on the map copies from the layer instead of the sheet. It runs from (0,
    // 1) to (2, 2), which makes 3 x 2 tiles.
    frame(kBtnOption);
    frame(kBtnRight, kBtnOption);
    frame(kNone, kBtnOption);
    frame(kBtnRight, kBtnOption);
    frame(kBtnDown, kBtnOption);
    frame();
    ASSERT_EQ(s.layerEditState, editor::stateMapEdit);
    ASSERT_EQ(s.clipboard.width, 3);
    ASSERT_EQ(s.clipboard.height, 2);
    // The drag left the cursor at (2, 2), so 3 right and 8 down reach (5, 10).
    tap(kBtnRight, 3);
    tap(kBtnDown, 8);
    ASSERT_EQ(s.cursorX, 5);
    ASSERT_EQ(s.cursorY, 10);
    tap(kBtnShot);
    tap(kBtnPause);
    toMainFromLayerConfig();
    openFromMain(0);
    toItem(1);
    tap(kBtnRight);  // basis layer 1
    toItem(2);
    tap(kBtnYes);
    openFromMain(6);
    tap(kBtnYes);
    ASSERT_EQ(s.message[editor::pageSave], "SAVE SUCCEED");
    const std::string want = fixtureHex("session.hex");
    EXPECT_EQ(hexOf(fileBytes()), want);

    s.editLayers = {editor::newLayer()};
    s.basisLayerIndex = 0;
    // Leaves the save page through its second item, so its cursor stays on that item. It must go
    // back to item 0 before the second save below.
    toItem(1);
    tap(kBtnYes);
    s.editorPage = editor::pageLoad;
    tap(kBtnYes);
    EXPECT_EQ(s.message[editor::pageLoad], "LOAD SUCCEED");
    EXPECT_EQ(s.basisLayerIndex, 1);
    // Without the old file, the last comparison can succeed only if the second save really wrote
    // one.
    std::filesystem::remove(editor::editFilePath(0));
    s.editorPage = editor::pageSave;
    toItem(0);
    tap(kBtnYes);
    EXPECT_EQ(hexOf(fileBytes()), want);
}

TEST_F(EditorTest, SavingMakesTheEditFolderAndFailsWhereNoFileCanBeWritten) {
    ASSERT_FALSE(kit::folderExists("bgedit"));
    openFromMain(6);
    tap(kBtnYes);
    EXPECT_EQ(s.message[editor::pageSave], "SAVE SUCCEED");
    EXPECT_TRUE(kit::fileExists("bgedit/stg00.dat"));
    std::filesystem::remove_all("bgedit");
    // A plain file takes the folder's name, so the folder cannot be made and the save has to fail.
    testing_support::writeText("bgedit", "a file where the folder should be");
    tap(kBtnYes);
    EXPECT_EQ(s.message[editor::pageSave], "SAVE FAILED");
    toItem(1);
    EXPECT_EQ(s.message[editor::pageSave], "");
}

// Damaged editor files are refused with a message and a log line; the layers stay as they were.
TEST_F(EditorTest, DamagedEditFilesAreRefused) {
    const std::vector<std::uint8_t> good = editor::editFileBytes(s);  // one plane, 2080 bytes
    // Copies the good file and overwrites bytes from at on; the length stays the same, so the
    // patch has to fit inside it.
    const auto with = [&](std::size_t at, std::vector<std::uint8_t> patch) {
        std::vector<std::uint8_t> bytes = good;
        for (std::size_t i = 0; i < patch.size(); ++i) bytes[at + i] = patch[i];
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // 1024 tiles take the same 2048 bytes as the 32 x 32 plane, so this patched file is valid. At
    // 65 columns the map would need 1040 tiles, 32 bytes more than there are.
    std::vector<std::uint8_t> freeMap = with(8, {1, 255, 255, 0, 64, 0, 16, 0});  // 64 x 16 = 1024 tiles
    std::vector<std::uint8_t> freeTooBig = with(8, {1, 255, 255, 0, 65, 0, 16, 0});
    // The patched numbers are low byte first. 0x0210 is 528 layers, whose offsets alone need 2112
    // bytes; 0x0820 is 2080, the file's end; 0x0810 is 2064, which leaves 16 bytes for a 24 byte
    // record. With a count of 2 the second offset is read from the first record's opening bytes,
    // 00 ff ff 00, far past the end.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the header", {1, 0, 0}},
        {"no layers", with(0, {0, 0})},
        {"a negative count", with(0, {0xFF, 0xFF})},
        {"more offsets than bytes", with(0, {0x10, 0x02})},
        {"an offset past the end", with(4, {0x20, 0x08, 0, 0})},
        {"an offset far past the end", with(4, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"a record header cut short", with(4, {0x10, 0x08, 0, 0})},
        {"a plane cut by one byte", {good.begin(), good.end() - 1}},
        {"a map larger than its tiles", freeTooBig},
        {"an empty map", with(8, {1, 255, 255, 0, 0, 0, 16, 0})},
        {"an unknown type", with(8, {7})},
        {"a second layer past the end", with(0, {2, 0})},
    };
    // A value that the files do not hold, so a load that replaced the layer before failing would
    // show.
    s.editLayers[0].alpha = 9;
    for (const Case& c : cases) {
        // Empties the log for each case, so a line from an earlier one cannot satisfy the check.
        testing_support::writeText("AppLog.txt", "");
        std::filesystem::create_directories("bgedit");
        ASSERT_TRUE(kit::writeFileAtomically("bgedit/stg00.dat", c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(editor::loadEditFile(s), "LOAD FAILED") << c.name;
        EXPECT_EQ(s.editLayers.size(), 1u) << c.name;
        EXPECT_EQ(s.editLayers[0].alpha, 9) << c.name;
        EXPECT_NE(testing_support::readText("AppLog.txt").find("LOAD FAILED bgedit/stg00.dat"), std::string::npos)
            << c.name;
    }
    // Every truncation of a good file is refused; the whole file and a free map of the same size are taken.
    for (std::size_t n = 0; n < good.size(); ++n) {
        editor::LayerData out;
        // The reader returns its error as text, and an empty string means success.
        EXPECT_FALSE(editor::readLayerData(good.data(), n, out).empty()) << n << " bytes";
    }
    ASSERT_TRUE(kit::writeFileAtomically("bgedit/stg00.dat", freeMap.data(), freeMap.size()));
    EXPECT_EQ(editor::loadEditFile(s), "LOAD SUCCEED");
    EXPECT_EQ(s.editLayers[0].width, 64);
    std::filesystem::remove("bgedit/stg00.dat");
    EXPECT_EQ(editor::loadEditFile(s), "LOAD FAILED") << "no file";
}

// The layers stack by their depth bytes as in play (the stage sources list far layers first), then by list
// order; those in front of the edited one are dimmed.
// A stage whose layers cannot be read says so (and keeps the layers) instead of claiming success.
TEST_F(EditorTest, AStageThatCannotBeReadIsAFailedLoad) {
    render::setArchivePath(render::kArchivePath);  // none in the scratch folder
    s.editLayers[0].alpha = 9;
    openFromMain(4);
    tap(kBtnYes);
    EXPECT_EQ(s.message[editor::pageSelectStage], "LOAD FAILED");
    EXPECT_EQ(s.editLayers.size(), 1u);
    EXPECT_EQ(s.editLayers[0].alpha, 9);
    EXPECT_NE(testing_support::readText("AppLog.txt").find("LOAD FAILED archive entry 64"), std::string::npos);
}

TEST_F(EditorTest, LayersStackByDepthAndThoseInFrontOfTheEditedOneAreDimmed) {
    s.editLayers.assign(4, editor::newLayer());
    const std::uint8_t depths[] = {250, 200, 100, 200};
    for (std::size_t i = 0; i < 4; ++i) s.editLayers[i].z = depths[i];
    s.editLayers[1].type = editor::kLayerFree;
    s.editLayerIndex = 1;
    s.editStage = 1;
    render::discardDrawList();
    editor::drawEditorLayers(s);
    ASSERT_EQ(render::drawListSize(), 4u);
    const render::drawCommand* c = render::drawListBegin();
    // The draw list keeps the layers in list order and the stacking lies in z, where larger is
    // further away.
    EXPECT_GT(c[0].z, c[1].z);
    EXPECT_LT(c[1].z, c[3].z) << "equal depths: the earlier layer is nearer";
    EXPECT_LT(c[2].z, c[1].z);
    EXPECT_EQ(c[0].opacity, 255);
    EXPECT_EQ(c[1].opacity, 255);
    // Depth 100 is nearer than the edited layer's 200, so this one is dimmed. Layer 3 has the same
    // 200 but comes later in the list, which puts it behind, and it stays opaque.
    EXPECT_EQ(c[2].opacity, 63);
    EXPECT_EQ(c[3].opacity, 255);
    EXPECT_EQ(c[1].kind, render::formTilePlane);
    EXPECT_EQ(c[0].banks[0], 5) << "stage 2's banks";
    EXPECT_EQ(c[0].banks[3], 8);
    render::discardDrawList();
}

// Each page shows its own panel.
TEST_F(EditorTest, EveryPageQueuesItsPanel) {
    struct Look {
        int page;
        int state;
        float w, h;
        std::uint8_t r, g, b;
    };
    const Look looks[] = {
        {editor::pageMainMenu, 0, 320, 250, 192, 192, 192},  {editor::pageScrollConfig, 0, 300, 200, 192, 192, 192},
        {editor::pageSelectLayer, 0, 300, 200, 240, 160, 160}, {editor::pageSave, 0, 300, 200, 240, 160, 160},
        {editor::pageLoad, 0, 300, 200, 160, 160, 240},       {editor::pageSelectStage, 0, 300, 200, 160, 240, 160},
        {editor::pageNewLayer, 0, 300, 200, 160, 240, 160},   {editor::pageDeleteLayer, 0, 300, 200, 160, 240, 160},
        {editor::pageLayerEdit, editor::stateLayerConfig, 300, 270, 160, 240, 160},
        {editor::pageLayerEdit, editor::stateChipSelect, 270, 300, 240, 160, 240},
    };
    for (const Look& look : looks) {
        s.editorPage = look.page;
        s.layerEditState = look.state;
        render::discardDrawList();
        editor::drawEditor(s);
        bool found = false;
        for (std::size_t i = 0; i < render::drawListSize(); ++i) {
            const render::drawCommand& c = render::drawListBegin()[i];
            // Skips textured commands and forms other than sprites, leaving the flat rectangles a
            // panel is drawn with.
            if ((c.kind & render::kDrawTextured) || (c.kind & render::kFormMask) != render::formSprite) continue;
            if (c.x == 300 && c.y == 0 && c.w == look.w && c.h == look.h && c.opacity == 240)
                found = c.shadeR == look.r && c.shadeG == look.g && c.shadeB == look.b;
        }
        EXPECT_TRUE(found) << "page " << look.page << " state " << look.state;
    }
    render::discardDrawList();
}

// The scene on the real table: the command line's stage opens from BOOT with the stage's layers, and EXIT
// goes back through BOOT to the logo.
class EditorSceneTest : public testing_support::SceneFixture {};

TEST_F(EditorSceneTest, BootOpensTheEditorOnTheAskedStageAndExitLeadsToTheLogo) {
    // The request has to be made before the first frame, since BOOT acts on it there. It is used
    // up by then, as the check of openingOnStage below shows.
    editor::openOnStage(0);
    frame();
    ASSERT_EQ(scene::currentScene(), scene::BG_EDIT);
    const EditorState& e = editor::editorState();
    EXPECT_EQ(e.editStage, 0);
    EXPECT_EQ(e.message[editor::pageSelectStage], "LOAD SUCCEED");
    EXPECT_EQ(e.editLayers.size(), 3u) << "stage 1's sky, trees and terrain";
    EXPECT_EQ(e.basisLayerIndex, 2);
    EXPECT_FALSE(editor::openingOnStage());
    // The cursor starts on item 0, so one step up wraps to EXIT, the last item.
    frame(kBtnUp);  // EXIT
    frame(kBtnYes);
    // One more frame, as the way out passes through BOOT before the logo.
    frame();
    EXPECT_EQ(scene::currentScene(), scene::LOGO);
}

TEST_F(EditorSceneTest, TheStagePageLoadsEveryStageFromTheArchive) {
    enter(scene::BG_EDIT);
    EditorState& e = editor::editorState();
    // Entered directly with no stage asked for, the editor starts with its single default layer.
    ASSERT_EQ(e.editLayers.size(), 1u);
    e.editorPage = editor::pageSelectStage;
    for (int stage = 0; stage < editor::kStageCount; ++stage) {
        // YES loads the current stage and RIGHT steps to the next. The two buttons alternate, so
        // no released frames are needed between them.
        frame(kBtnYes);
        EXPECT_EQ(e.message[editor::pageSelectStage], "LOAD SUCCEED") << "stage " << stage;
        frame(kBtnRight);
    }
    EXPECT_EQ(e.editStage, 0) << "the stage wraps";
}

}  // namespace
