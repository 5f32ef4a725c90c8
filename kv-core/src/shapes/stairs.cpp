// Stairs take one of five shapes from the stairs in front of and behind them.

#include "kv_core/registry.hpp"
#include "kv_core/shapes.hpp"

namespace kv_core::shapes {
namespace {

using block::Prop;

// The face a quarter turn anticlockwise seen from above.
Face left_of(Face face) {
  // Indexed by face index (down, up, north, south, west, east); down and up map to themselves,
  // north to west, west to south, and so on round.
  constexpr Face::Value left[6] = {Face::down, Face::up, Face::west, Face::east, Face::south, Face::north};
  return left[face.index()];
}

}  // namespace

// A neighbour counts only if it is stairs of the same half; anything else, including stairs of the
// other half, gives none.
std::optional<Face> stair_facing_at(const Registry& registry, const BlockSource& source, BlockPos pos,
                                    std::uint8_t half) {
  const StateId state = source.block_at(pos);
  const Block& block = registry.block_of(state);
  if (block.shape.kind != ShapeKind::stairs || block.get(state, Prop::half) != half) return std::nullopt;
  return Face::from_facing(block.get(state, Prop::facing));
}

StairShape stair_shape(const Registry& registry, const BlockSource& source, BlockPos pos, StateId state) {
  const Block& block = registry.block_of(state);
  const Face facing = Face::from_facing(block.get(state, Prop::facing));
  const std::uint8_t half = block.get(state, Prop::half);
  const auto facing_at = [&](Face side) { return stair_facing_at(registry, source, math::neighbour(pos, side), half); };
  // True only for a neighbouring stair facing sideways to this one; none, the same facing or the
  // opposite facing all give false.
  const auto across = [&](std::optional<Face> other) {
    return other && *other != facing && *other != facing.opposite();
  };

  const std::optional<Face> front = facing_at(facing);
  // Outer corner: the stair in front faces sideways, unless the stair on the side it turns away
  // from faces our way. Example: facing north, front faces east, west neighbour not facing north
  // gives outer_right. A missing neighbour compares unequal, so it never blocks the corner.
  if (across(front) && facing_at(front->opposite()) != facing) {
    return *front == left_of(facing) ? StairShape::outer_left : StairShape::outer_right;
  }
  const std::optional<Face> back = facing_at(facing.opposite());
  // Inner corner, checked only when no outer one was found: the stair behind faces sideways and
  // the neighbour in its facing does not face our way. Facing north with the stair behind facing
  // west gives inner_left.
  if (across(back) && facing_at(*back) != facing) {
    return *back == left_of(facing) ? StairShape::inner_left : StairShape::inner_right;
  }
  return StairShape::straight;
}

BoxList stair_boxes(const Registry& registry, const BlockSource& source, BlockPos pos, StateId state) {
  const Block& block = registry.block_of(state);
  const bool upper = block.get(state, Prop::half) == 1;
  // An upper stair keeps its slab at 8..16 and its steps at 0..8; a lower one the other way round.
  const float s0 = upper ? 0 : 8;  // the steps' height range
  const float s1 = s0 + 8;
  BoxList boxes{upper ? sixteenths(0, 8, 0, 16, 16, 16) : sixteenths(0, 0, 0, 16, 8, 16)};
  // Step boxes are given for a north-facing stair, in sixteenths across x and z, and turned to the
  // real facing; the slab covers the whole cell and needs no turn.
  const auto step = [&](float x0, float z0, float x1, float z1) {
    boxes.push_back(turn_to_facing(block, state, sixteenths(x0, s0, z0, x1, s1, z1)));
  };
  switch (stair_shape(registry, source, pos, state)) {
    case StairShape::straight:
      step(0, 0, 16, 8);
      break;
    // Inner corners add a back quarter to the full front half: x 0..8 for left, 8..16 for right.
    case StairShape::inner_left:
      step(0, 0, 16, 8);
      step(0, 8, 8, 16);
      break;
    case StairShape::inner_right:
      step(0, 0, 16, 8);
      step(8, 8, 16, 16);
      break;
    // Outer corners keep only one front quarter.
    case StairShape::outer_left:
      step(0, 0, 8, 8);
      break;
    case StairShape::outer_right:
      step(8, 0, 16, 8);
      break;
  }
  return boxes;
}

}  // namespace kv_core::shapes
