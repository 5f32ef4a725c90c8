#pragma once

// Particles. A stand-in until the particle system replaces it: nothing lives.

#include <cstdint>

namespace kv_render::particles {

class Particles {
 public:
  std::uint32_t live() const { return 0; }
};

// A burst of particles asked for during a frame, spawned by the scene pass.
struct Burst {};

}  // namespace kv_render::particles
