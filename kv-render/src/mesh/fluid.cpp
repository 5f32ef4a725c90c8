/*
 * Builds the quads of one fluid cell: a sloped top and its underside, sides cut off at the
 * surface, and a bottom. The surface height at each corner is averaged from the four cells sharing
 * that corner. A cell's fluid is packed into a `uint64_t`: bit 0 means present, the block id sits
 * at bit 16 and the level at bit 32. `FluidStates` precomputes that value per state, while
 * `fluid_at` works it out from the world. `Around` caches reads of the 27 surrounding cells, so
 * the corner, flow and culling code share them. The two public `fluid_quads` overloads pick the
 * generic `BlockSource` path or the snapshot path.
 */
#include "kv_render/mesh/fluid.hpp"

#include "kv_core/physics.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <glm/geometric.hpp>

#include <array>

namespace kv_render::mesh::fluid {

using glm::vec2;
using glm::vec3;
using kv_core::block::Block;
using kv_core::block::ShapeKind;
using kv_core::math::BlockPos;
using kv_core::math::Face;
using kv_core::registry::Registry;
using kv_core::world::BlockSource;

namespace {

// About 0.889, so even a source leaves a gap of 1/9 below the cell's top.
constexpr float full = 8.0f / 9;  // the surface of a source: a ninth below the cell's top

std::uint64_t pack(kv_core::block::BlockId block, std::uint8_t level) {
  // Bit 0 keeps every fluid nonzero, even block 0 at level 0. Block 5 at level 3 packs to 1 | 5 <<
  // 16 | 3 << 32.
  return 1 | std::uint64_t{block} << 16 | std::uint64_t{level} << 32;
}

// How high a fluid of `level` stands in its cell.
float height_factor(std::uint8_t level) { return level >= 1 && level <= 7 ? static_cast<float>(8 - level) / 9 : full; }

// What the surface of one fluid cell reads of the 3 × 3 × 3 cells around it,
// each read once: its corners share their cells. `Source` is a BlockSource,
// or a snapshot, whose reads then need no virtual call.
template <class Source>
class Around {
 public:
  // Keeps references to the registry and source, so both must outlive the object. `block` is the
  // fluid block that `same` compares against.
  Around(const Registry& registry, const FluidStates* states, const Source& source, BlockPos centre,
         std::uint16_t block)
      : block(block), registry_(registry), states_(states), source_(source), centre_(centre) {}

  // Each position within one cell of the centre along every axis.
  std::uint64_t at(BlockPos pos) {
    const std::size_t slot = slot_of(pos);
    // Each slot is read from the source at most once; its bit in `fluids_known_` is set only after
    // the read.
    if (!(fluids_known_ >> slot & 1)) {
      fluids_[slot] = states_ ? states_->at(source_.block_at(pos), source_, pos) : fluid_at(registry_, source_, pos);
      fluids_known_ |= 1u << slot;
    }
    return fluids_[slot];
  }
  // A different fluid counts as not the same. The level is ignored.
  bool same(std::uint64_t fluid) const { return (fluid & 1) != 0 && fluid_block(fluid) == block; }
  bool same_at(BlockPos pos) { return same(at(pos)); }
  bool solid(BlockPos pos) { return (flags(pos) & kv_core::block::flag::solid) != 0; }
  bool opaque_cube(BlockPos pos) {
    constexpr std::uint32_t both = kv_core::block::flag::opaque | kv_core::block::flag::full_cube;
    return (flags(pos) & both) == both;
  }

  const std::uint16_t block;

 private:
  std::size_t slot_of(BlockPos pos) const {
    const BlockPos d = pos - centre_ + BlockPos(1);
    // Each offset lies in 0..2 per axis. The centre has offsets (1,1,1), giving slot 1 + 3 + 9 =
    // 13; the cell above it gives slot 1 + 3 + 18 = 22.
    return static_cast<std::size_t>(d.x + 3 * d.z + 9 * d.y);
  }
  std::uint32_t flags(BlockPos pos) {
    const std::size_t slot = slot_of(pos);
    if (!(flags_known_ >> slot & 1)) {
      flags_[slot] = registry_.flags_of(source_.block_at(pos));
      flags_known_ |= 1u << slot;
    }
    return flags_[slot];
  }

