// The stage layer editor scene's handlers, named by the scene table.
#pragma once

namespace editor {
void bgEditEnter();
void bgEditUpdate();
}  // namespace editor
