// The stage layer editor scene's handlers, named by the scene table, and its drawing.
#pragma once

#include <cstdint>

namespace editor {

struct EditorState;

void bgEditEnter();
void bgEditUpdate();

// The next time the editor opens it starts on this stage (0..4) with the stage's layers from the archive, in
// place of a fresh layer on stage 0 (the command line's --edit-stage).
void openOnStage(std::int32_t stage);
// True while such a start waits for the editor to open (BOOT then opens the editor in place of the logo).
bool openingOnStage();

// The scene's editor state (tests read and prepare it).
EditorState& editorState();

// Queues what the editor shows for a state: the page's panel, items and boxes, then every layer.
void drawEditor(const EditorState& s);
void drawEditorLayers(const EditorState& s);

}  // namespace editor
