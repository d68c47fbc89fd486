// The application log, AppLog.txt in the working directory: the only place failures are reported.
// Every line is "(<build time> build):YYYY/MM/DD(hh:mm:ss):" followed by the message.
#pragma once

#include <string>

namespace app {

inline constexpr int kLogMessageMax = 255;

// Formats with printf rules (cut to 255 characters) and appends one line. The file is opened and closed for
// every line so the log is complete even after an abrupt end; a log that cannot be opened is skipped.
void appLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Deletes the log; start-up calls it so every run starts a fresh one.
void deleteLog();

// The log file's path; tests point it into a scratch folder.
void setLogPath(std::string path);
const std::string& logPath();

// The build time of the program as hh:mm:ss.
const char* buildTime();

}  // namespace app
