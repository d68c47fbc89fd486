// The configuration screen's work, readable by tests: the top menu, the sound page and the key page.
#pragma once

#include <array>
#include <cstdint>

#include "task/task.hpp"

namespace screens {

inline constexpr std::int32_t kConfigItemCount = 3;  // sound, keys, back
inline constexpr std::int32_t kSoundRowCount = 7;
inline constexpr std::int32_t kKeyRowCount = 9;
inline constexpr std::int32_t kKeyFunctionCount = 7;  // the rows that hold a button
inline constexpr std::int32_t kNoButton = -1;

// Rows of the sound page.
enum SoundRow : std::int32_t {
    kRowTutorial,
    kRowTitleBgm,
    kRowBgmVolume,
    kRowSeVolume,
    kRowVoVolume,
    kRowSoundCancel,
    kRowSoundOk
};

// Rows of the key page: seven functions, then close without saving and save.
enum KeyRow : std::int32_t {
    kRowShot,
    kRowOption,
    kRowMagicNext,
    kRowMagicPrev,
    kRowPause,
    kRowYes,
    kRowNo,
    kRowKeyCancel,
    kRowKeySave
};

enum class ConfigPage : std::int32_t { top, sound, keys };

// Work of the "CONFIG" task.
struct ConfigWork {
    ConfigPage page;
    std::int32_t cursor;  // on the page shown
    std::int32_t topCursor;
    std::int32_t countdown;  // frames left of a fade; input waits for it
    // Sound page copies.
    bool tutorial;
    bool titleBgm;
    std::int16_t bgmVolume;
    std::int16_t seVolume;
    std::int16_t voVolume;
    // Key page: the button (0..7, kNoButton) of each function row.
    std::array<std::int32_t, kKeyFunctionCount> buttons;
};

// The "CONFIG" task of the current screen, or nullptr.
task::sysTask* configTask();

}  // namespace screens
