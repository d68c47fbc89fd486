// The window, the renderer, frame pacing and the message pump on SDL2.
//
// Renderer: OpenGL where a GPU draws; where OpenGL would be drawn by Mesa in software (an X server without direct
// rendering, or a driver that says it is llvmpipe), SDL's software renderer, which costs less per frame, puts the
// picture on the screen through shared memory and never loads the OpenGL driver.
//
// Pacing: game logic advances one step per shown frame, so the loop must run at 60 Hz whatever the display does.
// With OpenGL the first real frames are presented with vsync on while their intervals are measured. A display
// that really refreshes at ~60 Hz keeps vsync; anything else (120/144 Hz, Xvfb's fake ~63 Hz vblank, no vblank
// at all) turns vsync off and paces with a timer that sleeps to each frame's absolute moment. The software
// renderer cannot wait for the vblank and uses the timer from the start. Headless runs (the offscreen and dummy
// video drivers) are unpaced.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <langinfo.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kit/frame_pacing.hpp"
#include "kit/icon.hpp"
#include "kit/sdl_internal.hpp"
#include "kit/window.hpp"

namespace kit {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::nanoseconds kFramePeriod{16'666'667};

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool sdlStarted = false;
    bool closed = false;
    bool headless = false;
    bool software = false;
    Pacing pacing = Pacing::unpaced;
    int width = 640;
    int height = 480;
    Clock::time_point deadline{};
    Clock::time_point lastPresent{};
    bool measuringRefresh = false;  // vsync on, the first frames' intervals still being measured
    int refreshFrames = 0;
    std::vector<double> refreshIntervals;
    WakeLateness lateness;
    std::vector<detail::EventListener> listeners;
    WindowRequests requests;
};

WindowState state;

void setIcon(SDL_Window* window) {
    const IconImage icon = drawIcon();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.pixels.data()), icon.size,
                                                              icon.size, 32, icon.size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// What the X server says about direct rendering, asked before any OpenGL driver is loaded.
