#pragma once

#include "kv_core/block.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/world.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kv_test {

// Sets the state and light byte of one cell, making its chunk and section
// when they are missing and counting the section's blocks.
void put(kv_core::world::World& world, kv_core::math::BlockPos pos, kv_core::block::StateId state,
         std::uint8_t light = 0);

// A registry of hand-made blocks and a world to place them in, for code that
// reads blocks through a BlockSource. Unlike RegistryBuilder, which runs
// definitions through the block pass, each block here has exactly the shape,
// properties and flags it is given.
struct BlockWorld {
  kv_core::registry::Registry registry{kv_core::pixel::Palette{}};
  kv_core::world::World world;

  // Adds a block with its states; `flags` are the block's own, which the
  // state tables adjust per state as a load would.
  kv_core::block::BlockId add(std::string name, kv_core::block::ShapeKind shape, kv_core::block::Props props = {},
                              std::uint32_t flags = kv_core::block::flag::solid, std::vector<std::string> tags = {});
  // The block's first state with the given property values.
  kv_core::block::StateId state(kv_core::block::BlockId block,
                                const std::vector<std::pair<kv_core::block::Prop, unsigned>>& values = {}) const;
  void put(kv_core::math::BlockPos pos, kv_core::block::StateId state) { kv_test::put(world, pos, state); }
};

// The flags of an opaque full block such as stone.
inline constexpr std::uint32_t opaque_cube = kv_core::block::flag::solid | kv_core::block::flag::opaque |
                                             kv_core::block::flag::opaque_too | kv_core::block::flag::full_cube;

}  // namespace kv_test
