#include "kv_render/entity/shadow.hpp"

#include "batch_quads.hpp"
#include "kv_render/textures/sheet.hpp"
#include "offscreen_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace kv_render_test {
namespace {

using kv_core::math::BlockPos;
using kv_core::world::Light;
using kv_test::SceneWorld;

// A painter over the scene world, the camera above the origin.
class ShadowScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(offscreen.renderer);
    eye.position = {0.5, 80, 0.5};
  }

  kv_render::paint::Painter painter() { return offscreen.painter(eye); }

  // The shadow quads of one creature, their corners back in the world.
  std::vector<BatchQuad> shadow(const glm::dvec3& feet, float radius) {
    kv_render::paint::Painter drawing = painter();
    drawing.things->clear();
    kv_render::entity::living::draw_shadow(drawing, feet, radius);
    return world_quads(*drawing.things, eye.position);
  }

  OffscreenScene offscreen{8, 8};
  kv_render::camera::Eye eye;
};

TEST_F(ShadowScene, LightIsTheByteOfTheCellHoldingThePoint) {
  const BlockPos poked{-1, 70, -1};
  kv_core::world::World& world = offscreen.scene.world;
  auto& section = *world.chunks.at(kv_core::world::ChunkPos::of(poked))->sections[poked.y >> 4];
  section.light[kv_core::world::ChunkSection::index(poked)] = 0xA3;
  const struct {
    glm::dvec3 position;
    Light light;
  } cases[] = {
      {{4.5, -0.5, 4.5}, {0, 0}},
      {{4.5, 256.2, 4.5}, {15, 0}},
      {{SceneWorld::unloaded.x * 16 + 3.5, 40, 3.5}, {15, 0}},
      {{-0.5, 70.9, -0.01}, {10, 3}},  // floored toward -infinity into the poked cell
      {{std::numeric_limits<double>::quiet_NaN(), 70.5, -0.5}, world.light({0, 70, -1})},
  };
  const kv_render::paint::Painter sampler = painter();
  for (const auto& c : cases) {
    EXPECT_EQ(sampler.light(c.position), c.light)
        << c.position.x << ", " << c.position.y << ", " << c.position.z;
  }
}

// Each case: a creature's feet and radius; the heights its shadow pieces lie
// at, their alpha, and the x span they cover together.
TEST_F(ShadowScene, PiecesLieOnTheHighestTopWithinReach) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    glm::dvec3 feet;
    float radius;
    std::set<float> heights;
    std::uint8_t alpha;
    float min_x, max_x;
  } cases[] = {
      {"on the slab", {6.5, 65.5, -5.5}, 0.4f, {65.504f}, 255, 6.1f, 6.9f},
      {"feet 0.05 below the slab's top", {6.5, 65.45, -5.5}, 0.4f, {65.504f}, 255, 6.1f, 6.9f},
      {"two blocks up", {4.5, 67, -3.5}, 0.4f, {65.004f}, 127, 4.1f, 4.9f},
      {"four blocks up", {4.5, 69, -3.5}, 0.4f, {}, 0, 0, 0},
      // The cliff's top ends at x = -12; its foot lies 15 below.
      {"over the cliff", {-12.2, 65, 4.3}, 0.5f, {65.004f}, 255, -12, -11.7f},
      // Beside the slab, feet 0.07 below its top: the grass under it takes the piece.
      {"beside a higher top", {5.8, 65.43, -5.5}, 0.4f, {65.004f}, 227, 5.4f, 6.2f},
      {"centred over the unloaded chunk", {SceneWorld::unloaded.x * 16 + 0.5, 65, 4.5}, 0.8f, {}, 0, 0, 0},
      {"a NaN position", {nan, 65, 4.5}, 0.5f, {}, 0, 0, 0},
      {"an infinite radius", {4.5, 65, 4.5}, std::numeric_limits<float>::infinity(), {}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::vector<BatchQuad> quads = shadow(c.feet, c.radius);
    std::set<float> heights;
    float min_x = INFINITY, max_x = -INFINITY;
    for (const BatchQuad& quad : quads) {
      heights.insert(std::round(quad.corners[0].y * 1000) / 1000);
      for (const glm::vec3& corner : quad.corners) {
        min_x = std::min(min_x, corner.x);
        max_x = std::max(max_x, corner.x);
      }
      EXPECT_EQ(quad.colors[0].a, c.alpha) << c.name;
      EXPECT_EQ(quad.material, (kv_render::dynamic::Material{0, 1, 1})) << c.name;
      EXPECT_EQ(quad.texture, kv_render::dynamic::TextureKind::sheet) << c.name;
    }
    EXPECT_EQ(heights, c.heights) << c.name;
    if (quads.empty()) continue;
    EXPECT_NEAR(min_x, c.min_x, 1e-3f) << c.name;
    EXPECT_NEAR(max_x, c.max_x, 1e-3f) << c.name;
  }
}

TEST_F(ShadowScene, ColumnsBesideTheCentreMayLieOverUnloadedGround) {
  // The centre is loaded: the unloaded column beside it counts as solid.
  const std::vector<BatchQuad> quads = shadow({SceneWorld::unloaded.x * 16 - 0.3, 65, 4.5}, 0.4f);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_NEAR(quads[1].corners[1].x, SceneWorld::unloaded.x * 16 + 0.1, 1e-3);
  EXPECT_NEAR(quads[1].corners[1].y, 65.004, 1e-3);
}

TEST_F(ShadowScene, EachColumnShowsItsShareOfThePicture) {
  const kv_render::textures::atlas::AtlasRect picture = offscreen.renderer->sheet->shadow;
  const std::vector<BatchQuad> quads = shadow({5, 65, -3}, 0.5f);
  ASSERT_EQ(quads.size(), 4u);
  // Columns x 4, 5 (outer), z -4, -3 (inner): the quarters of the square.
  const glm::vec2 quarters[] = {{0, 0}, {0, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}};
  for (std::size_t i = 0; i < 4; ++i) {
    const glm::vec2 first = quarters[i], last = quarters[i] + 0.5f;
    const glm::vec2 origin(picture.x, picture.y), size(picture.width, picture.height);
    EXPECT_EQ(quads[i].uv[0] * 1024.0f, origin + size * first) << i;
    EXPECT_EQ(quads[i].uv[2] * 1024.0f, origin + size * last) << i;
    EXPECT_EQ(quads[i].sky, 15);
  }
}

TEST_F(ShadowScene, ShadowsInARowShareOneRunAndCarryTheLightOfTheirSurface) {
  kv_render::paint::Painter drawing = painter();
  drawing.things->clear();
  kv_render::entity::living::draw_shadow(drawing, {4.5, 65, -3.5}, 0.3f);
  const BlockPos floor{5, 38, 5};  // in the cave, lit by its torch only
  kv_render::entity::living::draw_shadow(drawing, {floor.x + 0.5, floor.y, floor.z + 0.5}, 0.3f);
  const std::vector<BatchQuad> quads = batch_quads(*drawing.things);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(drawing.things->runs.size(), 1u);
  const Light cave = offscreen.scene.world.light(floor);
  ASSERT_GT(cave.block, 0);
  EXPECT_EQ(quads[0].sky, 15);
  EXPECT_EQ(quads[1].sky, 0);
  EXPECT_EQ(quads[1].block, cave.block);
}

}  // namespace
}  // namespace kv_render_test