DisplayFacts displayFacts(SDL_Window* window) {
    DisplayFacts facts;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (state.headless || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return facts;
    facts.x11 = true;
    Display* display = info.info.x11.display;
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
        facts.directRendering = facts.directRendering || XQueryExtension(display, extension, &opcode, &event, &error);
    const char* forced = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    facts.softwareGlForced = forced && *forced && std::strcmp(forced, "0") != 0;
    return facts;
}

const char* openGlRendererString() {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

SDL_Renderer* tryRenderer(const char* name) {
    const bool software = std::strcmp(name, "software") == 0;
    // The software renderer's picture goes to the window through shared memory, not through an OpenGL texture.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, name);
    const Uint32 flags = software ? SDL_RENDERER_SOFTWARE : (state.headless ? 0 : SDL_RENDERER_PRESENTVSYNC);
    SDL_Renderer* renderer = SDL_CreateRenderer(state.window, -1, flags);
    if (!renderer) SDL_Log("renderer %s unavailable: %s", name, SDL_GetError());
    return renderer;
}

// An explicit choice (the settings' or SDL_RENDER_DRIVER) is taken as it is and does not fall back. Otherwise
// OpenGL is tried where a GPU may draw and kept unless its driver draws in software; the software renderer
// takes every other case.
bool createRenderer(const char* preference) {
    const char* forced = preference ? preference : SDL_getenv("SDL_RENDER_DRIVER");
    if (forced && *forced) {
        state.renderer = tryRenderer(forced);
    } else if (softwareWithoutTryingOpenGl(displayFacts(state.window))) {
        state.renderer = tryRenderer("software");
        if (state.renderer) SDL_Log("renderer: software (the display has no direct rendering: OpenGL would draw in software)");
    } else {
        state.renderer = tryRenderer("opengl");
        if (state.renderer && !state.headless) {
            const std::string gl = openGlRendererString();
            if (isSoftwareRasteriser(gl)) {
                SDL_DestroyRenderer(state.renderer);
                state.renderer = tryRenderer("software");
                if (state.renderer) SDL_Log("renderer: software (OpenGL is drawn in software by %s)", gl.c_str());
            } else {
                SDL_Log("renderer: opengl (%s)", gl.c_str());
            }
        }
        if (!state.renderer) state.renderer = tryRenderer("software");
    }
    if (!state.renderer) return false;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(state.renderer, &info);
    state.software = std::strcmp(info.name, "software") == 0;
    SDL_RenderSetLogicalSize(state.renderer, state.width, state.height);
    return true;
}

// Vsync can pace the game only where the renderer waits for the vertical blank: its first real frames measure
// whether that comes at ~60 Hz. The software renderer never waits, so the timer paces it from the start.
void choosePacing() {
    state.lateness = WakeLateness{};
    state.deadline = Clock::now() + kFramePeriod;
    state.lastPresent = Clock::now();
    if (state.headless) {
        state.pacing = Pacing::unpaced;
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(state.renderer, &info);
    if (state.software || (info.flags & SDL_RENDERER_PRESENTVSYNC) == 0) {
        state.pacing = Pacing::timer;
        SDL_Log("pacing by timer (the renderer does not wait for the vertical blank)");
        return;
    }
    state.pacing = Pacing::vsync;
    state.measuringRefresh = true;
    state.refreshFrames = 0;
    state.refreshIntervals.clear();
}

// One more measured interval of a vsync'd present; after enough of them, vsync stays only at ~60 Hz.
void measureRefresh(double interval) {
    if (++state.refreshFrames > kRefreshSkipFrames) state.refreshIntervals.push_back(interval);
    if (state.refreshFrames < kRefreshSampleFrames) return;
    state.measuringRefresh = false;
    const bool sixty = refreshIsSixtyHz(state.refreshIntervals);
    std::vector<double> sorted = state.refreshIntervals;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    if (!sixty) {
        SDL_RenderSetVSync(state.renderer, 0);
        state.pacing = Pacing::timer;
        state.deadline = Clock::now() + kFramePeriod;
    }
    SDL_Log("display measured at %.1f Hz: pacing by %s", median > 0 ? 1.0 / median : 0.0, sixty ? "vsync" : "timer");
}

// Sleeps to the deadline's absolute moment (spinning the last half millisecond only where the sleeps have been
// waking late). More than a frame late, it resyncs instead of running frames back to back to catch up.
void waitForDeadline() {
    const Clock::time_point now = Clock::now();
    if (now > state.deadline + kFramePeriod) {
        state.deadline = now + kFramePeriod;
        return;
    }
    const auto spin = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(state.lateness.spinMargin()));
    const Clock::time_point wake = state.deadline - spin;
    if (now < wake) {
        sleepUntil(wake);
        state.lateness.add(std::chrono::duration<double>(Clock::now() - wake).count());
    }
    while (Clock::now() < state.deadline) {
    }
    state.deadline += kFramePeriod;
}

}  // namespace

namespace {
// The largest whole multiple of 640 x 480 the desktop's work area holds, or 0 when the display cannot say.
int fittingScale() {
    SDL_Rect area{};
    if (!state.sdlStarted || SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return 0;
    // The frame the window manager adds is unknown before the window exists: leave room for a title bar.
    constexpr int kFrameAllowance = 48;
    return std::max(1, std::min(area.w / 640, (area.h - kFrameAllowance) / 480));
}

// The scale a window opens at: 0 asks for the largest that fits; a larger one than fits is brought down. A
// headless window is never shown, so no desktop limits it.
int windowScale(int requested) {
    const int fits = state.headless ? 0 : fittingScale();
    if (requested <= 0) return std::max(fits, 1);
    return fits > 0 ? std::min(requested, fits) : requested;
}
}  // namespace

namespace detail {
SDL_Window* sdlWindow() { return state.window; }
SDL_Renderer* sdlRenderer() { return state.renderer; }
bool isSoftwareRenderer() { return state.software; }
void addEventListener(EventListener listener) {
    if (std::find(state.listeners.begin(), state.listeners.end(), listener) == state.listeners.end())
        state.listeners.push_back(listener);
}
}  // namespace detail

void showErrorBox(const char* title, const char* text) {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return;
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) != 0)
        SDL_Log("the message box cannot be shown: %s", SDL_GetError());
}

