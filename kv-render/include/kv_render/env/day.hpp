#pragma once

// The day cycle and the light table: what the world's time, weather and the
// camera's surroundings make of one world frame's lighting. Both are pure.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kv_render::env {

using Rgb = std::array<float, 3>;

// The sky of the world's dimension, handed in with the world view.
struct DimensionSky {
  std::optional<float> cloud_height{};      // the cloud layer's underside; none: no clouds
  std::optional<std::uint32_t> fixed_time{};  // ticks replacing the world time
  Rgb day_sky{};
  Rgb day_horizon{};
  Rgb night_sky{};
  Rgb night_horizon{};
  Rgb sunset{};
  Rgb clouds{};
  float ambient_light = 0;  // 0..1 where used: lifts the whole light table toward white
  Rgb sky_light{1, 1, 1};   // tints the sky-light part of the light table
  float fog_start = 0;      // times the view distance
  float fog_end = 1;
  bool has_sun = true;
  bool has_moon = true;
  bool has_stars = true;
  bool has_weather = true;  // rain and thunder reach the sky only when set
  bool has_sky = true;      // whether the sky is drawn at all
  std::string ambient_particle{};  // drifting in the air; empty for none
};

enum class Medium : std::uint8_t { air, water, lava };

// What the scene pass hands the day cycle.
struct DayInput {
  double time = 0;  // world ticks, 24000 a day
  const DimensionSky* sky = nullptr;
  float rain = 0;     // 0 when the dimension has no weather
  float thunder = 0;  // likewise
  float flash = 0;    // 0..1
  float view_distance = 0;  // blocks
  Medium medium = Medium::air;
  std::array<std::uint8_t, 3> water{};  // the biome's water colour at the camera, for Medium::water
};

// The day cycle's result.
struct DaySky {
  std::array<float, 4> sunset{};  // the glow's rgb and its strength
  Rgb sky{};                      // the zenith
  Rgb horizon{};
  Rgb sun_dir{0, 1, 0};  // unit, z always 0
  float day_light = 0;   // 0..1
  float celestial_visibility = 0;  // how much of sun and moon shows: 1 under a clear sky
  float star_brightness = 0;
  std::uint32_t moon_phase = 0;  // 0..7
  float fog_start = 0;           // blocks
  float fog_end = 0;

  friend bool operator==(const DaySky&, const DaySky&) = default;
};

// What the scene pass hands the light table.
struct LightInput {
  const DimensionSky* sky = nullptr;
  float day_light = 0;  // the day cycle's, after the scene pass's darkening underground
  float rain = 0;
  float thunder = 0;
  float flash = 0;
  float brightness = 0;  // the player's setting, 0..1
  float flicker = 0;     // 0 with reduced motion
};

// 16 × 16 RGBA8: row = sky level, column = block level.
using LightTable = std::array<std::uint8_t, 1024>;

// The frame's sky and horizon colours, sunset glow, sun direction, day light,
// sun, moon and star visibility, moon phase and fog range. Tick 0 is sunrise,
// 6000 noon; `input.sky` must not be null.
DaySky day_cycle(const DayInput& input);

// One colour per pair of sky and block light level, what every lit surface is
// multiplied by; `input.sky` must not be null.
LightTable light_table(const LightInput& input);

}  // namespace kv_render::env
