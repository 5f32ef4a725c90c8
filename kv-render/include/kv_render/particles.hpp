#pragma once

// Particles. A stand-in until the particle system replaces it: nothing lives.

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>

namespace kv_render::particles {

class Particles {
 public:
  std::uint32_t live() const { return 0; }
};

// A burst of particles the host asks for between frames; the scene pass
// spawns them in order.
struct Burst {
  std::string name{};  // the particle's
  glm::dvec3 position{0};
  std::uint32_t count = 0;
  float spread = 0;  // blocks
};

}  // namespace kv_render::particles
