// Sound Test: every track of the sound-test music set and every effect of the loaded effect set, by number
// and name, played with YES and stopped with NO. A development scene with no screen task: it writes its lines
// with the bitmap text each frame. Boot opens it instead of the logo while M-CHNG N is held at start-up.
#include <array>
#include <cstdint>
#include <string_view>

#include "ids/sound_effects.hpp"
#include "input/game_input.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"

namespace screens {

namespace {
// The sound test's music set, the one that holds every track.
constexpr std::int32_t kSoundTestMusicSet = 0;
constexpr std::int32_t kGraphicsSet = 0;
constexpr std::int32_t kEffectCount = 50;  // the places every effect set shares
constexpr std::int32_t kLineCount = 3;     // music, effect, exit

// What each music track plays, by track number (the track table's order).
constexpr std::array<const char*, render::kMusicTrackCount> kTrackNames = {
    "TITLE (ONCE)", "TITLE",  "ENDING",  "STAGE 1", "BOSS 1",    "STAGE 2", "BOSS 2", "STAGE 3",      "BOSS 3",
    "STAGE 4",      "BOSS 4", "STAGE 5", "BOSS 5",  "LAST BOSS", "MENU",    "CREDIT", "FINAL BATTLE",
};

struct SoundTestState {
    std::int32_t cursor = 0;  // 0 music, 1 effect, 2 exit
    std::int32_t musicNo = 0;
    std::int32_t seNo = 0;
};
SoundTestState state;

const char* trackName(std::int32_t musicNo) {
    const auto& set = render::musicSets[kSoundTestMusicSet];
    if (musicNo < 0 || static_cast<std::size_t>(musicNo) >= set.size()) return "";
    return kTrackNames[static_cast<std::size_t>(set[static_cast<std::size_t>(musicNo)])];
}

// The effect's name in the generated table, or "-" for an empty place or an unnamed stand-in.
const char* effectName(std::int32_t seNo) {
    for (const ids::se::NamedEffect& e : ids::se::commonEffects)
        if (e.index == seNo) return e.name;
    return "-";
}

std::int32_t wrap(std::int32_t value, std::int32_t step, std::int32_t count) {
    return count > 0 ? (value + step % count + count) % count : 0;
}
}  // namespace

void soundTestEnter() {
    state = {};
    if (!loadScreenMedia(kGraphicsSet, "SoundTest", kSoundTestMusicSet, "SoundTest")) return;
    render::stopMusic();
}

void soundTestUpdate() {
    const std::uint32_t pressed = pressedButtons();
    const std::uint32_t repeat = repeatedButtons();
    const std::int32_t vertical = (repeat & input::kBtnUp) ? -1 : (repeat & input::kBtnDown) ? 1 : 0;
    const std::int32_t horizontal = (repeat & input::kBtnLeft) ? -1 : (repeat & input::kBtnRight) ? 1 : 0;
    state.cursor = wrap(state.cursor, vertical, kLineCount);
    switch (state.cursor) {
        case 0:
            state.musicNo = wrap(state.musicNo, horizontal, render::musicTrackCount());
            if ((pressed & input::kBtnYes) && !isMusicPlaying(state.musicNo)) render::requestMusic(state.musicNo);
            if (pressed & input::kBtnNo) render::stopMusic();
            break;
        case 1:
            state.seNo = wrap(state.seNo, horizontal, kEffectCount);
            if ((pressed & input::kBtnYes) && static_cast<std::size_t>(state.seNo) < render::seCount())
                render::playSeAlways(state.seNo);
            if (pressed & input::kBtnNo) render::stopAllSe();
            break;
        default:
            if (pressed & input::kBtnYes) {
                render::stopMusic();
                render::stopAllSe();
                scene::requestScene(scene::MENU);
            }
            break;
    }

    const std::int32_t current = scene::currentScene();
    if (scene::sceneManager && scene::sceneManager->table && current >= 0)
        render::drawText(0, 0, "%s", scene::sceneManager->table[current].name);
    render::drawText(200, 100, "MUSIC : %d", state.musicNo);
    render::drawText(200, 130, "SE    : %d", state.seNo);
    render::drawText(200, 160, "EXIT");
    render::drawText(170, 100.0f + 30.0f * static_cast<float>(state.cursor), ">");
    render::drawText(376, 100, "%.16s", trackName(state.musicNo));
    render::drawText(376, 130, "%.16s", effectName(state.seNo));
    render::drawText(200, 220, "Z PLAY  X STOP");
    if (render::music.musicPlaying >= 0) render::drawText(200, 250, "PLAYING %d", render::music.musicPlaying);
}

}  // namespace screens
