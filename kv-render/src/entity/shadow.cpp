#include "kv_render/entity/shadow.hpp"

#include "kv_core/numeric.hpp"
#include "kv_core/physics.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/entity/vertices.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/textures/sheet.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace kv_render::entity::living {
namespace {

using kv_core::math::DBox;

constexpr dynamic::Material shadow_material{0, 1, 1};  // no culling, alpha blend, depth test
constexpr double reach = 4;        // the shadow is gone this far above the surface
constexpr double step_up = 0.06;   // a top this much above the feet still takes it
constexpr double lift = 0.004;     // above the top, so the two never fight for depth

bool overlap(const DBox& a, const DBox& b) {
  return a.min.x < b.max.x && a.max.x > b.min.x && a.min.y < b.max.y && a.max.y > b.min.y && a.min.z < b.max.z &&
         a.max.z > b.min.z;
}

// The box with the highest top that overlaps `column` and rises at most to
// `ceiling`; of equal tops the later one.
std::optional<DBox> surface(const std::vector<DBox>& boxes, const DBox& column, double ceiling) {
  std::optional<DBox> best;
  for (const DBox& box : boxes)
    if (overlap(box, column) && box.max.y <= ceiling && (!best || box.max.y >= best->max.y)) best = box;
  return best;
}

}  // namespace

void draw_shadow(paint::Painter& painter, const glm::dvec3& feet, float radius) {
  const double r = radius;
  if (!paint::all_finite(feet) || !std::isfinite(r)) return;
  const kv_core::world::World& world = *painter.world;
  const glm::dvec2 centre(feet.x, feet.z);
  std::vector<DBox> boxes;  // refilled for every column
  // 64-bit counters: a column at the edge of the 32-bit range must not wrap.
  for (std::int64_t bx = paint::floor_cell(feet.x - r); bx <= paint::floor_cell(feet.x + r); ++bx) {
    for (std::int64_t bz = paint::floor_cell(feet.z - r); bz <= paint::floor_cell(feet.z + r); ++bz) {
      const double x = static_cast<double>(bx), z = static_cast<double>(bz);
      const DBox column{{x + 0.001, feet.y - reach, z + 0.001}, {x + 0.999, feet.y + 0.05, z + 0.999}};
      kv_core::physics::block_boxes(painter.mesher->registry(), world, column, boxes);
      const std::optional<DBox> top_box = surface(boxes, column, feet.y + step_up);
      if (!top_box) continue;
      const double top = top_box->max.y;
      const double x0 = std::max(feet.x - r, top_box->min.x), x1 = std::min(feet.x + r, top_box->max.x);
      const double z0 = std::max(feet.z - r, top_box->min.z), z1 = std::min(feet.z + r, top_box->max.z);
      const double depth = std::max(feet.y - top, 0.0);
      if (depth >= reach || !(x0 < x1) || !(z0 < z1)) continue;

      const double y = top + lift;
      if (!world.is_loaded({paint::floor_cell(feet.x), paint::floor_cell(y), paint::floor_cell(feet.z)})) continue;

      const kv_core::world::Light light = painter.light({x + 0.5, top + 0.1, z + 0.5});
      const auto alpha = kv_core::numeric::saturate_cast<std::uint8_t>((1 - depth / reach) * 255);
      const dynamic::Style style{
          {dynamic::TextureKind::sheet}, kv_core::Color::rgba(255, 255, 255, alpha), light.sky, light.block, 0};
      const auto corner = [&](double cx, double cz) {
        return shadow_vertex({cx, y, cz}, painter.eye->position, painter.sheet->shadow, centre, radius, style);
      };
      painter.things->quad(shadow_material, {corner(x0, z0), corner(x1, z0), corner(x1, z1), corner(x0, z1)});
    }
  }
}

}  // namespace kv_render::entity::living
