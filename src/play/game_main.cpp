// The GAME MAIN scene. Play is not built yet: the scene does nothing and the screen stays black.
#include "scene/scene_handlers.hpp"

namespace play {

void gameMainEnter() {}
void gameMainUpdate() {}
void gameMainLeave() {}

}  // namespace play
