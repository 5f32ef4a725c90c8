// The boxes of a far region: per cell the highest summary top, a top face and
// the sides that face lower ground.

#include "kv_core/dimension.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/world/far.hpp"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace kv_render::world::far {

namespace {

using kv_core::far::FarChunk;
using kv_core::numeric::div_floor;
using kv_core::world::ChunkPos;
using kv_core::world::World;
using mesh::vertex::BlockVertex;

constexpr std::int32_t region_blocks = 128;
constexpr float instance_scale = 8;  // the scale exponent 3 of far instances
// Below a cell whose neighbour has no summary, so that no gap shows.
constexpr float skirt = 8;

// The highest top among a cell's samples, with what stands there.
struct Top {
  float height = 0;
  kv_core::block::StateId state = 0;
  std::uint8_t biome = 0;
};

// The cell of `size` blocks at (ox, oz) in the column, sampled every 4 blocks;
// none when no sample holds a block.
std::optional<Top> sample(const FarChunk& chunk, const kv_core::registry::Registry& registry, std::int32_t ox,
                          std::int32_t oz, std::int32_t size) {
  std::optional<Top> top;
  for (std::int32_t j = 0; j < size / 4; ++j) {
    for (std::int32_t k = 0; k < size / 4; ++k) {
      const kv_core::far::FarCell& cell =
          chunk.cell(static_cast<std::uint32_t>(ox + 4 * k), static_cast<std::uint32_t>(oz + 4 * j));
      if (cell.state == 0) continue;
      // A fluid surface lies an eighth lower.
      const bool lowered = registry.flags_of(cell.state) & kv_core::block::flag::fluid;
      const float height = cell.height + (lowered ? 0.875f : 1.0f);
      if (!top || height > top->height) top = Top{height, cell.state, cell.biome};
    }
  }
  return top;
}

// The top of the cell of `size` blocks at block (x, z), read from whichever
// column's summary holds it.
std::optional<Top> sample_at(const World& world, const kv_core::registry::Registry& registry, std::int64_t x,
                             std::int64_t z, std::int32_t size) {
  const std::int64_t column_x = div_floor<std::int64_t>(x, 16), column_z = div_floor<std::int64_t>(z, 16);
  if (!std::in_range<std::int32_t>(column_x) || !std::in_range<std::int32_t>(column_z)) return std::nullopt;
  const auto found = world.far_chunks.find({static_cast<std::int32_t>(column_x), static_cast<std::int32_t>(column_z)});
  if (found == world.far_chunks.end()) return std::nullopt;
  return sample(found->second, registry, static_cast<std::int32_t>(x - 16 * column_x),
                static_cast<std::int32_t>(z - 16 * column_z), size);
}

struct Look {
  std::uint16_t layer = 0;
  std::array<std::uint8_t, 3> colour{255, 255, 255};
};

Look look_of(const Top& top, const kv_core::registry::Registry& registry) {
  if (top.state >= registry.state_block.size()) return {};
  const kv_core::block::Block& block = registry.block_of(top.state);
  const bool alternate = registry.flags_of(top.state) & kv_core::block::flag::fluid && !block.extra_textures.empty();
  Look look{alternate ? block.extra_textures.front() : block.face_textures[1]};
  const kv_core::dimension::Biome& biome = kv_core::dimension::biome(top.biome);
  const auto colour = [](kv_core::Color c) { return std::array<std::uint8_t, 3>{c.r, c.g, c.b}; };
  switch (block.tint) {
    case kv_core::block::Tint::none: break;
    case kv_core::block::Tint::grass: look.colour = colour(biome.grass); break;
    case kv_core::block::Tint::foliage: look.colour = colour(biome.foliage); break;
    case kv_core::block::Tint::water: look.colour = colour(biome.water); break;
  }
  return look;
}

// Faces: 0 down, 1 up, 2 north, 3 south, 4 west, 5 east.
constexpr std::array<float, 6> shades{0.5f, 1.0f, 0.8f, 0.8f, 0.6f, 0.6f};

std::int16_t packed(float value, float unit) {
  return kv_core::numeric::saturate_cast<std::int16_t>(std::round(static_cast<double>(value) * unit));
}

void emit(std::vector<BlockVertex>& vertices, int face, glm::vec3 low, glm::vec3 high, const Look& look) {
  const float x0 = low.x, y0 = low.y, z0 = low.z, x1 = high.x, y1 = high.y, z1 = high.z;
  std::array<glm::vec3, 4> corners;
  float u = 0, v = 0;  // extents along the texture axes
  switch (face) {
    case 0:
      corners = {{{x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {x0, y0, z0}}};
      u = x1 - x0, v = z1 - z0;
      break;
    case 1:
      corners = {{{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}};
      u = x1 - x0, v = z1 - z0;
      break;
    case 2:
      corners = {{{x1, y1, z0}, {x0, y1, z0}, {x0, y0, z0}, {x1, y0, z0}}};
      u = x1 - x0, v = y1 - y0;
      break;
    case 3:
      corners = {{{x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}, {x0, y0, z1}}};
      u = x1 - x0, v = y1 - y0;
      break;
    case 4:
      corners = {{{x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {x0, y0, z0}}};
      u = z1 - z0, v = y1 - y0;
      break;
    default:
      corners = {{{x1, y1, z1}, {x1, y1, z0}, {x1, y0, z0}, {x1, y0, z1}}};
      u = z1 - z0, v = y1 - y0;
      break;
  }
  // One texture repeat a block, up to four.
  u = std::min(u, 4.0f);
  v = std::min(v, 4.0f);
  const std::array<std::array<float, 2>, 4> uvs{{{0, 0}, {u, 0}, {u, v}, {0, v}}};
  std::array<std::uint8_t, 4> colour{0, 0, 0, 255};
  for (std::size_t c = 0; c < 3; ++c)
    colour[c] = static_cast<std::uint8_t>(std::min(std::lround(look.colour[c] * shades[face]), 255l));
  for (std::size_t i = 0; i < 4; ++i) {
    const glm::vec3 position = corners[i] / instance_scale;
    vertices.push_back({.pos_layer = {packed(position.x, 1024), packed(position.y, 1024), packed(position.z, 1024),
                                      static_cast<std::int16_t>(look.layer)},
                        .uv = {packed(uvs[i][0], 4096), packed(uvs[i][1], 4096)},
                        .color = colour,
                        .light = {240, 0, 0, 0}});
  }
}

}  // namespace

std::vector<BlockVertex> region_mesh(const World& world, const kv_core::registry::Registry& registry, RegionKey region,
                                     std::int32_t cell_size) {
  // Blocks of the region's first column; positions are taken relative to the
  // instance origin, the region's centre at height 128.
  const std::int64_t first_x = std::int64_t{region_blocks} * region.x, first_z = std::int64_t{region_blocks} * region.z;
  const auto s = static_cast<float>(cell_size);
  std::vector<BlockVertex> vertices;
  for (std::int32_t i = 0; i < 8; ++i) {
    for (std::int32_t k = 0; k < 8; ++k) {
      // A region holds columns within the 32-bit range only when it was marked by one.
      const std::int64_t column_x = first_x / 16 + k, column_z = first_z / 16 + i;
      if (!std::in_range<std::int32_t>(column_x) || !std::in_range<std::int32_t>(column_z)) continue;
      const ChunkPos column{static_cast<std::int32_t>(column_x), static_cast<std::int32_t>(column_z)};
      if (world.chunks.contains(column)) continue;
      const auto summary = world.far_chunks.find(column);
      if (summary == world.far_chunks.end()) continue;
      for (std::int32_t oz = 0; oz < 16; oz += cell_size) {
        for (std::int32_t ox = 0; ox < 16; ox += cell_size) {
          const std::optional<Top> top = sample(summary->second, registry, ox, oz, cell_size);
          if (!top) continue;
          const std::int64_t x = 16 * column_x + ox, z = 16 * column_z + oz;
          const Look look = look_of(*top, registry);
          const float low_x = static_cast<float>(x - first_x - 64), low_z = static_cast<float>(z - first_z - 64);
          const float height = top->height - 128;
          emit(vertices, 1, {low_x, height, low_z}, {low_x + s, height, low_z + s}, look);

          constexpr std::array<std::array<std::int32_t, 2>, 4> sides{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
          for (int face = 2; face < 6; ++face) {
            const auto [dx, dz] = sides[static_cast<std::size_t>(face - 2)];
            const std::optional<Top> next =
                sample_at(world, registry, x + dx * cell_size, z + dz * cell_size, cell_size);
            const float next_top = std::max(next ? next->height : top->height - skirt, 0.0f);
            if (next_top < top->height)
              emit(vertices, face, {low_x, next_top - 128, low_z}, {low_x + s, height, low_z + s}, look);
          }
        }
      }
    }
  }
  return vertices;
}

}  // namespace kv_render::world::far