// Text conversions of Xlib (the window title) follow the C library's character set, which comes from the
// environment's locale; where that is not UTF-8 (an unset LANG is plain ASCII) Japanese cannot be converted, so
// UTF-8 is taken instead. Only the character classes change: numbers keep the "C" rules the settings files rely on.
// Writes the legacy WM_NAME as compound text, the form every X tool and window manager decodes; SDL leaves it in
// a form that older tools show as mojibake. _NET_WM_NAME (UTF-8) stays as SDL set it.
static void setLegacyTitle(SDL_Window* window, const char* title) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    char* list[] = {const_cast<char*>(title)};
    XTextProperty property;
    if (Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &property) != Success) return;
    XSetWMName(display, info.info.x11.window, &property);
    XFree(property.value);
    XFlush(display);
}

static void useUtf8TextConversion() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool openWindow(const char* title, const ScreenMode& mode) {
    if (state.window) return true;
    useUtf8TextConversion();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SDL_Log("SDL video start failed: %s", SDL_GetError());
        return false;
    }
    state.sdlStarted = true;
    state.closed = false;
    const char* driver = SDL_GetCurrentVideoDriver();
    state.headless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    state.width = mode.windowed ? 640 : std::max(mode.width, 640);
    state.height = mode.windowed ? 480 : std::max(mode.height, 480);

    // Full screen covers the desktop without changing the display's mode: the back buffer keeps the settings'
    // size and is scaled to the display with its aspect kept, so any size works on any monitor.
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (mode.windowed)
        flags |= SDL_WINDOW_RESIZABLE;
    else
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int scale = mode.windowed ? windowScale(mode.scale) : 1;
    state.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, state.width * scale,
                                    state.height * scale, flags);
    if (!state.window) {
        SDL_Log("window creation failed: %s", SDL_GetError());
        closeWindow();
        return false;
    }
    setIcon(state.window);
    if (!createRenderer(mode.renderer)) {
        SDL_Log("no renderer: %s", SDL_GetError());
        closeWindow();
        return false;
    }
    setLegacyTitle(state.window, title);  // after the renderer, which may have made the window anew
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StopTextInput();
    choosePacing();
    return true;
}

void closeWindow() {
    detail::releaseRendererResources();
    if (state.renderer) SDL_DestroyRenderer(state.renderer);
    if (state.window) SDL_DestroyWindow(state.window);
    state.renderer = nullptr;
    state.window = nullptr;
    if (state.sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    state.sdlStarted = false;
}

bool isWindowActive() { return state.window != nullptr && !state.closed; }

void destroyWindow() {
    detail::releaseRendererResources();
    if (state.renderer) SDL_DestroyRenderer(state.renderer);
    if (state.window) SDL_DestroyWindow(state.window);
    state.renderer = nullptr;
    state.window = nullptr;
    state.closed = true;
}


int largestWindowScale() { return std::max(fittingScale(), 1); }

bool setScreenMode(const ScreenMode& mode) {
    if (!state.window || !state.renderer) return false;
    const int width = mode.windowed ? 640 : std::max(mode.width, 640);
    const int height = mode.windowed ? 480 : std::max(mode.height, 480);
    if (SDL_SetWindowFullscreen(state.window, mode.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        SDL_Log("the screen mode cannot change: %s", SDL_GetError());
        return false;
    }
    state.width = width;
    state.height = height;
    SDL_RenderSetLogicalSize(state.renderer, width, height);
    if (mode.windowed) {
        const int scale = windowScale(mode.scale);
        SDL_SetWindowSize(state.window, width * scale, height * scale);
        SDL_SetWindowPosition(state.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return true;
}

WindowRequests takeWindowRequests() {
    const WindowRequests requests = state.requests;
    state.requests = {};
    return requests;
}

void clearScreen(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (!state.renderer) return;
    SDL_SetRenderTarget(state.renderer, nullptr);
    SDL_RenderSetClipRect(state.renderer, nullptr);
    SDL_SetRenderDrawColor(state.renderer, r, g, b, 255);
    SDL_RenderClear(state.renderer);
}

void fillRect(int x, int y, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (!state.renderer || w <= 0 || h <= 0) return;
    const SDL_Rect rect{x, y, w, h};
    SDL_SetRenderDrawBlendMode(state.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(state.renderer, r, g, b, 255);
    SDL_RenderFillRect(state.renderer, &rect);
}

void presentFrame() {
    if (!state.renderer) return;
    SDL_RenderPresent(state.renderer);
    switch (state.pacing) {
        case Pacing::unpaced:
            break;
        case Pacing::timer:
            waitForDeadline();
            break;
        case Pacing::vsync: {
            // A hidden or minimised window may stop waiting for the vertical blank: never run fast then.
            const Clock::time_point now = Clock::now();
            const double interval = std::chrono::duration<double>(now - state.lastPresent).count();
            if (now - state.lastPresent < kFramePeriod - std::chrono::milliseconds(3)) {
                state.deadline = state.lastPresent + kFramePeriod;
                waitForDeadline();
            }
            state.lastPresent = Clock::now();
            if (state.measuringRefresh) measureRefresh(interval);
            break;
        }
    }
}

bool pumpMessages() {
    if (state.closed || !state.window) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        for (detail::EventListener listener : state.listeners) listener(event);
        if (event.type == SDL_QUIT) state.closed = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) state.closed = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            state.requests.focusLost = true;
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))
                state.requests.toggleFullScreen = true;
            if (key == SDLK_F12) state.requests.screenshot = true;
        }
    }
    return !state.closed;
}

