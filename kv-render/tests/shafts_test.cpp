#include "batch_quads.hpp"
#include "kv_render/env/celestial.hpp"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kv_render_test {
namespace {

using kv_render::dynamic::Batch;
using kv_render::dynamic::Material;
using kv_render::env::DaySky;
using kv_render::env::DimensionSky;
using kv_render::env::celestial::after_rain;
using kv_render::env::celestial::AfterRain;
using kv_render::env::celestial::AfterRainInput;
using kv_render::env::celestial::LightRays;

constexpr float rain_nan = std::numeric_limits<float>::quiet_NaN();

TEST(AfterRain, AClearingStormStartsAFiftySecondFade) {
  const struct {
    AfterRain before;
    float rain;
    float dt;
    float strength;
  } cases[] = {
      {{0.5f, 0}, 0.4f, 0.1f, 1},              // clearing after rain above 0.2
      {{0.5f, 0.3f}, 0.65f, 0.1f, 0.298f},     // still too wet: fades
      {{0.8f, 1}, 0.75f, 0.1f, 0},             // above 0.7: gone
      {{0.1f, 1}, 0.05f, 0.1f, 0.998f},        // never rained enough
      {{0.5f, 0.5f}, 0.5f, 0.1f, 0.498f},      // not falling
      {{0, 0.5f}, 0, 5, 0.49f},                // dt capped at half a second
      {{0, 0.005f}, 0, 0.5f, 0},               // not below 0
      {{0, 0.5f}, 0, -1, 0.5f},
      {{0, 0.5f}, 0, rain_nan, 0.5f},          // a dt that is no number: no decay
      {{0.5f, 0}, rain_nan, 0.1f, 1},          // rain that is no number counts 0
  };
  const DimensionSky dimension;
  for (const auto& c : cases) {
    AfterRain state = c.before;
    Batch batch;
    after_rain(state, batch, {.dimension = &dimension, .rain = c.rain, .dt = c.dt});
    EXPECT_NEAR(state.strength, c.strength, 1e-6f) << c.before.previous_rain << " -> " << c.rain;
    EXPECT_EQ(state.previous_rain, std::isnan(c.rain) ? 0 : c.rain);
  }
}

// A low sun in the east with a full sunset glow.
DaySky low_sun_sky() {
  DaySky sky;
  const glm::vec3 sun = glm::normalize(glm::vec3{1, 0.1f, 0});
  sky.sun_dir = {sun.x, sun.y, sun.z};
  sky.sunset = {1, 0.6f, 0.3f, 1};
  sky.celestial_visibility = 1;
  return sky;
}

std::vector<BatchQuad> after_rain_quads(AfterRain& state, const AfterRainInput& input) {
  Batch batch;
  after_rain(state, batch, input);
  return batch_quads(batch);
}

// The azimuth of a direction around the sun, from the side toward straight up.
float azimuth_around(const glm::vec3& sun, const glm::vec3& p) {
  const glm::vec3 a = glm::normalize(glm::vec3{0, 1, 0} - sun.y * sun);
  const glm::vec3 b = glm::normalize(glm::cross(sun, a));
  return std::atan2(glm::dot(p, b), glm::dot(p, a));
}

TEST(LightShafts, TheLevelPicksTheRowsAndTheSwayAlternates) {
  const DimensionSky dimension;
  const DaySky sky = low_sun_sky();
  const glm::vec3 sun{sky.sun_dir[0], sky.sun_dir[1], sky.sun_dir[2]};
  AfterRain state;
  const auto shafts = [&](LightRays rays, float animation) {
    return after_rain_quads(state, {.dimension = &dimension, .sky = sky, .animation = animation, .rays = rays});
  };
  EXPECT_TRUE(shafts(LightRays::off, 0).empty());
  const auto subtle = shafts(LightRays::subtle, 0);
  const auto cozy = shafts(LightRays::cozy, 0);
  ASSERT_EQ(subtle.size(), 44u);
  ASSERT_EQ(cozy.size(), 88u);
  // The first segments of the second shaft drawn: row 2 for Subtle, row 1 for Cozy.
  EXPECT_EQ(subtle[0].colors[0].a, 15);
  EXPECT_EQ(subtle[4].colors[0].a, 9);
  EXPECT_EQ(cozy[4].colors[0].a, 16);
  for (const BatchQuad& quad : cozy) {
    EXPECT_EQ(quad.material, (Material{0, 2, 1}));
    EXPECT_NEAR(glm::length(quad.corners[0]), 96.0f, 1e-3f);
  }

  // A quarter turn of the sway: +0.04 for the even shafts drawn, -0.04 for the odd.
  const auto swayed = shafts(LightRays::cozy, 0.5f * 3.14159265f / 0.05f);
  ASSERT_EQ(swayed.size(), cozy.size());
  for (std::size_t shaft = 0; shaft < 22; ++shaft) {
    const std::size_t q = 4 * shaft;
    const float turn = azimuth_around(sun, swayed[q].centre()) - azimuth_around(sun, cozy[q].centre());
    EXPECT_NEAR(turn, shaft % 2 == 0 ? 0.04f : -0.04f, 1e-3f) << "shaft " << shaft;
  }

  DaySky faint = sky;
  faint.sunset[3] = 0;
  EXPECT_TRUE(after_rain_quads(state, {.dimension = &dimension, .sky = faint, .rays = LightRays::cozy}).empty());
  DimensionSky sunless;
  sunless.has_sun = false;
  EXPECT_TRUE(after_rain_quads(state, {.dimension = &sunless, .sky = sky, .rays = LightRays::cozy}).empty());
}

TEST(Rainbow, AppearsAfterRainAndFadesAboveItsCut) {
  const DimensionSky dimension;
  DaySky sky = low_sun_sky();
  sky.sunset[3] = 0;
  sky.celestial_visibility = 0;
  const auto rainbow = [&](float rain, bool wonders) {
    AfterRain state{0, 1};
    return after_rain_quads(state, {.dimension = &dimension, .sky = sky, .rain = rain, .wonders = wonders});
  };
  EXPECT_TRUE(rainbow(0.5f, true).empty());
  EXPECT_TRUE(rainbow(0, false).empty());

  const auto quads = rainbow(0, true);
  ASSERT_FALSE(quads.empty());
  EXPECT_LT(quads.size(), 240u);  // the lower part of the ring is cut
  EXPECT_EQ(quads[0].colors[0].r, 216);
  EXPECT_EQ(quads.back().colors[0].r, 165);
  int faded = 0;
  for (const BatchQuad& quad : quads) {
    EXPECT_EQ(quad.material, (Material{0, 1, 1}));
    float lowest = 1;
    for (const glm::vec3& corner : quad.corners) lowest = std::min(lowest, corner.y / 96);
    EXPECT_GE(lowest, -0.25f);
    // Base alpha trunc(0.38 × 255) = 96, ramping up over the third above the cut.
    const float ramp = std::clamp(3 * (lowest + 0.25f), 0.0f, 1.0f);
    EXPECT_NEAR(quad.colors[0].a, ramp * 96, 1.01f);
    if (quad.colors[0].a < 96) ++faded;
  }
  EXPECT_GT(faded, 0);
}

}  // namespace
}  // namespace kv_render_test
