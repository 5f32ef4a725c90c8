#pragma once

// The view bobbing's memory between world frames. It starts empty with the
// renderer and is never reset: the first world frame only records the eye.

#include <glm/vec3.hpp>

#include <cstdint>

namespace kv_render::paint {

struct BobMemory {
  std::uint64_t has_previous = 0;  // 1 once a world frame has been drawn
  glm::dvec3 previous_position{0};  // the eye of the last world frame
  double walked = 0;                // the bob distance walked so far
  double bob = 0;                   // the smoothed bob amount
};

}  // namespace kv_render::paint
