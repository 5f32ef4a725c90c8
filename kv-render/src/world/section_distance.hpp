#pragma once

// Distances between sections (in sections), as the dispatch and the
// visibility walk measure them. Kept in 64 bits: a camera far up or away
// would overflow 32.

#include "kv_core/math.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kv_render::world {

// Along the worse horizontal axis.
inline std::int64_t horizontal_distance(kv_core::math::BlockPos a, kv_core::math::BlockPos b) {
  return std::max(std::abs(std::int64_t{a.x} - b.x), std::abs(std::int64_t{a.z} - b.z));
}

inline std::int64_t squared_distance(kv_core::math::BlockPos a, kv_core::math::BlockPos b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x, dy = std::int64_t{a.y} - b.y, dz = std::int64_t{a.z} - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace kv_render::world
