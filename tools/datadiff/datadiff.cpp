// velnor-datadiff: compares two data build folders entry by entry and names every entry whose built file
// differs, with how many bytes differ, the largest difference of one byte and where the first one is. The
// rebuild test uses it so that a generator that is not reproducible is named at once.
//
//   velnor-datadiff MANIFEST FOLDER_A FOLDER_B
//
// Exit code 0 when every entry is the same, 1 when some differ, 2 on bad arguments or an unreadable manifest.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "datakit/manifest.hpp"

namespace {

std::optional<std::vector<unsigned char>> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: velnor-datadiff MANIFEST FOLDER_A FOLDER_B\n");
        return 2;
    }
    const std::filesystem::path a = argv[2], b = argv[3];
    int differing = 0;
    std::set<std::string> seen;
    for (const auto& e : datakit::readManifest(argv[1])) {
        const std::string file = datakit::builtPath(e);
        if (!seen.insert(file).second) continue;
        auto left = readAll(a / file), right = readAll(b / file);
        if (!left || !right) {
            std::printf("entry %d (%s): %s is missing in %s\n", e.number, e.source.c_str(), file.c_str(),
                        (!left ? a : b).c_str());
            ++differing;
            continue;
        }
        if (*left == *right) continue;
        ++differing;
        const std::size_t common = std::min(left->size(), right->size());
        std::size_t count = 0, first = common;
        int largest = 0;
        for (std::size_t i = 0; i < common; ++i) {
            if ((*left)[i] == (*right)[i]) continue;
            if (count++ == 0) first = i;
            largest = std::max(largest, std::abs(int((*left)[i]) - int((*right)[i])));
        }
        std::printf("entry %d (%s): %zu of %zu bytes differ, the largest by %d, the first at byte %zu", e.number,
                    e.source.c_str(), count, common, largest, first);
        if (left->size() != right->size()) std::printf("; sizes %zu and %zu", left->size(), right->size());
        std::printf("\n");
    }
    if (differing) std::printf("%d entries differ\n", differing);
    return differing ? 1 : 0;
}
