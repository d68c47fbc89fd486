/*
 * Holds the program's shared state, sizes the back buffer with its margins, and handles fatal
 * errors. The offsets chooseBackBuffer computes are what letterboxMargins builds its strips from.
 */
#include "core/app_state.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/log.hpp"
#include "kit/window.hpp"

namespace app {

AppState sysAppState;
std::int32_t letterboxX = 0;
std::int32_t letterboxY = 0;
std::int32_t backgroundColor[3] = {0, 0, 0};

BackBuffer chooseBackBuffer(const SettingsRecord& settings) {
    BackBuffer buffer{kScreenWidth, kScreenHeight, 0, 0};
    if (!settings.windowMode) {
        buffer.width = std::max(settings.scrnWidth, kScreenWidth);
        buffer.height = std::max(settings.scrnHeight, kScreenHeight);
    }
    // An 800 x 600 buffer gives offsets 80 and 60.
    buffer.offsetX = (buffer.width - kScreenWidth) / 2;
    buffer.offsetY = (buffer.height - kScreenHeight) / 2;
    return buffer;
}

// The caller provides room for four entries. Top and bottom span the full width and the sides only
// the picture's height, so no strips overlap; empty ones are skipped.
int letterboxMargins(const BackBuffer& b, MarginRect out[4]) {
    int count = 0;
    const auto add = [&](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        if (w > 0 && h > 0) out[count++] = {x, y, w, h};
    };
    add(0, 0, b.width, b.offsetY);                                       // top
    add(0, b.offsetY + kScreenHeight, b.width, b.offsetY);               // bottom
    add(0, b.offsetY, b.offsetX, kScreenHeight);                         // left
    add(b.offsetX + kScreenWidth, b.offsetY, b.offsetX, kScreenHeight);  // right
    return count;
}

namespace {
std::string& fatalStore() {
    static std::string text;
    return text;
}
FatalReporter fatalReporter = nullptr;
}  // namespace

void fatalError(const char* text) {
    appLog("%s", text);
    // The first text stays, since later failures may only follow from it; those are still logged.
    if (fatalStore().empty()) fatalStore() = text;
    // With a window this returns, so the caller keeps running after the failure.
    if (kit::isWindowActive()) {
        kit::destroyWindow();
        return;
    }
    if (fatalReporter) fatalReporter(text);
    std::_Exit(-1);
}

const std::string& fatalErrorText() { return fatalStore(); }

void setFatalReporter(FatalReporter reporter) { fatalReporter = reporter; }

}  // namespace app
