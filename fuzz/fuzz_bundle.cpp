// libFuzzer target: unpacking a bundle of arbitrary bytes into a replay slot. It must never read outside the
// bundle, crash or hang; a bundle that is refused must leave the slot's files exactly as they were, and one that
// is taken must leave every target as a record file that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "kit/files.hpp"
#include "persist/bundle.hpp"
#include "persist/save_file.hpp"

namespace {

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!kit::readWholeFile(path, bytes)) bytes.clear();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        app::setLogPath("/dev/null");
        std::filesystem::create_directories("fuzz_save/replay");
        return true;
    }();
    (void)ready;
    // The input is taken as a coded bundle and, when it decodes to nothing usable, as a bundle's content.
    const std::string bundle = "fuzz_save/in.rep";
    if (!kit::writeFileAtomically(bundle, data, size)) std::abort();
    persist::BundlePaths targets;
    for (int k = 0; k < persist::kBundleEntries; ++k)
        targets[static_cast<std::size_t>(k)] = "fuzz_save/replay/r" + std::to_string(k) + ".bin";
    // Stage 2 holds a record of its own before every run: a refused bundle must not touch it.
    const std::vector<unsigned char> kept(200, 0x5A);
    if (persist::writeSaveFile(targets[1], kept.data(), kept.size()) != persist::SaveFile::kOk) std::abort();
    const std::vector<unsigned char> before = fileBytes(targets[1]);

    if (!persist::unpackBundle(bundle, targets)) {
        if (fileBytes(targets[1]) != before) std::abort();
    } else {
        for (const std::string& target : targets) {
            if (!kit::fileExists(target)) continue;
            persist::SaveFile back;
            if (back.openRead(target) != persist::SaveFile::kOk || back.data().size() < 124) std::abort();
        }
    }
    // The same bytes as decoded content go through the layout check alone.
    persist::BundleLayout layout;
    std::string problem;
    const std::vector<std::uint8_t> content(data, data + size);
    if (persist::readBundleLayout(content, layout, problem)) {
        for (const persist::BundleEntry& e : layout.entries)
            if (e.present() && std::uint64_t{e.offset} + e.size > size) std::abort();
    }
    for (const std::string& target : targets) std::filesystem::remove(target);
    return 0;
}
