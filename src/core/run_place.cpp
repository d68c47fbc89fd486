// Finding and entering the place of the game's files.
#include "core/run_place.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

// For /usr/bin/velnorconfig the archive looked for is /usr/share/velnor/data.bin. The disk is
// consulted only through fileExists.
RunPlace findRunPlace(const std::string& programPath, const char* xdgDataHome, const char* home,
                      const std::function<bool(const std::string&)>& fileExists) {
    RunPlace place;
    const fs::path program(programPath);
    const fs::path bin = program.parent_path();
    if (programPath.empty() || bin.filename() != "bin") return place;
    const fs::path archive = bin.parent_path() / "share" / "velnor" / "data.bin";
    // A bin folder without the archive beside it counts as a run folder, so the relative default
    // archive stays.
    if (!fileExists(archive.string())) return place;
    place.installed = true;
    place.archive = archive.string();
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute()) {
        place.homeFolder = (fs::path(xdgDataHome) / "velnor").string();
    } else if (home && *home && fs::path(home).is_absolute()) {
        place.homeFolder = (fs::path(home) / ".local" / "share" / "velnor").string();
    } else {
        // installed stays true here, which lets enterRunPlace refuse instead of falling back to
        // the current folder.
        place.problem = "neither XDG_DATA_HOME nor HOME names an absolute folder for the saves";
    }
    return place;
}

RunPlace findOwnRunPlace() {
    std::error_code ec;
    // The link names the real program file, so starting through a symbolic link still finds the
    // prefix. If it cannot be read, the empty path selects the run-folder mode.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return findRunPlace(ec ? std::string() : self.string(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                        [](const std::string& path) {
                            // The error-code overload yields false on failure instead of throwing.
                            std::error_code e;
                            return fs::is_regular_file(path, e);
                        });
}

bool enterRunPlace(RunPlace& place) {
    if (!place.installed) return true;
    if (!place.problem.empty()) return false;
    std::error_code ec;
    fs::create_directories(place.homeFolder, ec);
    if (ec || !fs::is_directory(place.homeFolder, ec)) {
        place.problem = "the save folder " + place.homeFolder + " cannot be made";
        return false;
    }
    // This moves the whole process, so it has to happen before any relative path is opened, as
    // main does before loading the settings.
    if (::chdir(place.homeFolder.c_str()) != 0) {
        place.problem = "the save folder " + place.homeFolder + " cannot be entered";
        return false;
    }
    return true;
}

}  // namespace app
