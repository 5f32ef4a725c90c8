// Which way a wire runs, side by side.

#include "kind_in.hpp"
#include "kv_core/registry.hpp"
#include "kv_redstone/wire.hpp"

namespace kv_redstone::wire {
namespace {

using kv_core::block::Prop;
using kv_core::math::neighbour;

// Kinds the wire runs over and past whatever their flags say.
bool passes_through(RedstoneKind kind) {
  return kind_in(kind, 0, 7) || kind == 9 || kind == 10 || kind_in(kind, 18, 36) || kind == kind::power_source ||
         kind_in(kind, kind::observer, kind::moving_piston) || kind == kind::tnt;
}

// Whether a block stops the wire climbing over it or running down past it.
bool cuts(const Neighbour& block) {
  if (passes_through(block.kind)) return false;
  return (block.flags & kv_core::block::flag::opaque_too) != 0 || block.block.name == "slime_block";
}

// Whether the wire joins `next`, which lies on its side `side`, by itself.
bool joins_directly(const Neighbour& next, Face side) {
  const RedstoneKind k = next.kind;
  if (kind_in(k, kind::wire, kind::pressure_plate) || k == kind::comparator || k == kind::detector_rail ||
      k == kind::daylight_sensor || k == kind::target) {
    return true;
  }
  if (k == kind::observer) return Face::from_index(next.block.get(next.state, Prop::facing6)) == side;
  if (k == kind::repeater) {
    const Face facing = Face::from_facing(next.block.get(next.state, Prop::facing));
    return facing == side || facing == side.opposite();
  }
  return k <= kind::last_component && component_joins(next, k, side);
}

}  // namespace

Connections wire_connections(const Registry& registry, const BlockSource& source, BlockPos pos) {
  const auto kind_at = [&](BlockPos at) { return redstone_kind(registry, source.block_at(at)); };
  const bool covered = cuts(kind_at(neighbour(pos, Face::up)));

  Connections links{};
  for (std::uint8_t i = 0; i < links.size(); ++i) {
    const Face side = Face::from_facing(i);  // south, west, north, east
    const BlockPos next_pos = neighbour(pos, side);
    const Neighbour next = kind_at(next_pos);
    if (joins_directly(next, side)) {
      links[i] = SideLink::flat;
    } else if (!covered && kind_at(neighbour(next_pos, Face::up)).kind == kind::wire) {
      links[i] = cuts(next) ? SideLink::climbing : SideLink::flat;
    } else if (!cuts(next) && kind_at(neighbour(next_pos, Face::down)).kind == kind::wire) {
      links[i] = SideLink::flat;
    }
  }

  // A wire joined on no side is a cross; joined on one, it runs on through.
  enum { south, west, north, east };
  const auto open = [&](int side) { return links[static_cast<std::size_t>(side)] == SideLink::none; };
  Connections filled = links;
  if (open(south) && open(west) && open(east)) filled[south] = SideLink::flat;
  if (open(west) && open(south) && open(north)) filled[west] = SideLink::flat;
  if (open(north) && open(west) && open(east)) filled[north] = SideLink::flat;
  if (open(east) && open(south) && open(north)) filled[east] = SideLink::flat;
  return filled;
}

}  // namespace kv_redstone::wire
