/*
 * Checks draw_clouds against a 64 by 64 cloud mask by reading back the quads it appends to a
 * Batch. The CloudDraw helper wires its mask and dimension into a CloudInput and draws. It checks
 * that every face comes twice, first with the depth material and then identically with the colour
 * material, and returns the first pass for the tests. The tests cover tiling and drift, the fading
 * disc, shared faces between neighbours, per-face shading and weather, and far or non-finite
 * cameras. One offscreen render checks that each visible surface is blended exactly once.
 */
#include "batch_quads.hpp"
#include "kv_render/env/clouds.hpp"
#include "offscreen_scene.hpp"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_render::dynamic::Batch;
using kv_render::dynamic::Material;
using kv_render::env::CloudInput;
using kv_render::env::CloudMask;
using kv_render::env::DaySky;
using kv_render::env::DimensionSky;
using kv_render::env::draw_clouds;

// Depth pass: back faces culled, blend kind 3, which the dynamic tests show writes depth but no
// colour.
constexpr Material cloud_depth_material{1, 3, 0};
// Colour pass: blend kind 1, which is ordinary alpha blending, with depth mode 3. The dynamic
// tests show that mode draws only where an earlier depth-only quad left matching depth, so each
// pixel takes its nearest face once.
constexpr Material cloud_colour_material{1, 1, 3};

// Cells are stored row-major as row * 64 + column, so the mask is 64 cells square; a duplicate
// cell just sets the same entry again.
CloudMask mask_of(std::initializer_list<std::pair<int, int>> cells) {  // (column, row)
  CloudMask mask{};
  for (const auto& [column, row] : cells) mask[static_cast<std::size_t>(row * 64 + column)] = 1;
  return mask;
}

// White clouds, so face colours come only from shade, sky and weather.
DimensionSky cloudy_dimension(float height) {
  DimensionSky dimension;
  dimension.cloud_height = height;
  dimension.clouds = {1, 1, 1};
  return dimension;
}

// Full daylight with the sun due east (+x), which the sunset case below uses to pick the glowing
// face.
DaySky daylight() {
  DaySky sky;
  sky.day_light = 1;
  sky.sun_dir = {1, 0, 0};
  return sky;
}

struct CloudDraw {
  CloudMask mask;
  DimensionSky dimension = cloudy_dimension(100);
  // The camera sits 10 blocks below the cloud layer at height 100.
  CloudInput input{.sky = daylight(), .camera = {6, 90, 6}};

  std::vector<BatchQuad> faces() {
    // The pointers are set on every call rather than at construction, so a copied CloudDraw reads
    // its own mask and dimension instead of the original's.
    input.mask = &mask;
    input.dimension = &dimension;
    Batch batch;
    draw_clouds(batch, input);
    const std::vector<BatchQuad> quads = batch_quads(batch);
    // The second half repeats the first, with the colour pass's material.
    EXPECT_EQ(quads.size() % 2, 0u);
    const std::size_t half = quads.size() / 2;
    for (std::size_t i = 0; i < half; ++i) {
      EXPECT_EQ(quads[i].material, cloud_depth_material);
      EXPECT_EQ(quads[half + i].material, cloud_colour_material);
      EXPECT_EQ(quads[half + i].corners, quads[i].corners);
      EXPECT_EQ(quads[half + i].colors, quads[i].colors);
      EXPECT_EQ(quads[i].sky, 15);
      EXPECT_EQ(quads[i].flags, 12);
    }
    // Only the depth-pass half is returned, since the colour half was just shown equal to it.
    return {quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(half)};
  }
};

TEST(Clouds, NothingWithoutACloudHeight) {
  CloudDraw clouds{.mask = mask_of({{0, 0}})};
  // With cloud_height empty the layer has no height, and draw_clouds adds nothing even though the
  // mask holds a cell.
  clouds.dimension.cloud_height.reset();
  EXPECT_TRUE(clouds.faces().empty());
}