  const Registry& registry_;
  const FluidStates* states_;  // else fluid_at
  const Source& source_;
  const BlockPos centre_;
  // Left uninitialised; a slot is read only after its bit in the matching known mask is set.
  std::array<std::uint64_t, 27> fluids_;
  std::array<std::uint32_t, 27> flags_;
  // The 27 slots fit in the 32 bits of each mask.
  std::uint32_t fluids_known_ = 0, flags_known_ = 0;  // bit by slot
};

// The surface slopes down toward lower neighbours and toward open cells over
// a lower fluid, where it spills. A neighbour's cell below counts as though
// it were raised by a full cell: d = c - h_below + 8/9.
template <class Source>
vec2 flow(Around<Source>& around, BlockPos pos, float own) {
  vec2 f(0);
  // A same-fluid neighbour pulls the flow toward itself by how much lower it stands. A source
  // beside a level-3 neighbour adds 8/9 − 5/9 = 3/9 along that direction.
  const auto pull = [&](Face side, vec2 direction) {
    const BlockPos next = kv_core::math::neighbour(pos, side);
    const std::uint64_t fluid = around.at(next);
    if (around.same(fluid)) {
      f += direction * (own - height_factor(fluid_level(fluid)));
      return;
    }
    // A solid neighbour that is not the same fluid adds nothing, so the flow never points into a
    // wall.
    if (around.solid(next)) return;
    const std::uint64_t below = around.at(next + BlockPos(0, -1, 0));
    // A source beside an open cell over level-0 fluid adds 8/9 − 8/9 + 8/9 = 8/9 toward it.
    if (around.same(below)) f += direction * (own - height_factor(fluid_level(below)) + full);
  };
  pull(Face::north, {0, -1});
  pull(Face::south, {0, 1});
  pull(Face::west, {-1, 0});
  pull(Face::east, {1, 0});
  const float length = glm::length(f);
  // Balanced pulls, as on a flat pool, leave zero. The top surface then keeps the still texture.
  return length > 0 ? f / length : vec2(0);
}

quad::Quad make(const std::array<vec3, 4>& corners, const std::array<vec2, 4>& uv, kv_core::block::TextureId texture,
                std::uint8_t face) {
  quad::Quad quad = quad::Quad::make(corners, uv, texture);
  // Tags the quad with the face it is lit from: 1 for the top, 0 for the underside and the bottom,
  // and the side's index for each side.
  quad.light_face = face;
  return quad;
}

// The height of the surface at one top corner of the cell at the centre.
template <class Source>
float corner_height(Around<Source>& around, BlockPos pos, int dx, int dz) {
  float sum = 0;
  float total = 0;
  // The four cells meeting at this corner: the centre, its x neighbour, its z neighbour and the
  // diagonal one.
  for (const BlockPos cell : {pos, pos + BlockPos(dx, 0, 0), pos + BlockPos(0, 0, dz), pos + BlockPos(dx, 0, dz)}) {
    const std::uint64_t fluid = around.at(cell);
    if (around.same(fluid)) {
      // Same fluid above any of the four cells lifts the corner to the cell's top at once. Only
      // here can a corner reach 1.
      if (around.same_at(cell + BlockPos(0, 1, 0))) return 1;
      // A source weighs ten times a flowing cell. Non-solid cells without this fluid add weight 1
      // and height 0, pulling the corner down; solid ones are left out. Take a source centre, one
      // air cell and two solid cells: 10·8/9 / 11 ≈ 0.81.
      const float weight = fluid_level(fluid) == 0 ? 10.0f : 1.0f;
      sum += weight * height_factor(fluid_level(fluid));
      total += weight;
    } else if (!around.solid(cell)) {
      total += 1;
    }
  }
  // With all four cells solid there is nothing to average, and the corner stands at `full`.
  return total > 0 ? sum / total : full;
}

}  // namespace

// A fluid-shaped state packs its own block and its `level`. A water plant takes the first
// neighbour, in the order north, south, west, east, up, that is a fluid named "water", packed at
// level 0. The cell below is never asked. Anything else gives 0.
std::uint64_t fluid_at(const Registry& registry, const BlockSource& source, BlockPos pos) {
  const auto state = source.block_at(pos);
  const Block& block = registry.block_of(state);
  if (block.shape.kind == ShapeKind::fluid) {
    return pack(registry.state_block[state], block.get(state, kv_core::block::Prop::level));
  }
  if (!kv_core::physics::is_water_plant(block)) return 0;
  for (const Face side : {Face::north, Face::south, Face::west, Face::east, Face::up}) {
    const auto next = source.block_at(kv_core::math::neighbour(pos, side));
    const Block& water = registry.block_of(next);
    if (water.shape.kind == ShapeKind::fluid && water.name == "water") return pack(registry.state_block[next], 0);
  }
  return 0;
}

// One entry per state id below `next_state()`. Fluid states hold their packed value, water plants
// hold the `water_plant` marker since their water depends on the neighbours, and every other state
// stays 0.
FluidStates::FluidStates(const Registry& registry) : registry_(registry) {
  by_state_.resize(registry.next_state());
  for (std::size_t state = 0; state < by_state_.size(); ++state) {
    const auto id = static_cast<kv_core::block::StateId>(state);
    const Block& block = registry.block_of(id);
    if (block.shape.kind == ShapeKind::fluid) {
      by_state_[state] = pack(registry.state_block[id], block.get(id, kv_core::block::Prop::level));
    } else if (kv_core::physics::is_water_plant(block)) {
      by_state_[state] = water_plant;
    }
  }
}

float corner_height(const Registry& registry, const BlockSource& source, BlockPos pos, int dx, int dz,
                    std::uint16_t block) {
  // No `FluidStates`, so every fluid read goes through `fluid_at` and the `BlockSource`.
  Around<BlockSource> around(registry, nullptr, source, pos, block);
  return corner_height(around, pos, dx, dz);
}

namespace {

// fluid_quads, asking `states` what each cell holds if given, else fluid_at.
template <class Source>
void fluid_quads_from(const Registry& registry, const FluidStates* states, const Source& source, BlockPos pos,
                      std::vector<quad::Quad>& quads) {
  const std::uint64_t fluid = states ? states->at(source.block_at(pos), source, pos) : fluid_at(registry, source, pos);
  // A cell without fluid adds no quads.
  if (!fluid) return;
  Around<Source> around(registry, states, source, pos, fluid_block(fluid));
  const Block& block = registry.blocks[around.block];
  const auto& alternates = block.extra_textures;
  // The still texture is the first extra texture, or `face_textures[2]` when there are none. The
  // flowing texture is the second extra, or else the still one.
  const auto still = alternates.empty() ? block.face_textures[2] : alternates[0];
  const auto flowing = alternates.size() > 1 ? alternates[1] : still;
  // Marks where this cell's quads begin, so that the tint and flags set at the end touch only
  // them.
  const std::size_t first = quads.size();

  const auto height = [&](int dx, int dz) { return corner_height(around, pos, dx, dz); };
  const float nw = height(-1, -1), ne = height(1, -1), se = height(1, 1), sw = height(-1, 1);
  const BlockPos above = pos + BlockPos(0, 1, 0);
  const BlockPos below = pos + BlockPos(0, -1, 0);
  // True only when every corner_height returned 1, that is, when the same fluid lies above each
  // corner. Otherwise the heights stay at or below 8/9.
  const bool brim_full = nw >= 0.999f && ne >= 0.999f && se >= 0.999f && sw >= 0.999f;

  // The top is skipped under the same fluid, and when a full brim meets an opaque cube above.
  if (!around.same_at(above) && !(brim_full && around.opaque_cube(above))) {
    const vec2 f = flow(around, pos, height_factor(fluid_level(fluid)));
    std::array<vec2, 4> uv{vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)};
    auto texture = still;
    if (f != vec2(0)) {
      // The flowing texture turned so that its v axis runs along the flow.
      texture = flowing;
      // A southward flow, f = (0, 1), gives the plain square (0,0), (1,0), (1,1), (0,1). An
      // eastward flow, f = (1, 0), turns it a quarter: (1,0), (1,1), (0,1), (0,0). Diagonal flows
      // put some coordinates outside 0..1.
      uv = {vec2(0.5f - 0.5f * f.y + 0.5f * f.x, 0.5f - 0.5f * f.y - 0.5f * f.x),
            vec2(0.5f + 0.5f * f.y + 0.5f * f.x, 0.5f - 0.5f * f.y + 0.5f * f.x),
            vec2(0.5f + 0.5f * f.y - 0.5f * f.x, 0.5f + 0.5f * f.y + 0.5f * f.x),
            vec2(0.5f - 0.5f * f.y - 0.5f * f.x, 0.5f + 0.5f * f.y - 0.5f * f.x)};
    }
    quads.push_back(make({vec3(0, nw, 0), vec3(1, ne, 0), vec3(1, se, 1), vec3(0, sw, 1)}, uv, texture, 1));
    if (!around.opaque_cube(above)) {
      // The same corners in reverse winding, with the uv mirrored to match. It is added only when
      // no opaque cube sits above.
      quads.push_back(make({vec3(1, ne, 0), vec3(0, nw, 0), vec3(0, sw, 1), vec3(1, se, 1)},
                           {uv[1], uv[0], uv[3], uv[2]}, texture, 0));
    }
  }

