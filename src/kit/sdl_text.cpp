// Text with SDL2_ttf and text-entry fields on SDL's text input events.
//
// The font is VL Gothic from Debian's fonts-vlgothic (found at its usual path or through fontconfig as any
// font for Japanese). Rendered strings are cached by text and colour; the cache is bounded and drops the
// string drawn longest ago.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/sdl_internal.hpp"
#include "kit/text.hpp"

namespace kit {
namespace {

// Draws strings through a cache of rendered textures and runs editable text fields that are fed by
// SDL events. drawText gets its texture from renderedText, which opens the font on first use and
// renders a string only when the cache lacks it. A field is an index into a table; onEvent sends
// typing to the one active field, and drawKeyInput paints it with the same text calls.
// makeKeyInput registers the listener, and a field receives input only after setActiveKeyInput.
// Cached textures belong to the renderer and must be released before it goes, while the font and
// the fields outlive it.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
// A new string at the limit first evicts one entry, so the cache never holds more than 256.
constexpr std::size_t kCacheLimit = 256;

// A null texture records a string that could not be rendered; the entry stays, so the attempt is
// not repeated on each draw.
struct CachedText {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t lastUse = 0;
};

TTF_Font* font = nullptr;
// Set before the first attempt, so a missing font is searched for and logged once, not on each
// draw.
bool fontTried = false;
std::unordered_map<std::string, CachedText> cache;
// Goes up by one with each lookup that reaches the cache, so the smallest lastUse marks the entry
// unused for longest.
std::uint64_t useCounter = 0;

std::string findJapaneseFont() {
    // Opening the file is only a test that it exists and can be read; SDL_ttf opens it again
    // later.
    if (SDL_RWops* probe = SDL_RWFromFile(kFontPath, "rb")) {
        SDL_RWclose(probe);
        return kFontPath;
    }
    std::string found;
    if (!FcInit()) return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("VL Gothic:lang=ja"));
    if (!pattern) return found;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Fontconfig returns the closest match it has, which need not be the font that was asked for.
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        // The file name belongs to the match pattern, so it is copied into found before that
        // pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

TTF_Font* gameFont() {
    if (font || fontTried) return font;
    fontTried = true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SDL_Log("font system cannot start: %s", TTF_GetError());
        return nullptr;
    }
    const std::string path = findJapaneseFont();
    // The assignment inside the condition leaves font null when the path is empty or opening
    // fails.
    if (path.empty() || !(font = TTF_OpenFont(path.c_str(), kFontSize)))
        SDL_Log("no Japanese font found (install fonts-vlgothic): %s", TTF_GetError());
    return font;
}

void dropCacheEntry(std::unordered_map<std::string, CachedText>::iterator it) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    cache.erase(it);
}

// Returns null when there is nothing to draw. The pointer leads into the cache and holds until
// that entry is evicted or the cache is cleared; growth of an unordered_map does not move its
// elements.
const CachedText* renderedText(const char* utf8, SDL_Color color) {
    SDL_Renderer* renderer = detail::sdlRenderer();
    TTF_Font* f = gameFont();
    if (!renderer || !f || !utf8 || !*utf8) return nullptr;
    std::string key(utf8);
    // The zero byte ends the text part, which cannot contain one itself, so text and colour never
    // run together. A white "A" gets the key 41 00 FF FF FF.
    key.push_back('\0');
    // Alpha is left out of the key, which works as long as callers pass one fixed alpha, as
    // drawText does with 255.
    key.append({static_cast<char>(color.r), static_cast<char>(color.g), static_cast<char>(color.b)});
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= kCacheLimit) {
            auto oldest = cache.begin();
            // A full scan, but it runs only when a new string meets a full cache.
            for (auto e = cache.begin(); e != cache.end(); ++e)
                if (e->second.lastUse < oldest->second.lastUse) oldest = e;
            dropCacheEntry(oldest);
        }
        CachedText entry;
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(f, utf8, color)) {
            entry.texture = SDL_CreateTextureFromSurface(renderer, surface);
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_FreeSurface(surface);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        }
        it = cache.emplace(std::move(key), entry).first;
    }
    it->second.lastUse = ++useCounter;
    return it->second.texture ? &it->second : nullptr;
}

// ---- text-entry fields ----

struct KeyInput {
    bool used = false;
    // Counted in whatever unit measure returns, or in bytes when measure is null.
    std::size_t maxLength = 0;
    bool cancelAllowed = false;
    TextMeasure measure = nullptr;
    std::string text;
    std::size_t cursor = 0;   // byte position in text
    std::string composition;  // the input method's unfinished text
    KeyInputState state = KeyInputState::editing;
};

// A handle is an index into this table. Deleted fields stay as unused entries, so the other
// handles remain valid.
std::vector<KeyInput> fields;
int activeField = -1;
bool listening = false;
Uint32 editKeyEvent = 0;  // registered user event carrying an EditKey

std::size_t utf8Bytes(const std::string& text) { return text.size(); }

