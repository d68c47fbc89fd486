// Fuzz target: message scripts and conversation scripts, each run by its player. The first input byte chooses
// which buttons go down on which frames; the rest is the script. The message player (the tutorial and the
// ending) runs it with its box drawn every frame, and the conversation window runs the same bytes in a play
// tree. Neither may read outside the script, write outside its box of four lines of 20, or hang: a script
// ends, or its window closes, within a bounded number of frames once the player keeps pressing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/log.hpp"
#include "input/game_input.hpp"
#include "play/play_fixture.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "screens/message_player.hpp"
#include "stage/cut_in.hpp"
#include "stage/fade.hpp"
#include "world/obj_work.hpp"

namespace {
constexpr int kFrames = 3000;

// Buttons for frame n: the pattern byte says which of eight frames get YES, and its high bit adds NO on the
// others. From the second half on YES comes every other frame, so that every wait is left.
std::uint32_t pressedOn(int n, std::uint8_t pattern) {
    if (n >= kFrames / 2) return (n & 1) ? input::kBtnYes : 0;
    if (pattern & (1u << (n & 7))) return input::kBtnYes;
    return (pattern & 0x80) && (n % 5 == 0) ? input::kBtnNo : 0;
}

void noPicture(std::int32_t) {}
void noVoice(std::int32_t) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::setLogPath("/dev/null");
    render::setArchivePath("no_archive.bin");  // voice clips are read from an archive that is not there
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t pattern = data[0];
    const std::vector<std::uint8_t> script(data + 1, data + size);

    screens::MessagePlayer player;
    player.onPicture = noPicture;
    player.onVoice = noVoice;
    screens::startMessage(player, script.data(), script.size(), "fuzz");
    for (int n = 0; n < kFrames && !player.ended; ++n) {
        screens::runMessageFrame(player, pressedOn(n, pattern));
        if (player.at > script.size() || player.line < 0 || player.column < 0) std::abort();
        screens::queueMessageText(player, 16, 320, 1, 0);
        render::discardDrawList();
    }
    if (!player.ended) std::abort();  // a script that never ends though YES keeps coming

    {
        play_fixture::PlayTree tree;
        stage::screenFade = {};
        input::padInput = {};
        stage::setCutInScript(1, script);
        if (!stage::openCutIn(tree.main, 1)) std::abort();
        for (int n = 0; n < kFrames && tree.countNamed("CutIn Window") > 0; ++n) {
            play::gmPlayState.menuInputCopy = {};
            play::gmPlayState.menuInputCopy[1] = pressedOn(n, pattern) ? input::kBtnShot : 0;
            input::padInput.btnPressed = pressedOn(n, pattern);
            render::discardDrawList();
            task::runTask(tree.root.get());
        }
        if (tree.countNamed("CutIn Window") > 0) std::abort();  // a window that never closes
    }
    stage::releaseCutInScripts();
    stage::screenFade = {};
    input::padInput = {};
    render::discardDrawList();
    return 0;
}
