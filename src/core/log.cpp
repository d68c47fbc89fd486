/*
 * Appends time-stamped lines to a text file whose path is one shared string. setLogPath must run
 * before deleteLog and appLog for them to use the new path.
 */
#include "core/log.hpp"

#include <cstdarg>
#include <cstdio>

#include "kit/clock.hpp"
#include "kit/files.hpp"

namespace app {
namespace {
std::string& pathStorage() {
    static std::string path = "AppLog.txt";
    return path;
}
}  // namespace

// The time this source file was compiled; it stays the same until the file is compiled again.
const char* buildTime() { return __TIME__; }

void setLogPath(std::string path) { pathStorage() = std::move(path); }
const std::string& logPath() { return pathStorage(); }

void deleteLog() { (void)kit::deleteFile(logPath()); }

void appLog(const char* format, ...) {
    std::FILE* file = std::fopen(logPath().c_str(), "a+");
    if (!file) return;
    const kit::LocalTime now = kit::localTime();
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "(%s build):%04d/%02d/%02d(%02d:%02d:%02d):", buildTime(), now.year, now.month,
                  now.day, now.hour, now.minute, now.second);
    // The extra byte holds the terminating null, so 255 characters of message survive.
    char message[kLogMessageMax + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::fprintf(file, "%s%s\n", prefix, message);
    std::fclose(file);
}

}  // namespace app
