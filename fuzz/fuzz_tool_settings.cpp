// Fuzz target: the settings file as the settings dialog reads it. Reading never fails on content; what the
// dialog writes back must read back to the same text, with a damaged file put aside first, and the game must
// start on what the dialog wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config_tool/tool_settings.hpp"
#include "core/log.hpp"
#include "core/settings.hpp"
#include "kit/files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::setLogPath("/dev/null");
    std::filesystem::create_directories("fuzz_tool");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "fuzz_tool/settings.txt";
    std::filesystem::remove(config_tool::damagedCopyPath(path));
    if (!kit::writeFileAtomically(path, data, size)) std::abort();
    config_tool::ToolState state;
    if (config_tool::loadToolSettings(state, path) != config_tool::LoadResult::loaded) std::abort();
    if (!config_tool::saveToolSettings(state, path)) std::abort();
    if (state.unreadableLines > 0 && !kit::fileExists(config_tool::damagedCopyPath(path))) std::abort();
    const std::string once = config_tool::toolSettingsText(state);

    config_tool::ToolState again;
    if (config_tool::loadToolSettings(again, path) != config_tool::LoadResult::loaded) std::abort();
    if (again.unreadableLines != 0 || config_tool::toolSettingsText(again) != once) std::abort();

    app::sysSettings = app::SettingsRecord{};
    app::SettingFileIF game(path);
    if (!game.loadSettings()) std::abort();
    return 0;
}
