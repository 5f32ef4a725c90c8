/*
 * Collects world-space collision boxes for the block cells a box can touch, and tells water plants
 * apart. block_boxes walks y, then z, then x over the covered cells, starting lower than the box's
 * bottom. An unloaded cell counts as a full solid cube, state 0 adds nothing, and any other state
 * adds its collision shapes shifted to the cell's corner.
 */
#include "kv_core/physics.hpp"

#include "kv_core/numeric.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/shapes.hpp"

#include <cmath>
#include <limits>

namespace kv_core::physics {
namespace {

using numeric::saturate_cast;

// saturate_cast keeps a floor outside the 32-bit range at the nearest limit instead of
// overflowing.
std::int32_t floor_cell(double coordinate) { return saturate_cast<std::int32_t>(std::floor(coordinate)); }

// Calls `visit` for every value from `first` to `last`, ending at the largest
// 32-bit integer instead of wrapping past it.
template <typename Visit>
void count_up(std::int32_t first, std::int32_t last, Visit visit) {
  for (std::int32_t i = first; i <= last; ++i) {
    visit(i);
    // Stops before ++i would overflow when last is the largest value.
    if (i == std::numeric_limits<std::int32_t>::max()) break;
  }
}

}  // namespace

void block_boxes(const registry::Registry& registry, const world::BlockSource& source, const math::DBox& box,
                 std::vector<math::DBox>& out) {
  // Cleared first, so the caller can reuse one buffer across calls.
  out.clear();
  // Reaches below the box. For example, min.y 64.0 gives floor(62.99), so first.y is 62.
  const math::BlockPos first{floor_cell(box.min.x), floor_cell(box.min.y - 1.01), floor_cell(box.min.z)};
  const math::BlockPos last{floor_cell(box.max.x), floor_cell(box.max.y), floor_cell(box.max.z)};
  count_up(first.y, last.y, [&](std::int32_t y) {
    count_up(first.z, last.z, [&](std::int32_t z) {
      count_up(first.x, last.x, [&](std::int32_t x) {
        const math::BlockPos cell{x, y, z};
        const glm::dvec3 corner(cell);
        if (!source.loaded(cell)) {
          // An unloaded cell is solid, so nothing can move into it.
          out.push_back({corner, corner + 1.0});
          return;
        }
        const block::StateId state = source.block_at(cell);
        if (state == 0) return;
        for (const shapes::ShapeBox& shape : shapes::collision(registry, source, cell, state)) {
          out.push_back({corner + glm::dvec3(shape.min), corner + glm::dvec3(shape.max)});
        }
      });
    });
  });
}

bool is_water_plant(const block::Block& block) {
  // Only cross-shaped blocks qualify, whatever their name or tags.
  if (block.shape.kind != block::ShapeKind::cross) return false;
  return block.name == "seagrass" || block.name == "kelp" || block.has_tag("coral");
}

}  // namespace kv_core::physics
