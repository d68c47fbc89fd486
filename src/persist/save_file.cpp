// SaveFile and the free functions on coded save files. Reading decodes the whole file into memory at once;
// writing codes the whole buffer and replaces the file atomically.
#include "persist/save_file.hpp"

#include <cstring>

#include "core/log.hpp"
#include "kit/files.hpp"

namespace persist {

namespace {

// Keeps one decoded save file in a memory buffer and goes to disk to load it and to flush it.
// openRead and openUpdate fill the buffer through load, openWrite starts it empty, read and write
// share one position, and flush codes the whole buffer back to name_. state_ decides which calls
// act, so an open must come first and a second open is refused until close. The free functions use
// a local SaveFile or work directly on the bytes.
constexpr const char* kDoubleOpen = "２重にオープンしようとしました：%s";
constexpr const char* kCannotOpenFile = "ファイルが開けませんでした：%s";

}  // namespace

SaveFile::~SaveFile() {
    if (state_ == kWriting) (void)flush();
}

// Sets buffer_ and header_ but not state_, name_ or position_; the callers set those once the
// result is known, and clear buffer_ on failure.
int SaveFile::load(const std::string& path) {
    std::vector<std::uint8_t> image;
    if (!kit::readWholeFile(path, image)) {
        app::appLog(kCannotOpenFile, path.c_str());
        return kCannotOpen;
    }
    SaveHeader header;
    const CodecResult result = decodeImage(image.data(), image.size(), buffer_, &header);
    // Copied before the result is checked, so header() also reports the words of a file that was
    // refused.
    header_ = header;
    switch (result) {
        case CodecResult::ok:
            return kOk;
        case CodecResult::badVersion:
            app::appLog("ファイルバージョン異常です：%s", path.c_str());
            return kCannotOpen;
        case CodecResult::damaged:
            break;
    }
    app::appLog("不正なファイルもしくは破損したファイルです(C)：%s", path.c_str());
    return kDamaged;
}

int SaveFile::openRead(const std::string& path) {
    if (state_ & kOpenBit) {
        app::appLog(kDoubleOpen, path.c_str());
        return kMisuse;
    }
    state_ = kClosed;
    const int result = load(path);
    if (result != kOk) {
        buffer_.clear();
        return result;
    }
    name_ = path;
    state_ = kReading;
    position_ = 0;
    return kOk;
}

void SaveFile::openWrite(const std::string& path) {
    if (state_ & kOpenBit) {
        app::appLog(kDoubleOpen, path.c_str());
        return;
    }
    name_ = path;
    state_ = kWriting;
    position_ = 0;
    buffer_.clear();
}

void SaveFile::openUpdate(const std::string& path) {
    if (state_ & kOpenBit) {
        app::appLog(kDoubleOpen, path.c_str());
        return;
    }
    if (fileExists(path)) {
        // A missing file is a normal start, but one that fails to load must not stay open for
        // writing, or a later flush could replace it.
        if (load(path) != kOk) {
            buffer_.clear();
            state_ = kClosed;
            return;
        }
    } else {
        buffer_.clear();
    }
    name_ = path;
    state_ = kWriting;
    // Writing begins at the start of the loaded bytes: 4 bytes written into a 100-byte buffer
    // change the first 4 and keep the other 96.
    position_ = 0;
}

void SaveFile::read(void* dst, std::size_t n) {
    if (!(state_ & kOpenBit)) return;
    // The position is compared first because data() lets a caller shrink the buffer, and the
    // subtraction would then wrap. With 10 bytes, position 8 and n 4, 2 < 4 leaves dst and the
    // position as they were.
    if (position_ > buffer_.size() || buffer_.size() - position_ < n) return;
    if (n > 0) std::memcpy(dst, buffer_.data() + position_, n);
    position_ += static_cast<std::uint32_t>(n);
}

void SaveFile::write(const void* src, std::size_t n) {
    if (state_ != kWriting) return;
    const std::size_t end = std::size_t{position_} + n;
    if (buffer_.size() < end) buffer_.resize(end, 0);
    if (n > 0) std::memcpy(buffer_.data() + position_, src, n);
    position_ = static_cast<std::uint32_t>(end);
}

int SaveFile::flush() {
    if (!(state_ & kOpenBit)) {
        app::appLog("オープンされていないファイルに書き出そうとしました：%s", name_.c_str());
        return kMisuse;
    }
    if (state_ & kReadOnlyBit) {
        app::appLog("リードオンリーで開いたファイルに書き出そうとしました：%s", name_.c_str());
        return kMisuse;
    }
    std::vector<std::uint8_t> image;
    SaveHeader header;
    // An empty buffer cannot be coded, so an object opened for writing and never filled returns -2
    // here and leaves the disk alone.
    if (encodeSaveImage(buffer_, image, &header) != CodecResult::ok) {
        app::appLog("不正なファイルもしくは破損したファイルです(N)：%s", name_.c_str());
        return kDamaged;
    }
    header_ = header;
    if (!kit::writeFileAtomically(name_, image.data(), image.size())) {
        app::appLog(kCannotOpenFile, name_.c_str());
        return kCannotOpen;
    }
    return kOk;
}

int SaveFile::close() {
    int result = kOk;
    if (state_ == kWriting) result = flush();
    buffer_.clear();
    buffer_.shrink_to_fit();
    // The object closes even when the flush failed, so the destructor does not try to write again.
    state_ = kClosed;
    return result;
}

int decodeSaveImage(const std::uint8_t* image, std::size_t length, std::vector<std::uint8_t>& out) {
    switch (decodeImage(image, length, out)) {
        case CodecResult::ok:
            return SaveFile::kOk;
        case CodecResult::badVersion:
            app::appLog("内部ファイルバージョン異常");
            return SaveFile::kCannotOpen;
        case CodecResult::damaged:
            break;
    }
    app::appLog("不正なファイルです(C)");
    return SaveFile::kDamaged;
}

bool copyFileBytes(const std::string& dst, const std::string& src) {
    std::vector<std::uint8_t> bytes;
    if (!kit::readWholeFile(src, bytes)) return false;
    return kit::writeFileAtomically(dst, bytes.data(), bytes.size());
}

bool fileExists(const std::string& path) { return kit::fileExists(path) || kit::folderExists(path); }

std::uint32_t sumSaveBytes(const std::string& path) {
    SaveFile file;
    // A file whose bytes are all zero also sums to 0, so the result alone does not show a failed
    // open.
    if (file.openRead(path) != SaveFile::kOk) return 0;
    std::uint32_t sum = 0;
    for (const std::uint8_t byte : file.data()) sum += byte;
    return sum;
}

int writeSaveFile(const std::string& path, const void* data, std::size_t size) {
    SaveFile file;
    file.openWrite(path);
    file.write(data, size);
    return file.close();
}

}  // namespace persist
