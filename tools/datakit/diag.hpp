// Diagnostics of the data tools: every malformed source stops the build with "file:line: message".
#pragma once

#include <string>

namespace datakit {

struct SourcePos {
    std::string file;
    int line = 0;
};

// Prints "file:line: message" (or "tool: message" without a position) to stderr and exits with status 1.
[[noreturn]] void fail(const SourcePos& pos, const std::string& message);
[[noreturn]] void fail(const std::string& message);

}  // namespace datakit
