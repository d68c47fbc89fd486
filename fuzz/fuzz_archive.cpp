// Fuzz target: the data archive's index and entry reads on arbitrary bytes. No entry may be read outside the
// file, and an index that does not fit the file must be refused as a whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/log.hpp"
#include "kit/files.hpp"
#include "render/archive.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::setLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!kit::writeFileAtomically("fuzz_archive.bin", data, size)) std::abort();
    render::setArchivePath("fuzz_archive.bin");
    const std::int32_t count = render::archiveEntryCount();
    for (std::int32_t n = -1; n <= count && n < 4096; ++n) {
        render::BindFile file;
        if (file.readEntry(n) && file.entryBytes.size() > size) std::abort();  // more than the file holds
    }
    return 0;
}