// The pointer must not be kept across makeKeyInput, which can move the fields.
KeyInput* findField(int handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= fields.size()) return nullptr;
    KeyInput& field = fields[static_cast<std::size_t>(handle)];
    return field.used ? &field : nullptr;
}

// UTF-8 continuation bytes have the form 10xxxxxx, 0x80 to 0xBF; any other byte starts a
// character.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Together with nextCharEnd this keeps the cursor on character boundaries. In the bytes 61 E3 81
// 82, a letter and a kana, position 4 steps back over 82 and 81 to 1.
std::size_t previousCharStart(const std::string& text, std::size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && isContinuation(text[at])) --at;
    return at;
}

// The reverse step: in 61 E3 81 82, position 1 moves to 4. At the end of the text it stays put.
std::size_t nextCharEnd(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && isContinuation(text[at])) ++at;
    return at;
}

std::size_t measured(const KeyInput& field, const std::string& text) {
    return (field.measure ? field.measure : utf8Bytes)(text);
}

// Inserts typed text at the cursor one character at a time while it fits in the field's limit.
void insertText(KeyInput& field, const char* utf8) {
    const std::string typed(utf8);
    std::size_t at = 0;
    while (at < typed.size()) {
        const std::size_t end = nextCharEnd(typed, at);
        std::string candidate = field.text;
        candidate.insert(field.cursor, typed, at, end - at);
        // The whole new text is measured, not just the added character, because measure can be any
        // function. With a limit of 4 bytes and "ab" present, typing "c" and then a three-byte
        // kana keeps "abc" and drops the rest.
        if (measured(field, candidate) > field.maxLength) break;
        field.text = std::move(candidate);
        field.cursor += end - at;
        at = end;
    }
}

void applyEditKey(KeyInput& field, EditKey key) {
    switch (key) {
        case EditKey::backspace: {
            // At the start of the text from equals the cursor, and nothing is erased.
            const std::size_t from = previousCharStart(field.text, field.cursor);
            field.text.erase(from, field.cursor - from);
            field.cursor = from;
            break;
        }
        case EditKey::left:
            field.cursor = previousCharStart(field.text, field.cursor);
            break;
        case EditKey::right:
            field.cursor = nextCharEnd(field.text, field.cursor);
            break;
        case EditKey::home:
            field.cursor = 0;
            break;
        case EditKey::end:
            field.cursor = field.text.size();
            break;
        case EditKey::enter:
            // Once the state leaves editing, onEvent ignores further input until setActiveKeyInput
            // starts the field again.
            field.state = KeyInputState::finished;
            break;
        case EditKey::escape:
            if (field.cancelAllowed) field.state = KeyInputState::cancelled;
            break;
    }
}

void onEvent(const SDL_Event& event) {
    KeyInput* field = findField(activeField);
    if (!field || field->state != KeyInputState::editing) return;
    if (event.type == SDL_TEXTINPUT) {
        // Committed text replaces the composition, so the unfinished version must not be shown
        // beside it.
        field->composition.clear();
        insertText(*field, event.text.text);
    } else if (event.type == SDL_TEXTEDITING) {
        field->composition = event.edit.text;
    } else if (event.type == SDL_KEYDOWN && field->composition.empty()) {
        // Reached only without a composition, because during one these keys belong to the input
        // method: Enter would confirm its text, not finish the field.
        switch (event.key.keysym.sym) {
            case SDLK_BACKSPACE:
                applyEditKey(*field, EditKey::backspace);
                break;
            case SDLK_LEFT:
                applyEditKey(*field, EditKey::left);
                break;
            case SDLK_RIGHT:
                applyEditKey(*field, EditKey::right);
                break;
            case SDLK_HOME:
                applyEditKey(*field, EditKey::home);
                break;
            case SDLK_END:
                applyEditKey(*field, EditKey::end);
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                applyEditKey(*field, EditKey::enter);
                break;
            case SDLK_ESCAPE:
                applyEditKey(*field, EditKey::escape);
                break;
            default:
                break;
        }
    } else if (editKeyEvent != 0 && event.type == editKeyEvent) {
        // Keys from postEditKey take effect even while a composition is pending.
        applyEditKey(*field, static_cast<EditKey>(event.user.code));
    }
}

void listen() {
    if (listening) return;
    detail::addEventListener(onEvent);
    listening = true;
}

}  // namespace

namespace detail {
// The font stays open, so strings are simply rendered again when they are next drawn.
void releaseTextResources() {
    for (auto& [key, entry] : cache)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    cache.clear();
}
}  // namespace detail

bool fontAvailable() { return gameFont() != nullptr; }

void drawText(int x, int y, const char* utf8, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const CachedText* text = renderedText(utf8, SDL_Color{r, g, b, 255});
    if (!text) return;
    const SDL_Rect target{x, y, text->width, text->height};
    SDL_RenderCopy(detail::sdlRenderer(), text->texture, nullptr, &target);
}

