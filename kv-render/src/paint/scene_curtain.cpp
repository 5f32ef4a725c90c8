/*
 * Builds the rain and snow curtain. Each column whose centre lies within 10 blocks of the camera
 * horizontally gets one vertical textured strip in the batch. The strip is turned to face the
 * camera and runs from just above the column's top block up to 10 blocks above the camera cell.
 * Columns in the listed dry biomes are skipped. A per-column hash thins out the snow columns and
 * gives every strip its own texture offset. Alpha scales with rain strength, falls toward the edge
 * of the disc, and drops close to the camera.
 */
#include "kv_core/world.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/paint_math.hpp"
#include "paint/scene_parts.hpp"

#include <algorithm>
#include <cmath>

namespace kv_render::paint {
namespace {

// Biomes where nothing falls: desert, savanna, the indoor biomes, hell and the void.
constexpr std::array<std::uint8_t, 8> dry_biomes{10, 11, 18, 19, 21, 23, 24, 25};

struct Fall {
  dynamic::TextureKind texture;
  float u0, u1;
  float scale;  // blocks per texture repeat, downward
  float speed;
  float alpha;
};

}  // namespace

void draw_curtain(dynamic::Batch& batch, const kv_core::world::World& world, const glm::dvec3& camera, double time,
                  float rain) {
  const kv_core::math::BlockPos cell = cell_of(camera);
  constexpr std::int32_t reach = 10;
  for (std::int32_t z = cell.z - reach; z <= cell.z + reach; ++z) {
    for (std::int32_t x = cell.x - reach; x <= cell.x + reach; ++x) {
      const double dx = x + 0.5 - camera.x;
      const double dz = z + 0.5 - camera.z;
      const double dist = std::sqrt(dx * dx + dz * dz);
      // Negated so that a NaN distance skips the column. This cuts the 21×21 square of columns
      // down to a disc of radius 10.
      if (!(dist < reach)) continue;

      std::uint8_t biome = world.biome(x, z);
      if (biome >= 27) biome = 0;
      if (std::find(dry_biomes.begin(), dry_biomes.end(), biome) != dry_biomes.end()) continue;
      const bool snow = biome == 6 || biome == 7;

      const std::int32_t top = world.top_y(x, z);
      const std::int32_t y0 = std::max(cell.y - reach, top + 1);
      const std::int32_t y1 = std::max(cell.y + reach, top + 1);
      // For example, with the camera cell at y 64, a top of 70 gives a strip from 71 to 74. A top
      // of 80 gives 81 to 81, which is empty and skipped.
      if (y1 <= y0) continue;

      const std::uint32_t hash =
          (static_cast<std::uint32_t>(x) * 0x9E3779B9u) ^ (static_cast<std::uint32_t>(z) * 0xC2B2AE35u);
      // The hash's top 16 bits are scaled to 0..1. Snow columns with r above 0.4 are dropped.
      const float r = static_cast<float>(hash >> 16) / 65535.0f;
      if (snow && r > 0.4f) continue;

      Fall fall{dynamic::TextureKind::rain, 0, 1, 4, 3.2f, 0.3f};
      if (snow) {
        const float u0 = 0.3f * static_cast<float>(std::sin(0.7 * time + 16 * r)) + 13 * r;
        fall = {dynamic::TextureKind::snow, u0, u0 + 2, 2, 0.36f, 0.85f};
      }
      const double turned = time * fall.speed;
      // Only the fractional part of time × speed scrolls the texture, so v stays small as time
      // grows. The added 17r puts neighbouring columns out of step.
      const float voff = static_cast<float>(turned - std::floor(turned)) + 17 * r;
      // V is the negated height divided by scale, so rain repeats every 4 blocks and snow every 2.
      const float v_top = -static_cast<float>(y1) / fall.scale - voff;
      const float v_bottom = -static_cast<float>(y0) / fall.scale - voff;

      const double inverse = 1 / dist;
      // (a, c) is half of a unit vector perpendicular to the horizontal direction to the camera,
      // which makes the strip 1 block wide and facing the camera. At distance 0 the inverse is not
      // normal, so the strip collapses to zero width.
      const bool facing = std::isnormal(inverse);
      const float a = facing ? static_cast<float>(-0.5 * dz * inverse) : 0.0f;
      const float c = facing ? static_cast<float>(0.5 * dx * inverse) : 0.0f;
      const float fx = static_cast<float>(dx), fz = static_cast<float>(dz);
      const float top_y = static_cast<float>(y1 - camera.y), bottom_y = static_cast<float>(y0 - camera.y);
      const dynamic::Corners corners{{{fx - a, top_y, fz - c},
                                      {fx + a, top_y, fz + c},
                                      {fx + a, bottom_y, fz + c},
                                      {fx - a, bottom_y, fz - c}}};

      // For example, rain 1 at distance 2 with rain's alpha 0.3 gives (1 − 0.04) × 0.5 × 0.3 =
      // 0.144, which becomes alpha 36.
      const double fade = rain * (1 - (dist / reach) * (dist / reach)) * std::clamp(dist / 4, 0.12, 1.0) * fall.alpha;
      const auto alpha = static_cast<std::uint8_t>(std::min(std::trunc(std::min(fade, 1.0) * 255), 255.0));
      // Light is sampled at the camera cell's height, or at the strip's bottom when that is
      // higher.
      const kv_core::world::Light light = world.light({x, std::max(cell.y, y0), z});
      const dynamic::Style style{{fall.texture}, kv_core::Color::rgba(255, 255, 255, alpha), light.sky, light.block, 0};
      constexpr dynamic::Material no_culling_alpha_blend_depth_test{0, 1, 1};
      batch.textured(no_culling_alpha_blend_depth_test, corners, {fall.u0, v_top, fall.u1, v_bottom}, style);
    }
  }
}

}  // namespace kv_render::paint
