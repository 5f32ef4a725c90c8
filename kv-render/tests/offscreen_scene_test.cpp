/*
 * Tests of the offscreen helpers: a world frame with no dimension, the orientation and projection
 * of `eye_of` cameras, the reversed depth range, drawing quads a test put into the batches, and
 * `batch_quads` reading back what a batch holds. Each test builds its own scene or eye, so no
 * state is shared between them.
 */
#include "batch_quads.hpp"
#include "offscreen_scene.hpp"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace kv_render_test {
namespace {

using kv_core::Color;

TEST(OffscreenScene, AViewWithoutItsDimensionReadsBackItsClearColour) {
  // 16 × 8 gives the 128 pixels checked below.
  OffscreenScene offscreen(16, 8);
  kv_render::paint::WorldView view;
  view.world = &offscreen.scene.world;
  const auto [stats, picture] = offscreen.frame(view, 1.0);
  ASSERT_EQ(picture.pixels.size(), 16u * 8u);
  // The scene pass draws nothing without a dimension: the world pass clears
  // to the scene's horizon, black, not the plain background of a frame
  // without a world.
  const Color black = Color::rgba(0, 0, 0);
  EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(),
                          [&](Color pixel) { return pixel == black; }));
  // Nothing was queued, so the frame reports no dynamic quads.
  EXPECT_EQ(stats.dynamic_quads, 0u);
}

// A yaw and pitch in degrees, with the unit forward and right vectors the eye must get from them.
struct EyeCase {
  const char* name;
  float yaw;
  float pitch;
  glm::vec3 forward;
  glm::vec3 right;
};

TEST(OffscreenEye, LooksWhereTheLookPointsAndShowsThatPointInTheMiddle) {
  // Yaw 0 looks along +z with right at -x, and yaw 90 looks along -x. A pitch of 120 gives the
  // same eye as 90, and a negative pitch looks up.
  const EyeCase cases[] = {
      {"south", 0, 0, {0, 0, 1}, {-1, 0, 0}},
      {"west", 90, 0, {-1, 0, 0}, {0, 0, -1}},
      {"down", 0, 90, {0, -1, 0}, {-1, 0, 0}},
      {"pitch past straight down", 0, 120, {0, -1, 0}, {-1, 0, 0}},
      {"up and north", 180, -45, {0, 0.7071068f, -0.7071068f}, {1, 0, 0}},
  };
  for (const EyeCase& c : cases) {
    SCOPED_TRACE(c.name);
    kv_render::camera::Look look;
    look.position = {10.5, 70, -3.25};
    look.yaw = c.yaw;
    look.pitch = c.pitch;
    // The aspect matches the 63 × 31 picture used below, so the centre pixel is (31, 15).
    const kv_render::camera::Eye eye = eye_of(look, 63.0f / 31.0f);
    EXPECT_LT(glm::distance(eye.forward, c.forward), 1e-5f);
    EXPECT_LT(glm::distance(eye.right, c.right), 1e-5f);
    // Up must be right × forward, a right-handed basis.
    EXPECT_LT(glm::distance(eye.up, glm::cross(eye.right, eye.forward)), 1e-5f);
    EXPECT_EQ(eye.position, look.position);
    const glm::dvec3 ahead = look.position + glm::dvec3(c.forward) * 5.0;
    EXPECT_EQ(pixel_of(eye, ahead, 63, 31), glm::uvec2(31, 15));
    // A point behind the eye has a clip w of zero or less and gives no pixel.
    EXPECT_FALSE(pixel_of(eye, look.position - glm::dvec3(c.forward) * 5.0, 63, 31)) << "behind";
  }
}

TEST(OffscreenEye, ANearPointLiesAtDepthOneAndAFarOneNearZero) {
  kv_render::camera::Look look;
  // Because of this, the point below is given in camera-relative coordinates straight to
  // `view_proj`; yaw 0 makes +z straight ahead.
  look.position = {1e7, 64, -1e7};  // far out: positions are camera-relative
  const kv_render::camera::Eye eye = eye_of(look, 1);
  const auto depth = [&](double distance) {
    const glm::vec4 clip = eye.view_proj * glm::vec4(0, 0, static_cast<float>(distance), 1);
    return clip.z / clip.w;
  };
  // Reversed depth: a point 0.05 ahead reaches 1, and one 5000 ahead falls to nearly 0.
  EXPECT_NEAR(depth(0.05), 1, 1e-5);
  EXPECT_NEAR(depth(5000), 0, 1e-4);
}

