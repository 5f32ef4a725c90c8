/*
 * Tests how the particle store draws into a dynamic batch: frame choice over a particle's life,
 * distance and behind-camera culling, material, texture and light per kind, fading, and the shapes
 * of rings and leaves. The fixture writes particle pictures of distinct sizes, packs them into a
 * sheet, and keeps a store, a batch and an eye. `put` adds a resting particle relative to the eye,
 * and `draw` clears the batch, draws the store and reads the quads back. A last test counts live
 * particles in a whole offscreen frame.
 */
#include "batch_quads.hpp"
#include "kv_render/camera.hpp"
#include "kv_render/particles.hpp"
#include "kv_test/files.hpp"
#include "kv_test/scene_world.hpp"
#include "offscreen_scene.hpp"
#include "sheet_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using kv_render::dynamic::Material;
using kv_render::dynamic::TextureKind;
using kv_render::particles::Crumb;
using kv_render::particles::Particle;
using kv_render_test::batch_quads;
using kv_render_test::BatchQuad;

class ParticlesDrawTest : public kv_render_test::SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // Every picture a size of its own, so that each packs somewhere else.
    int side = 2;
    for (const std::string_view name : {"smoke_0", "smoke_1", "smoke_2", "smoke_3", "spark", "sky_leaf", "sky_ring_0",
                                        "sky_ring_1", "sky_ring_2", "sky_ring_3"}) {
      std::string px = "size " + std::to_string(side) + " 2\na #ffffff\n---\n";
      for (int row = 0; row < 2; ++row) px += std::string(static_cast<std::size_t>(side), 'a') + "\n";
      kv_test::write_file(assets.path() / "textures/particle" / (std::string(name) + ".px"), px);
      ++side;
    }
    // The sheet is packed only after every picture is written.
    make_sheet();
    eye.position = {100.5, 64.5, -20.5};
  }

  // A particle of the kind `name` `offset` from the camera, at rest, a
  // fraction `through` of the way through its life of 2 seconds.
  Particle& put(std::string_view name, glm::dvec3 offset, float through = 0) {
    const kv_render::particles::Kind* kind = kv_render::particles::find_kind(name);
    EXPECT_NE(kind, nullptr) << name;
    store.list.push_back(
        {.sprite = kind, .position = eye.position + offset, .age = 2 * through, .life = 2, .size = 0.25f});
    return store.list.back();
  }

  std::vector<BatchQuad> draw() {
    // Cleared first, so the quads come from this call only.
    batch.clear();
    store.draw(batch, *sheet, scene.world, eye);
    return batch_quads(batch);
  }

  // The sheet rectangle of a picture, in uv.
  std::array<glm::vec2, 2> picture_uv(std::string_view name) const {
    const auto rect = sheet->particle(name);
    EXPECT_TRUE(rect) << name;
    if (!rect) return {};
    // The pixel rectangle is divided by 1024 on each axis to give uv.
    return {glm::vec2(rect->x, rect->y) / 1024.0f,
            glm::vec2(rect->x + rect->width, rect->y + rect->height) / 1024.0f};
  }

  const kv_test::SceneWorld scene;
  kv_render::particles::Particles store;
  kv_render::dynamic::Batch batch;
  kv_render::camera::Eye eye;  // looking toward +z
};

TEST_F(ParticlesDrawTest, SmokeShowsItsFourFramesOverItsLife) {
  // The frame is the quarter of life reached: 0.2 × 4 = 0.8 gives frame 0, 0.3 gives 1.2 and frame
  // 1, 0.6 gives frame 2, and 0.8 gives frame 3.
  const std::pair<float, std::string_view> cases[] = {
      {0, "smoke_0"}, {0.2f, "smoke_0"}, {0.3f, "smoke_1"}, {0.6f, "smoke_2"}, {0.8f, "smoke_3"}, {0.99f, "smoke_3"}};
  for (const auto& [through, frame] : cases) {
    store.list.clear();
    put("smoke", {0, 0, 3}, through);
    const std::vector<BatchQuad> quads = draw();
    ASSERT_EQ(quads.size(), 1u);
    const auto [top_left, bottom_right] = picture_uv(frame);
    EXPECT_EQ(quads[0].uv[0], top_left) << through;
    EXPECT_EQ(quads[0].uv[2], bottom_right) << through;
  }
}

