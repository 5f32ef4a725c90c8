#include "kv_render/env/clouds.hpp"

#include "kv_core/numeric.hpp"
#include "sky_quads.hpp"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>

namespace kv_render::env {
namespace {

using paint::clamp_low;

constexpr double cell_size = 12;
constexpr int reach = 18;  // cells from the centre to the disc's edge
constexpr std::int64_t side = textures::sheet::cloud_side;

// Beyond this the world's doubles no longer tell blocks apart: no clouds
// there (or at a position that is no number), so cell numbers stay small and
// every offset from the camera fits a float.
constexpr double far_limit = 0x1p53;

// The cell holding world coordinate v, |v| below far_limit.
std::int64_t cell_of(double v) { return kv_core::numeric::saturate_cast<std::int64_t>(std::floor(v / cell_size)); }

bool cloud_at(const CloudMask& mask, std::int64_t column, std::int64_t row) {
  using kv_core::numeric::mod_floor;
  return (mask[static_cast<std::size_t>(mod_floor(row, side) * side + mod_floor(column, side))] & 1) != 0;
}

enum class Face { down, up, north, south, west, east };

struct FaceShape {
  Face face;
  float shade;
  glm::ivec2 outward;  // in x, z; (0, 0) for down and up
  std::array<std::array<float, 3>, 4> corners;  // of a box at the origin
};

constexpr std::array<FaceShape, 6> face_shapes{{
    {Face::down, 0.78f, {0, 0}, {{{0, 0, 12}, {12, 0, 12}, {12, 0, 0}, {0, 0, 0}}}},
    {Face::up, 1.0f, {0, 0}, {{{0, 4, 0}, {12, 4, 0}, {12, 4, 12}, {0, 4, 12}}}},
    {Face::north, 0.86f, {0, -1}, {{{12, 4, 0}, {0, 4, 0}, {0, 0, 0}, {12, 0, 0}}}},
    {Face::south, 0.86f, {0, 1}, {{{0, 4, 12}, {12, 4, 12}, {12, 0, 12}, {0, 0, 12}}}},
    {Face::west, 0.92f, {-1, 0}, {{{0, 4, 0}, {0, 4, 12}, {0, 0, 12}, {0, 0, 0}}}},
    {Face::east, 0.92f, {1, 0}, {{{12, 4, 12}, {12, 4, 0}, {12, 0, 0}, {12, 0, 12}}}},
}};

struct Tint {
  Rgb cloud;          // the plain cloud colour
  float brightest;    // its largest channel, at least 0.25
  Rgb sunset;
  float glow;         // the sunset's strength
  glm::vec2 sun;      // the sun in the ground plane (x, z), or zero
};

Tint tint_of(const CloudInput& input) {
  const DaySky& sky = input.sky;
  const Rgb& colour = input.dimension->clouds;
  const float d = sky.day_light;
  const float weather = (1 - 0.35f * input.rain) * (1 - 0.4f * input.thunder);
  const Rgb cloud{colour[0] * (d + 0.12f * (1 - d)) * weather, colour[1] * (d + 0.13f * (1 - d)) * weather,
                  colour[2] * (d + 0.2f * (1 - d)) * weather};
  const glm::vec2 sun{sky.sun_dir[0], sky.sun_dir[2]};
  const float length = glm::length(sun);
  return {cloud, std::max({cloud[0], cloud[1], cloud[2], 0.25f}), {sky.sunset[0], sky.sunset[1], sky.sunset[2]},
          sky.sunset[3], length > 0 ? sun / length : glm::vec2{0, 0}};
}

// The face's colour bytes; `toward_sun` is how much the cell lies sunward, 0..1.
kv_core::Color face_color(const Tint& tint, const FaceShape& shape, float toward_sun, std::uint8_t alpha) {
  Rgb colour = tint.cloud;
  if (tint.glow > 0.001f) {
    const float w = toward_sun * tint.glow;
    const Rgb& s = tint.sunset;
    Rgb target = s;
    float weight = 0.3f * w + 0.15f;
    if (shape.face == Face::up) {
      weight = 0.2f * w;
    } else if (shape.face == Face::down) {
      target = {0.98f * s[0], 0.62f * s[1], 1.3f * s[2]};
      weight = 0.32f * w + 0.18f;
    } else if (glm::dot(glm::vec2(shape.outward), tint.sun) > 0.5f) {
      target = {0.55f * s[0] + 0.45f, 0.55f * s[1] + 0.387f, 0.55f * s[2] + 0.279f};
      weight = 0.6f * w + 0.35f;
    }
    const float t = std::min(tint.glow * weight, 1.0f);
    for (int c = 0; c < 3; ++c) colour[c] = tint.cloud[c] * (1 - t) + target[c] * tint.brightest * t;
  }
  const auto byte = [&](float channel) { return unit_byte(channel * shape.shade); };
  return kv_core::Color::rgba(byte(colour[0]), byte(colour[1]), byte(colour[2]), alpha);
}

}  // namespace

void draw_clouds(dynamic::Batch& batch, const CloudInput& input) {
  const DimensionSky& dimension = *input.dimension;
  if (!dimension.cloud_height) return;
  const CloudMask& mask = *input.mask;
  const double drift = input.camera.x + 0.03 * input.clock;
  if (!(std::abs(drift) < far_limit && std::abs(input.camera.z) < far_limit && std::isfinite(input.camera.y))) return;
  const std::int64_t centre_x = cell_of(drift);
  const std::int64_t centre_z = cell_of(input.camera.z);
  const auto y0 = static_cast<float>(static_cast<double>(*dimension.cloud_height) - input.camera.y);
  const Tint tint = tint_of(input);

  // First the depth of every face, then (below) its colour where that depth
  // is the nearest.
  const std::size_t first = batch.vertices.size();
  for (int i = -reach; i <= reach; ++i) {
    for (int k = -reach; k <= reach; ++k) {
      const std::int64_t column = centre_x + k;
      const std::int64_t row = centre_z + i;
      const float q = std::sqrt(static_cast<float>(k * k + i * i)) / reach;
      if (q > 1 || !cloud_at(mask, column, row)) continue;
      const auto alpha = static_cast<std::uint8_t>(std::min((1 - q) * 2.5f, 1.0f) * 205);
      const glm::vec2 offset{static_cast<float>(k), static_cast<float>(i)};
      const float length = glm::length(offset);
      const float toward_sun = (length > 0 ? glm::dot(offset / length, tint.sun) : 0) * 0.5f + 0.5f;
      const auto x0 = static_cast<float>(static_cast<double>(column) * cell_size - drift);
      const auto z0 = static_cast<float>(static_cast<double>(row) * cell_size - input.camera.z);
      for (const FaceShape& shape : face_shapes) {
        const bool side_face = shape.outward != glm::ivec2{0, 0};
        if (side_face && cloud_at(mask, column + shape.outward.x, row + shape.outward.y)) continue;
        dynamic::Corners corners;
        for (std::size_t c = 0; c < 4; ++c)
          corners[c] = {x0 + shape.corners[c][0], y0 + shape.corners[c][1], z0 + shape.corners[c][2]};
        batch.textured({1, 3, 0}, corners, {}, sky_style(face_color(tint, shape, toward_sun, alpha)));
      }
    }
  }
  const std::size_t end = batch.vertices.size();
  for (std::size_t v = first; v < end; v += 4) {
    const auto& vertices = batch.vertices;
    batch.quad({1, 1, 3}, {vertices[v], vertices[v + 1], vertices[v + 2], vertices[v + 3]});
  }
}

}  // namespace kv_render::env
