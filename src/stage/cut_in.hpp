// The cut-in conversation window's entry points used by play.
//
// PLACEHOLDER: the conversation window is not built yet. loadCutInScripts reads the five conversation scripts
// and keeps them; openCutIn notes the conversation it was asked for in lastCutInRequest and opens nothing (it
// still refuses while the pause mask is set, as the window does).
#pragma once

#include <cstdint>

#include "task/task.hpp"

namespace stage {

// Reads archive entries 47..51; true when all five were read.
[[nodiscard]] bool loadCutInScripts();
void releaseCutInScripts();
// Opens conversation n under parent; false when nothing was opened.
bool openCutIn(task::sysTask* parent, std::int32_t conversation);
// The conversation the last accepted request asked for, or -1.
extern std::int32_t lastCutInRequest;

}  // namespace stage
