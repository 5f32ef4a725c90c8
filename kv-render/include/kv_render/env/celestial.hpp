#pragma once

// The sky objects of a world frame: the fixed stars turning with the sun, a
// shooting star now and then, the northern lights, the sun and the moon, and
// after them the light shafts of a low sun and the rainbow after rain. All of
// it goes into the "sky" batch as quads at a fixed distance from the camera
// (100 blocks, 96 for shafts and rainbow), drawn without fog or lighting.
//
//   renderer.stars = star_field();  // once
//   draw_sky(renderer.stars, renderer.sky, *renderer.sheet, {.time = t, .dimension = &dim, .sky = day});
//   after_rain(state, renderer.sky, {.dimension = &dim, .sky = day, .rain = rain, .dt = dt});

#include "kv_render/dynamic.hpp"
#include "kv_render/env/day.hpp"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kv_render::textures::sheet {
class SpriteSheet;
}

namespace kv_render::env::celestial {

struct Star {
  float twinkle_rate = 0;   // radians a second
  float twinkle_phase = 0;  // radians
  std::array<float, 3> direction{};  // unit, in the field's own frame (y up)
  float brightness = 0;              // 0..1
  std::array<std::uint8_t, 3> color{};
  std::uint8_t kind = 0;  // 0 small, 1 large, 2 large with a cross-shaped glint
};

// The 2200 fixed stars: 900 scattered over the sphere, then 1300 in a tilted
// band. The same on every call; made once, when the renderer is built.
std::vector<Star> star_field();

// What the scene pass hands draw_sky.
struct SkyInput {
  double time = 0;  // the frame's seconds
  const DimensionSky* dimension = nullptr;
  DaySky sky{};                 // after the darkening underground
  float northern_lights = 0;    // 1 in snowy biomes, else 0
  bool twinkle = true;          // false with reduced motion: stars and lights stand still
  bool wonders = false;         // shooting stars and northern lights
};

// Appends the stars, a shooting star, the northern lights, the sun and the
// moon; `input.dimension` must not be null.
void draw_sky(std::span<const Star> stars, dynamic::Batch& batch, const textures::sheet::SpriteSheet& sheet,
              const SkyInput& input);

// One sun or moon picture 100 blocks along `direction`, facing the camera,
// upright, and cut off below 1.2 blocks under the horizon with its texture cut
// in proportion; nothing when it is wholly below.
void celestial_quad(std::uint8_t alpha, dynamic::Batch& batch, dynamic::Material material, const glm::vec3& direction,
                    dynamic::UvRect rect, std::array<std::uint8_t, 3> rgb, float half_size);

// Kept by the renderer from frame to frame; zero at start.
struct AfterRain {
  float previous_rain = 0;
  float strength = 0;  // 1 when a storm clears, fading to 0 over 50 seconds
};

enum class LightRays : std::uint8_t { off, subtle, cozy };

// What the scene pass hands after_rain.
struct AfterRainInput {
  const DimensionSky* dimension = nullptr;
  DaySky sky{};
  float rain = 0;
  float dt = 0;         // seconds
  float animation = 0;  // the frame's seconds mod 3600, 0 with reduced motion
  LightRays rays = LightRays::off;
  bool wonders = false;  // the rainbow
};

// Updates the after-rain state, then appends the light shafts and the
// rainbow; `input.dimension` must not be null.
void after_rain(AfterRain& state, dynamic::Batch& batch, const AfterRainInput& input);

}  // namespace kv_render::env::celestial
