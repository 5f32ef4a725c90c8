/*
 * Checks day_cycle, which turns a time and a DimensionSky into a DaySky: sun direction, light,
 * glow, stars, moon phase, colours and fog. It also checks light_table, which builds the RGBA
 * lightmap indexed by sky and block level. The cases trace the 24000-unit day, times that name the
 * same moment, fog against view distance and medium, weather and flash, and dimensions without sun
 * or stars. NaN and out-of-range inputs are expected to act like their clamped or default values.
 */
#include "kv_render/env/day.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv_render_test {
namespace {

using kv_render::env::DayInput;
using kv_render::env::DaySky;
using kv_render::env::DimensionSky;
using kv_render::env::LightInput;
using kv_render::env::LightTable;
using kv_render::env::Medium;
using kv_render::env::Rgb;

constexpr float day_nan = std::numeric_limits<float>::quiet_NaN();

DimensionSky overworld_sky() {
  DimensionSky sky;
  sky.day_sky = {0.2f, 0.5f, 1.0f};
  sky.day_horizon = {0.6f, 0.7f, 0.9f};
  sky.night_sky = {0.0f, 0.0f, 0.05f};
  sky.night_horizon = {0.02f, 0.02f, 0.1f};
  sky.sunset = {1.0f, 0.5f, 0.2f};
  // Fog start and end are fractions of the effective view distance.
  sky.fog_start = 0.25f;
  sky.fog_end = 0.9f;
  return sky;
}

void expect_rgb_near(const Rgb& actual, const Rgb& expected, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << " channel " << i;
}

// A day is 24000 units. At 0 the sun rises along +x, at 6000 it is overhead, at 12000 it sets
// along -x, and at 18000 it points straight down. The moon phase counts whole days, so 30000 is
// phase 1 and day 7 is phase 7.
TEST(DayCycle, FollowsTheSunThroughTheDays) {
  const DimensionSky sky = overworld_sky();
  const struct {
    double time;
    Rgb sun;
    float day_light, glow, stars;
    std::uint32_t moon;
  } cases[] = {
      {0, {1, 0, 0}, 1, 1, 0, 0},       // sunrise
      {6000, {0, 1, 0}, 1, 0, 0, 0},    // noon
      {18000, {0, -1, 0}, 0, 0, 1, 0},  // midnight
      {30000, {0, 1, 0}, 1, 0, 0, 1},   // the next noon
      {12000, {-1, 0, 0}, 1, 1, 0, 0},    // sunset
      {7 * 24000 + 6000, {0, 1, 0}, 1, 0, 0, 7},
  };
  for (const auto& c : cases) {
    const DaySky out = kv_render::env::day_cycle({.time = c.time, .sky = &sky, .view_distance = 64});
    expect_rgb_near(out.sun_dir, c.sun, "sun");
    EXPECT_NEAR(out.day_light, c.day_light, 1e-5f) << c.time;
    EXPECT_NEAR(out.sunset[3], c.glow, 1e-5f) << c.time;
    EXPECT_EQ(out.star_brightness, c.stars) << c.time;
    EXPECT_EQ(out.celestial_visibility, 1) << c.time;
    EXPECT_EQ(out.moon_phase, c.moon) << c.time;
  }
}

// -100 and 191900 differ by 192000, which is eight days, so the sky repeats over the moon's
// eight-day cycle as well as daily. NaN and infinite times act as time 0, and fixed_time overrides
// whatever time is given.
TEST(DayCycle, TimesNamingTheSameMomentGiveTheSameSky) {
  const DimensionSky sky = overworld_sky();
  DimensionSky fixed = sky;
  fixed.fixed_time = 6000;
  const struct {
    DayInput a, b;
  } cases[] = {
      {{.time = 8 * 24000 + 100, .sky = &sky}, {.time = 100, .sky = &sky}},
      {{.time = -100, .sky = &sky}, {.time = 191900, .sky = &sky}},
      {{.time = day_nan, .sky = &sky}, {.time = 0, .sky = &sky}},
      {{.time = std::numeric_limits<double>::infinity(), .sky = &sky}, {.time = 0, .sky = &sky}},
      {{.time = 123, .sky = &fixed}, {.time = 17000, .sky = &fixed}},
      {{.time = 123, .sky = &fixed}, {.time = 6000, .sky = &sky}},
  };
  for (const auto& [a, b] : cases) EXPECT_EQ(kv_render::env::day_cycle(a), kv_render::env::day_cycle(b)) << a.time;
  // -100 falls in the day before day 0, whose phase wraps to 7.
  EXPECT_EQ(kv_render::env::day_cycle({.time = -100, .sky = &sky}).moon_phase, 7u);
}

TEST(DayCycle, FogFollowsTheViewDistanceAndTheMedium) {
  const DimensionSky sky = overworld_sky();  // fog factors 0.25 and 0.9
  // View distance is clamped to at least 32, and NaN counts as 32. Beyond 512, only 0.3 of the
  // excess moves the fog start: 1000 gives (512 + 146.4) × 0.25 = 164.6, while the end stays 1000
  // × 0.9 = 900.
  const struct {
    float distance;
    Medium medium;
    float start, end;
  } cases[] = {
      {1, Medium::air, 32 * 0.25f, 32 * 0.9f},
      {32, Medium::air, 32 * 0.25f, 32 * 0.9f},
      {day_nan, Medium::air, 32 * 0.25f, 32 * 0.9f},
      {1000, Medium::air, (512 + 0.3f * 488) * 0.25f, 1000 * 0.9f},
      {1000, Medium::water, -6, 40},
      {16, Medium::water, -6, 32},
      {1000, Medium::lava, 0, 2.5f},
  };
  // Under water the fog runs from -6 to the effective distance capped at 40, so 16, clamped to 32,
  // ends at 32. Lava gives 0 to 2.5 even at 1000.
  for (const auto& c : cases) {
    const DaySky out = kv_render::env::day_cycle({.time = 6000, .sky = &sky, .view_distance = c.distance, .medium = c.medium});
    EXPECT_FLOAT_EQ(out.fog_start, c.start) << c.distance << " in medium " << int(c.medium);
    EXPECT_FLOAT_EQ(out.fog_end, c.end) << c.distance << " in medium " << int(c.medium);
  }
}

TEST(DayCycle, UnderWaterOrLavaNoSunMoonOrStarsShow) {
  const DimensionSky sky = overworld_sky();
  // Water colour bytes 51, 102, 255 are 0.2, 0.4 and 1.0. At midnight the underwater sky is that
  // times 0.12, with the horizon equal to it.
  const DaySky water = kv_render::env::day_cycle(
      {.time = 18000, .sky = &sky, .view_distance = 64, .medium = Medium::water, .water = {51, 102, 255}});
  expect_rgb_near(water.sky, {0.2f * 0.12f, 0.4f * 0.12f, 0.12f}, "water sky at night");
  EXPECT_EQ(water.horizon, water.sky);
  const DaySky lava =
      kv_render::env::day_cycle({.time = 18000, .sky = &sky, .view_distance = 64, .medium = Medium::lava});
  // The lava horizon is orange even at midnight.
  expect_rgb_near(lava.horizon, {0.65f, 0.2f, 0.04f}, "lava horizon");
  for (const DaySky& out : {water, lava}) {
    EXPECT_EQ(out.sunset, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(out.celestial_visibility, 0);
    EXPECT_EQ(out.star_brightness, 0);
  }
}

TEST(DayCycle, WeatherGreysDarkensAndFlashes) {
  const DimensionSky sky = overworld_sky();  // day sky (0.2, 0.5, 1), luma 0.465
  // Full rain keeps a quarter of the sky colour and mixes in three quarters of a grey at 0.7 of
  // its luma. Full thunder scales the colour by 0.55. A full flash keeps 0.4 of it and adds 0.6 of
  // (0.8, 0.82, 0.9).
  const float grey = 0.7f * 0.465f;
  const struct {
    float rain, thunder, flash;
    Rgb noon_sky;
  } cases[] = {
      {0, 0, 0, {0.2f, 0.5f, 1.0f}},
      {1, 0, 0, {0.25f * 0.2f + 0.75f * grey, 0.25f * 0.5f + 0.75f * grey, 0.25f + 0.75f * grey}},
      {0, 1, 0, {0.2f * 0.55f, 0.5f * 0.55f, 0.55f}},
      {0, 0, 1, {0.4f * 0.2f + 0.6f * 0.8f, 0.4f * 0.5f + 0.6f * 0.82f, 0.4f + 0.6f * 0.9f}},
      {day_nan, 2, day_nan, {0.2f * 0.55f, 0.5f * 0.55f, 0.55f}},  // clamped: NaN none, 2 full
  };
  for (const auto& c : cases) {
    const DaySky noon = kv_render::env::day_cycle(
        {.time = 6000, .sky = &sky, .rain = c.rain, .thunder = c.thunder, .flash = c.flash, .view_distance = 64});
    expect_rgb_near(noon.sky, c.noon_sky, "noon sky");
  }

  // Rain removes the glow at sunrise and the stars at midnight, and draws the fog in.
  const DaySky dawn = kv_render::env::day_cycle({.time = 0, .sky = &sky, .rain = 1, .view_distance = 64});
  const DaySky night = kv_render::env::day_cycle({.time = 18000, .sky = &sky, .rain = 1, .view_distance = 64});
  EXPECT_EQ(dawn.sunset[3], 0);
  EXPECT_EQ(dawn.celestial_visibility, 0);
  EXPECT_EQ(night.star_brightness, 0);
  // Full rain draws the fog start in to three quarters: 64 × 0.25 × 0.75 = 12.
  EXPECT_FLOAT_EQ(dawn.fog_start, 64 * 0.25f * 0.75f);
}

TEST(DayCycle, ADimensionWithoutSunOrStarsHasNoGlowOrStars) {
  DimensionSky sky = overworld_sky();
  sky.has_sun = false;
  sky.has_stars = false;
  EXPECT_EQ(kv_render::env::day_cycle({.time = 0, .sky = &sky}).sunset[3], 0);
  EXPECT_EQ(kv_render::env::day_cycle({.time = 18000, .sky = &sky}).star_brightness, 0);
}

// The colour of the table's entry for (sky, block), alpha left out.
std::array<int, 3> entry(const LightTable& table, int sky, int block) {
  // The table holds 16 by 16 RGBA entries, sky level major, four bytes each, and every entry is
  // expected to be opaque.
  const int i = (sky * 16 + block) * 4;
  EXPECT_EQ(table[i + 3], 255);
  return {table[i], table[i + 1], table[i + 2]};
}

TEST(LightTable, BrightnessLiftsTheDarkAndNeverReachesWhite) {
  const DimensionSky sky = overworld_sky();
  // Brightness raises the darkest entry from 15 to 25 to 36 and the brightest from 250 to 252,
  // never 255; NaN brightness acts as 0.
  const struct {
    float brightness;
    int dark, full;
  } cases[] = {{0, 15, 250}, {0.5f, 25, 251}, {1, 36, 252}, {day_nan, 15, 250}};
  for (const auto& c : cases) {
    const LightTable table = kv_render::env::light_table({.sky = &sky, .day_light = 1, .brightness = c.brightness});
    EXPECT_EQ(entry(table, 0, 0), (std::array{c.dark, c.dark, c.dark})) << c.brightness;
    EXPECT_EQ(entry(table, 15, 15), (std::array{c.full, c.full, c.full})) << c.brightness;
  }
}

TEST(LightTable, AmbientLightMakesEveryEntryWhite) {
  DimensionSky sky = overworld_sky();
  sky.ambient_light = 1;
  // Ambient light 1 overrides both night and rain: all 1024 bytes are 255.
  const LightTable table = kv_render::env::light_table({.sky = &sky, .day_light = 0, .rain = 1});
  for (std::size_t i = 0; i < table.size(); ++i) ASSERT_EQ(table[i], 255) << i;
}

TEST(LightTable, NightSkyLightIsBlueAndBlockLightWarm) {
  const DimensionSky sky = overworld_sky();
  const LightTable night = kv_render::env::light_table({.sky = &sky, .day_light = 0});
  // Entry (15, 0) is sky light alone, and (0, 11) is block light alone.
  const auto [r, g, b] = entry(night, 15, 0);
  EXPECT_LT(r, g);
  EXPECT_LT(g, b);
  const auto [br, bg, bb] = entry(night, 0, 11);
  EXPECT_GT(br, bg);
  EXPECT_GT(bg, bb);
}

TEST(LightTable, AFlashLiftsTheSkyPartOnly) {
  const DimensionSky sky = overworld_sky();
  const LightInput storm{.sky = &sky, .day_light = 0, .rain = 1, .thunder = 1};
  LightInput flashed = storm;
  flashed.flash = 1;
  LightInput nan_flash = storm;
  nan_flash.flash = day_nan;
  // The storm table is the baseline for both the flashed table and the NaN-flash table.
  const LightTable dark = kv_render::env::light_table(storm);
  const LightTable lit = kv_render::env::light_table(flashed);
  // Sky factor 1 under the night tint: blue keeps all of it, red 55 %.
  EXPECT_EQ(entry(lit, 15, 0)[2], 250);
  // Red, held back by the night tint, still rises over the unflashed table.
  EXPECT_GT(entry(lit, 15, 0)[0], entry(dark, 15, 0)[0]);
  EXPECT_EQ(entry(lit, 0, 9), entry(dark, 0, 9)) << "block light does not flash";
  // A NaN flash counts as no flash, byte for byte.
  EXPECT_EQ(kv_render::env::light_table(nan_flash), dark);
}

}  // namespace
}  // namespace kv_render_test
