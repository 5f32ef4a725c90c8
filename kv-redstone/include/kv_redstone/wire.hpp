#pragma once

// Which way a piece of redstone wire runs: towards which of its four sides it
// connects, and whether on a side it lies flat or climbs the neighbouring
// block. Only the neighbours decide; the wire's own state is not read.

#include "kv_core/block.hpp"
#include "kv_core/math.hpp"
#include "kv_core/world.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace kv_core::registry {
struct Registry;
}

namespace kv_redstone::wire {

using kv_core::block::Block;
using kv_core::block::StateId;
using kv_core::math::BlockPos;
using kv_core::math::Face;
using kv_core::registry::Registry;
using kv_core::world::BlockSource;

// How a block takes part in circuits. 0 to 46 are the wiring components
// (component_kind); the rest are named below.
using RedstoneKind = std::uint8_t;

namespace kind {
inline constexpr RedstoneKind last_component = 46;
inline constexpr RedstoneKind not_component = 255;  // component_kind of any other name
inline constexpr RedstoneKind wire = 47;
inline constexpr RedstoneKind redstone_torch = 48;
inline constexpr RedstoneKind power_source = 49;
inline constexpr RedstoneKind lever = 50;
inline constexpr RedstoneKind button = 51;
inline constexpr RedstoneKind pressure_plate = 52;
inline constexpr RedstoneKind repeater = 53;
inline constexpr RedstoneKind comparator = 54;
inline constexpr RedstoneKind observer = 55;
inline constexpr RedstoneKind piston = 56;
inline constexpr RedstoneKind piston_head = 57;
inline constexpr RedstoneKind moving_piston = 58;
inline constexpr RedstoneKind redstone_lamp = 59;
inline constexpr RedstoneKind door = 60;
inline constexpr RedstoneKind trapdoor = 61;
inline constexpr RedstoneKind fence_gate = 62;
inline constexpr RedstoneKind dispenser = 63;
inline constexpr RedstoneKind dropper = 64;
inline constexpr RedstoneKind hopper = 65;
inline constexpr RedstoneKind note_block = 66;
inline constexpr RedstoneKind tnt = 67;
inline constexpr RedstoneKind rail = 68;
inline constexpr RedstoneKind powered_rail = 69;
inline constexpr RedstoneKind detector_rail = 70;
inline constexpr RedstoneKind activator_rail = 71;
inline constexpr RedstoneKind daylight_sensor = 72;
inline constexpr RedstoneKind target = 73;
inline constexpr RedstoneKind command_block = 74;
inline constexpr RedstoneKind none = 76;  // not part of any circuit
}  // namespace kind

// A neighbouring state as the wiring rules see it.
struct Neighbour {
  const Block& block;
  StateId state;
  std::uint32_t flags;  // the state's adjusted flags; 0 past the registry's table
  RedstoneKind kind;
};

enum class SideLink : std::uint8_t { none, flat, climbing };

// One link per side, in the order south, west, north, east.
using Connections = std::array<SideLink, 4>;

Connections wire_connections(const Registry& registry, const BlockSource& source, BlockPos pos);

Neighbour redstone_kind(const Registry& registry, StateId state);
// The component kind a block name gives, 0 to 46, or kind::not_component.
RedstoneKind component_kind(std::string_view name);

// Whether component `kind` joins a wire that has it on its side `side`.
bool component_joins(const Neighbour& neighbour, RedstoneKind kind, Face side);
// 0 does not join, 1 joins, 2 not decided (not a component).
std::uint8_t component_side_rule(const Neighbour& neighbour, RedstoneKind kind, Face side);

}  // namespace kv_redstone::wire
