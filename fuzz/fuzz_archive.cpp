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
        // An entry's first 16 bytes sit in its index record and the rest anywhere in the file, so no entry is
        // longer than the file and those 16 bytes.
        if (file.readEntry(n) && file.entryBytes.size() > size + render::kInlineEntryBytes) std::abort();
    }
    return 0;
}
