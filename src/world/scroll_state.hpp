// Where the screen looks into the world: the scroll position and its velocity. Every object reads it (whether it
// is on screen, how far the scroll carries it); the SCROLL task of the stage moves it.
#pragma once

namespace stage {

struct ScrollState {
    float scrollX = 0, scrollY = 0;    // world position of the screen's top-left corner
    float scrollVX = 0, scrollVY = 0;  // pixels per frame
};
extern ScrollState scroll;

}  // namespace stage
