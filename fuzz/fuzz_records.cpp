// Fuzz target: the record files read at start-up. The input becomes one record file of every kind, either as
// raw bytes (first byte even) or as the content of a well-formed container (odd); loadAll must start on
// anything, move what it cannot read aside and leave every summary describing only what it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/log.hpp"
#include "kit/files.hpp"
#include "persist/records.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::setLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::filesystem::remove_all("save");
    const std::string paths[] = {persist::rankingPath(0, 0), persist::replayPath(3, 1), persist::stageBestPath(2),
                                 persist::lastPlayPath(4)};
    for (const std::string& path : paths) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const bool raw = (data[0] & 1) == 0;
        const bool written = raw ? kit::writeFileAtomically(path, data + 1, size - 1)
                                 : persist::writeSaveFile(path, data + 1, size - 1) == persist::SaveFile::kOk;
        if (!written && raw) std::abort();
    }
    persist::gmResult results;
    const int movedAside = results.loadAll();
    if (movedAside < 0 || movedAside > 4) std::abort();
    return 0;
}
