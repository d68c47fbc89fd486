// PLACEHOLDERS: front-end scenes whose screens are not built yet and that no run passes through. The
// configuration screen hands straight back to the menu (its first successor) so that choosing it from the
// menu does not strand the player; the sound test, reached by no scene, does nothing.
#include "scene/scene.hpp"
#include "screens/screen_scenes.hpp"

namespace screens {

void configEnter() { scene::requestScene(scene::MENU); }  // placeholder
void configUpdate() {}
void configLeave() {}
void soundTestEnter() {}
void soundTestUpdate() {}

}  // namespace screens
