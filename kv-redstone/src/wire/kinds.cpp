// Classifying blocks for the wiring rules, and when a component joins a wire.

#include "kind_in.hpp"
#include "kv_core/registry.hpp"
#include "kv_redstone/wire.hpp"

namespace kv_redstone::wire {
namespace {

using kv_core::block::Prop;
using kv_core::block::ShapeKind;

// Pairs a block name with the kind it classifies as; both tables below are scanned in order by
// lookup.
struct Named {
  std::string_view name;
  RedstoneKind kind;
};

// Kinds may repeat, as the four lamp colours all give 40, but lookup returns the first equal name,
// so a repeated name's later entry would never be reached. component_side_rule and the wire's
// pass-through test act on runs of these numbers, so an entry's number decides its wiring.
constexpr Named components[] = {
    {"clock_chip", 0},
    {"toggle_chip", 1},
    {"stretch_chip", 2},
    {"dice_chip", 3},
    {"and_chip", 4},
    {"or_chip", 5},
    {"xor_chip", 6},
    {"not_chip", 7},
    {"wireless_sender", 8},
    {"wireless_receiver", 9},
    {"watch_eye", 10},
    {"block_placer", 11},
    {"block_breaker", 12},
    {"item_sorter", 13},
    {"conveyor", 14},
    {"blower_fan", 15},
    {"launch_pad", 16},
    {"chime_box", 17},
    {"wire_nand_chip", 18},
    {"wire_nor_chip", 19},
    {"wire_xnor_chip", 20},
    {"wire_delay_chip", 21},
    {"wire_pulse_chip", 22},
    {"wire_counter_chip", 23},
    {"wire_memory_chip", 24},
    {"wire_hold_chip", 25},
    {"wire_step_chip", 26},
    {"wire_threshold_chip", 27},
    {"wire_flip_chip", 28},
    {"wire_dimmer_chip", 29},
    {"wire_split_chip", 30},
    {"wire_rain_gauge", 31},
    {"wire_light_meter", 32},
    {"wire_hour_dial", 33},
    {"wire_doorstep_sensor", 34},
    {"wire_critter_counter", 35},
    {"wire_water_gauge", 36},
    {"wire_number_block", 37},
    {"wire_level_bar", 38},
    {"wire_dimmer_lamp", 39},
    {"wire_lamp_red", 40},
    {"wire_lamp_blue", 40},
    {"wire_lamp_green", 40},
    {"wire_lamp_yellow", 40},
    {"wire_doorbell", 41},
    {"wire_buzzer", 42},
    {"wire_tune_box", 43},
    {"wire_turntable", 44},
    {"wire_warp_pad", 45},
    {"wire_lift_pad", 46},
};

// Blocks that take part by their name alone.
constexpr Named named_blocks[] = {
    {"tnt", kind::tnt},
    {"rail", kind::rail},
    {"target", kind::target},
    {"dropper", kind::dropper},
    {"observer", kind::observer},
    {"dispenser", kind::dispenser},
    {"note_block", kind::note_block},
    {"powered_rail", kind::powered_rail},
    {"redstone_lamp", kind::redstone_lamp},
    {"moving_piston", kind::moving_piston},
    {"detector_rail", kind::detector_rail},
    {"command_block", kind::command_block},
    {"chain_command_block", kind::command_block},
    {"repeating_command_block", kind::command_block},
    {"redstone_torch", kind::redstone_torch},
    {"redstone_block", kind::power_source},
    {"activator_rail", kind::activator_rail},
};

// Linear scan with an exact, case-sensitive comparison; an absent or empty name gets `otherwise`.
template <std::size_t N>
RedstoneKind lookup(const Named (&table)[N], std::string_view name, RedstoneKind otherwise) {
  for (const Named& entry : table) {
    if (entry.name == name) return entry.kind;
  }
  return otherwise;
}

// Shapes that decide the kind before the name is looked at.
RedstoneKind kind_of_shape(ShapeKind shape) {
  // Only these shapes fix a kind; any other, cube included, yields none so redstone_kind goes on
  // to the name.
  switch (shape) {
    case ShapeKind::fence_gate:
      return kind::fence_gate;
    case ShapeKind::door:
      return kind::door;
    case ShapeKind::trapdoor:
      return kind::trapdoor;
    case ShapeKind::button:
      return kind::button;
    case ShapeKind::lever:
      return kind::lever;
    case ShapeKind::pressure_plate:
      return kind::pressure_plate;
    case ShapeKind::wire:
      return kind::wire;
    case ShapeKind::repeater:
      return kind::repeater;
    case ShapeKind::comparator:
      return kind::comparator;
    case ShapeKind::piston:
      return kind::piston;
    case ShapeKind::piston_head:
      return kind::piston_head;
    case ShapeKind::hopper:
      return kind::hopper;
    case ShapeKind::daylight_sensor:
      return kind::daylight_sensor;
    default:
      return kind::none;
  }
}

}  // namespace

// An absent name gives not_component rather than none, so callers can tell it from a listed
// component.
RedstoneKind component_kind(std::string_view name) { return lookup(components, name, kind::not_component); }

// Precedence is shape, then the named-block table, then the power_source tag, then the component
// table: a lever-shaped block named observer is a lever, a tagged tnt stays tnt, and a tagged
// xor_chip becomes power_source.
Neighbour redstone_kind(const Registry& registry, StateId state) {
  const Block& block = registry.block_of(state);
  RedstoneKind kind = kind_of_shape(block.shape.kind);
  if (kind == kind::none) kind = lookup(named_blocks, block.name, kind::none);
  if (kind == kind::none && block.has_tag("power_source")) kind = kind::power_source;
  if (kind == kind::none) {
    kind = component_kind(block.name);
    // Folded into none so a neighbour carries only one no-kind value.
    if (kind == kind::not_component) kind = kind::none;
  }
  // Flags come from the registry whatever the kind, so a block with no kind can still cut the
  // wire.
  return {block, state, registry.flags_of(state), kind};
}

// Returns 1 when the component joins the wire on this side, 0 when it never does, 2 when its kind
// is in none of the runs; runs are tested in order and the first match wins.
std::uint8_t component_side_rule(const Neighbour& neighbour, RedstoneKind kind, Face side) {
  // For a component east of the wire, `side` is east and this is west.
  const Face touching = side.opposite();  // the component's face against the wire
  const Face facing = Face::from_facing(neighbour.block.get(neighbour.state, Prop::facing));
  const bool along_axis = touching == facing || touching == facing.opposite();
  if (kind_in(kind, 23, 26) || kind_in(kind, 30, 39) || kind == 9) return 1;
  if (kind_in(kind, 40, 46) || kind == 8 || kind_in(kind, 11, 17)) return 0;
  // Front and back only: touching west joins when facing west or east.
  if (kind_in(kind, 21, 22) || kind_in(kind, 27, 29) || kind_in(kind, 0, 3) || kind == 7) return along_axis;
  // Every face but the front: touching west fails only when facing west.
  if (kind_in(kind, 18, 20) || kind_in(kind, 4, 6)) return touching != facing;
  // Compares the wire's side itself, not the touching face, with the six-way facing.
  if (kind == 10) return side == Face::from_index(neighbour.block.get(neighbour.state, Prop::facing6));
  return 2;
}

// Only rule 1 joins; 0 and an unlisted kind's 2 both give false.
bool component_joins(const Neighbour& neighbour, RedstoneKind kind, Face side) {
  return component_side_rule(neighbour, kind, side) == 1;
}

}  // namespace kv_redstone::wire
