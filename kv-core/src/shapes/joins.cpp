// Which neighbours fences, walls and panes join.

#include "kv_core/registry.hpp"
#include "kv_core/shapes.hpp"

namespace kv_core::shapes {
namespace {

using block::Prop;
namespace flag = block::flag;

// Names ending in "glass", such as "glass" or "red_stained_glass".
bool is_glass(std::string_view name) { return name.size() >= 5 && name.ends_with("glass"); }

}  // namespace

// Decided by the neighbour's shape: fences join only fences; gates join fences and walls when the
// gate's facing is across the joined side; walls and panes join each other; any other block joins
// when it is both opaque and a full cube, and panes also join glass. face is the side of this
// block that the neighbour lies on.
bool connects(const Registry& registry, ShapeKind shape, StateId neighbour, Face face) {
  const Block& other = registry.block_of(neighbour);
  switch (other.shape.kind) {
    case ShapeKind::stairs:
      // A stair joins with its high back side.
      return Face::from_facing(other.get(neighbour, Prop::facing)) == face.opposite();
    case ShapeKind::fence:
      return shape == ShapeKind::fence;
    case ShapeKind::fence_gate: {
      // A gate joins along the line of its own leaf.
      const Face gate = Face::from_facing(other.get(neighbour, Prop::facing));
      return (shape == ShapeKind::fence || shape == ShapeKind::wall) && gate != face && gate != face.opposite();
    }
    case ShapeKind::wall:
    case ShapeKind::pane:
      return shape == ShapeKind::wall || shape == ShapeKind::pane;
    default: {
      constexpr std::uint32_t solid_block = flag::opaque | flag::full_cube;
      if ((registry.flags_of(neighbour) & solid_block) == solid_block) return true;
      return shape == ShapeKind::pane && is_glass(other.name);
    }
  }
}

// Index i checks the side Face::from_facing(i), the order in which joined_boxes lists its arms.
Joins connections(const Registry& registry, const BlockSource& source, BlockPos pos, ShapeKind shape) {
  Joins joins{};
  for (std::uint8_t i = 0; i < joins.size(); ++i) {
    const Face side = Face::from_facing(i);
    joins[i] = connects(registry, shape, source.block_at(math::neighbour(pos, side)), side);
  }
  return joins;
}

}  // namespace kv_core::shapes
