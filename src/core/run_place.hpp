// Where the game keeps its files.
//
// Run from a checkout (`scripts/play`), everything lives in the run folder the game was started in: the archive
// in data/data.bin, the saves in save/, the log in AppLog.txt, screenshots in screenshots/. Installed under a
// prefix (the programs in PREFIX/bin, the archive in PREFIX/share/velnor/data.bin), the archive is read from the
// prefix and everything the player owns lives in the XDG data folder ($XDG_DATA_HOME/velnor, by default
// ~/.local/share/velnor) with the same layout; the program makes that folder its working folder, so every other
// path stays relative. The game and velnorconfig decide the same way and so share one settings file.
#pragma once

#include <functional>
#include <string>

namespace app {

inline constexpr const char* kRunFolderArchive = "data/data.bin";

struct RunPlace {
    bool installed = false;
    std::string archive = kRunFolderArchive;  // the archive to read
    std::string homeFolder;                   // installed: the folder that becomes the working folder
    std::string problem;                      // installed, but no usable data folder: why
};

// Decides from the program's own path and the environment. An installed program is one in a folder named bin
// whose prefix holds share/velnor/data.bin. XDG_DATA_HOME counts only when it is an absolute path (a relative
// one is ignored, as the XDG rules say); without it HOME must be absolute.
RunPlace findRunPlace(const std::string& programPath, const char* xdgDataHome, const char* home,
                      const std::function<bool(const std::string&)>& fileExists);

// The place of this process: its own path from /proc and the real environment.
RunPlace findOwnRunPlace();

// Installed: makes the home folder (and its parents) and changes into it. The run-folder mode changes nothing.
// False, with the reason in problem, when the folder cannot be made or entered.
[[nodiscard]] bool enterRunPlace(RunPlace& place);

}  // namespace app
