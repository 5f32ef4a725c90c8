/*
 * Registers the mesher's test blocks through RegistryBuilder and writes test worlds straight into
 * World's chunk map. column and section_of create a missing chunk or section on demand, so calling
 * them is enough to load one. fill_section asks a SectionFill for each of a section's 4096 cells
 * and recounts its non-air cells. surface and joined capture references to Block entries of the
 * registry passed in, so that registry must outlive the SectionFill they return.
 */
#include "kv_test/mesh_world.hpp"

#include "kv_test/registry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kv_test {

using kv_core::math::BlockPos;
using kv_core::world::Chunk;
using kv_core::world::ChunkPos;
using kv_core::world::ChunkSection;
using kv_core::world::World;

namespace {

// A 16 × 16 picture of `colour` whose top-left pixel is `corner`.
std::string with_corner(std::string_view colour, std::string_view corner) {
  // The first row is one "b" then 15 "a", and 15 rows of 16 "a" follow, giving 16 × 16 pixels with
  // only the top-left pixel in `corner`.
  std::string px = "a " + std::string(colour) + "\nb " + std::string(corner) + "\n---\nb" + std::string(15, 'a') + "\n";
  for (int row = 1; row < 16; ++row) px += std::string(16, 'a') + "\n";
  return px;
}

constexpr std::string_view mesh_blocks = R"(
[[block]]
id = 'stone'
[[block]]
id = 'dirt'
[[block]]
id = 'grass'
tex = { top = 'grass_top', bottom = 'dirt', side = 'grass_side' }
overlay = 'grass_overlay'
tint = 'grass'
[[block]]
id = 'glass'
cull_same = true
[[block]]
id = 'red_glass'
tex = 'glass'
cull_same = true
[[block]]
id = 'leaves'
tint = 'foliage'
leaves = true
[[block]]
id = 'glowstone'
light = 15
[[block]]
id = 'slab'
shape = 'slab'
tex = 'stone'
[[block]]
id = 'stairs'
shape = 'stairs'
tex = 'stone'
[[block]]
id = 'fence'
shape = 'fence'
tex = 'stone'
[[block]]
id = 'wall'
shape = 'wall'
tex = 'stone'
[[block]]
id = 'pane'
shape = 'pane'
tex = 'glass'
[[block]]
id = 'torch'
shape = 'torch'
tex = 'torch'
light = 14
[[block]]
id = 'lantern'
shape = 'lantern'
tex = 'torch'
light = 15
[[block]]
id = 'candle'
shape = 'candle'
tex = 'torch'
[[block]]
id = 'chain'
shape = 'chain'
tex = 'torch'
[[block]]
id = 'portal'
shape = 'portal'
tex = 'glass'
light = 11
[[block]]
id = 'flower'
shape = 'cross'
tex = 'leaves'
tags = ['plant']
[[block]]
id = 'crop'
shape = 'crop'
tex = 'leaves'
[[block]]
id = 'door'
shape = 'door'
tex = 'torch'
[[block]]
id = 'wire'
shape = 'wire'
tex = 'torch'
[[block]]
id = 'repeater'
shape = 'repeater'
tex = 'stone'
[[block]]
id = 'woven'
shape = 'carpet'
tex = 'wool'
tags = ['woven']
[[block]]
id = 'water'
shape = 'fluid'
tint = 'water'
[[block]]
id = 'lava'
shape = 'fluid'
light = 15
[[block]]
id = 'seagrass'
shape = 'cross'
tex = 'leaves'
[[block]]
id = 'snow'
shape = 'layer'
[[block]]
id = 'snow_block'
tex = 'snow'
)";

Chunk& column(World& world, BlockPos pos) {
  auto& chunk = world.chunks[ChunkPos::of(pos)];
  if (!chunk) chunk = std::make_unique<Chunk>();
  return *chunk;
}

ChunkSection& section_of(World& world, BlockPos pos) {
  auto& section = column(world, pos).sections.at(static_cast<std::size_t>(pos.y >> 4));
  if (!section) section = std::make_unique<ChunkSection>();
  return *section;
}

}  // namespace

void add_mesh_blocks(RegistryBuilder& builder) {
  builder.texture("block/stone", solid_px("#808080"))
      .texture("block/dirt", solid_px("#806040"))
      .texture("block/grass_top", solid_px("#ffffff"))
      .texture("block/grass_side", solid_px("#806040"))
      .texture("block/grass_overlay", with_corner("#ffffff", "#ffffff00"))
      .texture("block/glass", with_corner("#ffffff", "#ffffff80"))
      .texture("block/leaves", with_corner("#ffffff", "#ffffff00"))
      .texture("block/glowstone", solid_px("#ffe080"))
      .texture("block/torch", with_corner("#ffc040", "#ffffff00"))
      .texture("block/wool", solid_px("#ffffff"))
      .texture("block/water", solid_px("#ffffff80"))
      .texture("block/lava", solid_px("#ff6000"))
      .texture("block/snow", solid_px("#f8f8ff"))
      .blocks(mesh_blocks);
}

std::shared_ptr<const kv_core::registry::Registry> mesh_registry() {
  RegistryBuilder builder;
  add_mesh_blocks(builder);
  // The registry is moved out of the builder, which is discarded when this returns.
  return std::make_shared<const kv_core::registry::Registry>(std::move(builder.registry()));
}

void load_columns(World& world, ChunkPos from, ChunkPos to) {
  for (std::int32_t z = from.z; z <= to.z; ++z) {
    // A chunk coordinate times 16 is a block inside that chunk: chunk x -1 gives block x -16. The
    // y of 0 only serves ChunkPos::of.
    for (std::int32_t x = from.x; x <= to.x; ++x) column(world, {x * 16, 0, z * 16});
  }
}

