#include "kv_render/camera/ray_cast.hpp"

#include "kv_core/registry.hpp"
#include "kv_core/shapes.hpp"
#include "kv_render/paint_math.hpp"

#include <cmath>
#include <limits>
#include <optional>

namespace kv_render::camera {
namespace {

using kv_core::block::ShapeKind;
using kv_core::math::BlockPos;

constexpr double never = std::numeric_limits<double>::max();

struct BoxHit {
  double distance;
  BlockPos cell;
  kv_core::math::Face face;
};

// The nearest box of `cell` the ray enters no farther than `limit`, when the
// cell takes part: in the ray's own cell any solid block does, below it only
// a block-model block, above it only a lantern.
void test_cell(const kv_core::registry::Registry& registry, const kv_core::world::BlockSource& blocks, BlockPos cell,
               int offset, glm::dvec3 origin, glm::dvec3 direction, double limit, std::optional<BoxHit>& best) {
  const kv_core::block::StateId state = blocks.block_at(cell);
  if (state == 0 || !(registry.flags_of(state) & kv_core::block::flag::solid)) return;
  const ShapeKind shape = registry.block_of(state).shape.kind;
  if ((offset < 0 && shape != ShapeKind::model) || (offset > 0 && shape != ShapeKind::lantern)) return;

  const kv_core::shapes::BoxList boxes = shape == ShapeKind::fluid
                                             ? kv_core::shapes::BoxList{kv_core::shapes::ShapeBox{{0, 0, 0}, {1, 1, 1}}}
                                             : kv_core::shapes::outline(registry, blocks, cell, state);
  const glm::dvec3 corner(cell);
  for (const kv_core::shapes::ShapeBox& box : boxes) {
    const kv_core::math::DBox placed{glm::dvec3(box.min) + corner, glm::dvec3(box.max) + corner};
    const auto hit = placed.ray(origin, direction);
    // An equal distance keeps the box tested first.
    if (hit && hit->distance <= limit && (!best || hit->distance < best->distance))
      best = BoxHit{hit->distance, cell, hit->face};
  }
}

}  // namespace

RayHit ray_cast(const kv_core::registry::Registry& registry, const kv_core::world::BlockSource& blocks,
                glm::dvec3 origin, glm::dvec3 direction, double max_distance) {
  // A distance or origin that is no number would never end the walk.
  if (!paint::all_finite(origin) || !std::isfinite(max_distance) || max_distance < 0) return {};
  const double factor = 1 / std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  if (!(std::isfinite(factor) && factor > 0)) return {};
  const glm::dvec3 unit = direction * factor;

  BlockPos cell = paint::cell_of(origin);
  int step[3]{};
  double delta[3]{never, never, never};
  double next[3]{never, never, never};
  for (int axis = 0; axis < 3; ++axis) {
    const double component = unit[axis];
    if (component == 0) continue;
    step[axis] = component > 0 ? 1 : -1;
    delta[axis] = std::abs(1 / component);
    next[axis] = (static_cast<double>(cell[axis]) + (component > 0 ? 1 : 0) - origin[axis]) / component;
  }

  constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  for (;;) {
    const int axis = next[0] < next[1] && next[0] < next[2] ? 0 : next[1] < next[2] ? 1 : 2;
    const double exit = next[axis] + 1e-9;
    const double limit = std::min(max_distance, exit);

    std::optional<BoxHit> best;
    test_cell(registry, blocks, cell, 0, origin, unit, limit, best);
    if (cell.y > lowest) test_cell(registry, blocks, cell - BlockPos{0, 1, 0}, -1, origin, unit, limit, best);
    if (cell.y < highest) test_cell(registry, blocks, cell + BlockPos{0, 1, 0}, 1, origin, unit, limit, best);
    if (best) return {origin + unit * best->distance, best->distance, best->cell, best->face.index()};

    // The walk ends before a cell coordinate would leave the 32-bit range.
    if ((step[axis] > 0 && cell[axis] == highest) || (step[axis] < 0 && cell[axis] == lowest)) return {};
    cell[axis] += step[axis];
    const double crossing = next[axis];
    next[axis] += delta[axis];
    if (crossing > max_distance) return {};
  }
}

}  // namespace kv_render::camera
