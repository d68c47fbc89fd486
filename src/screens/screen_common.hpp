// What every front-end screen shares: the scene handler shape (media, a root task kept for the scene's
// lifetime, the walk under a (0, 0) camera, deletion on leave), screen fades, the scrolling menu background,
// the looping one-act objects, the buttons the screens read and the interface sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "task/task.hpp"

namespace screens {

inline constexpr float kScreenFadeDepth = 0.001f;
inline constexpr float kBackgroundDepth = 0.9f;
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::int32_t kNoMusicSet = -1;

// The effect set of the front end; a stage's card loads the stage's own set in its place.
inline constexpr std::int32_t kMenuEffectSet = 0;

// A front-end screen's media: the front end's effect set again when a stage's set is loaded (that also
// releases the music, so it comes first), then the screen's sets as loadScreenSets loads them.
[[nodiscard]] bool loadScreenMedia(std::int32_t graphicsSet, const char* graphicsName, std::int32_t musicSet,
                                   const char* musicName);
// Loads the scene's graphics set and, unless musicSet is kNoMusicSet, its music set. A set that cannot be
// loaded logs "FAILED loadGraphics <name>" or "FAILED loadMusic <name>" and closes the program (false).
[[nodiscard]] bool loadScreenSets(std::int32_t graphicsSet, const char* graphicsName, std::int32_t musicSet,
                                  const char* musicName);
// Loads the front end's effect set unless it is the one loaded. A set that cannot be loaded is logged and
// the screen goes on without effects.
void restoreMenuEffects();

// Makes the scene's root task (replacing any left over) and returns it.
task::sysTask* openRoot(task::sysTask_p& root, const char* name);
// One frame of the scene: the root's walk under a camera offset of (0, 0). Nothing without a root.
void runRoot(task::sysTask_p& root);
// Deletes the root with every task under it.
void closeRoot(task::sysTask_p& root);

// A fade over the whole screen at the screens' depth: in (opaque to clear) or out (clear to opaque).
task::sysTask* fadeIn(task::sysTask* parent, std::int32_t frames, std::uint32_t color);
task::sysTask* fadeOut(task::sysTask* parent, std::int32_t frames, std::uint32_t color);

// The menu background "BG": the tile pattern drifting one pixel right and down per frame.
task::sysTask* createMenuBackground(task::sysTask* parent, float depth);
// Queues the menu background's tile pattern at the given drift (shared with screens that draw it themselves).
void queueMenuPattern(float offset, float depth);

// An "ENDLESS" object: one act at a screen position and depth until its parent goes.
task::sysTask* createEndless(task::sysTask* parent, std::int32_t act, float x, float y, float z,
                             const char* name = "ENDLESS");

// Queues a line of the game's font (UTF-8, printf-style) with its top-left corner at (x, y). A line longer
// than a draw command holds is cut at a character boundary.
__attribute__((format(printf, 5, 6))) void queueText(float x, float y, float z, std::uint32_t color, const char* format,
                                                     ...);

// Queues a text-entry field's text and cursor with their top-left corner at (x, y).
void queueKeyInput(float x, float y, float z, int keyInput);

// The measure of the text-entry fields that fill a record's CP932 field: the text's length in CP932 bytes.
// Text CP932 cannot hold never fits.
std::size_t cp932Length(const std::string& utf8);
// The finished text of a field as CP932 bytes, cut to limit bytes at a character boundary.
std::string fieldCp932(int keyInput, std::size_t limit);

// The buttons that went down this frame, and the menu repeat word (game button bits).
std::uint32_t pressedButtons();
std::uint32_t repeatedButtons();

// True when music index of the loaded set is the one playing.
bool isMusicPlaying(std::int32_t index);

// Removes the last-play files of every stage: a new game, a continue and a practice stage start their records
// afresh, so a later stage's seed never reads a stage of an earlier run.
void deleteLastPlay();

// Set when LOGO hands over, so that the title fades in from white the first time only.
extern bool cameFromLogo;

}  // namespace screens
