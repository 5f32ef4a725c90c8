/*
 * Draws a list of streaks as ribbons that face the camera, adding them to the painter's overlays.
 * A streak is skipped when any of its inputs is not finite, when it is nearly zero-length, when it
 * is outside the frustum, or when it points along the line of sight. Lit streaks take the world
 * light at their start; the others are full-bright and unfogged.
 */
#include "kv_core/color.hpp"
#include "kv_render/arms.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/world/frustum.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kv_render::arms {
namespace {

// Entries past this many in the list are ignored.
constexpr std::size_t streak_limit = 256;
// Two-sided, blended, depth tested without writes.
constexpr dynamic::Material streak_material{0, 1, 1};

}  // namespace

void streaks(paint::Painter& painter, std::span<const Streak> list) {
  const glm::dvec3& camera = painter.eye->position;
  for (const Streak& streak : list.first(std::min(list.size(), streak_limit))) {
    if (!paint::all_finite(streak.start) || !paint::all_finite(streak.end) || !std::isfinite(streak.width)) continue;
    const glm::vec3 a = paint::relative(streak.start, camera), b = paint::relative(streak.end, camera);
    const glm::vec3 d = b - a;
    const float length_squared = glm::dot(d, d);
    // Ends closer than 0.001 blocks apart draw nothing.
    if (length_squared < 0.000001f) continue;
    const glm::vec3 middle = (a + b) / 2.0f;
    // The test box around the middle extends half the length plus one block, so it holds both
    // ends. For example, a streak 6 blocks long gets a reach of 4.
    const float reach = std::sqrt(length_squared) / 2 + 1;
    if (!painter.frustum.sees(middle - reach, middle + reach)) continue;

    // Across the direction and the line of sight, so the ribbon faces the camera.
    const glm::vec3 across = glm::cross(d, middle);
    // If the streak runs along the line of sight, the cross product is zero and this becomes
    // infinite, and the next line skips it.
    const float inverse_length = 1 / glm::length(across);
    if (!std::isfinite(inverse_length)) continue;
    const glm::vec3 side = across * inverse_length * (streak.width / 2);

    dynamic::Style style{{dynamic::TextureKind::plain},
                         kv_core::Color::rgba(streak.rgba[0], streak.rgba[1], streak.rgba[2], streak.rgba[3])};
    if (streak.lit) {
      const kv_core::world::Light light = painter.light(streak.start);
      style.sky = light.sky;
      style.block = light.block;
    } else {
      style.sky = 15;
      style.block = 0;
      style.flags = dynamic::FLAG_NO_FOG | dynamic::FLAG_FULL_BRIGHT;
    }
    // The corners run along one edge and back along the other, so the quad covers 0..1 in both
    // texture directions.
    painter.overlays->textured(streak_material, dynamic::corners_of({a + side, b + side, b - side, a - side}),
                               {0, 0, 1, 1}, style);
  }
}

}  // namespace kv_render::arms
