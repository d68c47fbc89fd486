// PLACEHOLDER: REPLAY MENU is not built yet; it hands straight back to the menu, so that choosing it there does
// not strand the player.
#include "scene/scene.hpp"
#include "screens/screen_scenes.hpp"

namespace screens {

void replayMenuEnter() { scene::requestScene(scene::MENU); }  // placeholder
void replayMenuUpdate() {}
void replayMenuLeave() {}

}  // namespace screens
