// Layer data back into map sources (velnor-stagec unmap): every stage's map goes to layer data and back to the
// same text; edits made in the editor come back as sources that compile to exactly the edited layers, keeping
// the original's legend, comments and untouched layers; what the text cannot hold is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "editor/bg_edit_state.hpp"
#include "editor/layer_data.hpp"
#include "support/test_support.hpp"

namespace {

using editor::LayerData;
using Bytes = std::vector<std::uint8_t>;

std::string stageMap(int stage) {
    return std::string(VELNOR_SOURCE_DIR) + "/data/stage" + std::to_string(stage) + "/layers.map";
}

Bytes compile(const std::string& source) { return testing_support::runDataTool(VELNOR_STAGEC, "map", source); }

LayerData parse(const Bytes& bytes) {
    LayerData data;
    EXPECT_EQ(editor::readLayerData(bytes.data(), bytes.size(), data), "");
    return data;
}

// Runs the converter on data (written as an editor file) with an optional original; the text, or nothing.
bool unmap(const LayerData& data, const std::string& original, std::string& text) {
    const Bytes bytes = editor::writeLayerData(data);
    testing_support::writeText("stg00.dat", std::string(bytes.begin(), bytes.end()));
    const std::string command = std::string(VELNOR_STAGEC) + " unmap stg00.dat " + original + " out.map 2>err.txt";
    if (std::system(command.c_str()) != 0) return false;
    text = testing_support::readText("out.map");
    return true;
}

class UnmapTest : public ::testing::Test {
protected:
    testing_support::ScratchDir scratch;
};

TEST_F(UnmapTest, EveryStageMapComesBackAsTheSameText) {
    for (int stage = 1; stage <= 5; ++stage) {
        const std::string original = testing_support::readText(stageMap(stage));
        const LayerData data = parse(compile(original));
        std::string text;
        ASSERT_TRUE(unmap(data, stageMap(stage), text)) << testing_support::readText("err.txt");
        EXPECT_EQ(text, original) << "stage " << stage;
        ASSERT_TRUE(unmap(data, "", text)) << "stage " << stage << " without its source";
        EXPECT_EQ(compile(text), editor::writeLayerData(data)) << "stage " << stage << " without its source";
    }
}

// The whole way a developer takes: stage 1's layers from the built archive into the editor, saved as an editor
// file, and that file turned back into the source it was built from.
TEST_F(UnmapTest, AnEditorFileOfStage1BecomesItsSourceAgain) {
    if (!testing_support::installBuiltArchive()) GTEST_SKIP() << "the build made no data archive";
    editor::EditorState s = editor::freshEditor();
    ASSERT_EQ(editor::loadStageLayers(s), "LOAD SUCCEED");
    ASSERT_EQ(editor::saveEditFile(s), "SAVE SUCCEED");
    const std::string command =
        std::string(VELNOR_STAGEC) + " unmap bgedit/stg00.dat " + stageMap(1) + " out.map 2>err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << testing_support::readText("err.txt");
    EXPECT_EQ(testing_support::readText("out.map"), testing_support::readText(stageMap(1)));
}

// Edits of stage 1's layers: each source written compiles to the edited layers, keeps what it can of the
// original, and shows what the case looks for.
TEST_F(UnmapTest, EditedLayersComeBackAsSourcesThatCompileToTheEdits) {
    const std::string original = testing_support::readText(stageMap(1));
    const LayerData stage1 = parse(compile(original));
    struct Case {
        const char* name;
        std::function<void(LayerData&)> edit;
        std::vector<std::string> present;  // lines the source must hold
        std::vector<std::string> absent;
    };
    const auto at = [](LayerData& d, std::size_t layer, std::size_t row, std::size_t column) -> std::uint16_t& {
        return d.layers[layer].tiles[row * d.layers[layer].width + column];
    };
    const Case cases[] = {
        {"a tile the legend lacks gets a legend line of its own",
         [&](LayerData& d) { at(d, 2, 5, 40) = 0x0101; },
         {"legend A 0x0101", "picture 0 32 32", "legend X auto 0x0010 0x0011 0x0011"},
         {}},
        {"earth painted under grass stays autotiled ground",
         [&](LayerData& d) {
             at(d, 2, 13, 2) = 0x0010;  // new surface above the ground
             at(d, 2, 14, 2) = 0x0011;  // the old surface turns to earth
         },
         {"row ..X.....XXXXXXXXXXXX............"},
         {"legend A"}},
        {"a hole dug in the ground keeps the cells around it",
         [&](LayerData& d) { at(d, 2, 14, 3) = 0; },
         {"row XXX.XXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
         {}},
        {"a cell autotiling would not give falls back to a plain character",
         [&](LayerData& d) { at(d, 2, 15, 5) = 0x0010; },  // a surface inside the earth
         {"legend A 0x0010"},
         {}},
        {"a new basis", [&](LayerData& d) { d.basis = 1; }, {"basis 1"}, {"basis 2"}},
        {"a changed picture layer stays a picture",
         [&](LayerData& d) { d.layers[0].hSpeed = 0x8000; },
         {"parallax 0.5 0", "picture 0 32 32"},
         {"parallax 0.25 0"}},
        {"a layer added at the end",
         [&](LayerData& d) {
             editor::LayerRecord l;
             l.type = editor::kLayerFree;
             l.width = 40;
             l.height = 2;
             l.tiles.assign(80, 0);
             l.tiles[39] = 0x0013;
             l.returnDistanceX = 20;
             l.alpha = 128;
             d.layers.push_back(l);
         },
         {"opacity 128", "return 20 0", "row ........", "chunk"},
         {}},
    };
    for (const Case& c : cases) {
        LayerData edited = stage1;
        c.edit(edited);
        std::string text;
        ASSERT_TRUE(unmap(edited, stageMap(1), text)) << c.name << ": " << testing_support::readText("err.txt");
        EXPECT_EQ(compile(text), editor::writeLayerData(edited)) << c.name;
        EXPECT_EQ(text.substr(0, 40), original.substr(0, 40)) << c.name << ": the opening comment stays";
        for (const std::string& line : c.present)
            EXPECT_NE(text.find(line + "\n"), std::string::npos) << c.name << ": no line '" << line << "'";
        for (const std::string& line : c.absent) EXPECT_EQ(text.find(line), std::string::npos) << c.name << ": " << line;
    }
}

TEST_F(UnmapTest, WhatTheTextCannotHoldIsRefused) {
    const LayerData stage1 = parse(compile(testing_support::readText(stageMap(1))));
    struct Case {
        const char* name;
        std::function<void(LayerData&)> edit;
    };
    const Case cases[] = {
        {"more distinct tiles than legend characters",
         [](LayerData& d) {
             for (std::size_t i = 0; i < 200; ++i) d.layers[2].tiles[i] = static_cast<std::uint16_t>(0x1000 + i);
         }},
        {"a speed beyond 60000", [](LayerData& d) { d.layers[1].hSpeed = 0xF0000000; }},
        {"a negative return distance", [](LayerData& d) { d.layers[2].returnDistanceX = -1; }},
    };
    for (const Case& c : cases) {
        LayerData edited = stage1;
        c.edit(edited);
        std::string text;
        EXPECT_FALSE(unmap(edited, stageMap(1), text)) << c.name;
        EXPECT_FALSE(testing_support::readText("err.txt").empty()) << c.name;
    }
    testing_support::writeText("stg00.dat", "\x02\x00\x08");
    EXPECT_NE(std::system((std::string(VELNOR_STAGEC) + " unmap stg00.dat out.map 2>err.txt").c_str()), 0);
    EXPECT_NE(testing_support::readText("err.txt").find("shorter than its header"), std::string::npos);
}

}  // namespace
