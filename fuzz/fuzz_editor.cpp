// Fuzz target: the layer editor's file. The input is written as stage 0's editor file and loaded the way the
// LOAD page loads it. A file that is refused must leave the layers as they were; one that is taken must be
// edited, drawn and scrolled on every page without reading or writing outside its maps, and must save to a
// file that loads back to the same layers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/log.hpp"
#include "editor/bg_edit.hpp"
#include "editor/bg_edit_state.hpp"
#include "editor/layer_data.hpp"
#include "input/game_input.hpp"
#include "kit/files.hpp"
#include "render/draw_list.hpp"

namespace {
// Buttons for a frame, taken from the file's own bytes so that every file is edited differently.
constexpr std::uint32_t kButtons[] = {input::kBtnUp,    input::kBtnDown,      input::kBtnLeft,      input::kBtnRight,
                                      input::kBtnYes,   input::kBtnNo,        input::kBtnShot,      input::kBtnOption,
                                      input::kBtnPause, input::kBtnMagicNext, input::kBtnMagicPrev, 0};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::setLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = editor::editFilePath(0);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!kit::writeFileAtomically(path, data, size)) std::abort();

    editor::EditorState s = editor::freshEditor();
    const std::vector<std::uint8_t> fresh = editor::editFileBytes(s);
    if (editor::loadEditFile(s) != "LOAD SUCCEED") {
        if (editor::editFileBytes(s) != fresh) std::abort();  // a refused file changed the layers
        return 0;
    }
    const std::vector<std::uint8_t> loaded = editor::editFileBytes(s);
    editor::LayerData back;
    if (!editor::readLayerData(loaded.data(), loaded.size(), back).empty()) std::abort();

    // Every page, every layer edit state, with buttons from the file.
    for (std::int32_t page = 0; page < editor::kPageCount; ++page) {
        for (std::int32_t state = 0; state <= editor::stateMapEdit; ++state) {
            s.editorPage = page;
            s.layerEditState = state;
            for (std::size_t n = 0; n < 24; ++n) {
                const std::uint8_t b = size ? data[(static_cast<std::size_t>(page) * 97 + n * 13) % size] : 0;
                const std::uint32_t pressed = kButtons[b % std::size(kButtons)];
                const std::uint32_t held = (b & 0x80) ? kButtons[(b >> 3) % std::size(kButtons)] : 0;
                editor::FrameRequests requests;
                editor::stepEditor(s, pressed | held, pressed, requests);
                if (s.editLayers.empty()) std::abort();
                editor::drawEditor(s);
                render::discardDrawList();
            }
            // Every button let go before the next page, as a player's hands would: a range being selected with
            // OPTION held is taken then, before another state could see it half made.
            editor::FrameRequests requests;
            editor::stepEditor(s, 0, 0, requests);
        }
    }
    s.editorPage = editor::pageMainMenu;

    // What the session left saves and loads back to the same layers.
    const std::vector<std::uint8_t> edited = editor::editFileBytes(s);
    if (editor::saveEditFile(s) != "SAVE SUCCEED") std::abort();
    editor::EditorState again = editor::freshEditor();
    again.editStage = s.editStage;
    if (editor::loadEditFile(again) != "LOAD SUCCEED" || editor::editFileBytes(again) != edited) std::abort();
    return 0;
}
