// Shape keywords and what each shape brings with it.

#include "kv_core/block.hpp"

#include <utility>

namespace kv_core::block {
namespace {

// parse_shape searches these keywords in order. Both "none" and "empty" give ShapeKind::none.
constexpr std::pair<std::string_view, ShapeKind> shape_words[] = {
    {"none", ShapeKind::none},
    {"empty", ShapeKind::none},
    {"cube", ShapeKind::cube},
    {"tilled", ShapeKind::tilled},
    {"pillar", ShapeKind::pillar},
    {"slab", ShapeKind::slab},
    {"stairs", ShapeKind::stairs},
    {"fence", ShapeKind::fence},
    {"fence_gate", ShapeKind::fence_gate},
    {"wall", ShapeKind::wall},
    {"pane", ShapeKind::pane},
    {"door", ShapeKind::door},
    {"trapdoor", ShapeKind::trapdoor},
    {"cross", ShapeKind::cross},
    {"crop", ShapeKind::crop},
    {"flat", ShapeKind::flat},
    {"torch", ShapeKind::torch},
    {"lantern", ShapeKind::lantern},
    {"carpet", ShapeKind::carpet},
    {"layer", ShapeKind::layer},
    {"button", ShapeKind::button},
    {"lever", ShapeKind::lever},
    {"pressure_plate", ShapeKind::pressure_plate},
    {"rail", ShapeKind::rail},
    {"ladder", ShapeKind::ladder},
    {"vine", ShapeKind::vine},
    {"chain", ShapeKind::chain},
    {"flower_pot", ShapeKind::flower_pot},
    {"cake", ShapeKind::cake},
    {"bed", ShapeKind::bed},
    {"sign", ShapeKind::sign},
    {"woven", ShapeKind::woven},
    {"candle", ShapeKind::candle},
    {"fluid", ShapeKind::fluid},
    {"portal", ShapeKind::portal},
    {"wire", ShapeKind::wire},
    {"repeater", ShapeKind::repeater},
    {"comparator", ShapeKind::comparator},
    {"piston", ShapeKind::piston},
    {"piston_head", ShapeKind::piston_head},
    {"hopper", ShapeKind::hopper},
    {"daylight_sensor", ShapeKind::daylight_sensor},
};

}  // namespace

// An unknown keyword gives nullopt, not ShapeKind::none, so callers can tell a typo from an empty
// shape.
std::optional<ShapeKind> parse_shape(std::string_view keyword) {
  for (const auto& [word, shape] : shape_words) {
    if (word == keyword) return shape;
  }
  return std::nullopt;
}

// Gives the props each shape brings, in the order that sets their packing strides: the first prop
// listed changes fastest within a block's state offset. Shapes that fall to default, such as cube,
// cross, fence, wall, pane and carpet, bring no props.
Props shape_props(ShapeKind kind) {
  using enum Prop;
  switch (kind) {
    case ShapeKind::pillar:
    case ShapeKind::chain:
    case ShapeKind::portal:
      return {axis};
    // A slab's variant 1 is its double form. state_tables and the "type" reader in state_text both
    // check for it.
    case ShapeKind::slab:
      return {half, variant};
    case ShapeKind::stairs:
    case ShapeKind::bed:
      return {facing, half};
    case ShapeKind::fence_gate:
      return {facing, open, powered};
    case ShapeKind::door:
      return {facing, half, open, hinge, powered};
    case ShapeKind::trapdoor:
      return {facing, half, open, powered};
    case ShapeKind::crop:
      return {age};
    case ShapeKind::torch:
      return {face, facing, lit};
    case ShapeKind::lantern:
      return {face, lit};
    case ShapeKind::layer:
      return {layers};
    case ShapeKind::button:
    case ShapeKind::lever:
      return {face, facing, powered};
    case ShapeKind::pressure_plate:
      return {powered};
    // A rail's ten directions use the prop kind named "shape", whose values are the rail_names.
    case ShapeKind::rail:
      return {Prop::shape};
    case ShapeKind::ladder:
    case ShapeKind::vine:
      return {facing};
    case ShapeKind::cake:
      return {bites};
    case ShapeKind::sign:
    case ShapeKind::woven:
      return {facing, face};
    case ShapeKind::candle:
      return {count, lit};
    case ShapeKind::fluid:
      return {level};
    case ShapeKind::wire:
      return {power};
    case ShapeKind::repeater:
      return {facing, delay, powered, locked};
    case ShapeKind::comparator:
      return {facing, mode, powered};
    // Pistons, piston heads and hoppers point in six directions, so they take facing6 instead of
    // the four-way facing. The piston head carries mode as its second prop.
    case ShapeKind::piston:
      return {facing6, extended};
    case ShapeKind::piston_head:
      return {facing6, mode};
    case ShapeKind::hopper:
      return {facing6, powered};
    // The daylight sensor carries power. When a block also has the light_by_power tag, light_of
    // sets its light from that power value.
    case ShapeKind::daylight_sensor:
      return {power, mode};
    default:
      return {};
  }
}

// facing falls back to index 2 (north) and facing6 to index 1 (up). lit falls back to 1 (true)
// only for torches and lanterns. Every other kind, and lit on other shapes, falls back to index 0.
std::uint8_t fallback_value(Prop prop, ShapeKind shape) {
  switch (prop) {
    case Prop::facing:
      return 2;  // north
    case Prop::facing6:
      return 1;  // up
    case Prop::lit:
      return shape == ShapeKind::torch || shape == ShapeKind::lantern ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace kv_core::block
