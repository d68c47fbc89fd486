// Graphics, music and sound-effect sets: fixed tables of archive entries that a scene loads when it starts.
// Textures are addressed by slot, music by its position in the loaded set, effects by index.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace render {

inline constexpr int kGraphicsSetCount = 21;
inline constexpr int kTexturesPerSet = 21;
inline constexpr int kMusicTrackCount = 17;
inline constexpr int kMusicSetCount = 8;
inline constexpr int kSeSetCount = 6;
inline constexpr std::int32_t kNoEntry = -1;   // a graphics set without tile animation
inline constexpr std::int32_t kEmptySe = -2;   // an empty place in an effect set
inline constexpr std::int32_t kSameImage = 0;  // a texture made again from the previous list position's image

struct GraphicsSetRow {
    std::int32_t chr;
    std::int32_t act;
    std::int32_t tileAnimation;                          // kNoEntry for none
    std::uint8_t textureCount;                           // slots in use (the rest of textures is unused)
    std::array<std::int32_t, kTexturesPerSet> textures;  // slot k first; kSameImage repeats the previous image
};

enum class PlayType : std::uint8_t { once = 1, loop = 3 };

struct MusicTrackRow {
    PlayType playType;
    std::int32_t loopMs;  // loop position from the start; -1 loops from the start
    std::int32_t entry;
};

extern const std::array<GraphicsSetRow, kGraphicsSetCount> graphicsSets;
extern const std::array<MusicTrackRow, kMusicTrackCount> musicTracks;
extern const std::array<std::vector<std::int32_t>, kMusicSetCount> musicSets;
extern const std::array<std::vector<std::int32_t>, kSeSetCount> seSets;

// ---- graphics ----
// Loads graphics set n: character and act data, tile animation and every texture. False when any of them
// cannot be read (the set is then half loaded; callers treat that as fatal).
[[nodiscard]] bool loadGraphicsSet(std::int32_t n);
extern std::int32_t currentGraphicsSet;  // -1 before the first load

// ---- music ----
// Loads the tracks of music set n (unless it is already loaded). False only for n outside the table.
[[nodiscard]] bool loadMusicSet(std::int32_t n);
void releaseMusic();
void requestMusic(std::int32_t index);  // starts at the next updateSound
void fadeOutMusic(std::int32_t frames);
void stopMusic();
void setMusicVolume(std::int32_t volume);
// Once per frame: starts requested music, runs fades and applies volume changes.
void updateSound();
std::int32_t musicTrackCount();  // tracks of music set 0, for the sound test

// The music state, readable for screens and tests.
struct MusicState {
    std::uint8_t currentMusicSet = 0xFF;  // 0xFF: none
    std::vector<int> musicHandles;
    std::uint8_t musicVolume = 255;
    std::int8_t musicRequest = -1;
    std::int32_t musicPlaying = -1;
    std::int32_t musicLevel = 0;  // 16.16, 0x10000 full
    std::int32_t musicFadeStep = 0;
    bool musicVolumeChanged = false;
};
extern MusicState music;

// ---- sound effects ----
[[nodiscard]] bool loadSeSet(std::int32_t n);
void setSeVolume(std::int32_t volume);
void playSe(std::int32_t index);  // only while seEnabled
void playSeAlways(std::int32_t index);
void stopAllSe();
bool isSePlaying(std::int32_t index);
bool isAnyOfSe53to55Playing();
std::size_t seCount();
extern bool seEnabled;  // cleared by a scene for frames in which effects must not start
extern std::int32_t seVolume;

// Releases every set (textures, music, effects) at shutdown.
void releaseAllMedia();

}  // namespace render
