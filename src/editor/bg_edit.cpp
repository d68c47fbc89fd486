// The stage layer editor scene. Not built yet: the scene does nothing.
#include "scene/scene_handlers.hpp"

namespace editor {

void bgEditEnter() {}
void bgEditUpdate() {}

}  // namespace editor
