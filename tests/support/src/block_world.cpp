/*
 * Builds small worlds cell by cell and registers hand-made blocks. put creates a missing chunk or
 * section on demand and keeps the section's block_count equal to its number of non-air (state 0 is
 * air) cells. add gives a block exactly the fields passed; state() starts from the block's first
 * state.
 */
#include "kv_test/block_world.hpp"

#include <memory>

namespace kv_test {

using namespace kv_core::block;
using kv_core::world::Chunk;
using kv_core::world::ChunkPos;
using kv_core::world::ChunkSection;

void put(kv_core::world::World& world, kv_core::math::BlockPos pos, StateId state, std::uint8_t light) {
  auto& chunk = world.chunks[ChunkPos::of(pos)];
  if (!chunk) chunk = std::make_unique<Chunk>();
  // y >> 4 picks the section: y 40 gives section 2.
  auto& section = chunk->sections.at(static_cast<std::size_t>(pos.y >> 4));
  if (!section) section = std::make_unique<ChunkSection>();
  StateId& cell = section->states[ChunkSection::index(pos)];
  // The count moves by the old and new cell: air to stone adds 1, stone to stone adds 0, stone to
  // air subtracts 1.
  section->block_count = static_cast<std::uint16_t>(section->block_count - (cell != 0) + (state != 0));
  cell = state;
  section->light[ChunkSection::index(pos)] = light;
}

BlockId BlockWorld::add(std::string name, ShapeKind shape, Props props, std::uint32_t flags,
                        std::vector<std::string> tags) {
  Block block;
  block.name = std::move(name);
  block.shape.kind = shape;
  block.props = props;
  block.flags = flags;
  block.tags = std::move(tags);
  block.state_count = static_cast<std::uint16_t>(state_count(props));
  return kv_core::registry::push_block(registry, std::move(block));
}

StateId BlockWorld::state(BlockId id, const std::vector<std::pair<Prop, unsigned>>& values) const {
  const Block& block = registry.blocks.at(id);
  StateId state = block.first_state;
  // Values are applied in turn to the running state, so a later pair for the same property
  // overrides an earlier one.
  for (const auto& [prop, value] : values) state = block.with(state, prop, value);
  return state;
}

}  // namespace kv_test
