/*
 * Gives a test a working directory of its own and moves whole files in and out of it. ScratchDir
 * switches the current directory of the entire process, while installBuiltArchive and runDataTool
 * use relative names such as data/data.bin and tool.in. A ScratchDir should therefore be alive
 * before either is called, or their files land wherever the program was started. File contents
 * pass through as raw bytes in both directions.
 */
#include "support/test_support.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "render/archive.hpp"

namespace testing_support {

ScratchDir::ScratchDir() {
    previous_ = std::filesystem::current_path().string();
    // mkdtemp replaces the six X characters in place, so the buffer must be writable and holds the
    // real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "velnor-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    // Owner rights come back first, so a test that made the folder read-only can still have it
    // removed. The error code keeps these calls from throwing inside a destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

bool installBuiltArchive() {
    const std::filesystem::path built = std::filesystem::path(VELNOR_BINARY_DIR) / "data" / "data.bin";
    if (!std::filesystem::exists(built)) return false;
    std::error_code ec;
    std::filesystem::create_directories("data", ec);
    // This call overwrites ec, so its result alone decides the return value; an existing
    // data/data.bin counts as failure.
    std::filesystem::create_symlink(built, "data/data.bin", ec);
    if (ec) return false;
    render::setArchivePath(render::kArchivePath);  // the index was read where the program started
    return true;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<std::uint8_t> runDataTool(const std::string& tool, const std::string& mode, const std::string& source) {
    writeText("tool.in", source);
    // Without this, a tool that exits with 0 but writes nothing would hand back the bytes of an
    // earlier run.
    std::filesystem::remove("tool.out");
    const std::string command = tool + " " + mode + " tool.in tool.out";
    if (std::system(command.c_str()) != 0) return {};
    const std::string bytes = readText("tool.out");
    return {bytes.begin(), bytes.end()};
}

}  // namespace testing_support