  // Sides south, west, north, east: from the floor up to the surface's two
  // heights along that edge, the texture cut off at the surface.
  struct Side {
    Face face;
    vec3 a, b;  // the edge's two top corners at height 0
    float ha, hb;
  };
  // Side and bottom quads sit 0.001 inside the cell's faces.
  constexpr float in = 0.001f, out = 0.999f;
  const Side sides[] = {
      {Face::south, {0, 0, out}, {1, 0, out}, sw, se},
      {Face::west, {in, 0, 0}, {in, 0, 1}, nw, sw},
      {Face::north, {1, 0, in}, {0, 0, in}, ne, nw},
      {Face::east, {out, 0, 1}, {out, 0, 0}, se, ne},
  };
  for (const Side& side : sides) {
    const BlockPos next = kv_core::math::neighbour(pos, side.face);
    // No side is added toward the same fluid, an unloaded cell or an opaque cube.
    if (around.same_at(next) || !source.loaded(next) || around.opaque_cube(next)) continue;
    // V runs from 1 − height to 1, so the lower part of the texture is shown. A corner at 5/9 maps
    // to v from 4/9 to 1.
    quads.push_back(make({side.a + vec3(0, side.ha, 0), side.b + vec3(0, side.hb, 0), side.b, side.a},
                         {vec2(0, 1 - side.ha), vec2(1, 1 - side.hb), vec2(1, 1), vec2(0, 1)}, flowing,
                         side.face.index()));
  }

  // The bottom follows the same rules as the sides, using the still texture with light face 0.
  if (!around.same_at(below) && source.loaded(below) && !around.opaque_cube(below)) {
    quads.push_back(make({vec3(0, in, 1), vec3(1, in, 1), vec3(1, in, 0), vec3(0, in, 0)},
                         {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)}, still, 0));
  }

  // Every quad of the cell is flat. Quads of a block with nonzero light also glow.
  const std::uint8_t flags = quad::flag::flat | (block.light != 0 ? quad::flag::glow : 0);
  for (std::size_t i = first; i < quads.size(); ++i) {
    quads[i].tint = static_cast<std::uint8_t>(block.tint);
    quads[i].flags = flags;
  }
}

}  // namespace

void fluid_quads(const Registry& registry, const BlockSource& source, BlockPos pos, std::vector<quad::Quad>& quads) {
  fluid_quads_from(registry, nullptr, source, pos, quads);
}

void fluid_quads(const FluidStates& states, const snapshot::Snapshot& snapshot, BlockPos pos,
                 std::vector<quad::Quad>& quads) {
  fluid_quads_from(states.registry(), &states, snapshot, pos, quads);
}

}  // namespace kv_render::mesh::fluid
