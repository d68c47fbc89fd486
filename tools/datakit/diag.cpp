// Diagnostics of the data tools.
#include "datakit/diag.hpp"

#include <cstdio>
#include <cstdlib>

namespace datakit {

// Both overloads print one line to stderr and end the process, so code after a failed check can
// rely on it.
void fail(const SourcePos& pos, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", pos.file.c_str(), pos.line, message.c_str());
    std::exit(1);
}

void fail(const std::string& message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    std::exit(1);
}

}  // namespace datakit
