// Fuzz target: the settings file and the key assignment file on arbitrary bytes. Reading never fails on
// content; what is written back must read back to the same settings and the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/settings.hpp"
#include "input/button_config.hpp"
#include "kit/files.hpp"

namespace {
std::vector<unsigned char> fileBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!kit::readWholeFile(path, bytes)) std::abort();
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::setLogPath("/dev/null");
    std::filesystem::create_directories("fuzz_settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string settingsPath = "fuzz_settings/settings.txt";
    if (!kit::writeFileAtomically(settingsPath, data, size)) std::abort();
    app::sysSettings = app::SettingsRecord{};
    app::SettingFileIF file(settingsPath);
    if (!file.loadSettings() || !file.saveSettings()) std::abort();
    const std::vector<unsigned char> written = fileBytes(settingsPath);
    const std::vector<std::string> preserved = file.preservedLines;
    const std::string once = app::settingsText(app::sysSettings, preserved);
    app::sysSettings = app::SettingsRecord{};
    app::SettingFileIF again(settingsPath);
    if (!again.loadSettings() || !again.saveSettings()) std::abort();
    if (fileBytes(settingsPath) != written || app::settingsText(app::sysSettings, again.preservedLines) != once)
        std::abort();

    const std::string buttonPath = "fuzz_settings/button.txt";
    if (!kit::writeFileAtomically(buttonPath, data, size)) std::abort();
    if (!input::loadButtonConfig(buttonPath)) std::abort();
    return 0;
}
