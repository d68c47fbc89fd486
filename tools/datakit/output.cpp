// Whole-file output through a temporary file and a rename.
#include "datakit/output.hpp"

#include <cstdio>
#include <filesystem>

#include "datakit/diag.hpp"

namespace datakit {

// Writes the bytes to a ".part" file beside the target and renames it only once it is complete, so
// a failed write leaves the target as it was.
void writeOutput(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
    }
    std::string tmp = path + ".part";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) fail("cannot write " + tmp);
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered data and can fail by itself, so its result counts; it comes first
    // in the expression so that the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::remove(tmp.c_str());
        fail("cannot write " + tmp);
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        fail("cannot rename " + tmp + " to " + path);
    }
}

}  // namespace datakit
