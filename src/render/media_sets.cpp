// The set loaders, music playback with fades, and sound-effect playback (the tables are in media_tables.cpp).
#include "render/media_sets.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "kit/audio.hpp"
#include "kit/draw.hpp"
#include "render/act.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"

namespace render {

namespace {

// Switches the game between sets of pictures, music and sound effects, and runs music start,
// volume and fade once per updateSound call. A set number picks a table row, whose archive entries
// are read through BindFile and turned into kit handles kept here by slot or index. Music calls
// mostly just record a request, a fade step or a volume in the shared music state, which
// updateSound then acts on. Loading an effect set drops the music too, so a music set has to be
// loaded after it.
std::vector<int> textureTable;
// The archive entry of every picture the current set loaded, with the handle its first slot shows it by.
std::vector<std::pair<std::int32_t, int>> loadedImages;
// Indexed by effect number; -1 marks an effect that has no sound, so later numbers keep their
// places.
std::vector<int> seHandles;

// Stops only the kit's playback; musicPlaying stays set, so callers reset it themselves.
void stopPlaying() {
    if (music.musicPlaying >= 0 && static_cast<std::size_t>(music.musicPlaying) < music.musicHandles.size())
        kit::stopSound(music.musicHandles[static_cast<std::size_t>(music.musicPlaying)]);
}

int playingHandle() {
    if (music.musicPlaying < 0 || static_cast<std::size_t>(music.musicPlaying) >= music.musicHandles.size()) return -1;
    return music.musicHandles[static_cast<std::size_t>(music.musicPlaying)];
}

// Stops the music and clears the level and fade (the end of a fade, or a volume that reached nothing).
void silenceMusic() {
    stopPlaying();
    music.musicLevel = 0;
    music.musicFadeStep = 0;
    music.musicPlaying = -1;
}

// Out of range, handle is left unwritten, so callers may use it only after a true result.
bool seHandleAt(std::int32_t index, int& handle) {
    if (index < 0 || static_cast<std::size_t>(index) >= seHandles.size()) return false;
    handle = seHandles[static_cast<std::size_t>(index)];
    return handle >= 0;
}

}  // namespace

std::int32_t currentGraphicsSet = -1;
MusicState music;
bool seEnabled = true;
std::int32_t seVolume = 255;

// A number out of range returns before anything is touched and the old set stays. Later failures
// come after the old set was torn down and leave currentGraphicsSet at -1.
bool loadGraphicsSet(std::int32_t n) {
    if (n < 0 || n >= kGraphicsSetCount) return false;
    const GraphicsSetRow& row = graphicsSets[static_cast<std::size_t>(n)];
    const std::size_t count = std::min<std::size_t>(row.textureCount, row.textures.size());
    // The image of every slot; a repeat shows the image of the slot before it.
    std::vector<std::int32_t> slotImages(count, kSameImage);
    // Repeats chain: textures {A, same, same, B} become {A, A, A, B}. A repeat in slot 0 has
    // nothing before it and stays kSameImage, which later gives handle -1.
    for (std::size_t slot = 0; slot < count; ++slot)
        slotImages[slot] = row.textures[slot] != kSameImage ? row.textures[slot] : slot ? slotImages[slot - 1] : kSameImage;

    // Pictures the new set shows too stay loaded (the font and the cockpit are in almost every set); every other
    // handle of the old set goes.
    std::vector<std::pair<std::int32_t, int>> kept;
    for (const auto& [image, handle] : loadedImages) {
        int w = 0, h = 0;
        if (std::find(slotImages.begin(), slotImages.end(), image) != slotImages.end() && kit::textureSize(handle, w, h))
            kept.emplace_back(image, handle);
    }
    // Handles made by shareTexture are in textureTable but not in loadedImages, so they are
    // deleted here even when their picture is kept.
    for (int handle : textureTable) {
        const bool keep =
            std::any_of(kept.begin(), kept.end(), [handle](const auto& image) { return image.second == handle; });
        if (!keep) kit::deleteTexture(handle);
    }
    loadedImages = std::move(kept);
    textureTable.clear();
    setTextureTable(nullptr, 0);
    currentGraphicsSet = -1;
    if (!characterData.load(row.chr) || !actData.load(row.act)) return false;
    if (row.tileAnimation == kNoEntry) {
        clearTileAnimation();
    } else if (!loadTileAnimation(row.tileAnimation)) {
        return false;
    }

    // Each image is decoded and uploaded once; its first slot takes that handle, later slots a handle of their
    // own on the same picture.
    BindFile image;
    // Entries already placed in the new table. This tells a kept picture whose own handle is still
    // free from one that needs a shared handle, so no handle fills two slots. For {A, A, B, A},
    // slots 0 and 2 take the pictures' own handles and slots 1 and 3 get shared ones.
    std::vector<std::int32_t> used;
    for (std::size_t slot = 0; slot < count; ++slot) {
        const std::int32_t entry = slotImages[slot];
        int handle = -1;
        const auto loaded = std::find_if(loadedImages.begin(), loadedImages.end(),
                                         [entry](const auto& image) { return image.first == entry; });
        if (entry == kSameImage) {
            handle = -1;
        } else if (loaded == loadedImages.end()) {
            if (!image.readEntry(entry)) return false;
            handle = kit::createTexture(image.data(), image.size());
            if (handle >= 0) loadedImages.emplace_back(entry, handle);
            used.push_back(entry);
        } else if (std::find(used.begin(), used.end(), entry) == used.end()) {
            handle = loaded->second;
            used.push_back(entry);
        } else {
            handle = kit::shareTexture(loaded->second);
        }
        if (handle < 0) app::appLog("texture %zu of graphics set %d cannot be made", slot, n);
        textureTable.push_back(handle);
        // Passed on again after each push_back, because growing the vector can move its storage
        // and changes the count.
        setTextureTable(textureTable.data(), textureTable.size());
    }
    layerMask = 0xFFFFFFFFu;
    currentGraphicsSet = n;
    return true;
}

bool loadMusicSet(std::int32_t n) {
    if (n < 0 || n >= kMusicSetCount) return false;
    // Asking for the current set again neither reloads it nor interrupts the music.
    if (n == music.currentMusicSet) return true;
    releaseMusic();
    music.currentMusicSet = static_cast<std::uint8_t>(n);
    music.musicPlaying = -1;
    music.musicVolumeChanged = false;
    BindFile file;
    for (std::int32_t track : musicSets[static_cast<std::size_t>(n)]) {
        const MusicTrackRow& row = musicTracks[static_cast<std::size_t>(track >= kMusicTrackCount ? 0 : track)];
        if (!file.readEntry(row.entry)) continue;
        const int handle = kit::loadSound(file.data(), file.size());
        if (handle >= 0 && row.loopMs >= 0) kit::setLoopPosition(handle, row.loopMs);
        music.musicHandles.push_back(handle);
    }
    return true;
}

// Playback stops first because stopPlaying looks its handle up in musicHandles. currentMusicSet is
// left alone; loadSeSet and releaseAllMedia set it to 0xFF so that the next loadMusicSet really
// loads.
void releaseMusic() {
    stopPlaying();
    music.musicPlaying = -1;
    for (int handle : music.musicHandles) kit::deleteSound(handle);
    music.musicHandles.clear();
}

// Only the last request before the next updateSound counts; -1 means none and so withdraws a
// pending one.
void requestMusic(std::int32_t index) { music.musicRequest = static_cast<std::int8_t>(index); }

void fadeOutMusic(std::int32_t frames) {
    if (frames <= 0) {
        stopMusic();  // no frames to fade over: the music ends now
        return;
    }
    // The fade starts from the present level. From 65536 over 60 frames the step is 1092; after 60
    // updates 16 is left, which scales to volume 0 and ends the music.
    music.musicFadeStep = music.musicLevel / frames;
}

void stopMusic() { silenceMusic(); }

void setMusicVolume(std::int32_t volume) {
    music.musicVolume = static_cast<std::uint8_t>(std::clamp(volume, 0, 255));
    music.musicVolumeChanged = true;
}

// A request is handled before the fade, and it resets level and step, so a fade asked for earlier
// in the same frame does not touch the new track.
void updateSound() {
    if (music.musicRequest != -1) {
        const std::int32_t request = music.musicRequest;
        music.musicLevel = 0x10000;
        music.musicFadeStep = 0;
        stopPlaying();
        music.musicPlaying = -1;
        if (request >= 0 && static_cast<std::size_t>(request) < music.musicHandles.size()) {
            const int handle = music.musicHandles[static_cast<std::size_t>(request)];
            const std::int32_t track = musicSets[music.currentMusicSet < kMusicSetCount ? music.currentMusicSet : 0]
                                                [static_cast<std::size_t>(request)];
            const MusicTrackRow& row = musicTracks[static_cast<std::size_t>(track >= kMusicTrackCount ? 0 : track)];
            kit::setSoundVolume(handle, music.musicVolume);
            kit::playSound(handle, row.playType == PlayType::loop);
            music.musicPlaying = request;
        } else {
            app::appLog("music %d requested but set %d holds %zu tracks", request, music.currentMusicSet,
                        music.musicHandles.size());
        }
        music.musicRequest = -1;
        // The new track was already given the current volume, so a pending change needs no second
        // pass.
        music.musicVolumeChanged = false;
    }
    if (music.musicFadeStep != 0 || music.musicVolumeChanged) {
        music.musicLevel -= music.musicFadeStep;
        if (music.musicLevel <= 0) {
            silenceMusic();
        } else {
            // The level is a fraction of 65536: volume 128 at level 32768 gives 64.
            const std::int64_t v =
                std::min<std::int64_t>(static_cast<std::int64_t>(music.musicVolume) * music.musicLevel / 65536, 255);
            // Volume 0 ends the track instead of muting it, so raising the volume later does not
            // bring it back; a new request is needed.
            if (v <= 0) {
                silenceMusic();
            } else if (playingHandle() >= 0) {
                kit::setSoundVolume(playingHandle(), static_cast<int>(v));
            }
        }
    }
    music.musicVolumeChanged = false;
}

std::int32_t musicTrackCount() { return static_cast<std::int32_t>(musicSets[0].size()); }

bool loadSeSet(std::int32_t n) {
    stopAllSe();
    releaseMusic();
    // This deletes the music's sounds along with the effects, hence the music release before it
    // and the 0xFF after it. All of this happens even when n is out of range.
    kit::deleteAllSounds();
    music.currentMusicSet = 0xFF;
    seHandles.clear();
    if (n < 0 || n >= kSeSetCount) return false;
    BindFile file;
    for (std::int32_t entry : seSets[static_cast<std::size_t>(n)]) {
        int handle = -1;
        if (entry >= 0 && file.readEntry(entry)) handle = kit::loadSound(file.data(), file.size());
        if (handle >= 0) kit::setSoundVolume(handle, seVolume);
        // Pushed even when it is -1, so an index in seHandles matches its position in the set's
        // row.
        seHandles.push_back(handle);
    }
    return true;
}

// The clamped value is also stored, and loadSeSet gives it to effects loaded later.
void setSeVolume(std::int32_t volume) {
    seVolume = std::clamp(volume, 0, 255);
    for (int handle : seHandles)
        if (handle >= 0) kit::setSoundVolume(handle, seVolume);
}

void playSe(std::int32_t index) {
    if (seEnabled) playSeAlways(index);
}

void playSeAlways(std::int32_t index) {
    int handle;
    if (seHandleAt(index, handle)) kit::playSound(handle, false);
}

void stopAllSe() {
    for (int handle : seHandles)
        if (handle >= 0) kit::stopSound(handle);
}

bool isSePlaying(std::int32_t index) {
    int handle;
    return seHandleAt(index, handle) && kit::isSoundPlaying(handle);
}

bool isAnyOfSe53to55Playing() { return isSePlaying(53) || isSePlaying(54) || isSePlaying(55); }

std::size_t seCount() { return seHandles.size(); }

// Sounds are stopped while their handle lists still exist; the lists are emptied so that no
// deleted handle is used again.
void releaseAllMedia() {
    releaseMusic();
    stopAllSe();
    kit::deleteAllSounds();
    seHandles.clear();
    music.currentMusicSet = 0xFF;
    kit::deleteAllTextures();
    textureTable.clear();
    loadedImages.clear();
    setTextureTable(nullptr, 0);
}

}  // namespace render
