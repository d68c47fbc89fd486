// Helpers shared by the suites: a scratch working directory and whole-file reads and writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Makes a fresh empty folder, changes into it, and on destruction changes back and removes it. Tests that
// touch the working directory (save/, AppLog.txt) run inside one.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// Links the archive the build made into ./data/data.bin, where the game looks for it. False (and the test
// should skip) when the build made none.
bool installBuiltArchive();

std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);

// Runs a data tool as "TOOL MODE IN OUT" on source text written to a file in the working directory; the bytes
// it wrote, or none when it failed.
std::vector<std::uint8_t> runDataTool(const std::string& tool, const std::string& mode, const std::string& source);

}  // namespace testing_support
