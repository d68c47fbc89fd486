// The message-script player that tells the tutorial and the ending: script bytes from the archive shown
// character by character in a text box of four lines of 20, with new lines, waits for YES, pictures, delays
// and voices. The screens that use it draw the box, the marker and their pictures themselves.
//
// A script that breaks off (a command or operand past its last byte, or an unknown command) is logged once
// with its name and the byte where it broke and is taken as ended there; characters beyond a line's 20 or a
// fifth line are dropped (logged once). Nothing is read outside the script's bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace screens {

inline constexpr int kMessageLines = 4;
inline constexpr int kMessageColumns = 20;

struct MessagePlayer {
    const std::uint8_t* script = nullptr;
    std::size_t size = 0;
    const char* name = "";
    std::size_t at = 0;  // next byte to read
    std::array<std::array<std::uint8_t, kMessageColumns + 1>, kMessageLines> text{};
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::int32_t countdown = 0;
    std::int32_t waitFrames = -1;  // frames spent in a wait, -1 while not waiting
    bool ended = false;
    bool overflowLogged = false;
    // Command 3 (picture) and command 11 (voice); either may be left empty.
    void (*onPicture)(std::int32_t number) = nullptr;
    void (*onVoice)(std::int32_t number) = nullptr;
};

// Starts script (not owned; it must outlive the player) from its first byte with an empty box.
void startMessage(MessagePlayer& player, const std::uint8_t* script, std::size_t size, const char* name);
// One frame: while waiting, YES after more than 10 frames of waiting clears the box and goes on; otherwise YES
// or NO runs the script up to its next wait or end at once, and without them the countdown runs and a step is
// taken when it expires. pressed holds the game buttons that went down this frame.
void runMessageFrame(MessagePlayer& player, std::uint32_t pressed);
// Takes one step (a character or a command) and sets the countdown of the next.
void messageStep(MessagePlayer& player);
// Ends the script as if command 0 had been read.
void endMessage(MessagePlayer& player);
[[nodiscard]] inline bool messageWaiting(const MessagePlayer& player) { return player.waitFrames >= 0; }
// The wait marker shows during the first 32 frames of every 64 of a wait.
[[nodiscard]] bool messageMarkerVisible(const MessagePlayer& player);
// Queues the box's text: line n at (x, y + 24 n), glyph code c as cell firstGlyphCell + c, advancing 24
// pixels (the two narrow glyphs 222 and 223 sit 2 pixels further left and advance 8).
void queueMessageText(const MessagePlayer& player, float x, float y, float z, std::int32_t firstGlyphCell);

}  // namespace screens
