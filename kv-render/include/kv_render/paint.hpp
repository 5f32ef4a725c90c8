#pragma once

// The scene pass: what a world frame draws into the renderer's dynamic
// batches. A stand-in until the scene pass replaces it: it keeps no state
// between frames beyond an empty particle system.

#include "kv_render/particles.hpp"

namespace kv_render::paint {

// What the scene pass keeps from one frame to the next.
struct SceneState {
  particles::Particles particles;
};

}  // namespace kv_render::paint