TEST(Clouds, TheMaskTilesTheWorldAndDrifts) {
  CloudDraw clouds{.mask = mask_of({{3, 5}})};
  const auto base = clouds.faces();
  // One isolated cell shows all six faces.
  ASSERT_EQ(base.size(), 6u);
  // The cell at (36, 100, 60) seen from (6, 90, 6).
  EXPECT_EQ(base[0].corners[3], glm::vec3(30, 10, 54));

  // 768 is 64 cells of 12 blocks, one period of the mask. Moving the camera by whole periods along
  // x, along -z, or both must give exactly the same camera-relative corners.
  for (const glm::dvec3 step : {glm::dvec3{768, 0, 0}, glm::dvec3{0, 0, -768}, glm::dvec3{768 * 5, 0, 768 * 3}}) {
    CloudDraw moved = clouds;
    moved.input.camera += step;
    const auto faces = moved.faces();
    ASSERT_EQ(faces.size(), base.size());
    for (std::size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(faces[i].corners, base[i].corners) << step.x;
  }
  CloudDraw later = clouds;
  later.input.clock = 100;  // 3 blocks of drift
  const auto drifted = later.faces();
  ASSERT_EQ(drifted.size(), base.size());
  // Drift moves every corner 3 blocks toward -x relative to the camera.
  for (std::size_t i = 0; i < drifted.size(); ++i)
    for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(drifted[i].corners[c].x, base[i].corners[c].x - 3, 1e-4f);
}

// Cell (c, r) is centred 12·sqrt(c² + r²) blocks from the camera. (10, 0) at 120 keeps full alpha
// 205. (18, 0) and (0, 18) at 216 are still drawn but faded to 0. (18, 1) at about 216.3 and (13,
// 13) at about 220.6 fall outside the disc.
TEST(Clouds, TheDiscFadesToItsEdge) {
  const struct {
    std::pair<int, int> cell;
    std::size_t faces;
    std::uint8_t alpha;
  } cases[] = {
      {{0, 0}, 6, 205}, {{10, 0}, 6, 205}, {{18, 0}, 6, 0}, {{0, 18}, 6, 0}, {{18, 1}, 0, 0}, {{13, 13}, 0, 0},
  };
  for (const auto& c : cases) {
    CloudDraw clouds{.mask = mask_of({c.cell})};
    const auto faces = clouds.faces();
    ASSERT_EQ(faces.size(), c.faces) << c.cell.first << ", " << c.cell.second;
    // All faces of one cell share one alpha.
    for (const BatchQuad& face : faces) EXPECT_EQ(face.colors[0].a, c.alpha);
  }
}

TEST(Clouds, NeighbouringCellsShareNoFaceAndEveryFaceLooksOutward) {
  CloudDraw clouds{.mask = mask_of({{2, 0}, {3, 0}, {3, 63}})};  // row 63 is row -1's neighbour
  const auto faces = clouds.faces();
  // Six faces each, less the two between (2, 0) and (3, 0) and the two between (3, 0) and (3, -1).
  ASSERT_EQ(faces.size(), 14u);
  int level = 0;
  for (const BatchQuad& face : faces) {
    // The cross product of the two edges from corner 0 serves as the face normal, and the test
    // requires it to point out of the cell's box.
    const glm::vec3 normal = glm::cross(face.corners[3] - face.corners[0], face.corners[1] - face.corners[0]);
    // Cell (c, r) spans 12c ± 6 by 12r ± 6 from the camera, 10 to 14 above it.
    const glm::vec3 inside = face.centre() - 0.01f * glm::normalize(normal);
    // The point was nudged a hundredth of a block against the normal. Rounding it to the nearest
    // multiple of 12 then finds the box that owns the face, even where two boxes touch.
    const glm::vec3 box_centre{12 * std::floor((inside.x + 6) / 12), 12, 12 * std::floor((inside.z + 6) / 12)};
    EXPECT_GT(glm::dot(normal, face.centre() - box_centre), 0) << face.centre().x << " " << face.centre().z;
    // A face whose diagonal corners 0 and 2 share a height is horizontal, a bottom or a top.
    if (face.corners[0].y == face.corners[2].y) ++level;
  }
  EXPECT_EQ(level, 6);  // down and up of all three cells
}

TEST(Clouds, FacesTakeTheirShadeTheWeatherAndTheSunsetGlow) {
  // Each case gives the colours of the six faces of cell (0, 0). The first case's glow of 0.001 is
  // too faint to change any byte, so it shows the plain shades: top 255, west and east 234, north
  // and south 219, bottom 198. Night, and rain with thunder, scale those down.
  const struct {
    float day_light;
    float rain;
    float thunder;
    std::array<float, 4> sunset;
    std::array<Color, 6> faces;  // down, up, north, south, west, east
  } cases[] = {
      {1, 0, 0, {1, 0.5f, 0.2f, 0.001f},
       {Color::rgba(198, 198, 198), Color::rgba(255, 255, 255), Color::rgba(219, 219, 219),
        Color::rgba(219, 219, 219), Color::rgba(234, 234, 234), Color::rgba(234, 234, 234)}},
      {0, 0, 0, {},
       {Color::rgba(23, 25, 39), Color::rgba(30, 33, 51), Color::rgba(26, 28, 43), Color::rgba(26, 28, 43),
        Color::rgba(28, 30, 46), Color::rgba(28, 30, 46)}},
      {1, 1, 1, {},
       {Color::rgba(77, 77, 77), Color::rgba(99, 99, 99), Color::rgba(85, 85, 85), Color::rgba(85, 85, 85),
        Color::rgba(91, 91, 91), Color::rgba(91, 91, 91)}},
      // The centre cell is half sunward: the face toward the sun (east) glows most.
      {1, 0, 0, {1, 0.5f, 0.2f, 1},
       {Color::rgba(197, 152, 148), Color::rgba(255, 242, 234), Color::rgba(219, 186, 166),
        Color::rgba(219, 186, 166), Color::rgba(234, 199, 178), Color::rgba(234, 183, 141)}},
  };
  for (const auto& c : cases) {
    CloudDraw clouds{.mask = mask_of({{0, 0}})};
    clouds.input.sky.day_light = c.day_light;
    clouds.input.sky.sunset = c.sunset;
    clouds.input.rain = c.rain;
    clouds.input.thunder = c.thunder;
    const auto faces = clouds.faces();
    ASSERT_EQ(faces.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      Color expected = c.faces[i];
      // In every case here the centre cell has the full cloud alpha.
      expected.a = 205;
      EXPECT_EQ(faces[i].colors[0], expected) << "day light " << c.day_light << ", face " << i;
    }
  }
}

TEST(Clouds, AFarCameraStaysClean) {
  CloudMask full;
  // A full mask puts a cell under every part of the disc.
  full.fill(1);
  // At 1e12 blocks out with a clock of 1e12, faces must still be camera-relative and within 240
  // blocks, a little past the 216-block disc.
  for (const double x : {1e12, -1e12}) {
    CloudDraw clouds{.mask = full};
    clouds.input.camera = {x, 90, -x};
    clouds.input.clock = 1e12;
    const auto faces = clouds.faces();
    ASSERT_FALSE(faces.empty()) << x;  // down and up of every cell in the disc
    for (const BatchQuad& face : faces) EXPECT_LT(glm::length(face.centre()), 240.0f) << x;
  }
  // Where doubles no longer tell blocks apart, or a coordinate is no number: no clouds.
  for (const glm::dvec3 camera : {glm::dvec3{1e300, 90, 0}, glm::dvec3{0, 90, -1e17},
                                  glm::dvec3{std::nan(""), 90, 0}, glm::dvec3{0, std::nan(""), 0}}) {
    CloudDraw clouds{.mask = full};
    clouds.input.camera = camera;
    EXPECT_TRUE(clouds.faces().empty()) << camera.x << " " << camera.y << " " << camera.z;
  }
}

// Two cells in a row with a gap, seen from above one end: the near cell's top
// covers the far one's front, the far one's top shows beyond it.
TEST(Clouds, OnlyTheNearestSurfaceIsColouredOnce) {
  // Renders for real into a 320 by 240 target, so blending and depth can be read back as pixels.
  OffscreenScene offscreen(320, 240);
  constexpr double height = 150;
  kv_render::camera::Look look;
  look.position = {6, height + 8, 0};  // looking along +z
  look.pitch = 15;
  kv_render::paint::SceneView scene;
  scene.eye = eye_of(look, offscreen.aspect());
  // A pure blue sky makes the blended grey easy to predict.
  scene.sky.sky = scene.sky.horizon = {0, 0, 1};
  scene.sky.fog_start = 100;
  scene.sky.fog_end = 200;

  // Cell (0, 1) spans z 12 to 24 and cell (0, 3) spans z 36 to 48, both x 0 to 12 and heights 150
  // to 154, with row 2 empty between them.
  const CloudMask mask = mask_of({{0, 1}, {0, 3}});
  const DimensionSky dimension = cloudy_dimension(static_cast<float>(height));
  const kv_render::paint::Painter painter = offscreen.painter(scene.eye);
  // The clouds go into the painter's overlays batch and are drawn with the scene.
  draw_clouds(*painter.overlays, {.mask = &mask, .dimension = &dimension, .sky = daylight(), .camera = look.position});
  const auto [stats, picture] = offscreen.draw(scene, "clouds_in_a_row");

  // A face of grey level `shade` at alpha 205 over the blue sky, blended once.
  const auto over_sky = [](int shade) {
    // Integer division truncates. Shade 255 gives 205, 205, 255, and shade 219 gives 176, 176,
    // 226, the blue sky adding its remaining 50.
    const auto level = static_cast<std::uint8_t>(shade * 205 / 255);
    return Color::rgba(level, level, static_cast<std::uint8_t>(level + 50));
  };
  const auto expect_near = [&, &picture = picture](const glm::dvec3& at, Color expected, const char* what) {
    const auto seen = probe(picture, scene.eye, at);
    ASSERT_TRUE(seen) << what;
    EXPECT_NEAR(seen->r, expected.r, 2) << what << " at " << at.x << ", " << at.y << ", " << at.z;
    EXPECT_NEAR(seen->g, expected.g, 2) << what;
    EXPECT_NEAR(seen->b, expected.b, 2) << what;
  };
  for (const double x : {2.0, 6.0, 10.0}) {
    // z 19 to 23 lies on the near cell's top; a single blend there yields exactly the top shade
    // 255.
    for (const double z : {19.0, 21.0, 23.0}) expect_near({x, height + 4, z}, over_sky(255), "near top over far front");
    for (const double z : {37.0, 39.0, 42.0}) expect_near({x, height + 4, z}, over_sky(255), "far top alone");
    // z 12 is the near cell's front face, which takes the side shade 219.
    for (const double y : {0.5, 2.0, 3.5}) expect_near({x, height + y, 12}, over_sky(219), "near front alone");
  }
  // Above both cells only the sky shows, untouched by the clouds.
  expect_near({6, height + 8, 30}, Color::rgba(0, 0, 255), "the sky above");
}

}  // namespace
}  // namespace kv_render_test
