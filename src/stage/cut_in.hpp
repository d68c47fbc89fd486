// The cut-in conversation window: the stage script stops play for a short conversation. The screen dims, the
// text box unfolds at the bottom, portraits slide in from the sides and the conversation script writes its
// text character by character, with voice clips, page by page, until it ends or the player closes it. While
// the window exists the pause mask freezes the whole of play; the window and its portraits never pause.
//
// Conversation scripts are byte strings: a non-zero byte is a glyph code of the stage set's glyph sheet
// (texture slot 15); a zero byte is followed by a command byte and its operands (16-bit ones little-endian):
//   0 end | 1 new line | 2 page wait (SHOT) | 3 A / 4 A left / right portrait act | 5 / 6 left / right slides
//   in | 7 / 8 left / right slides out | 9 D delay (signed byte) | 10 A box picture | 11 V voice clip
// Portrait acts from 60000 up show act A - 60000 behind the dimming (the listener); below 10000 act A in
// front of it (the speaker). A script is never read beyond its end (a script that stops short, or names an
// unknown command, is logged once and taken as ended there) and the box is never written beyond its four
// lines of 20 characters.
#pragma once

#include <cstdint>
#include <vector>

#include "task/task.hpp"

namespace stage {

inline constexpr int kCutInLines = 4;
inline constexpr int kCutInColumns = 20;
inline constexpr int kCutInConversations = 5;

// The window's work block.
struct CutInWork {
    std::int32_t textPos;  // byte of the next step
    std::int8_t stepWait;  // countdown to the next step
    std::uint8_t pageWait;  // 1 while a page wait waits for SHOT
    std::int8_t textColumn;
    std::int8_t textLine;
    task::sysTask* leftPortrait;  // children of the window: they go with it
    task::sysTask* rightPortrait;
    std::int8_t conversation;
    std::uint8_t textLines[kCutInLines][kCutInColumns + 1];
    std::int32_t markerTime;  // frames of the current page wait
    std::uint8_t brokenLogged;
};

// Reads archive entries 47..51; true when all five were read.
[[nodiscard]] bool loadCutInScripts();
void releaseCutInScripts();
// Puts a conversation's bytes in place of what the archive gave (tests).
void setCutInScript(std::int32_t conversation, std::vector<std::uint8_t> bytes);

// Opens conversation n (its low 8 bits) under parent: the window and its two portraits, the fade reset.
// Refuses (false, nothing made) while the pause mask is set.
bool openCutIn(task::sysTask* parent, std::int32_t conversation);

// The window's states, one update routine each.
void cutInOpening(task::sysTask* task);
void cutInUnfolding(task::sysTask* task);
void cutInRunning(task::sysTask* task);
void cutInClosing(task::sysTask* task);
void cutInClearing(task::sysTask* task);

// The clip the last voice command started, or -1.
extern int cutInVoice;

// Voice clips from the archive, shared with the ending: stopVoice stops and releases handle (nothing for
// -1) and sets it to -1; playVoice stops handle, then reads entry and plays it once at the voice volume. An
// entry that cannot be read or decoded leaves handle at -1 and plays nothing.
void stopVoice(int& handle);
void playVoice(int& handle, std::int32_t entry);

}  // namespace stage
