/*
 * Checks what kv_render::arms::streaks puts into a batch. StreakScene points a camera, gives a
 * Painter that camera's frustum, the scene world and a batch of its own, draws a list of Streaks
 * and reads the quads back in world coordinates. The tests cover one ribbon's colour, texture
 * coordinates, light and corner geometry, world light for lit streaks, the streaks that produce
 * nothing, and the cap on how many streaks are looked at.
 */
#include "kv_render/arms.hpp"

#include "batch_quads.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_test/scene_world.hpp"
#include "offscreen_scene.hpp"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kv_render_test {
namespace {

using kv_render::arms::Streak;

// A camera at (0.5, 80, 0.5) looking toward +z, drawing into a batch of its own.
class StreakScene : public ::testing::Test {
 protected:
  // The eye is built once; draw reads both its view_proj, for the frustum, and its position, so
  // both come from this one call.
  StreakScene() { eye = eye_of({{0.5, 80, 0.5}}, 1.5f); }

  std::vector<BatchQuad> draw(const std::vector<Streak>& list) {
    kv_render::paint::Painter painter;
    painter.frustum = kv_render::world::frustum::Frustum(eye.view_proj);
    painter.world = &scene.world;
    painter.eye = &eye;
    painter.overlays = &overlays;
    // Cleared before each draw so a second call in the same test returns only its own quads.
    overlays.clear();
    kv_render::arms::streaks(painter, list);
    // Batch corners are stored relative to the camera; world_quads adds eye.position back so tests
    // compare against world points.
    return world_quads(overlays, eye.position);
  }

  kv_test::SceneWorld scene;
  kv_render::camera::Eye eye;
  kv_render::dynamic::Batch overlays;
};

// An orange ribbon from x `from_x` to `to_x` at y 80, `z`, 0.2 wide.
Streak streak_across(double from_x, double to_x, double z = 5) {
  // Fields in order: start, end, width and colour; lit keeps its default, which the lit test
  // switches on.
  return {{from_x, 80, z}, {to_x, 80, z}, 0.2f, {200, 100, 50, 180}};
}

TEST_F(StreakScene, ARibbonFacingTheCamera) {
  const auto quads = draw({streak_across(-1, 2)});
  ASSERT_EQ(quads.size(), 1u);
  const BatchQuad& quad = quads[0];
  EXPECT_EQ(quad.material, (kv_render::dynamic::Material{0, 1, 1}));
  EXPECT_EQ(quad.texture, kv_render::dynamic::TextureKind::plain);
  EXPECT_EQ(quad.colors[0], kv_core::Color::rgba(200, 100, 50, 180));
  EXPECT_EQ(quad.uv[0], glm::vec2(0, 0));
  EXPECT_EQ(quad.uv[2], glm::vec2(1, 1));
  // Unlit: full bright without fog.
  EXPECT_EQ(quad.sky, 15);
  EXPECT_EQ(quad.block, 0);
  EXPECT_EQ(quad.flags, 12);
  // start + o, end + o, end - o, start - o; o across the ribbon and the line of sight.
  const glm::vec3 o = (quad.corners[0] - quad.corners[3]) / 2.0f;
  // Half the width: 0.2 / 2 = 0.1.
  EXPECT_NEAR(glm::length(o), 0.1f, 1e-5f);
  EXPECT_NEAR(glm::dot(o, glm::vec3(1, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::dot(o, quad.centre() - glm::vec3(eye.position)), 0, 1e-4f);
  // The midpoint of corners 0 and 3 is the start (-1, 80, 5); the midpoint of corners 1 and 2,
  // checked next, is the end (2, 80, 5).
  EXPECT_NEAR(glm::length((quad.corners[0] + quad.corners[3]) / 2.0f - glm::vec3(-1, 80, 5)), 0, 1e-5f);
  EXPECT_NEAR(glm::length((quad.corners[1] + quad.corners[2]) / 2.0f - glm::vec3(2, 80, 5)), 0, 1e-5f);
}

TEST_F(StreakScene, LitRibbonsTakeTheLightAtTheirStart) {
  Streak lit = streak_across(-1, 2);
  // Block light must come out above zero here, so the test can tell world light from the unlit
  // case.
  lit.start = glm::dvec3(kv_test::SceneWorld::torch) + glm::dvec3(0.5, 0.5, 1.5);  // beside the cave's torch
  lit.lit = true;
  const auto quads = draw({lit});
  ASSERT_EQ(quads.size(), 1u);
  // A second painter with only the world set gives the light at the start point, which the drawn
  // quad must match.
  kv_render::paint::Painter sampler;
  sampler.world = &scene.world;
  const kv_core::world::Light light = sampler.light(lit.start);
  EXPECT_EQ(quads[0].sky, light.sky);
  EXPECT_EQ(quads[0].block, light.block);
  EXPECT_GT(light.block, 0);
  // Lit ribbons carry no flags, unlike the unlit ribbon in the first test.
  EXPECT_EQ(quads[0].flags, 0);
}

TEST_F(StreakScene, SkipsWhatCannotOrNeedNotBeDrawn) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  Streak bad_width = streak_across(-1, 2), bad_point = streak_across(-1, 2), point = streak_across(1, 1);
  bad_width.width = std::numeric_limits<float>::quiet_NaN();
  bad_point.end.y = nan;
  // z of -5 puts the whole ribbon behind a camera at z 0.5 looking toward +z.
  const Streak behind = streak_across(-1, 2, -5);
  // x from 40 to 42 only 2.5 ahead is far outside the view.
  const Streak off_to_the_side = streak_across(40, 42, 3);
  const Streak along_the_sight{{0.5, 80, 3}, {0.5, 80, 9}, 0.2f, {255, 255, 255, 255}};  // no side to face
  // All six in one call yield nothing: NaN width, NaN end point, zero length, behind the camera,
  // outside the frustum, and running along the line of sight.
  EXPECT_TRUE(draw({bad_width, bad_point, point, behind, off_to_the_side, along_the_sight}).empty());
  // Crossing the whole view, far past both edges: drawn whole.
  const auto crossing = draw({streak_across(-300, 300)});
  ASSERT_EQ(crossing.size(), 1u);
  // Corner 1 is end + o, and its x stays at 300, so a ribbon reaching past the view is not cut at
  // the view's edge.
  EXPECT_NEAR(crossing[0].corners[1].x, 300, 1e-3f);
}

TEST_F(StreakScene, TheFirst256AreLookedAt) {
  // 257 identical visible streaks.
  std::vector<Streak> list(257, streak_across(-1, 2));
  // Only the first 256 give quads; the last one is ignored rather than the whole list refused.
  EXPECT_EQ(draw(list).size(), 256u);
}

}  // namespace
}  // namespace kv_render_test
