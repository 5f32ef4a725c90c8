/*
 * Picks a far chunk's cell from x and z, four units per cell, clamped to the 4×4 grid.
 */
#include "kv_core/far.hpp"

#include <algorithm>

namespace kv_core::far {

const FarCell& FarChunk::cell(std::uint32_t x, std::uint32_t z) const {
  return (*this)[4 * std::min<std::uint32_t>(z / 4, 3) + std::min<std::uint32_t>(x / 4, 3)];
}

}  // namespace kv_core::far
