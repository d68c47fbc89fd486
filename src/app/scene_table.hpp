// The 26 scenes of the game with their handlers and successors by slot. It sits on top of every subsystem,
// since it names their handlers; the scene manager below it only sees the rows.
#pragma once

#include <array>

#include "scene/scene.hpp"

namespace scene {

extern const std::array<SceneRow, kSceneCount> sceneTable;

}  // namespace scene
