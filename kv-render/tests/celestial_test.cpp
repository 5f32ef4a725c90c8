/*
 * Tests the sky drawing in env::celestial: the fixed star field, draw_sky's stars, northern
 * lights, shooting stars, sun and moon, and celestial_quad's cut at the horizon. The Sky fixture
 * builds a sheet, points each SkyInput at its DimensionSky and turns the Batch into quads, so each
 * test sets up a DaySky and checks counts, colours, uvs and positions. Quads are matched against
 * two materials, one for additive drawing and one for alpha blending.
 */
#include "batch_quads.hpp"
#include "kv_render/env/celestial.hpp"
#include "kv_render/env/day.hpp"
#include "kv_render/textures/sheet.hpp"
#include "offscreen_scene.hpp"
#include "sheet_fixture.hpp"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_render::dynamic::Batch;
using kv_render::dynamic::Material;
using kv_render::dynamic::TextureKind;
using kv_render::dynamic::UvRect;
using kv_render::env::DayInput;
using kv_render::env::DaySky;
using kv_render::env::DimensionSky;
using kv_render::env::celestial::celestial_quad;
using kv_render::env::celestial::draw_sky;
using kv_render::env::celestial::SkyInput;
using kv_render::env::celestial::Star;
using kv_render::env::celestial::star_field;

// Stars, lights, shooting stars and the moon are expected with the additive material; the sun and
// celestial_quad's own tests use the alpha one.
constexpr Material additive_material{0, 2, 1};
constexpr Material alpha_material{0, 1, 1};

