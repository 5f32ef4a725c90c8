#pragma once

// Small pictures for the texture tests.

#include "kv_core/color.hpp"
#include "kv_core/pixel/image.hpp"

#include <cstdint>
#include <vector>

namespace kv_render_test {

// A 16 × 16 picture with one frame of each colour.
inline kv_core::pixel::PxImage solid(const std::vector<kv_core::Color>& frames, std::uint16_t frame_time = 1,
                                     bool interpolate = false) {
  kv_core::pixel::PxImage picture;
  for (const kv_core::Color colour : frames) picture.frames.emplace_back(256, colour);
  picture.width = 16;
  picture.height = 16;
  picture.frame_time = frame_time;
  picture.interpolate = interpolate;
  return picture;
}

inline kv_core::pixel::PxImage solid(kv_core::Color colour) { return solid(std::vector{colour}); }

}  // namespace kv_render_test
