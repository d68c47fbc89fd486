// Config: the in-game configuration screen. A top menu opens the sound page (volumes, title music, tutorial
// switch) or the key page (the pad button of each function); either page ends the scene on the way out, so
// the player is back on the title, not on the top menu. Saving writes save/settings.txt or save/button.txt
// through their writers; the settings file is read again first so that lines the game does not manage (and
// the values velnorconfig may have written since start-up) are carried over as the file holds them.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/settings.hpp"
#include "ids/sound_effects.hpp"
#include "input/button_config.hpp"
#include "input/game_input.hpp"
#include "kit/input.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/config_screen.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"

namespace screens {

namespace {
task::sysTask_p configRoot;

constexpr std::int32_t kFadeFrames = 30;
constexpr std::int32_t kVolumeMax = 255;
constexpr float kTextDepth = 0.6f;
constexpr float kCursorDepth = 0.8f;
constexpr float kPanelDepth = 0.7f;
constexpr float kGlyphAdvance = 12;

// Font colours of the shared sheet.
constexpr std::uint8_t kWhiteFont = 0;
constexpr std::uint8_t kGoldFont = 1;
constexpr std::uint8_t kSkyFont = 2;
constexpr std::uint8_t kRoseFont = 3;

// Sound samples of the effect and voice volume rows.
constexpr std::int32_t kSeSample = ids::se::wave;
constexpr std::int32_t kVoiceSample = ids::se::volume_sample;

// The function rows of the key page, in row order: the name shown, the entry of keyMasks (game bit) it edits,
// the lowest button number it may take, and the keyboard key that always gives it.
struct KeyFunction {
    const char* label;
    std::size_t maskEntry;
    std::int32_t lowest;
    const char* keyboardKey;
};
constexpr KeyFunction kKeyFunctions[kKeyFunctionCount] = {
    {"SHOT", 7, 0, "Z"},
    {"OPTION", 8, 0, "X"},
    {"M-CHNG N", 9, kNoButton, "C"},
    {"M-CHNG R", 10, kNoButton, "-"},
    {"PAUSE", 6, 0, "ESC"},
    {"YES", 4, 0, "Z"},
    {"NO", 5, 0, "X"},
};
// The file's order (YES, NO, PAUSE, SHOT, OPTION, M-CHNG N, M-CHNG R) as key page rows.
constexpr KeyRow kFileOrder[input::kAssignableCount] = {kRowYes,    kRowNo,        kRowPause,    kRowShot,
                                                        kRowOption, kRowMagicNext, kRowMagicPrev};

constexpr const char* kTopItems[kConfigItemCount] = {"SOUND", "KEY CONFIG", "BACK"};
constexpr const char* kSoundRows[kSoundRowCount] = {
    "TUTORIAL", "TITLE MUSIC", "MUSIC VOLUME", "EFFECT VOLUME", "VOICE VOLUME", "CANCEL", "OK"};

ConfigWork* workOf(task::sysTask* task) { return task->work<ConfigWork>(); }

void configTop(task::sysTask* task);
void configSound(task::sysTask* task);
void configKeys(task::sysTask* task);
void configClosing(task::sysTask* task);
void configOpening(task::sysTask* task);

// ---- the work ----
std::int32_t wrapRow(std::int32_t row, std::int32_t step, std::int32_t count) { return (row + step + count) % count; }

// Cursor step of the up and down buttons from the repeat word: -1, +1 or 0.
std::int32_t verticalStep() {
    const std::uint32_t repeat = repeatedButtons();
    if (repeat & input::kBtnUp) return -1;
    if (repeat & input::kBtnDown) return 1;
    return 0;
}

// Left and right: a new press steps by 1, each repeat step of a held button by 2; the sign gives the way.
std::int32_t volumeStep() {
    const std::uint32_t pressed = pressedButtons();
    const std::uint32_t repeat = repeatedButtons();
    const std::int32_t size = (pressed & (input::kBtnLeft | input::kBtnRight)) ? 1 : 2;
    if (repeat & input::kBtnLeft) return -size;
    if (repeat & input::kBtnRight) return size;
    return 0;
}

// The lowest pad button (0..7) whose bit is in the mask, or kNoButton.
std::int32_t lowestButton(std::uint32_t padBits) {
    for (int n = 0; n < kit::kPadButtonCount; ++n)
        if (padBits & kit::padButtonBit(n + 1)) return n;
    return kNoButton;
}

void takeSettings(ConfigWork& c) {
    const app::SettingsRecord& s = app::sysSettings;
    c.tutorial = s.tutorial;
    c.titleBgm = s.titleBgm;
    c.bgmVolume = static_cast<std::int16_t>(s.bgmVolume);
    c.seVolume = static_cast<std::int16_t>(s.seVolume);
    c.voVolume = static_cast<std::int16_t>(s.voVolume);
}

void takeAssignment(ConfigWork& c) {
    for (std::size_t row = 0; row < std::size(kKeyFunctions); ++row)
        c.buttons[row] = lowestButton(input::keyMasks[kKeyFunctions[row].maskEntry]);
}

// Stores the five sound values and writes the settings file, keeping the lines (and values) of the file that
// this screen does not edit.
void saveSoundSettings(const ConfigWork& c) {
    app::SettingsRecord edited = app::sysSettings;
    edited.tutorial = c.tutorial;
    edited.titleBgm = c.titleBgm;
    edited.bgmVolume = c.bgmVolume;
    edited.seVolume = c.seVolume;
    edited.voVolume = c.voVolume;
    app::SettingFileIF file;
    (void)file.loadSettings();  // refreshes the preserved lines; a missing file has none
    app::sysSettings = edited;
    (void)file.saveSettings();  // a file that cannot be written leaves the settings in force for this run
}

[[nodiscard]] bool saveAssignment(const ConfigWork& c) {
    std::array<int, input::kAssignableCount> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = c.buttons[static_cast<std::size_t>(kFileOrder[i])] + 1;
    return input::saveButtonConfig(numbers);
}

// True while a page's fade-in runs; input waits for it.
bool fadingIn(ConfigWork& c) {
    if (c.countdown <= 0) return false;
    --c.countdown;
    return true;
}

// ---- page changes ----
void close(task::sysTask* task) {
    fadeOut(task, kFadeFrames, kBlack);
    workOf(task)->countdown = kFadeFrames;
    task->update = configClosing;
}

void openPage(task::sysTask* task, ConfigPage page) {
    ConfigWork* c = workOf(task);
    c->page = page;
    c->countdown = kFadeFrames;
    if (page == ConfigPage::sound) {
        takeSettings(*c);
        c->cursor = kRowSoundCancel;
        task->update = configSound;
    } else if (page == ConfigPage::keys) {
        takeAssignment(*c);
        c->cursor = kRowShot;
        task->update = configKeys;
    } else {
        task->update = configTop;
    }
    fadeIn(task, kFadeFrames, kBlack);
}

// ---- states ----
void configFirst(task::sysTask* task) {
    createMenuBackground(task->parent, kBackgroundDepth);
    openPage(task, ConfigPage::top);
}

// Fading out of the top menu into a page.
void configOpening(task::sysTask* task) {
    ConfigWork* c = workOf(task);
    if (--c->countdown > 0) return;
    openPage(task, c->topCursor == 0 ? ConfigPage::sound : ConfigPage::keys);
}

void configClosing(task::sysTask* task) {
    if (--workOf(task)->countdown > 0) return;
    scene::requestScene(scene::MENU);
}

void configTop(task::sysTask* task) {
    ConfigWork* c = workOf(task);
    if (fadingIn(*c)) return;
    const std::uint32_t pressed = pressedButtons();
    if (pressed & input::kBtnNo) {
        render::playSe(ids::se::cancel);
        close(task);
        return;
    }
    if (pressed & input::kBtnYes) {
        if (c->cursor == kConfigItemCount - 1) {
            render::playSe(ids::se::cancel);
            close(task);
            return;
        }
        render::playSe(ids::se::decide);
        c->topCursor = c->cursor;
        fadeOut(task, kFadeFrames, kBlack);
        c->countdown = kFadeFrames;
        task->update = configOpening;
        return;
    }
    if (const std::int32_t step = verticalStep()) {
        c->cursor = wrapRow(c->cursor, step, kConfigItemCount);
        render::playSe(ids::se::cursor);
    }
}

void changeVolume(std::int16_t& volume, std::int32_t step) {
    const std::int32_t next = std::clamp<std::int32_t>(volume + step, 0, kVolumeMax);
    if (next == volume) return;
    volume = static_cast<std::int16_t>(next);
    render::playSe(ids::se::cursor);
}

void configSound(task::sysTask* task) {
    ConfigWork* c = workOf(task);
    if (fadingIn(*c)) return;
    if (const std::int32_t step = verticalStep()) {
        c->cursor = wrapRow(c->cursor, step, kSoundRowCount);
        render::playSe(ids::se::cursor);
        render::setSeVolume(c->seVolume);
    }
    const std::int32_t step = volumeStep();
    const std::uint32_t pressed = pressedButtons();
    const bool yes = pressed & input::kBtnYes;
    const bool no = pressed & input::kBtnNo;
    switch (c->cursor) {
        case kRowTutorial:
        case kRowTitleBgm:
            if (step != 0) {
                bool& flag = c->cursor == kRowTutorial ? c->tutorial : c->titleBgm;
                flag = !flag;
                render::playSe(ids::se::cursor);
            }
            break;
        case kRowBgmVolume:
            if (step != 0) {
                changeVolume(c->bgmVolume, step);
                render::setMusicVolume(c->bgmVolume);
            }
            if (yes) {
                render::stopMusic();
                render::requestMusic(0);
            }
            if (no) render::stopMusic();
            break;
        case kRowSeVolume:
        case kRowVoVolume: {
            const bool effects = c->cursor == kRowSeVolume;
            std::int16_t& volume = effects ? c->seVolume : c->voVolume;
            if (step != 0) changeVolume(volume, step);
            if (yes) {
                render::stopAllSe();
                render::setSeVolume(volume);
                render::playSe(effects ? kSeSample : kVoiceSample);
            }
            break;
        }
        case kRowSoundCancel:
            if (yes) {
                render::playSe(ids::se::cancel);
                render::setSeVolume(app::sysSettings.seVolume);
                render::setMusicVolume(app::sysSettings.bgmVolume);
                close(task);
            }
            break;
        case kRowSoundOk:
            if (yes) {
                render::playSe(ids::se::decide);
                saveSoundSettings(*c);
                render::setSeVolume(app::sysSettings.seVolume);
                render::setMusicVolume(app::sysSettings.bgmVolume);
                close(task);
            }
            break;
        default:
            break;
    }
}

void configKeys(task::sysTask* task) {
    ConfigWork* c = workOf(task);
    if (fadingIn(*c)) return;
    const std::uint32_t pressed = pressedButtons();
    if (c->cursor < kKeyFunctionCount) {
        const std::size_t row = static_cast<std::size_t>(c->cursor);
        // A pad button pressed on a function row is that function's button from now on.
        if (const std::int32_t button = lowestButton(input::padInput.padPressed); button != kNoButton) {
            c->buttons[row] = button;
            c->cursor += 1;
            render::playSe(ids::se::cursor);
            return;
        }
        const std::uint32_t repeat = repeatedButtons();
        const std::int32_t step = (repeat & input::kBtnLeft) ? -1 : (repeat & input::kBtnRight) ? 1 : 0;
        if (step != 0) {
            const std::int32_t lowest = kKeyFunctions[row].lowest;
            const std::int32_t span = kit::kPadButtonCount - lowest;
            const std::int32_t next = lowest + (c->buttons[row] - lowest + step + span) % span;
            if (next != c->buttons[row]) {
                c->buttons[row] = next;
                render::playSe(ids::se::cursor);
            }
        }
    } else if (pressed & input::kBtnYes) {
        if (c->cursor == kRowKeyCancel) {
            render::playSe(ids::se::cancel);
            close(task);
            return;
        }
        if (c->buttons[kRowYes] == c->buttons[kRowNo]) {  // YES and NO on one button cannot be told apart
            render::playSe(ids::se::cancel);
            return;
        }
        (void)saveAssignment(*c);  // a file that cannot be written keeps the assignment in force
        render::playSe(ids::se::decide);
        close(task);
        return;
    }
    if (const std::int32_t step = verticalStep()) {
        c->cursor = wrapRow(c->cursor, step, kKeyRowCount);
        render::playSe(ids::se::cursor);
    }
}

// ---- drawing ----
void queueLabel(const char* text, float x, float y, std::uint8_t color, float z = kTextDepth) {
    render::fontColor = color;
    render::drawString(text, x, y, z, kGlyphAdvance);
    render::fontColor = kWhiteFont;
}

void queueRight(const char* text, float right, float y, std::uint8_t color) {
    queueLabel(text, right - kGlyphAdvance * static_cast<float>(std::string_view(text).size()), y, color);
}

void queueCursor(float x, float y) { queueLabel(">", x, y, kGoldFont, kCursorDepth); }

void queuePanel(float y, float h) { render::queueBox(0, 160, 40, y, kPanelDepth, 560, h, 0x140C22); }

void drawTop(const ConfigWork& c) {
    queuePanel(120, 200);
    queueLabel("CONFIG", 320 - 3 * kGlyphAdvance, 140, kSkyFont);
    for (std::int32_t item = 0; item < kConfigItemCount; ++item) {
        const float y = 200.0f + 40.0f * static_cast<float>(item);
        const float width = kGlyphAdvance * static_cast<float>(std::string_view(kTopItems[item]).size());
        queueLabel(kTopItems[item], 320 - width / 2, y, item == c.cursor ? kGoldFont : kWhiteFont);
    }
    queueCursor(200, 200.0f + 40.0f * static_cast<float>(c.cursor));
}

void drawSound(const ConfigWork& c) {
    queuePanel(50, 390);
    queueLabel("SOUND", 320 - 2.5f * kGlyphAdvance, 66, kSkyFont);
    const std::int16_t volumes[3] = {c.bgmVolume, c.seVolume, c.voVolume};
    for (std::int32_t row = 0; row < kSoundRowCount; ++row) {
        const float y = 113.0f + 40.0f * static_cast<float>(row);
        const std::uint8_t color = row == c.cursor ? kGoldFont : kWhiteFont;
        queueLabel(kSoundRows[row], 112, y, color);
        if (row == kRowTutorial || row == kRowTitleBgm) {
            const bool on = row == kRowTutorial ? c.tutorial : c.titleBgm;
            queueLabel(on ? "ON" : "OFF", 460, y, on ? kSkyFont : kRoseFont);
        } else if (row >= kRowBgmVolume && row <= kRowVoVolume) {
            char digits[8];
            std::snprintf(digits, sizeof digits, "%d", volumes[row - kRowBgmVolume]);
            queueRight(digits, 478, y, color);
        }
    }
    queueCursor(80, 113.0f + 40.0f * static_cast<float>(c.cursor));
    if (c.cursor == kRowBgmVolume) queueLabel("LEFT RIGHT:VOLUME Z:PLAY X:STOP", 134, 410, kSkyFont);
    if (c.cursor == kRowSeVolume || c.cursor == kRowVoVolume)
        queueLabel("LEFT RIGHT:VOLUME  Z:LISTEN", 160, 410, kSkyFont);
}

void drawKeys(const ConfigWork& c) {
    queuePanel(24, 420);
    queueLabel("KEY CONFIG", 112, 38, kSkyFont);
    queueLabel("KEY", 384, 38, kSkyFont);
    queueLabel("PAD", 488, 38, kSkyFont);
    for (std::int32_t row = 0; row < kKeyRowCount; ++row) {
        const float y = 73.0f + 40.0f * static_cast<float>(row);
        const std::uint8_t color = row == c.cursor ? kGoldFont : kWhiteFont;
        if (row == kRowKeyCancel) {
            queueLabel("CANCEL", 112, y, color);
        } else if (row == kRowKeySave) {
            queueLabel("SAVE", 112, y, color);
        } else {
            const KeyFunction& f = kKeyFunctions[row];
            queueLabel(f.label, 112, y, color);
            queueLabel(f.keyboardKey, 384, y, kWhiteFont);
            const std::int32_t button = c.buttons[static_cast<std::size_t>(row)];
            char name[16];
            if (button == kNoButton)
                std::snprintf(name, sizeof name, "NONE");
            else
                std::snprintf(name, sizeof name, "BTN %d", button + 1);
            queueLabel(name, 488, y, button == kNoButton ? kRoseFont : color);
        }
    }
    queueCursor(80, 73.0f + 40.0f * static_cast<float>(c.cursor));
    if (c.cursor < kKeyFunctionCount)
        queueLabel("PRESS A PAD BUTTON OR LEFT RIGHT", 128, 445, kSkyFont);
    else if (c.buttons[kRowYes] == c.buttons[kRowNo])
        queueLabel("YES AND NO NEED TWO BUTTONS", 158, 445, kRoseFont);
}

void configDraw(task::sysTask* task) {
    const ConfigWork* c = workOf(task);
    if (!c) return;
    switch (c->page) {
        case ConfigPage::top:
            drawTop(*c);
            break;
        case ConfigPage::sound:
            drawSound(*c);
            break;
        case ConfigPage::keys:
            drawKeys(*c);
            break;
    }
}
}  // namespace

task::sysTask* configTask() {
    if (!configRoot) return nullptr;
    for (task::sysTask_p& child : configRoot->children)
        if (child->taskName && std::string_view(child->taskName) == "CONFIG") return child.get();
    return nullptr;
}

void configEnter() {
    if (!loadScreenMedia(11, "Config", 2, "Config")) return;
    task::sysTask* root = openRoot(configRoot, "ROOT");
    task::createTask(root, 0, task::kGroupNeverPaused, configFirst, configDraw, "CONFIG", sizeof(ConfigWork));
}

void configUpdate() { runRoot(configRoot); }

void configLeave() { closeRoot(configRoot); }

}  // namespace screens
