// Shared state of the kit's SDL backend; included only by src/kit/*.cpp.
#pragma once

#include <SDL.h>

namespace kit::detail {

SDL_Window* sdlWindow();
SDL_Renderer* sdlRenderer();
// True when the renderer is SDL's software renderer (no custom blend modes).
bool isSoftwareRenderer();

// Other parts of the kit (input, text entry) see each window event here before the window handles it.
using EventListener = void (*)(const SDL_Event& event);
void addEventListener(EventListener listener);

// Called by the window just before its renderer is destroyed: every texture of the kit is released with it.
void releaseRendererResources();
// The text part of the same: cached strings and text-field pictures.
void releaseTextResources();

}  // namespace kit::detail
