/*
 * Turns a world time, weather and the camera's medium into the colours, fog range, sun direction
 * and moon phase of one frame (day_cycle), and builds the 256-entry RGBA lightmap that maps block
 * and sky light levels to colours (light_table). Both read a DimensionSky through a pointer that
 * is dereferenced without a check, so it must be set. light_table takes a day_light value of the
 * kind day_cycle reports in DaySky::day_light. Helpers mix colours linearly and apply rain,
 * thunder and lightning to a colour.
 */
#include "kv_render/env/day.hpp"

#include "kv_render/paint_math.hpp"

#include <algorithm>
#include <cmath>

namespace kv_render::env {
namespace {

using paint::clamp_low;

// Time is counted in ticks, 24000 to a day; the moon cycle spans eight days, so the phase counts 0
// to 7.
constexpr double ticks_per_day = 24000;
constexpr double moon_cycle = 8 * ticks_per_day;

// `value` mod `period`, in 0..period.
double wrap(double value, double period) {
  // std::fmod keeps the sign of `value`, so a negative rest is shifted up by one period, e.g.
  // wrap(-1000, 24000) = 23000.
  const double rest = std::fmod(value, period);
  return rest < 0 ? rest + period : rest;
}

// `t` is not clamped here; t = 0 gives `a`, t = 1 gives `b`.
Rgb mix(const Rgb& a, const Rgb& b, float t) {
  return {a[0] * (1 - t) + b[0] * t, a[1] * (1 - t) + b[1] * t, a[2] * (1 - t) + b[2] * t};
}

Rgb scaled(const Rgb& colour, float factor) { return {colour[0] * factor, colour[1] * factor, colour[2] * factor}; }

// Rain greys the colour toward 70 % of its luma, thunder darkens it, a flash
// lifts it toward a cold white.
Rgb weathered(const Rgb& colour, float rain, float thunder, float flash) {
  // The weights sum to 1, so the grey keeps the colour's brightness. At full rain the colour moves
  // 75 % of the way to 70 % of its luma; full thunder then scales it to 55 %; a full flash moves
  // it 60 % toward the cold white.
  const float luma = 0.3f * colour[0] + 0.59f * colour[1] + 0.11f * colour[2];
  Rgb out = mix(colour, {0.7f * luma, 0.7f * luma, 0.7f * luma}, 0.75f * rain);
  out = scaled(out, 1 - 0.45f * thunder);
  return mix(out, {0.8f, 0.82f, 0.9f}, 0.6f * flash);
}

}  // namespace

DaySky day_cycle(const DayInput& input) {
  const DimensionSky& dimension = *input.sky;
  // A fixed time in the dimension overrides the clock entirely.
  double time = dimension.fixed_time ? static_cast<double>(*dimension.fixed_time) : input.time;
  // A time that is no number would make every colour NaN in the frame globals.
  if (!std::isfinite(time)) time = 0;
  const double eight_days = wrap(time, moon_cycle);
  // Example: time 30000 gives eight_days 30000, day position 6000, day_fraction 0.25, an angle of
  // a quarter turn and sine 1, the sun straight up.
  const float day_fraction = static_cast<float>(wrap(eight_days, ticks_per_day) / ticks_per_day);
  const float angle = day_fraction * 6.2831855f;
  const float sine = std::sin(angle);
  const float cosine = std::cos(angle);

  // 1 whenever the sun is at or above the horizon (sine ≥ 0), falling linearly to 0 at sine =
  // -0.42.
  const float day_light = clamp_low((sine + 0.42f) / 0.42f, 0, 1);
  const float rain = clamp_low(input.rain, 0, 1);
  const float thunder = clamp_low(input.thunder, 0, 1);
  const float flash = clamp_low(input.flash, 0, 1);
  float glow = 0;
  if (dimension.has_sun) {
    // The glow is 1 while sine lies in -0.16..0, the sun near the horizon, and reaches 0 at sine
    // 0.34 or -0.5; squaring softens the edge. Example: sine 0.17 gives x 0.5, fade 0.5, glow
    // 0.25. Rain removes it.
    const float x = std::max(std::abs(sine + 0.08f) - 0.08f, 0.0f) / 0.34f;
    const float fade = 1 - std::min(x, 1.0f);
    glow = fade * fade * (1 - rain);
  }
  // The comparison is false for NaN, so any distance below 32 or not a number becomes 32.
  const float distance = input.view_distance > 32 ? input.view_distance : 32;  // NaN too

  DaySky out;
  switch (input.medium) {
    case Medium::air:
      out.sky = weathered(mix(dimension.night_sky, dimension.day_sky, day_light), rain, thunder, flash);
      out.horizon = weathered(mix(dimension.night_horizon, dimension.day_horizon, day_light), rain, thunder, flash);
      out.sunset = {dimension.sunset[0], dimension.sunset[1], dimension.sunset[2], glow};
      // Up to 512 blocks the start grows with the distance, beyond that by only 30 %: distance
      // 1024 gives 512 + 153.6 = 665.6, before the dimension factor and up to 25 % less in rain.
      out.fog_start = (std::min(distance, 512.0f) + 0.3f * std::max(distance - 512, 0.0f)) * dimension.fog_start *
                      (1 - 0.25f * rain);
      out.fog_end = distance * dimension.fog_end;
      out.celestial_visibility = 1 - rain;
      // Stars appear once sine drops below -0.04 and are at full brightness from sine ≈ -0.373
      // down.
      out.star_brightness = dimension.has_stars ? clamp_low((-0.04f - sine) * 3, 0, 1) * (1 - rain) : 0;
      break;
    case Medium::water: {
      // The water colour comes in 0..255 and is shaded between 0.12 at night and 0.57 by day.
      const float shade = 0.45f * day_light + 0.12f;
      out.sky = {input.water[0] / 255.0f * shade, input.water[1] / 255.0f * shade, input.water[2] / 255.0f * shade};
      out.horizon = out.sky;
      out.fog_start = -6;
      out.fog_end = std::min(distance, 40.0f);
      break;
    }
    // A fixed orange with fog closing in at 2.5 blocks.
    default:  // lava, and anything the host should not have sent
      out.sky = {0.65f, 0.2f, 0.04f};
      out.horizon = out.sky;
      out.fog_start = 0;
      out.fog_end = 2.5f;
      break;
  }
  // A unit vector in the x-y plane: along +x at time 0, straight up a quarter of a day later.
  out.sun_dir = {cosine, sine, 0};
  out.day_light = day_light;
  // The index of the day within the eight-day cycle, e.g. time 30000 gives 1.25 and phase 1.
  out.moon_phase = static_cast<std::uint32_t>(wrap(eight_days, moon_cycle) / ticks_per_day) % 8;
  return out;
}

// Entry i holds block level i % 16 and sky level i / 16, four bytes each, so the 1024 bytes form a
// 16×16 texture with one row per sky level.
LightTable light_table(const LightInput& input) {
  const DimensionSky& dimension = *input.sky;
  const float ambient = clamp_low(dimension.ambient_light, 0, 1);
  const float brightness = clamp_low(input.brightness, 0, 1);
  const float day = clamp_low(input.day_light, 0, 1);
  // Rain and thunder each take up to 30 %, and daylight scales the rest between 0.18 at night and
  // 1; e.g. day 1 and full rain give 0.7.
  float sky_factor = (1 - 0.3f * input.rain - 0.3f * input.thunder) * (0.82f * day + 0.18f);
  // A lightning flash can lift sky light above this; a NaN flash fails the comparison.
  if (input.flash > sky_factor) sky_factor = input.flash;  // a NaN flash is ignored
  // Night light keeps 55 % of the red, 60 % of the green and all of the blue.
  const float tint_r = dimension.sky_light[0] * (day + 0.55f * (1 - day));
  const float tint_g = dimension.sky_light[1] * (day + 0.6f * (1 - day));
  // Blue keeps its full strength at any time of day: day + (1 - day) is 1.
  const float tint_b = dimension.sky_light[2] * (day + (1 - day));

  // Maps level 0..15 to 0..1 with a curve that keeps middle levels dark: level 15 gives 1, level 8
  // gives 0.533 / 2.4 ≈ 0.22.
  const auto curve = [](int level) {
    const float x = static_cast<float>(level) / 15;
    return x / (4 - 3 * x);
  };
  // Clamps, remaps into 0.03..0.99, blends toward the brighter curve 1 - (1 - u)^4 by
  // `brightness`, remaps again and lifts toward 1 by `ambient`, then rounds to a byte. With x,
  // brightness and ambient all 0 this gives 0.0588, byte 15, so no entry is fully black.
  const auto to_byte = [&](float x) {
    x = clamp_low(x, 0, 1);
    const float u = 0.96f * x + 0.03f;
    const float lifted = 1 - (1 - u) * (1 - u) * (1 - u) * (1 - u);
    x = u * (1 - brightness) + lifted * brightness;
    x = 0.96f * x + 0.03f;
    x = clamp_low(x * (1 - ambient) + ambient, 0, 1);
    return static_cast<std::uint8_t>(std::min(static_cast<int>(x * 255 + 0.5f), 255));
  };

  LightTable table{};
  for (int i = 0; i < 256; ++i) {
    // The 1.4 boost plus flicker can push block light above 1; to_byte clamps it.
    const float block = curve(i % 16) * (1.4f + input.flicker);
    const float sky = curve(i / 16) * sky_factor;
    // Block light is warm: at half strength about (0.5, 0.41, 0.28).
    const float r = block + sky * tint_r;
    // Green and blue fall off faster than red as block light weakens; at block 1 both factors are
    // 1, so full block light alone is white.
    const float g = block * ((0.6f * block + 0.4f) * 0.6f + 0.4f) + sky * tint_g;
    const float b = block * (0.6f * block * block + 0.4f) + sky * tint_b;
    table[i * 4 + 0] = to_byte(r);
    table[i * 4 + 1] = to_byte(g);
    table[i * 4 + 2] = to_byte(b);
    // Every entry is opaque.
    table[i * 4 + 3] = 255;
  }
  return table;
}

}  // namespace kv_render::env