TEST_F(ParticlesDrawTest, OnlyParticlesInFrontAndWithin64BlocksAreDrawn) {
  // The range limit is the straight-line distance, not a per-axis bound: x 40 alone is well inside
  // 64.
  const std::pair<glm::dvec3, bool> cases[] = {
      {{0, 0, 3}, true},     {{0, 0, -0.9}, true},   {{0, 0, -1.1}, false},  // behind, past one block
      {{0, 0, 63.9}, true},  {{0, 0, 64.1}, false},  {{40, 36, 35}, false},  // 64.2 away
      {{-40, 35, 35}, true},                                                   // 63.6 away
  };
  for (const auto& [offset, drawn] : cases) {
    store.list.clear();
    put("smoke", offset);
    const std::vector<BatchQuad> quads = draw();
    EXPECT_EQ(quads.size(), drawn ? 1u : 0u) << offset.x << " " << offset.y << " " << offset.z;
  }
}

TEST_F(ParticlesDrawTest, KindsAndCrumbsTakeTheirMaterialTextureAndLight) {
  // The light of the block beside the torch, which every particle below should take.
  const kv_core::world::Light cave = scene.world.light(kv_test::SceneWorld::torch - kv_core::math::BlockPos{1, 0, 0});
  // The eye sits near the torch, so the particles 2 ahead lie in its block light.
  eye.position = glm::dvec3(kv_test::SceneWorld::torch) + glm::dvec3(-0.5, 0.5, -2);
  put("spark", {0, 0, 2});
  put("smoke", {0.2, 0, 2});
  Particle& crumb = put("smoke", {-0.2, 0, 2});
  // Replacing the sprite with a crumb turns this particle into a tinted piece of block texture
  // layer 7.
  crumb.sprite = Crumb{.tint = {10, 20, 30}, .texture = 7, .u = 0.25f, .v = 0.75f};

  const std::vector<BatchQuad> quads = draw();
  ASSERT_EQ(quads.size(), 3u);
  // Sprite kinds draw blended and depth-tested without culling.
  const Material sprite{.cull = 0, .blend = 1, .depth = 1};
  EXPECT_EQ(quads[0].material, sprite);
  EXPECT_EQ(quads[0].flags, kv_render::dynamic::FLAG_FULL_BRIGHT);  // a spark glows
  EXPECT_EQ(quads[0].texture, TextureKind::sheet);
  EXPECT_EQ(quads[1].material, sprite);
  EXPECT_EQ(quads[1].flags, 0);
  EXPECT_EQ(quads[1].colors[0], kv_core::Color::rgba(255, 255, 255));

  EXPECT_EQ(quads[2].material, Material{});
  EXPECT_EQ(quads[2].texture, TextureKind::block_layer);
  EXPECT_EQ(quads[2].layer, 7);
  EXPECT_EQ(quads[2].colors[0], kv_core::Color::rgba(10, 20, 30));
  EXPECT_EQ(quads[2].uv[0], glm::vec2(0.25f, 0.75f));
  // The crumb spans 0.25 in each direction from its u and v: 0.25 + 0.25 = 0.5 and 0.75 + 0.25 =
  // 1.0.
  EXPECT_EQ(quads[2].uv[2], glm::vec2(0.5f, 1.0f));

  for (const BatchQuad& quad : quads) {
    EXPECT_EQ(quad.sky, cave.sky);
    EXPECT_EQ(quad.block, cave.block);
  }
  // A nonzero block light shows the torch really lights the spot.
  EXPECT_GT(cave.block, 0);
}

