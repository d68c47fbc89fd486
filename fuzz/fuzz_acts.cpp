// Fuzz target: character data and act scripts, run. The input is a 16-bit length, that many bytes of character
// data, then the act data. Every act the table names is started and stepped for two seconds of frames; no
// script may read outside its data, jump out of it or spawn without end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/log.hpp"
#include "render/act.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::setLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t chrSize = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    render::characterData.assign(std::vector<std::uint8_t>(data + 2, data + 2 + chrSize));
    render::actData.assign(std::vector<std::uint8_t>(data + 2 + chrSize, data + size));
    render::ChrCell cell;
    for (std::int32_t n = 0; n < render::characterData.cellCount() && n < 4096; ++n)
        (void)render::characterData.cell(n, cell);
    for (std::int32_t act = 0; act < 64; ++act) {
        if (render::actData.actStart(act) < 0) continue;
        render::sysActGenerator player;
        render::startAct(player, act);
        for (int frame = 0; frame < 120 && !player.instances.empty(); ++frame) {
            render::stepActs(player);
            if (player.instances.size() > 100000) std::abort();  // spawning without end
        }
    }
    render::characterData.assign({});
    render::actData.assign({});
    return 0;
}