glm::vec3 vec_of(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

TEST(StarField, HoldsTheScatteredStarsThenTheBand) {
  const std::vector<Star> stars = star_field();
  // 900 scattered stars come first and 1300 band stars after, each pointing along a unit
  // direction.
  ASSERT_EQ(stars.size(), 2200u);
  for (const Star& star : stars) EXPECT_NEAR(glm::length(vec_of(star.direction)), 1.0f, 1e-5f);

  // Star 0 and star 900 (the band's first), worked out from the hash by hand.
  const Star& first = stars[0];
  EXPECT_EQ(first.kind, 1);
  EXPECT_EQ(first.color, (std::array<std::uint8_t, 3>{196, 212, 255}));
  EXPECT_NEAR(first.direction[0], -0.8567324f, 1e-5f);
  EXPECT_NEAR(first.direction[1], -0.2399702f, 1e-5f);
  EXPECT_NEAR(first.direction[2], -0.4565347f, 1e-5f);
  EXPECT_NEAR(first.brightness, 0.7260792f, 1e-5f);
  EXPECT_NEAR(first.twinkle_rate, 1.4338201f, 1e-5f);
  EXPECT_NEAR(first.twinkle_phase, 5.9445541f, 1e-4f);
  const Star& band = stars[900];
  EXPECT_EQ(band.kind, 0);
  EXPECT_EQ(band.color, (std::array<std::uint8_t, 3>{236, 238, 250}));
  EXPECT_NEAR(band.direction[0], 0.6746829f, 1e-5f);
  EXPECT_NEAR(band.direction[1], -0.7361573f, 1e-5f);
  EXPECT_NEAR(band.direction[2], -0.0536227f, 1e-5f);
  EXPECT_NEAR(band.brightness, 0.6412299f, 1e-5f);
  EXPECT_NEAR(band.twinkle_rate, 0.8477226f, 1e-5f);
  EXPECT_NEAR(band.twinkle_phase, 0.5012359f, 1e-5f);

  // Each band star lies within 0.2 of the plane normal to this axis, its dot with the axis at most
  // 0.2 either way, so the band circles the sky.
  const glm::vec3 band_axis{0.3508783f, 0.2506274f, 0.9022585f};
  for (std::size_t i = 900; i < stars.size(); ++i)
    EXPECT_LE(std::abs(glm::dot(vec_of(stars[i].direction), band_axis)), 0.2f) << "band star " << i;

  const std::vector<Star> again = star_field();
  // Two calls give the same stars byte for byte.
  EXPECT_EQ(std::memcmp(stars.data(), again.data(), stars.size() * sizeof(Star)), 0);
}

TEST(StarField, IsMadeWithTheRenderer) {
  const OffscreenScene offscreen(8, 8);
  const std::vector<Star> expected = star_field();
  // The renderer builds the same field when it is made.
  ASSERT_EQ(offscreen.renderer->stars.size(), expected.size());
  EXPECT_EQ(std::memcmp(offscreen.renderer->stars.data(), expected.data(), expected.size() * sizeof(Star)), 0);
}

DimensionSky plain_world_sky() {
  DimensionSky sky;
  sky.day_sky = {0.2f, 0.5f, 1.0f};
  sky.night_sky = {0.0f, 0.0f, 0.05f};
  sky.sunset = {1.0f, 0.5f, 0.2f};
  return sky;
}

// A sky with only what a case sets: no stars, no sun or moon showing.
DaySky bare_sky(const std::array<float, 3>& sun_dir) {
  DaySky sky;
  sky.sun_dir = sun_dir;
  return sky;
}

Star one_star(const glm::vec3& direction, std::uint8_t kind = 0) {
  return {.twinkle_rate = 1.3f,
          .twinkle_phase = 0.4f,
          .direction = {direction.x, direction.y, direction.z},
          .brightness = 1,
          .color = {200, 210, 220},
          .kind = kind};
}

class Sky : public SheetTest {
 protected:
  // The fixture's dimension replaces any the caller set, and each call draws into a fresh batch.
  std::vector<BatchQuad> draw(std::span<const Star> stars, SkyInput input) {
    input.dimension = &dimension;
    Batch batch;
    draw_sky(stars, batch, *sheet, input);
    return batch_quads(batch);
  }
  void SetUp() override {
    SheetTest::SetUp();
    make_sheet();
  }

  DimensionSky dimension = plain_world_sky();
};

TEST_F(Sky, EveryQuadIsFullyLitOutsideTheFog) {
  const std::vector<Star> stars = star_field();
  for (const double tick : {6000.0, 18000.0}) {
    const DaySky day = kv_render::env::day_cycle(DayInput{.time = tick, .sky = &dimension});
    const auto quads = draw(stars, {.time = 30, .sky = day, .northern_lights = 1, .wonders = true});
    ASSERT_FALSE(quads.empty()) << tick;
    std::size_t textured = 0;
    for (const BatchQuad& quad : quads) {
      // Every sky quad carries sky light 15, block light 0 and flags 12, whatever it shows.
      EXPECT_EQ(quad.sky, 15);
      EXPECT_EQ(quad.block, 0);
      EXPECT_EQ(quad.flags, 12);
      if (quad.texture == TextureKind::sheet) ++textured;
    }
    if (tick == 6000.0) {
      // Noon: the sun alone, no star, shooting star or northern light.
      ASSERT_EQ(quads.size(), 1u);
      EXPECT_EQ(quads[0].material, alpha_material);
      EXPECT_EQ(quads[0].texture, TextureKind::sheet);
    } else {
      // Midnight: stars and northern lights, additive; the moon and no sun.
      EXPECT_GT(quads.size(), 500u);
      // At midnight the moon is the only quad from the sheet; the stars and lights use another
      // texture kind.
      EXPECT_EQ(textured, 1u);
      for (const BatchQuad& quad : quads) EXPECT_EQ(quad.material, additive_material);
    }
  }
}

TEST_F(Sky, StarsFadeInAboveTheHorizonAndTurnWithTheSun) {
  // With the sun along +x the field stays put: a star 0.07 above the horizon shows at full alpha
  // and its centre lies 100 out, at (99.75, 7, 0); stars below the horizon are dropped; one level
  // along +z gets 0.6 * 255 = 153; with the sun overhead, +x turns to +y. Each quad's first edge
  // is 0.24 long.
  const struct {
    glm::vec3 star;
    std::array<float, 3> sun;
    int alpha;  // -1: not drawn
    glm::vec3 centre;
  } cases[] = {
      {{std::sqrt(1 - 0.07f * 0.07f), 0.07f, 0}, {1, 0, 0}, 255, {99.75f, 7, 0}},
      {{std::sqrt(1 - 0.01f), -0.1f, 0}, {1, 0, 0}, -1, {}},
      {{std::sqrt(1 - 0.04f), -0.2f, 0}, {1, 0, 0}, -1, {}},
      {{0, 0, 1}, {1, 0, 0}, 153, {0, 0, 100}},  // a = 0.6
      {{1, 0, 0}, {0, 1, 0}, 255, {0, 100, 0}},  // the sun overhead turns the field a quarter
  };
  for (const auto& c : cases) {
    DaySky day = bare_sky(c.sun);
    day.star_brightness = 1;
    const Star star = one_star(c.star);
    const auto quads = draw({&star, 1}, {.time = 5, .sky = day});
    if (c.alpha < 0) {
      EXPECT_TRUE(quads.empty()) << c.star.y;
      continue;
    }
    ASSERT_EQ(quads.size(), 1u) << c.star.y;
    EXPECT_EQ(quads[0].colors[0], Color::rgba(200, 210, 220, static_cast<std::uint8_t>(c.alpha)));
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(quads[0].centre()[axis], c.centre[axis], 0.01f);
    EXPECT_NEAR(glm::distance(quads[0].corners[0], quads[0].corners[1]), 0.24f, 1e-4f);
  }
}

TEST_F(Sky, ReducedMotionStopsTheTwinkle) {
  DaySky day = bare_sky({1, 0, 0});
  day.star_brightness = 1;
  const Star star = one_star({0, 1, 0}, 1);
  // The star is kind 1: with twinkle off its alpha stays 255 at any time, with it on two times
  // give different alphas.
  const auto alpha_at = [&](double time, bool twinkle) {
    return draw({&star, 1}, {.time = time, .sky = day, .twinkle = twinkle}).at(0).colors[0].a;
  };
  EXPECT_EQ(alpha_at(1, false), 255);
  EXPECT_EQ(alpha_at(2, false), 255);
  EXPECT_NE(alpha_at(1, true), alpha_at(2, true));
}

TEST_F(Sky, NorthernLightsNeedEnoughStarlight) {
  DaySky day = bare_sky({1, 0, 0});
  day.star_brightness = 0.5f;
  const auto lights = draw({}, {.time = 7, .sky = day, .northern_lights = 1, .wonders = true});
  // Star brightness 0.5 is enough for 84 light quads, each with its first corner 100 from the
  // origin.
  ASSERT_EQ(lights.size(), 84u);
  // The curtain's first segment has no envelope: emitted all the same, transparent.
  for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(lights[j].colors[0].a, 0) << j;
  for (const BatchQuad& quad : lights) EXPECT_NEAR(glm::length(quad.corners[0]), 100.0f, 1e-3f);

  // With wonders off, or northern_lights at 0.02, no lights are drawn.
  EXPECT_TRUE(draw({}, {.time = 7, .sky = day, .northern_lights = 1, .wonders = false}).empty());
  EXPECT_TRUE(draw({}, {.time = 7, .sky = day, .northern_lights = 0.02f, .wonders = true}).empty());
}

TEST_F(Sky, TheSunTakesTheSunsetTintAndTheMoonItsPhase) {
  // Maps one cell of an atlas rect, split into cells_x by cells_y, to uvs by dividing its pixel
  // edges by 1024.
  const auto uv_of = [](const kv_render::textures::sheet::AtlasRect& r, float column, float row, float cells_x,
                        float cells_y) {
    const float w = static_cast<float>(r.width) / cells_x;
    const float h = static_cast<float>(r.height) / cells_y;
    return UvRect{(r.x + column * w) / 1024, (r.y + row * h) / 1024, (r.x + (column + 1) * w) / 1024,
                  (r.y + (row + 1) * h) / 1024};
  };
  DaySky day = bare_sky({0, 1, 0});
  day.celestial_visibility = 1;
  day.sunset = {1, 0.5f, 0.2f, 1};
  // Phase 5 in the 4 by 2 grid of phases is column 5 % 4 = 1, row 5 / 4 = 1.
  day.moon_phase = 5;
  const auto sun = draw({}, {.sky = day});
  ASSERT_EQ(sun.size(), 1u);  // the moon is straight down
  // The full-strength sunset tint (1, 0.5, 0.2) must turn the sun to 255, 227, 207.
  EXPECT_EQ(sun[0].colors[0], Color::rgba(255, 227, 207));
  const UvRect sun_uv = uv_of(sheet->sun, 0, 0, 1, 1);
  EXPECT_EQ(sun[0].uv[0], glm::vec2(sun_uv.left, sun_uv.top));
  EXPECT_EQ(sun[0].uv[2], glm::vec2(sun_uv.right, sun_uv.bottom));

  day.sun_dir = {0, -1, 0};
  // With the sunset strength at 0 the moon stays white.
  day.sunset[3] = 0;
  const auto moon = draw({}, {.sky = day});
  ASSERT_EQ(moon.size(), 1u);
  EXPECT_EQ(moon[0].material, additive_material);
  EXPECT_EQ(moon[0].colors[0], Color::rgba(255, 255, 255));
  const UvRect cell = uv_of(sheet->moon_phases, 1, 1, 4, 2);
  EXPECT_EQ(moon[0].uv[0], glm::vec2(cell.left, cell.top));
  EXPECT_EQ(moon[0].uv[2], glm::vec2(cell.right, cell.bottom));

  // Without a moon, and the sun straight down, nothing is left to draw.
  dimension.has_moon = false;
  EXPECT_TRUE(draw({}, {.sky = day}).empty());
}

TEST(CelestialQuad, CutsThePictureBelowTheHorizon) {
  const UvRect rect{0.1f, 0.2f, 0.3f, 0.4f};
  // Each quad sits 100 out along the direction, half units on a side, with corner 0 at the top;
  // anything below y = -1.2 is cut and the bottom v moves with it. Along +x with half 15 the quad
  // spans -15 to 15, keeping (15 + 1.2) / 30 = 0.54 of the picture; at y -1.35 with half 0.2 the
  // top is -1.15, keeping 0.05 / 0.4 = 0.125, so v ends at 0.2 + 0.125 * 0.2 = 0.225.
  const struct {
    glm::vec3 direction;
    float half;
    float top_v;     // of corner 0
    float bottom_v;  // of corner 2; NaN: nothing drawn
    float lowest_y;
  } cases[] = {
      {{1, 0, 0}, 15, 0.2f, 0.2f + 0.54f * 0.2f, -1.2f},   // cut through the middle
      {{-1, 0, 0}, 15, 0.4f, 0.4f - 0.54f * 0.2f, -1.2f},  // upright: top and bottom swap
      {{0, 1, 0}, 15, 0.2f, 0.4f, 100},                    // overhead, whole
      {{1, -0.0135f, 0}, 0.1f, 0, std::nanf(""), 0},        // top at -1.25
      {{1, -0.0135f, 0}, 0.2f, 0.2f, 0.225f, -1.2f},        // top at -1.15: an eighth kept
      {{0, -1, 0}, 11, 0, std::nanf(""), 0},
  };
  for (const auto& c : cases) {
    Batch batch;
    // Alpha 200 and colour 10, 20, 30 must reach every kept quad unchanged.
    celestial_quad(200, batch, alpha_material, glm::normalize(c.direction), rect, {10, 20, 30}, c.half);
    const auto quads = batch_quads(batch);
    if (std::isnan(c.bottom_v)) {
      EXPECT_TRUE(quads.empty()) << c.direction.x << " " << c.direction.y;
      continue;
    }
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].material, alpha_material);
    EXPECT_EQ(quads[0].colors[0], Color::rgba(10, 20, 30, 200));
    EXPECT_NEAR(quads[0].uv[0].y, c.top_v, 1e-4f);
    EXPECT_NEAR(quads[0].uv[2].y, c.bottom_v, 1e-4f);
    EXPECT_NEAR(std::min(quads[0].corners[2].y, quads[0].corners[0].y), c.lowest_y, 1e-4f);
  }
}

