// Text in the game's font (a Japanese-capable TrueType font at 16 pixels), and text-entry fields that collect
// typed and input-method text from the keyboard. Strings are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

inline constexpr int kFontSize = 16;

// True when the font could be opened (it is opened on first use).
bool fontAvailable();

// Draws text with its top-left corner at back-buffer pixel (x, y), opaque, in one colour. Rendered strings are
// cached, so drawing the same text every frame costs one copy.
void drawText(int x, int y, const char* utf8, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Width in pixels of text in the font (0 without a font).
int textWidth(const char* utf8);

// Text-entry fields. One field at a time is active and receives the keyboard's text; Return finishes it and
// Escape cancels it (when allowed). The field keeps its text after it finished.
enum class KeyInputState : std::uint8_t { editing, finished, cancelled };

// Measures text in the unit of a field's limit; the default counts UTF-8 bytes.
using TextMeasure = std::size_t (*)(const std::string& text);

// Makes a field that holds at most maxLength (as measured) of text. Returns a handle >= 0.
[[nodiscard]] int makeKeyInput(std::size_t maxLength, bool cancelAllowed, TextMeasure measure = nullptr);
void deleteKeyInput(int handle);
// Makes handle the active field (starts text input), or none with -1. Activating puts the field back to editing.
void setActiveKeyInput(int handle);
int activeKeyInput();
KeyInputState checkKeyInput(int handle);
std::string keyInputString(int handle);
// Replaces the text (cut to the limit) and puts the cursor at its end.
void setKeyInputString(int handle, const std::string& utf8);
// Draws the field at back-buffer (x, y): text in white, a magenta cursor, the input method's unfinished text on
// green with a red underline.
void drawKeyInput(int x, int y, int handle);

// Synthetic keyboard events, posted like real ones and handled at the next pumpMessages (tests, demos).
enum class EditKey : std::uint8_t { backspace, left, right, home, end, enter, escape };
void postTextInput(const char* utf8);
void postTextEditing(const char* utf8, int cursor);
void postEditKey(EditKey key);

}  // namespace kit
