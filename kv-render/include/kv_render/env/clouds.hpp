#pragma once

// The cloud layer: flat boxes of 12 × 4 × 12 blocks laid out by a 64 × 64
// mask that tiles the world, drifting along +x, fading toward the edge of a
// disc of 18 cells around the camera, tinted by the day light, the weather
// and the sunset glow. Drawn translucent without the boxes showing through
// each other: every face once into depth only, then again where its depth
// matches, so only the nearest cloud surface of a pixel is coloured, once.
//
//   draw_clouds(renderer.overlays, {.mask = &sheet.clouds, .dimension = &dim, .sky = day, .camera = eye, .clock = clock});

#include "kv_render/dynamic.hpp"
#include "kv_render/env/day.hpp"
#include "kv_render/textures/sheet.hpp"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>

namespace kv_render::env {

// The sprite sheet's mask, row by row (row = z cell, column = x cell); bit 0
// of a byte set means cloud.
using CloudMask = std::array<std::uint8_t, textures::sheet::cloud_side * textures::sheet::cloud_side>;

// What the scene pass hands draw_clouds.
struct CloudInput {
  const CloudMask* mask = nullptr;
  const DimensionSky* dimension = nullptr;  // cloud height and colour
  DaySky sky{};
  glm::dvec3 camera{0};
  double clock = 0;  // the world view's ticks with fraction: 0.03 blocks of drift each
  float rain = 0;
  float thunder = 0;
};

// Appends the cloud faces around the camera; nothing when the dimension has
// no cloud height. `mask` and `dimension` must not be null.
void draw_clouds(dynamic::Batch& batch, const CloudInput& input);

}  // namespace kv_render::env
