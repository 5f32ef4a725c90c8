/*
 * Draws each flame point of a section as a small, full-bright, fog-free billboard facing the
 * camera, using the sheet's small_flame sprite. Flames more than 48 blocks from the eye are
 * skipped. The sprite lookup and style are done once per call. Each flame then gets a size and an
 * upward lift from a sine of time and its world position.
 */
#include "kinds.hpp"
#include "kv_core/color.hpp"
#include "kv_render/camera.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/textures/sheet.hpp"

#include <glm/geometric.hpp>

#include <cmath>

namespace kv_render::paint::section_extras {
namespace {

// Measured in blocks from the flame's world point to the eye.
constexpr double flame_reach = 48;
constexpr float flame_half_width = 0.12f;

}  // namespace

void draw_flames(Painter& painter, kv_core::math::BlockPos origin, std::span<const glm::vec3> flames) {
  if (flames.empty()) return;
  const auto sprite = painter.sheet->particle("small_flame");
  if (!sprite) return;
  const camera::Eye& eye = *painter.eye;
  const dynamic::UvRect uv = textures::sheet::sheet_uv(*sprite);
  const dynamic::Style style{.texture = {dynamic::TextureKind::sheet},
                             .color = kv_core::Color::rgba(255, 255, 255),
                             .sky = 15,
                             .block = 0,
                             .flags = dynamic::FLAG_NO_FOG | dynamic::FLAG_FULL_BRIGHT};

  for (const glm::vec3& flame : flames) {
    const glm::dvec3 world = glm::dvec3(origin) + glm::dvec3(flame);
    // Written as a negated <= so that a NaN distance also skips the flame.
    if (!(glm::distance(world, eye.position) <= flame_reach)) continue;
    // Each flame flickers out of step with its neighbours.
    const auto flicker =
        static_cast<float>((std::sin(11 * painter.time + 7 * world.x + 13 * world.z) * 0.12 + 1) * 0.12);
    // The flicker stays between 0.1056 and 0.1344, since the sine is within ±1. The centre
    // therefore rises between about 0.038 and 0.048 blocks.
    const glm::vec3 centre = relative(world, eye.position) + glm::vec3(0, 0.36f * flicker, 0);
    painter.things->billboard({}, centre, eye.right, eye.up, uv, style, flame_half_width, flicker);
  }
}

}  // namespace kv_render::paint::section_extras
