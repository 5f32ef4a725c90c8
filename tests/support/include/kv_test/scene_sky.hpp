#pragma once

// The sky over the scene's world in the tests that draw it: a clear blue day,
// a dark night, an orange sunset and white clouds at 128. Header only, for
// the test programs that link the renderer.

#include "kv_render/env/day.hpp"

namespace kv_test {

inline kv_render::env::DimensionSky scene_sky() {
  kv_render::env::DimensionSky sky;
  sky.cloud_height = 128;
  sky.day_sky = {0.4f, 0.6f, 1.0f};
  sky.day_horizon = {0.7f, 0.8f, 1.0f};
  sky.night_sky = {0.0f, 0.0f, 0.1f};
  sky.night_horizon = {0.05f, 0.05f, 0.1f};
  sky.sunset = {1.0f, 0.5f, 0.2f};
  sky.clouds = {1, 1, 1};
  return sky;
}

}  // namespace kv_test
