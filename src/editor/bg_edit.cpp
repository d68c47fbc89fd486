// The stage layer editor scene. Not built yet: the scene does nothing.
#include "editor/bg_edit.hpp"

namespace editor {

void bgEditEnter() {}
void bgEditUpdate() {}

}  // namespace editor
