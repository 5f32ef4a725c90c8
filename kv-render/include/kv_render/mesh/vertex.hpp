#pragma once

// The terrain vertex the mesher packs: 20 bytes of integers, positions
// relative to the section origin so that they stay exact far from the world's
// origin.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kv_render::mesh::vertex {

struct BlockVertex {
  std::array<std::int16_t, 4> pos_layer{};  // x, y, z in 1/1024 block; w the texture layer
  std::array<std::int16_t, 2> uv{};         // in 1/4096
  std::array<std::uint8_t, 4> color{};      // RGBA
  std::array<std::uint8_t, 4> light{};      // sky × 16, block × 16, flags, 0
};
static_assert(sizeof(BlockVertex) == 20);
static_assert(offsetof(BlockVertex, uv) == 8 && offsetof(BlockVertex, color) == 12 &&
              offsetof(BlockVertex, light) == 16);

}  // namespace kv_render::mesh::vertex