TEST(OffscreenScene, DrawsWhatATestPutIntoTheBatchesWithoutTheScenePass) {
  OffscreenScene offscreen(32, 24);
  kv_render::camera::Look look;
  look.position = {0.5, 70, 0.5};  // looking south, along +z
  kv_render::paint::SceneView scene;
  scene.eye = eye_of(look, offscreen.aspect());
  // Sky and horizon are both blue, and fog starts far beyond the square 4 ahead, so every
  // uncovered pixel reads pure blue.
  scene.sky.sky = scene.sky.horizon = {0, 0, 1};
  scene.sky.fog_start = 100;
  scene.sky.fog_end = 200;
  const Color red = Color::rgba(255, 0, 0);
  const kv_render::paint::Painter painter = offscreen.painter(scene.eye);
  ASSERT_NE(painter.things, nullptr);
  // A square two blocks wide, four ahead; the camera's right is -x.
  const kv_render::dynamic::Style style{.texture = {}, .color = red, .flags = kv_render::dynamic::FLAG_FULL_BRIGHT};
  // The corners are camera-relative: from the camera at (0.5, 70, 0.5) the square spans world x
  // -0.5 to 1.5, y 69 to 71, at z 4.5. So y 70.9 lies inside it and 71.5 above it.
  painter.things->textured({}, {{{1, 1, 4}, {-1, 1, 4}, {-1, -1, 4}, {1, -1, 4}}}, {0, 0, 1, 1}, style);

  const auto [stats, picture] = offscreen.draw(scene, "offscreen_scene_square");
  EXPECT_EQ(stats.dynamic_quads, 1u);
  EXPECT_EQ(probe(picture, scene.eye, {0.5, 70, 4.5}), red);
  EXPECT_EQ(probe(picture, scene.eye, {0.5, 70.9, 4.5}), red) << "near the top edge";
  EXPECT_EQ(probe(picture, scene.eye, {0.5, 71.5, 4.5}), Color::rgba(0, 0, 255)) << "above it, the sky";
  // The top-left pixel lies outside the square, so it shows the sky.
  EXPECT_EQ(picture.at(0, 0), Color::rgba(0, 0, 255));

  const std::vector<BatchQuad> quads = batch_quads(*painter.things);
  ASSERT_EQ(quads.size(), 1u);
  // The centre is the mean of the four corners, still camera-relative.
  EXPECT_EQ(quads[0].centre(), glm::vec3(0, 0, 4));
  EXPECT_EQ(quads[0].colors[2], red);
  // The style sets no sky light, and the quad carries 15.
  EXPECT_EQ(quads[0].sky, 15);
  EXPECT_EQ(quads[0].flags, kv_render::dynamic::FLAG_FULL_BRIGHT);
}

TEST(BatchQuads, ReadBackEachQuadWithItsRunsMaterialLightAndTexture) {
  kv_render::dynamic::Batch batch;
  const kv_render::dynamic::Corners corners{{{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}};
  // `cut` keeps the default material, and `blended` sets cull, blend and depth, so the two quads
  // can be told apart.
  const kv_render::dynamic::Material cut{}, blended{.cull = 1, .blend = 1, .depth = 1};
  batch.textured(cut, corners, {0, 0, 0.5f, 0.25f}, {.texture = {kv_render::dynamic::TextureKind::block_layer, 7}});
  batch.textured(blended, corners, {0, 0, 1, 1}, {.texture = {kv_render::dynamic::TextureKind::sheet}, .sky = 3,
                                                   .block = 12});
  const std::vector<BatchQuad> quads = batch_quads(batch);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].material, cut);
  EXPECT_EQ(quads[0].texture, kv_render::dynamic::TextureKind::block_layer);
  EXPECT_EQ(quads[0].layer, 7);
  // `uv[2]` is the far corner of the uv rectangle (0, 0, 0.5, 0.25).
  EXPECT_EQ(quads[0].uv[2], glm::vec2(0.5f, 0.25f));
  EXPECT_EQ(quads[1].material, blended);
  EXPECT_EQ(quads[1].texture, kv_render::dynamic::TextureKind::sheet);
  EXPECT_EQ(quads[1].sky, 3);
  EXPECT_EQ(quads[1].block, 12);
  // The corners come back in the order they were given.
  EXPECT_EQ(quads[1].corners[3], glm::vec3(0, 0, 0));
}

}  // namespace
}  // namespace kv_render_test
