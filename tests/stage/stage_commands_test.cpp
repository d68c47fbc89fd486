// Every word of the stage-command table, compiled by the stage compiler and run by the sequencer: the record
// comes out with its row's command and length, the sequencer reads it whole, and its values arrive where the
// command puts them. The lines are made from the rows, so a new row is compiled and run here as well.
#include "stage/stage_commands.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "enemy/enemy_create.hpp"
#include "play/event_sequencer.hpp"
#include "play/play_fixture.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "support/test_support.hpp"

namespace {

using stage::OperandType;
using stage::StageCommand;
using stage::StageCommandRow;

constexpr std::uint8_t kParamBytes[] = {7, 8};

// The value a generated line gives operand i: distinct per operand, inside the row's range.
std::int64_t intValue(const StageCommandRow& row, std::size_t i) {
    return std::clamp<std::int64_t>(3 + static_cast<std::int64_t>(i), row.operands[i].min, row.operands[i].max);
}
float floatValue(std::size_t i) { return 1.5f + 2.0f * static_cast<float>(i); }

std::string valueText(const StageCommandRow& row, std::size_t i) {
    return row.operands[i].type == OperandType::f32 ? std::to_string(floatValue(i)) : std::to_string(intValue(row, i));
}

// A script source that writes the row's record first.
std::string sourceFor(const StageCommandRow& row) {
    std::string line;
    auto word = [&line](std::string_view w) {
        if (!line.empty()) line += ' ';
        line += w;
    };
    if (row.command == StageCommand::wait) {
        word(row.name);
        word(valueText(row, 0));
        return line + ":\n";
    }
    if (row.command == StageCommand::jump) {
        word(row.name);
        return line + " next\nnext:\nnop\n";
    }
    if (row.enemyParams) {
        // "enemy at" -> "enemy TYPE at X Y [drop D] param ..."
        const std::size_t space = row.name.find(' ');
        word(row.name.substr(0, space));
        word(valueText(row, stage::kEnemyType));
        word(row.name.substr(space + 1));
        word(valueText(row, stage::kEnemyX));
        word(valueText(row, stage::kEnemyY));
        if (row.operandCount > stage::kEnemyDrop) {
            word("drop");
            word(valueText(row, stage::kEnemyDrop));
        }
        word("param");
        for (std::uint8_t b : kParamBytes) word(std::to_string(b));
        return line + "\n";
    }
    word(row.name);
    for (std::size_t i = 0; i < row.operandCount; ++i) word(valueText(row, i));
    return line + "\n";
}

class StageCommandTable : public ::testing::Test {
protected:
    void SetUp() override {
        app::setLogPath("AppLog.txt");
        play::gmPlayState.playMode = play::kPlayNormal;
    }
    void TearDown() override {
        stage::setEventScript({});
        stage::scroll = {};
        render::music = render::MusicState{};
        render::layerMask = 0xFFFFFFFFu;
    }
    // Clears whatever an earlier row's record changed.
    void resetState() {
        stage::scroll = {};
        play::gmPlayState.playerX = play::gmPlayState.playerY = 0;
        play::gmPlayState.calmTimer = 0;
        stage::hitCheck.eraseShots = 0;
        render::music = render::MusicState{};
        render::music.musicLevel = 0x10000;
        render::music.musicPlaying = 9;
        render::layerMask = 0xFFFFFFFFu;
    }
    testing_support::ScratchDir scratch;
    play_fixture::PlayTree tree;
};

// What the first record did after one frame of the sequencer, given the values of its generated line.
void expectEffect(const StageCommandRow& row, const play_fixture::PlayTree& tree, std::size_t childrenBefore) {
    auto i = [&](std::size_t n) { return intValue(row, n); };
    auto f = [](std::size_t n) { return floatValue(n); };
    const stage::gmEventSequencer& s = stage::eventSequencer;
    switch (row.command) {
        case StageCommand::wait:
            EXPECT_EQ(s.scriptWaitUntil, i(0) - 1);  // "frame N:" resumes in frame N
            break;
        case StageCommand::nop:
        case StageCommand::jump:
            break;
        case StageCommand::talk: {  // the conversation window, under GAME MAIN
            ASSERT_EQ(tree.main->children.size(), childrenBefore + 1);
            EXPECT_STREQ(tree.main->children.back()->taskName, "CutIn Window");
            break;
        }
        case StageCommand::scrollSpeed:
            EXPECT_EQ(stage::scroll.scrollVX, f(0));
            EXPECT_EQ(stage::scroll.scrollVY, f(1));
            break;
        case StageCommand::scrollTo:
        case StageCommand::scrollBy:  // from (0, 0)
            EXPECT_EQ(stage::scroll.scrollX, f(0));
            EXPECT_EQ(stage::scroll.scrollY, f(1));
            break;
        case StageCommand::playerAt:
        case StageCommand::playerBy:  // from (0, 0)
            EXPECT_EQ(play::gmPlayState.playerX, f(0));
            EXPECT_EQ(play::gmPlayState.playerY, f(1));
            break;
        case StageCommand::enemyAt:
        case StageCommand::enemyOnScreen:  // the screen stands at (0, 0)
        case StageCommand::enemyPlain: {
            ASSERT_EQ(tree.main->children.size(), childrenBefore + 1);
            const play::gmObjTaskWork* o = play::objOf(tree.main->children.back().get());
            EXPECT_EQ(o->x, static_cast<float>(i(stage::kEnemyX)));
            EXPECT_EQ(o->y, static_cast<float>(i(stage::kEnemyY)));
            EXPECT_EQ(o->work[enemy::kParamOffset], kParamBytes[0]);
            EXPECT_EQ(o->work[enemy::kParamOffset + 1], kParamBytes[1]);
            EXPECT_EQ(o->work[enemy::kDropBonusOffset],
                      row.operandCount > stage::kEnemyDrop ? i(stage::kEnemyDrop) : 0);
            break;
        }
        case StageCommand::fadeOutMusic:
            if (row.operandCount == 0) {  // stopmusic
                EXPECT_EQ(render::music.musicPlaying, -1);
            } else {
                EXPECT_EQ(render::music.musicFadeStep, 0x10000 / i(0));
            }
            break;
        case StageCommand::music:
            EXPECT_EQ(render::music.musicRequest, i(0));
            break;
        case StageCommand::layers:
            EXPECT_EQ(render::layerMask, i(0));
            break;
        case StageCommand::halt:
            EXPECT_EQ(s.scriptHalted, 1);
            break;
        case StageCommand::setFrame:
            EXPECT_EQ(s.scriptFrame, i(0));
            break;
        case StageCommand::calm:
            EXPECT_EQ(stage::hitCheck.eraseShots, 1);
            EXPECT_EQ(play::gmPlayState.calmTimer, 60);
            break;
    }
}

TEST_F(StageCommandTable, EveryWordCompilesToItsRecordAndTheSequencerRunsIt) {
    for (const StageCommandRow& row : stage::kStageCommands) {
        const std::string source = sourceFor(row);
        SCOPED_TRACE(source);
        resetState();
        const play_fixture::Bytes script = testing_support::runDataTool(VELNOR_STAGEC, "events", source);
        ASSERT_GE(script.size(), 2u);
        const std::size_t params = row.enemyParams ? std::size(kParamBytes) : 0;
        EXPECT_EQ(script[0], static_cast<std::uint8_t>(row.command));
        EXPECT_EQ(std::size_t{script[1]}, row.length + params);
        const std::size_t childrenBefore = tree.main->children.size();
        stage::setEventScript(script);
        stage::runEventScript(nullptr);
        EXPECT_EQ(stage::eventSequencer.scriptPos, script.size()) << "the record was not read whole";
        expectEffect(row, tree, childrenBefore);
    }
}

}  // namespace