void put_biome(World& world, std::int32_t x, std::int32_t z, std::uint8_t biome) {
  // Biomes are indexed z * 16 + x within the column. & 15 maps negative coordinates too: x -1
  // gives 15, so its column is the one ChunkPos::of picks.
  column(world, {x, 0, z}).biomes[static_cast<std::size_t>((z & 15) * 16 + (x & 15))] = biome;
}

void put_entity(World& world, BlockPos pos, kv_core::blockentity::BlockEntity entity) {
  column(world, pos).block_entities.insert_or_assign(Chunk::entity_key(pos), std::move(entity));
}

void fill_section(World& world, BlockPos section, const SectionFill& fill) {
  // Section coordinates times 16 give a block in that section: section {0, 2, 0} gives block {0,
  // 32, 0}.
  ChunkSection& cells = section_of(world, section * 16);
  // Every cell is overwritten below, so the count starts again from zero.
  cells.block_count = 0;
  for (int y = 0; y < 16; ++y) {
    for (int z = 0; z < 16; ++z) {
      for (int x = 0; x < 16; ++x) {
        const Cell cell = fill(x, y, z);
        const std::size_t at = ChunkSection::index({x, y, z});
        cells.states[at] = cell.state;
        cells.light[at] = cell.light;
        cells.block_count = static_cast<std::uint16_t>(cells.block_count + (cell.state != 0));
      }
    }
  }
}

SectionFill surface(const kv_core::registry::Registry& registry) {
  const auto stone = registry.state("stone"), dirt = registry.state("dirt"), grass = registry.state("grass"),
             flower = registry.state("flower");
  const kv_core::block::Block& water = registry.block_of(registry.state("water"));
  const kv_core::block::Block& crop = registry.block_of(registry.state("crop"));
  return [=, &water, &crop](int x, int y, int z) -> Cell {
    // The wave terms span -4..4 before rounding, so heights stay within 4..12. At x 0, z 0: 1.5
    // rounds to 2, giving height 10.
    const int height = 8 + static_cast<int>(std::lround(2.5 * std::sin(x * 0.45) + 1.5 * std::cos(z * 0.6)));
    // A pool one cell deep, a source in its middle flowing out over two rings.
    const int ring = std::max(std::abs(x - 5), std::abs(z - 11));
    // ring is the larger axis distance from (5, 11). Level equals ring, so the centre has level 0
    // and the two rings around it have levels 1 and 2.
    if (ring <= 2 && y == height) {
      return {water.with(water.default_state(), kv_core::block::Prop::level, static_cast<unsigned>(ring)), 0};
    }
    // Open sky is air with light byte 240; the pool's cells and the ground carry light 0.
    if (y > height + 1) return {0, 240};
    if (y == height + 1) {
      // Nothing is placed on the cells just above the pool.
      if (ring <= 2) return {0, 240};
      if ((x * 7 + z * 3) % 11 == 0) return {flower, 240};
      if ((x * 5 + z * 7) % 13 == 0) {
        // x runs 0..15, so the age x % 8 runs 0..7: x 10 gives age 2.
        return {crop.with(crop.default_state(), kv_core::block::Prop::age, static_cast<unsigned>(x % 8)), 240};
      }
      return {0, 240};
    }
    if (y == height) return {grass, 0};
    // The three cells under the grass (height - 1 down to height - 3) are dirt, and everything
    // lower is stone.
    return {y >= height - 3 ? dirt : stone, 0};
  };
}

SectionFill caves(const kv_core::registry::Registry& registry) {
  const auto stone = registry.state("stone");
  return [=](int x, int y, int z) -> Cell {
    const double tunnel = std::sin(x * 0.55 + y * 0.2) + std::sin(z * 0.5 - y * 0.3) + std::cos((x + z) * 0.35);
    // A cell is air where the sum of the three waves exceeds 0.9, and stone elsewhere.
    return tunnel > 0.9 ? Cell{0, 0} : Cell{stone, 0};
  };
}

SectionFill checkerboard(kv_core::block::StateId state) {
  // x, y and z are 0..15, so the parity test never meets a negative remainder.
  return [=](int x, int y, int z) -> Cell { return (x + y + z) % 2 == 0 ? Cell{state, 0} : Cell{0, 240}; };
}

SectionFill joined(const kv_core::registry::Registry& registry) {
  const auto stone = registry.state("stone");
  const kv_core::block::StateId rows[] = {registry.state("fence"), registry.state("wall"), registry.state("pane")};
  const kv_core::block::Block& stairs = registry.block_of(registry.state("stairs"));
  return [=, &stairs](int x, int y, int z) -> Cell {
    if (y == 0) return {stone, 0};
    // Layer 0 is a stone floor. Above it, each storey is four layers: y 1, 2, 3 hold the fence,
    // wall and pane rows, y 4 holds stairs, and y 5 starts the next storey with fence again.
    const int storey = (y - 1) % 4;
    if (storey == 3) {
      // x / 3 steps the facing value once every three columns: x 0..2 give 0 and x 3..5 give 1.
      const auto state = stairs.with(stairs.default_state(), kv_core::block::Prop::facing, static_cast<unsigned>(x / 3));
      // Stair cells where (x + z) is a multiple of 5 are left as unlit air, such as (0, 0) or (2,
      // 3).
      return {(x + z) % 5 == 0 ? kv_core::block::StateId{0} : state, 0};
    }
    // The lattice stands on every third line along x or z, and lit air fills the cells between.
    return {x % 3 == 0 || z % 3 == 0 ? rows[storey] : kv_core::block::StateId{0}, 240};
  };
}

}  // namespace kv_test