// Measures with the font alone, without a renderer or a cache entry. Null, empty or unmeasurable
// text counts as 0.
int textWidth(const char* utf8) {
    TTF_Font* f = gameFont();
    int width = 0;
    if (!f || !utf8 || !*utf8 || TTF_SizeUTF8(f, utf8, &width, nullptr) != 0) return 0;
    return width;
}

int makeKeyInput(std::size_t maxLength, bool cancelAllowed, TextMeasure measure) {
    listen();
    std::size_t index = 0;
    while (index < fields.size() && fields[index].used) ++index;
    // The lowest unused index is taken first, so a deleted field's handle can come back for a new
    // one.
    if (index == fields.size()) fields.emplace_back();
    KeyInput& field = fields[index];
    field = KeyInput{};
    field.used = true;
    field.maxLength = maxLength;
    field.cancelAllowed = cancelAllowed;
    field.measure = measure;
    return static_cast<int>(index);
}

void deleteKeyInput(int handle) {
    KeyInput* field = findField(handle);
    if (!field) return;
    // Done while the field is still in use, so that SDL's text input is stopped and activeField
    // does not point at an unused entry.
    if (activeField == handle) setActiveKeyInput(-1);
    *field = KeyInput{};
}

// Starting a finished or cancelled field again keeps its text and cursor. An invalid handle, such
// as -1, leaves no field active.
void setActiveKeyInput(int handle) {
    KeyInput* field = findField(handle);
    activeField = field ? handle : -1;
    if (field) {
        field->state = KeyInputState::editing;
        field->composition.clear();
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

int activeKeyInput() { return activeField; }

// An unknown handle reads as cancelled, so code that waits for editing to end does not wait
// forever.
KeyInputState checkKeyInput(int handle) {
    const KeyInput* field = findField(handle);
    return field ? field->state : KeyInputState::cancelled;
}

// Holds committed text only, without the input method's composition.
std::string keyInputString(int handle) {
    const KeyInput* field = findField(handle);
    return field ? field->text : std::string();
}

void setKeyInputString(int handle, const std::string& utf8) {
    KeyInput* field = findField(handle);
    if (!field) return;
    field->text.clear();
    field->cursor = 0;
    // Going through insertText applies the field's limit, so a long string is cut at a whole
    // character, and the cursor ends up behind the text.
    insertText(*field, utf8.c_str());
}

void drawKeyInput(int x, int y, int handle) {
    const KeyInput* field = findField(handle);
    SDL_Renderer* renderer = detail::sdlRenderer();
    if (!field || !renderer) return;
    // The cursor is on a character boundary, so neither half starts or ends with a broken
    // character.
    const std::string before = field->text.substr(0, field->cursor);
    const std::string after = field->text.substr(field->cursor);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    int penX = x;
    drawText(penX, y, before.c_str(), 255, 255, 255);
    penX += textWidth(before.c_str());
    // The composition is shown at the cursor, where it will be inserted, and pushes the cursor and
    // the following text to the right.
    if (!field->composition.empty()) {
        const int width = textWidth(field->composition.c_str());
        const SDL_Rect background{penX, y, width, kFontSize + 2};
        SDL_SetRenderDrawColor(renderer, 0, 255, 0, 255);
        SDL_RenderFillRect(renderer, &background);
        drawText(penX, y, field->composition.c_str(), 255, 255, 255);
        const SDL_Rect underline{penX, y + kFontSize + 1, width, 1};
        SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
        SDL_RenderFillRect(renderer, &underline);
        penX += width;
    }
    if (activeField == handle && field->state == KeyInputState::editing) {
        const SDL_Rect cursor{penX, y, 2, kFontSize + 2};
        // Set again because the renderer's blend mode is shared state that calls in between may
        // change.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
        SDL_RenderFillRect(renderer, &cursor);
    }
    // The 2 pixels of the cursor bar are left free even when it is not drawn, so the text does not
    // shift when the field becomes active.
    drawText(penX + 2, y, after.c_str(), 255, 255, 255);
}

// Goes through SDL's queue, so the text reaches the active field like real typing, once events are
// handled. Text longer than the event's fixed array is cut off.
void postTextInput(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    SDL_PushEvent(&event);
}

// An empty string ends the composition without inserting anything, and key presses then edit the
// field again.
void postTextEditing(const char* utf8, int cursor) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    SDL_strlcpy(event.edit.text, utf8, sizeof event.edit.text);
    event.edit.start = cursor;
    SDL_PushEvent(&event);
}

void postEditKey(EditKey key) {
    if (editKeyEvent == 0) {
        const Uint32 registered = SDL_RegisterEvents(1);
        // SDL returns this value when it has no user event numbers left; the key is then dropped,
        // and the next call tries again.
        if (registered == static_cast<Uint32>(-1)) return;
        editKeyEvent = registered;
    }
    SDL_Event event{};
    event.type = editKeyEvent;
    // onEvent casts the code back to EditKey.
    event.user.code = static_cast<Sint32>(key);
    SDL_PushEvent(&event);
}

}  // namespace kit
