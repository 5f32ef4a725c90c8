#pragma once

// Blocks and worlds for the mesher's tests and benchmarks: a small registry
// with a block of every shape family the mesher meets, and world builders
// that set biomes, block entities and whole sections beside kv_test::put,
// which sets one cell's state and light.
//
//   auto registry = kv_test::mesh_registry();
//   kv_core::world::World world;
//   kv_test::load_columns(world, {-1, -1}, {1, 1});
//   kv_test::fill_section(world, {0, 2, 0}, kv_test::checkerboard(registry->state("stone")));

#include "kv_core/blockentity.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/world.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace kv_test {

class RegistryBuilder;

// Through the block pass, so that flags, layers and full faces are what a
// load gives: stone, dirt, grass (an overlay and the grass tint), glass and
// red_glass (translucent, each culling against itself), leaves (cutout,
// foliage tint), glowstone (light 15), slab, stairs, fence, wall, pane, torch,
// lantern, candle, chain, portal, flower (cross), crop, door, wire, repeater,
// woven (a woven carpet), water, lava, seagrass, snow (a layer) and
// snow_block.
std::shared_ptr<const kv_core::registry::Registry> mesh_registry();
// The same blocks and their pictures, added to a registry being built.
void add_mesh_blocks(RegistryBuilder& builder);

// Loads the columns from `from` to `to` (chunk coordinates, inclusive), each
// without sections.
void load_columns(kv_core::world::World& world, kv_core::world::ChunkPos from, kv_core::world::ChunkPos to);
// Sets the biome of one column of a loaded chunk.
void put_biome(kv_core::world::World& world, std::int32_t x, std::int32_t z, std::uint8_t biome);
void put_entity(kv_core::world::World& world, kv_core::math::BlockPos pos, kv_core::blockentity::BlockEntity entity);

// One cell of a whole section: its state and light byte.
struct Cell {
  kv_core::block::StateId state = 0;
  std::uint8_t light = 0;
};
// The cell at section-local (x, y, z), each 0..15.
using SectionFill = std::function<Cell(int x, int y, int z)>;

// Replaces the section `section` (section coordinates) with the cells `fill`
// gives, loading its column.
void fill_section(kv_core::world::World& world, kv_core::math::BlockPos section, const SectionFill& fill);

// Rolling ground: stone, three dirt and grass up to a height of 5 to 11, air
// in open sky above with flowers and crops on some columns, and a shallow
// pool of water flowing out from a source; about 2,000 non-air blocks.
SectionFill surface(const kv_core::registry::Registry& registry);
// Stone with winding dark tunnels through about a third of it.
SectionFill caves(const kv_core::registry::Registry& registry);
// Storeys of fence, wall and pane lattices over stone, each under a floor of
// stairs turning every third column, a few cells left open.
SectionFill joined(const kv_core::registry::Registry& registry);
// `state` on every cell whose x + y + z is even, lit air between.
SectionFill checkerboard(kv_core::block::StateId state);

}  // namespace kv_test