Pacing pacing() { return state.pacing; }
bool isHeadless() { return state.headless; }

const char* rendererName() {
    if (!state.renderer) return "none";
    static SDL_RendererInfo info{};
    SDL_GetRendererInfo(state.renderer, &info);
    return info.name;
}

bool saveScreenshot(const char* path) {
    if (!state.renderer) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(state.renderer, &w, &h) != 0) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    bool ok =
        SDL_RenderReadPixels(state.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
    ok = ok && IMG_SavePNG(surface, path) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

std::vector<std::uint32_t> readBackBuffer(int x, int y, int w, int h) {
    std::vector<std::uint32_t> pixels;
    if (!state.renderer || w <= 0 || h <= 0) return pixels;
    // Where the back buffer lies in the window's own pixels: its viewport and scale, before they are put aside
    // to read the whole window.
    float scaleX = 1, scaleY = 1;
    SDL_Rect viewport{};
    SDL_RenderGetScale(state.renderer, &scaleX, &scaleY);
    SDL_RenderGetViewport(state.renderer, &viewport);
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(state.renderer, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return pixels;
    std::vector<std::uint32_t> window(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH));
    SDL_RenderSetLogicalSize(state.renderer, 0, 0);
    SDL_RenderSetScale(state.renderer, 1, 1);
    SDL_RenderSetViewport(state.renderer, nullptr);
    const bool read = SDL_RenderReadPixels(state.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, window.data(),
                                           outW * 4) == 0;
    SDL_RenderSetLogicalSize(state.renderer, state.width, state.height);
    if (!read) return pixels;
    const double originX = viewport.x * static_cast<double>(scaleX);
    const double originY = viewport.y * static_cast<double>(scaleY);
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row) {
        const int sy = std::clamp(static_cast<int>(originY + (y + row + 0.5) * scaleY), 0, outH - 1);
        for (int col = 0; col < w; ++col) {
            const int sx = std::clamp(static_cast<int>(originX + (x + col + 0.5) * scaleX), 0, outW - 1);
            pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col)] =
                window[static_cast<std::size_t>(sy) * static_cast<std::size_t>(outW) + static_cast<std::size_t>(sx)] |
                0xFF000000u;
        }
    }
    return pixels;
}

bool writePng(const char* path, const std::vector<std::uint32_t>& pixels, int w, int h) {
    if (w <= 0 || h <= 0 || pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.data()), w, h, 32,
                                                              w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, path) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace kit
