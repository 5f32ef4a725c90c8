/*
 * Builds a small lit scene for tests. Stone, dirt and grass span x and z from -16 to 31, which is
 * three chunks each way, and the scene adds a hill, a cleared cliff foot, a cave, placed blocks
 * and block entities, and four biome patches. flood_light then recomputes all light from scratch.
 * It clears every present section, seeds sky light down each column that is open from the top and
 * block light at each emitter, then spreads both breadth-first. Each light byte keeps sky light in
 * its high nibble and block light in its low nibble.
 */
#include "kv_test/scene_world.hpp"

#include "kv_core/dimension.hpp"
#include "kv_test/block_world.hpp"
#include "kv_test/mesh_world.hpp"
#include "kv_test/scene_registry.hpp"

#include <algorithm>
#include <deque>
#include <string_view>
#include <utility>

namespace kv_test {

namespace {

using kv_core::block::StateId;
using kv_core::math::BlockPos;
using kv_core::world::Chunk;
using kv_core::world::ChunkPos;
using kv_core::world::ChunkSection;
using kv_core::world::World;

// The light byte of a cell of a present section, or null.
std::uint8_t* light_byte(World& world, BlockPos pos) {
  // A height outside 0 to 255, an unloaded chunk or an absent section gives null, and callers skip
  // such cells. pos.y >> 4 picks the section 16 blocks high, so y 70 falls in section 4.
  if (pos.y < 0 || pos.y > 255) return nullptr;
  const auto chunk = world.chunks.find(ChunkPos::of(pos));
  if (chunk == world.chunks.end()) return nullptr;
  ChunkSection* section = chunk->second->sections[static_cast<std::size_t>(pos.y >> 4)].get();
  return section ? &section->light[ChunkSection::index(pos)] : nullptr;
}

// One kind of light spreading from its seeds; `shift` picks its nibble.
void spread(World& world, const kv_core::registry::Registry& registry, std::deque<std::pair<BlockPos, int>> queue,
            int shift) {
  constexpr BlockPos steps[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  while (!queue.empty()) {
    const auto [pos, level] = queue.front();
    queue.pop_front();
    for (const BlockPos step : steps) {
      const BlockPos next = pos + step;
      std::uint8_t* byte = light_byte(world, next);
      // A cell with opacity 15 or more stops the light entirely; lower opacity only lets it
      // through with the usual loss of one per step.
      if (!byte || registry.state_opacity.at(world.block_at(next)) >= 15) continue;
      // Light is only ever raised. A cell already at level - 1 or brighter is left as it is, which
      // also keeps cells from being queued again, so the loop ends.
      if (((*byte >> shift) & 15) >= level - 1) continue;
      *byte = static_cast<std::uint8_t>((*byte & ~(15 << shift)) | (level - 1) << shift);
      // A cell that reaches level 1 is not queued, since its neighbours would get 0.
      if (level - 1 > 1) queue.emplace_back(next, level - 1);
    }
  }
}

void fill_box(World& world, BlockPos from, BlockPos to, StateId state) {
  for (int y = from.y; y <= to.y; ++y)
    for (int z = from.z; z <= to.z; ++z)
      for (int x = from.x; x <= to.x; ++x) put(world, {x, y, z}, state);
}

void put_biome_patch(World& world, BlockPos corner, std::string_view biome) {
  const std::uint8_t id = kv_core::dimension::biome_id(biome).value_or(0);
  for (int z = corner.z; z < corner.z + 4; ++z)
    for (int x = corner.x; x < corner.x + 4; ++x) put_biome(world, x, z, id);
}

}  // namespace

void flood_light(World& world, const kv_core::registry::Registry& registry) {
  std::deque<std::pair<BlockPos, int>> sky, block;
  for (auto& [at, chunk] : world.chunks) {
    for (auto& section : chunk->sections)
      if (section) section->light.fill(0);
    for (int z = at.z * 16; z < at.z * 16 + 16; ++z) {
      for (int x = at.x * 16; x < at.x * 16 + 16; ++x) {
        bool open = true;
        // Walking down from 255, `open` stays true only until the first cell with non-zero
        // opacity. That cell and every cell below it get no sky seed.
        for (int y = 255; y >= 0; --y) {
          const BlockPos pos{x, y, z};
          const StateId state = world.block_at(pos);
          open = open && registry.state_opacity.at(state) == 0;
          std::uint8_t* byte = light_byte(world, pos);
          if (!byte) continue;
          if (open) {
            *byte = static_cast<std::uint8_t>(*byte | 15 << 4);
            sky.emplace_back(pos, 15);
          }
          // Emission is capped at 15 to fit the nibble, and it replaces the low nibble outright.
          if (const int emitted = std::min<int>(registry.state_light.at(state), 15); emitted > 0) {
            *byte = static_cast<std::uint8_t>((*byte & 0xF0) | emitted);
            block.emplace_back(pos, emitted);
          }
        }
      }
    }
  }
  // Each pass writes only its own nibble and reads only opacity, so running sky before block does
  // not change the result.
  spread(world, registry, std::move(sky), 4);
  spread(world, registry, std::move(block), 0);
}

SceneWorld::SceneWorld() : registry(scene_registry()) {
  const auto state = [&](std::string_view name) { return registry->state(name); };
  load_columns(world, {-1, -1}, {1, 1});
  // Stone fills y 0 to 60, dirt fills 61 to 63 and grass lies at 64, across all nine chunks.
  fill_box(world, {-16, 0, -16}, {31, 60, 31}, state("stone"));
  fill_box(world, {-16, 61, -16}, {31, 63, 31}, state("dirt"));
  fill_box(world, {-16, 64, -16}, {31, 64, 31}, state("grass"));
  fill_box(world, {16, 65, 16}, {31, 70, 31}, state("grass"));  // the hill
  fill_box(world, {-16, 50, -16}, {-13, 64, 31}, 0);             // the cliff's foot
  fill_box(world, {1, 38, 1}, {10, 42, 10}, 0);                  // the cave
  put(world, torch, state("torch"));
  fill_box(world, water - BlockPos{2, 0, 2}, water, state("water"));
  put(world, lava, state("lava"));
  put(world, slab, state("slab"));
  put(world, woven, state("woven"));
  // A woven pattern of 256 bytes, each set to 3.
  put_entity(world, woven, kv_core::blockentity::Woven{std::vector<std::uint8_t>(256, 3), "rug"});
  put_entity(world, sign, kv_core::blockentity::SignText{{"Kelvarn", "", "", ""}, 4});
  put_entity(world, picture, kv_core::blockentity::Picture{{255, 0, 0}, 1, 1});
  put(world, sign, state("sign"));
  kv_core::blockentity::ArmourStand dressed;
  dressed.worn[0] = kv_core::item::ItemStack{*registry->item_id("helmet"), 1, {}};
  put_entity(world, stand, dressed);
  put_entity(world, piston, kv_core::blockentity::MovingPart{state("stone"), 3, 1, 1});
  put(world, piston_base, state("piston"));
  const kv_core::block::Block& furnace_block = registry->block_of(state("furnace"));
  // Starts from the furnace's default state with the lit property set to 1, so the furnace is
  // placed already lit.
  put(world, furnace, furnace_block.with(furnace_block.default_state(), kv_core::block::Prop::lit, 1));
  put(world, fire, state("fire"));
  put_biome_patch(world, snowy, "snow_plains");
  fill_box(world, snowy + BlockPos{0, 1, 0}, snowy + BlockPos{3, 1, 3}, state("snow"));
  put_biome_patch(world, desert, "desert");
  put_biome_patch(world, meadow, "meadow");
  put_biome_patch(world, cherry_grove, "cherry_grove");
  put(world, cherry_leaves, state("cherry_leaves"));
  // Light is computed last because it reads the opacity and emission of the final blocks.
  flood_light(world, *registry);
}

}  // namespace kv_test
