#pragma once

// Far terrain: the coarse summary of a chunk that is drawn beyond the view
// distance, one cell for every 4 × 4 columns.

#include "kv_core/block.hpp"

#include <array>
#include <cstdint>

namespace kv_core::far {

struct FarCell {
  block::StateId state = 0;  // the area's top block; 0 for none
  std::uint8_t height = 0;   // of that block
  std::uint8_t biome = 0;    // an index into the dimension's biomes
};

// The cells row by row: rows along z, cells within a row along x.
struct FarChunk : std::array<FarCell, 16> {
  // The cell over the column (x, z) of the chunk; 16 and beyond fall into
  // the last row or column.
  const FarCell& cell(std::uint32_t x, std::uint32_t z) const;
};

}  // namespace kv_core::far
