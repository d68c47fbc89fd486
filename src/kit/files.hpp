// File operations on paths relative to the working directory, always written with '/'.
// None of these throws; each reports failure by its result.
#pragma once

#include <string>
#include <vector>

namespace kit {

[[nodiscard]] bool deleteFile(const std::string& path);
// Renames from over to, replacing an existing file atomically on the same file system.
[[nodiscard]] bool renameFile(const std::string& from, const std::string& to);
bool fileExists(const std::string& path);    // a regular file
bool folderExists(const std::string& path);  // a directory
// Creates one folder; true when it exists afterwards.
[[nodiscard]] bool makeFolder(const std::string& path);
// Names (without folder) of the regular files in folder whose names end with suffix, sorted.
std::vector<std::string> listFiles(const std::string& folder, const std::string& suffix);

// Reads a whole file; false when it cannot be opened or read.
[[nodiscard]] bool readWholeFile(const std::string& path, std::vector<unsigned char>& out);
// Writes a whole file safely: the bytes go to a temporary file in the same folder, which is flushed to disk
// and renamed over path, so a crash or a full disk never leaves a truncated file behind.
[[nodiscard]] bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);

}  // namespace kit
