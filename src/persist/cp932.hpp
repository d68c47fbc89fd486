// Shift-JIS (code page 932) text: the name and title fields of the record files hold CP932 bytes, while the
// game's own text is UTF-8. Conversion happens here, where text enters or leaves a record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace persist {

// Converts UTF-8 text to CP932 bytes. False, leaving out empty, when the text holds a character CP932 cannot
// hold or is not valid UTF-8: such a character is refused, never replaced.
[[nodiscard]] bool utf8ToCp932(std::string_view utf8, std::string& out);

// The CP932 bytes of a zero-padded field (up to its first zero byte, at most size bytes) as UTF-8; bytes that
// do not convert are shown as '?'.
std::string cp932ToUtf8(const char* field, std::size_t size);

// The longest prefix of cp932 of at most limit bytes that does not end inside a double-byte character.
std::size_t cp932Fit(std::string_view cp932, std::size_t limit);

}  // namespace persist