// Slot 0 (0 to 150 s) has a shooting star from 103.69087 s; slot 9 has none.
constexpr double shooting_start = 103.69087;

TEST_F(Sky, AShootingStarShowsOnceForNineTenthsOfASecond) {
  DaySky day = bare_sky({1, 0, 0});
  day.star_brightness = 1;
  // The head and trail make 6 quads from the start time for about 0.9 s, only in slot 0; before
  // it, a slot later, in slot 9, and at negative, NaN, infinite or huge times nothing is drawn.
  const struct {
    double time;
    std::size_t quads;  // head and trail
  } cases[] = {
      {shooting_start - 0.01, 0}, {shooting_start + 0.01, 6}, {shooting_start + 0.45, 6}, {shooting_start + 0.89, 6},
      {shooting_start + 0.91, 0}, {shooting_start + 150, 0},  {9 * 150 + 137.9, 0},        {-1, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},           {std::numeric_limits<double>::infinity(), 0},
      {1e15, 0},                                               {1e300, 0},
  };
  for (const auto& c : cases) {
    const auto quads = draw({}, {.time = c.time, .sky = day, .wonders = true});
    ASSERT_EQ(quads.size(), c.quads) << c.time;
    for (const BatchQuad& quad : quads) {
      EXPECT_EQ(quad.material, additive_material);
      EXPECT_EQ(quad.colors[0].r, 255);
      EXPECT_NEAR(glm::length(quad.centre()), 100.0f, 0.05f);
    }
  }
  // With wonders off the shooting star is hidden even mid-flight.
  EXPECT_TRUE(draw({}, {.time = shooting_start + 0.45, .sky = day, .wonders = false}).empty());
}

}  // namespace
}  // namespace kv_render_test
