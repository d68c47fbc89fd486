// CP932 conversion through iconv.
#include "persist/cp932.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace persist {

namespace {

// One iconv conversion; calls onInvalid when a character cannot be converted (it may skip it or give up).
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts in; on a character that does not convert, returns false when skipInvalid is false, and otherwise
    // appends '?' and goes on after the byte.
    bool run(std::string_view in, std::string& out, bool skipInvalid) {
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        while (srcLeft > 0) {
            char buffer[256];
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t done = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
            if (!skipInvalid) return false;
            out += '?';
            ++src;
            --srcLeft;
        }
        return true;
    }

private:
    iconv_t cd_;
};

bool isLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

}  // namespace

bool utf8ToCp932(std::string_view utf8, std::string& out) {
    out.clear();
    Converter converter("CP932", "UTF-8");
    if (!converter.ok() || !converter.run(utf8, out, false)) {
        out.clear();
        return false;
    }
    return true;
}

std::string cp932ToUtf8(const char* field, std::size_t size) {
    const std::string_view bytes(field, strnlen(field, size));
    Converter converter("UTF-8", "CP932");
    if (!converter.ok()) return std::string(bytes);
    std::string out;
    (void)converter.run(bytes, out, true);
    return out;
}

std::size_t cp932Fit(std::string_view cp932, std::size_t limit) {
    std::size_t end = 0;
    while (end < cp932.size()) {
        const std::size_t width = isLeadByte(static_cast<unsigned char>(cp932[end])) ? 2 : 1;
        if (end + width > limit || end + width > cp932.size()) break;
        end += width;
    }
    return end;
}

}  // namespace persist