TEST_F(ParticlesDrawTest, SpinningAndFlatKindsFadeOutTowardTheEnd) {
  struct Case {
    std::string_view kind;
    float through;
    std::uint8_t alpha;
  };
  // The fade is linear over the final stretch. A leaf at 0.875 is halfway through its last
  // quarter, giving 255 × 0.5, truncated to 127. A ring at 0.75 is a quarter into its last third,
  // giving 255 × 0.75 = 191.
  const Case cases[] = {
      {"sky_leaf", 0.5f, 255}, {"sky_leaf", 0.875f, 127},  // the last quarter
      {"sky_ring", 0.5f, 255}, {"sky_ring", 0.75f, 191},   // the last third
      {"smoke", 0.875f, 255},
  };
  for (const Case& c : cases) {
    store.list.clear();
    // Every kind gets the same tint, so the check below shows which kinds use it.
    put(c.kind, {0, 0, 3}, c.through).tint = {10, 20, 30};
    const std::vector<BatchQuad> quads = draw();
    ASSERT_EQ(quads.size(), 1u);
    const kv_core::Color colour = quads[0].colors[0];
    EXPECT_EQ(colour.a, c.alpha) << c.kind << " " << c.through;
    // Only spinning kinds take the tint.
    EXPECT_EQ(colour.r, c.kind == "sky_leaf" ? 10 : 255) << c.kind;
  }
}

TEST_F(ParticlesDrawTest, ARingLiesFlatJustAboveItsPlace) {
  put("sky_ring", {0, -1, 3}).phase = 0.5f;
  const std::vector<BatchQuad> quads = draw();
  ASSERT_EQ(quads.size(), 1u);
  // The ring lies flat, 0.012 above its place.
  for (const glm::vec3& corner : quads[0].corners) EXPECT_FLOAT_EQ(corner.y, -1 + 0.012f);
  // A diagonal of 2√2 × 0.25 means a half-side equal to the particle size of 0.25.
  EXPECT_FLOAT_EQ(glm::distance(quads[0].corners[0], quads[0].corners[2]), 2 * std::sqrt(2.0f) * 0.25f);
}

TEST_F(ParticlesDrawTest, ALeafAtRestIsAnUprightSquareTurnedByItsPhase) {
  put("sky_leaf", {0, 0, 3}).phase = 0;
  put("sky_leaf", {0, 0, 3}).phase = 0.5f;
  const std::vector<BatchQuad> quads = draw();
  ASSERT_EQ(quads.size(), 2u);
  // Phase 0: the camera's axes as they are.
  EXPECT_EQ(quads[0].corners[0], glm::vec3(-0.25f, 0.25f, 3));
  // At phase 0 the corners lie 0.25 along the camera's right and up axes.
  EXPECT_EQ(quads[0].corners[2], glm::vec3(0.25f, -0.25f, 3));
  // Turned within the view plane, the same size.
  EXPECT_NE(quads[1].corners[0], quads[0].corners[0]);
  for (const glm::vec3& corner : quads[1].corners) {
    EXPECT_FLOAT_EQ(corner.z, 3);
    // Each corner stays √2 × 0.25 from the view axis, so turning keeps the size.
    EXPECT_NEAR(glm::length(glm::vec2(corner)), std::sqrt(2.0f) * 0.25f, 1e-6f);
  }
}

TEST_F(ParticlesDrawTest, AKindWhosePictureIsMissingIsNotDrawn) {
  // No "dust" picture was written, so both dust particles are dropped while the spark between them
  // is kept.
  put("dust", {0, 0, 3});
  put("spark", {0, 0, 4});
  put("dust", {0, 0, 5});
  const std::vector<BatchQuad> quads = draw();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].centre(), glm::vec3(0, 0, 4));
}

}  // namespace

namespace kv_render_test {
namespace {

TEST(ParticlesInAFrame, TheFrameCountsTheLiveParticles) {
  OffscreenScene offscreen(16, 8);
  // Seven smoke particles are spawned straight into the renderer's particle store before the
  // frame.
  offscreen.renderer->scene_state.particles.spawn(*offscreen.scene.registry, offscreen.scene.world, "smoke",
                                                  {0.5, 70, 0.5}, 7, 1);
  kv_render::paint::WorldView view;
  view.world = &offscreen.scene.world;
  EXPECT_EQ(offscreen.frame(view, 1.0).stats.particles, 7u);
}

}  // namespace
}  // namespace kv_render_test
