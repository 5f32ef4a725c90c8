#pragma once

// The outline and collision boxes of a block state at a position, and the
// neighbour-dependent facts the mesher needs for joined and cornered blocks:
// which sides a fence, wall or pane joins, which shape a stair takes, how far
// a standing lantern sinks into a low block below it.
//
// Everything here is a pure function of the registry, the state and the
// neighbours read through a BlockSource; nothing is cached.

#include "kv_core/block.hpp"
#include "kv_core/math.hpp"
#include "kv_core/small_vector.hpp"
#include "kv_core/world.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace kv_core::registry {
struct Registry;
}

namespace kv_core::shapes {

using block::Block;
using block::ShapeKind;
using block::StateId;
using math::BlockPos;
using math::Face;
using registry::Registry;
using world::BlockSource;

// An axis-aligned box in block units, relative to the lower north-west corner
// of the block's cell. It may leave the unit cube: a fence collides 1.5 high.
struct ShapeBox {
  glm::vec3 min;
  glm::vec3 max;

  friend bool operator==(const ShapeBox&, const ShapeBox&) = default;
};

// A box given in sixteenths of a block.
constexpr ShapeBox sixteenths(float x0, float y0, float z0, float x1, float y1, float z1) {
  return {{x0 / 16, y0 / 16, z0 / 16}, {x1 / 16, y1 / 16, z1 / 16}};
}

// Boxes in a fixed order; up to four are held without a heap allocation.
using BoxList = SmallVector<ShapeBox, 4>;

enum class StairShape : std::uint8_t { straight, inner_left, inner_right, outer_left, outer_right };

// Whether each horizontal side joins, in the order south, west, north, east
// (the order of facing values, Face::from_facing).
using Joins = std::array<bool, 4>;

// What a ray hits and what is drawn as the block's outline.
BoxList outline(const Registry& registry, const BlockSource& source, BlockPos pos, StateId state);
// What moving bodies collide with.
BoxList collision(const Registry& registry, const BlockSource& source, BlockPos pos, StateId state);

// Whether a block of shape `shape` joins `neighbour`, which lies on its side `face`.
bool connects(const Registry& registry, ShapeKind shape, StateId neighbour, Face face);
// `connects` for the four horizontal neighbours of `pos`.
Joins connections(const Registry& registry, const BlockSource& source, BlockPos pos, ShapeKind shape);

StairShape stair_shape(const Registry& registry, const BlockSource& source, BlockPos pos, StateId state);
// The facing of the stair at `pos` when it has half `half`; none for anything else.
std::optional<Face> stair_facing_at(const Registry& registry, const BlockSource& source, BlockPos pos,
                                    std::uint8_t half);
// The base, then the steps of a stair as its neighbours shape it.
BoxList stair_boxes(const Registry& registry, const BlockSource& source, BlockPos pos, StateId state);

// How far, in blocks (0 to 0.5), a standing lantern at `pos` sinks into a
// slab, tilled ground or table below it.
float lantern_drop(const Registry& registry, const BlockSource& source, BlockPos pos);

// The face a facing6 value names; anything past 5 is east.
constexpr Face facing6_face(std::uint8_t value) { return Face::from_index(value); }

// `box`, given for facing north, turned to the state's facing (south when the
// block has none).
ShapeBox turn_to_facing(const Block& block, StateId state, ShapeBox box);
// Buttons and levers: the floor or wall box by the state's face, turned to
// its facing; on the ceiling the floor box upside down.
ShapeBox place_on_face(const Block& block, StateId state, ShapeBox floor, ShapeBox wall);
// The block model's boxes, turned to the facing only when the block has one.
BoxList model_boxes(const Block& block, StateId state);
// The full cube less 4 sixteenths on side `face`.
ShapeBox piston_base_box(Face face);
// From `near` to `far` sixteenths inward from side `face`, and from `inset`
// to 16 - `inset` across.
ShapeBox piston_head_box(Face face, float near, float far, float inset);

}  // namespace kv_core::shapes
