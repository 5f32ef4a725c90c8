// Outline and collision boxes by shape, and the lantern's drop that both use.

#include "kv_core/registry.hpp"
#include "kv_core/shapes.hpp"

#include <algorithm>

namespace kv_core::shapes {
namespace {

using block::Prop;
namespace flag = block::flag;

// sixteenths takes coordinates in sixteenths of a block and gives block units, which is why the
// collision code below compares against 1.5 and 0.5.
constexpr ShapeBox full_cube = sixteenths(0, 0, 0, 16, 16, 16);
constexpr ShapeBox rail_plate = sixteenths(0, 0, 0, 16, 2, 16);

// Fences, walls and panes: a post, then one arm per joined side.
BoxList joined_boxes(const Registry& registry, const BlockSource& source, BlockPos pos, ShapeKind shape) {
  // Wall posts span 4 to 12 and their arms 5 to 11; fences use 6 to 10 for both, panes 7 to 9.
  const float p = shape == ShapeKind::wall ? 4.0f : shape == ShapeKind::pane ? 1.0f : 2.0f;  // post half-width
  const float a = shape == ShapeKind::wall ? 3.0f : shape == ShapeKind::pane ? 1.0f : 2.0f;  // arm half-width
  const ShapeBox arms[4] = {
      sixteenths(8 - a, 0, 8 + p, 8 + a, 16, 16),  // south
      sixteenths(0, 0, 8 - a, 8 - p, 16, 8 + a),   // west
      sixteenths(8 - a, 0, 0, 8 + a, 16, 8 - p),   // north
      sixteenths(8 + p, 0, 8 - a, 16, 16, 8 + a),  // east
  };
  // The post is always there; an arm is added for each side that connections reports joined.
  BoxList boxes{sixteenths(8 - p, 0, 8 - p, 8 + p, 16, 8 + p)};
  const Joins joins = connections(registry, source, pos, shape);
  for (std::size_t side = 0; side < joins.size(); ++side) {
    if (joins[side]) boxes.push_back(arms[side]);
  }
  return boxes;
}

BoxList lantern_boxes(const Registry& registry, const BlockSource& source, BlockPos pos, const Block& block,
                      StateId state) {
  // Face 2 hangs the lantern from the top of the block.
  if (block.get(state, Prop::face) == 2) return {sixteenths(5, 7, 5, 11, 16, 11)};
  // The drop is in block units; times 16 lowers the box in sixteenths, so a drop of 0.5 puts it at
  // −8 to 1, into the block below.
  const float d = 16 * lantern_drop(registry, source, pos);
  return {sixteenths(5, -d, 5, 11, 9 - d, 11)};
}

// Axis 1 runs the chain along x, 2 along z, and any other value upright.
BoxList chain_boxes(std::uint8_t axis) {
  switch (axis) {
    case 1:
      return {sixteenths(0, 6.5, 6.5, 16, 9.5, 9.5)};
    case 2:
      return {sixteenths(6.5, 6.5, 0, 9.5, 9.5, 16)};
    default:
      return {sixteenths(6.5, 0, 6.5, 9.5, 16, 9.5)};
  }
}

BoxList door_boxes(const Block& block, StateId state) {
  // Closed, a door is a 3-sixteenth panel at the back; open, it swings to the hinge side, and the
  // box is then turned to the facing.
  ShapeBox box = sixteenths(0, 0, 13, 16, 16, 16);
  if (block.get_bool(state, Prop::open)) {
    box = block.get(state, Prop::hinge) == 0 ? sixteenths(0, 0, 0, 3, 16, 16) : sixteenths(13, 0, 0, 16, 16, 16);
  }
  return {turn_to_facing(block, state, box)};
}

BoxList trapdoor_boxes(const Block& block, StateId state) {
  if (block.get_bool(state, Prop::open)) return {turn_to_facing(block, state, sixteenths(0, 0, 13, 16, 16, 16))};
  // A closed trapdoor lies on the bottom for half 0, otherwise on the top.
  if (block.get(state, Prop::half) == 0) return {sixteenths(0, 0, 0, 16, 3, 16)};
  return {sixteenths(0, 13, 0, 16, 16, 16)};
}

BoxList button_boxes(const Block& block, StateId state) {
  // A pressed button is one sixteenth thick, otherwise two.
  const float t = block.get_bool(state, Prop::powered) ? 1 : 2;
  return {place_on_face(block, state, sixteenths(5, 0, 6, 11, t, 10), sixteenths(5, 6, 16 - t, 11, 10, 16))};
}

BoxList piston_head_boxes(const Block& block, StateId state) {
  const Face face = facing6_face(block.get(state, Prop::facing6));
  return {piston_head_box(face, 0, 4, 0), piston_head_box(face, 4, 16, 6)};
}

bool on_wall(const Block& block, StateId state) { return block.get(state, Prop::face) == 1; }

}  // namespace

// Boxes used for outlines and, through collision, for physics. State 0 has no outline; a shape the
// switch does not list gets a full cube.
BoxList outline(const Registry& registry, const BlockSource& source, BlockPos pos, StateId state) {
  if (state == 0) return {};
  const Block& block = registry.block_of(state);
  const auto turned = [&](ShapeBox box) { return BoxList{turn_to_facing(block, state, box)}; };
  switch (block.shape.kind) {
    case ShapeKind::none:
      // A moving piston has no outline of its own; any other shapeless block outlines as a full
      // cube.
      if (block.name == "moving_piston") return {};
      return {full_cube};
    case ShapeKind::cube:
    case ShapeKind::pillar:
      return {full_cube};
    case ShapeKind::tilled:
      return {sixteenths(0, 0, 0, 16, 15, 16)};
    case ShapeKind::slab:
      // Variant 1 is the double slab, which fills the whole block.
      if (block.get(state, Prop::variant) == 1) return {full_cube};
      if (block.get(state, Prop::half) == 0) return {sixteenths(0, 0, 0, 16, 8, 16)};
      return {sixteenths(0, 8, 0, 16, 16, 16)};
    case ShapeKind::stairs:
      return stair_boxes(registry, source, pos, state);
    case ShapeKind::fence:
    case ShapeKind::wall:
    case ShapeKind::pane:
      return joined_boxes(registry, source, pos, block.shape.kind);
    case ShapeKind::fence_gate:
      return turned(sixteenths(0, 0, 6, 16, 16, 10));
    case ShapeKind::door:
      return door_boxes(block, state);
    case ShapeKind::trapdoor:
      return trapdoor_boxes(block, state);
    case ShapeKind::cross:
    case ShapeKind::crop:
      return {sixteenths(2, 0, 2, 14, 13, 14)};
    case ShapeKind::flat:
      return {sixteenths(0, 0, 0, 16, 1.5, 16)};
    case ShapeKind::torch:
      if (on_wall(block, state)) return turned(sixteenths(5.5, 3, 11, 10.5, 13, 16));
      return {sixteenths(6, 0, 6, 10, 10, 10)};
    case ShapeKind::lantern:
      return lantern_boxes(registry, source, pos, block, state);
    case ShapeKind::carpet:
      return {sixteenths(0, 0, 0, 16, 1, 16)};
    case ShapeKind::layer:
      // Each layer adds two sixteenths starting from one layer: layers 0 is 2 high, layers 7 a
      // full 16.
      return {sixteenths(0, 0, 0, 16, 2.0f * (block.get(state, Prop::layers) + 1), 16)};
    case ShapeKind::button:
      return button_boxes(block, state);
    case ShapeKind::lever:
      return {place_on_face(block, state, sixteenths(5, 0, 4, 11, 6, 12), sixteenths(5, 4, 10, 11, 12, 16))};
    case ShapeKind::pressure_plate: {
      // A plate counts as pressed from either a powered flag or a power level above 0, and sinks
      // to half a sixteenth.
      const bool pressed = block.get_bool(state, Prop::powered) || block.get(state, Prop::power) > 0;
      return {sixteenths(1, 0, 1, 15, pressed ? 0.5f : 1.0f, 15)};
    }
    case ShapeKind::rail:
    case ShapeKind::wire:
    case ShapeKind::repeater:
    case ShapeKind::comparator:
      return {rail_plate};
    case ShapeKind::ladder:
      return turned(sixteenths(0, 0, 13, 16, 16, 16));
    case ShapeKind::vine:
      return turned(sixteenths(0, 0, 15, 16, 16, 16));
    case ShapeKind::chain:
      return chain_boxes(block.get(state, Prop::axis));
    case ShapeKind::flower_pot:
    case ShapeKind::candle:
      return {sixteenths(5, 0, 5, 11, 6, 11)};
    case ShapeKind::cake:
      // Each bite takes two sixteenths off the west edge: bites 0 spans 1 to 15, bites 3 spans 7
      // to 15.
      return {sixteenths(2.0f * block.get(state, Prop::bites) + 1, 0, 1, 15, 8, 15)};
    case ShapeKind::bed:
      return {sixteenths(0, 0, 0, 16, 9, 16)};
    case ShapeKind::sign:
      if (on_wall(block, state)) return turned(sixteenths(0, 4.5, 14, 16, 12.5, 16));
      return {sixteenths(4, 0, 4, 12, 16, 12)};
    case ShapeKind::woven:
      if (on_wall(block, state)) return turned(sixteenths(0, 0, 14, 16, 16, 16));
      return turned(sixteenths(0, 0, 6, 16, 16, 10));
    case ShapeKind::fluid:
      return {};
    case ShapeKind::portal:
      // Axis 2 makes the portal a thin sheet across x, otherwise across z.
      if (block.get(state, Prop::axis) == 2) return {sixteenths(6, 0, 0, 10, 16, 16)};
      return {sixteenths(0, 0, 6, 16, 16, 10)};
    case ShapeKind::piston:
      // Only an extended piston shrinks to its base box.
      if (!block.get_bool(state, Prop::extended)) return {full_cube};
      return {piston_base_box(facing6_face(block.get(state, Prop::facing6)))};
    case ShapeKind::piston_head:
      return piston_head_boxes(block, state);
    case ShapeKind::hopper:
      return {sixteenths(0, 10, 0, 16, 16, 16), sixteenths(4, 4, 4, 12, 10, 12)};
    case ShapeKind::daylight_sensor:
      return {sixteenths(0, 0, 0, 16, 6, 16)};
    case ShapeKind::model:
      return model_boxes(block, state);
  }
  return {full_cube};
}

// States without the solid flag collide with nothing; most shapes collide with their outline, with
// the exceptions below.
BoxList collision(const Registry& registry, const BlockSource& source, BlockPos pos, StateId state) {
  if ((registry.flags_of(state) & flag::solid) == 0) return {};
  const Block& block = registry.block_of(state);
  switch (block.shape.kind) {
    case ShapeKind::button:
    case ShapeKind::lever:
    case ShapeKind::pressure_plate:
    case ShapeKind::sign:
    case ShapeKind::woven:
      return {};
    case ShapeKind::fence:
    case ShapeKind::wall: {
      BoxList boxes = outline(registry, source, pos, state);
      // Fences and walls collide up to 1.5 blocks, above their outline.
      for (ShapeBox& box : boxes) box.max.y = 1.5f;
      return boxes;
    }
    case ShapeKind::fence_gate:
      if (block.get_bool(state, Prop::open)) return {};
      // A closed gate stands 24 sixteenths, 1.5 blocks, high; an open one lets things through.
      return {turn_to_facing(block, state, sixteenths(0, 0, 6, 16, 24, 10))};
    case ShapeKind::lantern: {
      BoxList boxes = outline(registry, source, pos, state);
      // A lowered lantern's box is cut off at the block's floor so it does not collide inside the
      // block below.
      for (ShapeBox& box : boxes) box.min.y = std::max(box.min.y, 0.0f);
      return boxes;
    }
    case ShapeKind::layer: {
      const std::uint8_t layers = block.get(state, Prop::layers);
      // Collision is one layer lower than the outline: layers 0 has none and layers 1 is 2 high
      // where its outline is 4.
      if (layers == 0) return {};
      return {sixteenths(0, 0, 0, 16, 2.0f * layers, 16)};
    }
    default:
      return outline(registry, source, pos, state);
  }
}

// How far a standing lantern sinks to sit on a low block below: tilled ground, a bottom single
// slab, or a block tagged "table". Other blocks give 0.
float lantern_drop(const Registry& registry, const BlockSource& source, BlockPos pos) {
  const BlockPos below = math::neighbour(pos, Face::down);
  const StateId state = source.block_at(below);
  const Block& block = registry.block_of(state);
  bool low = false;
  switch (block.shape.kind) {
    case ShapeKind::tilled:
      low = true;
      break;
    case ShapeKind::slab:
      low = block.get(state, Prop::variant) == 0 && block.get(state, Prop::half) == 0;
      break;
    default:
      low = block.has_tag("table");
  }
  if (!low) return 0;
  // The highest top among the boxes under the lantern's centre line.
  float top = 0;
  for (const ShapeBox& box : collision(registry, source, below, state)) {
    // Only boxes that cover the block's centre column count, so a notch beside the centre does not
    // lift the lantern.
    const bool under_centre = box.min.x <= 0.5f && 0.5f <= box.max.x && box.min.z <= 0.5f && 0.5f <= box.max.z;
    if (under_centre) top = std::max(top, box.max.y);
  }
  // The drop is one block minus the highest top, capped at half a block: a bottom slab (top 0.5)
  // gives 0.5, tilled ground (top 15/16) gives 1/16, and no box under the centre gives 0.
  return top > 0 ? std::clamp(1 - top, 0.0f, 0.5f) : 0.0f;
}

}  // namespace kv_core::shapes
