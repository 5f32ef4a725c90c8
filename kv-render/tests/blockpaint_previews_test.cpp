/*
 * Checks what draw_previews puts into a painter's overlay batch: the pulsing alpha, the scaling of
 * the box, the light chosen, the pass layout, and the limits on entries and states. Each test
 * passes previews through the fixture's drawn helper and reads back the quads with batch_quads,
 * along with the run list it copies out. The fixture fills one cell with stone and leaves another
 * as air, with the eye in a third cell, so the inside and open cases differ only by that stone.
 */
#include "kv_render/blockpaint.hpp"

#include "batch_quads.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_test/block_world.hpp"
#include "offscreen_scene.hpp"

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include <cmath>
#include <numbers>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::math::BlockPos;
using kv_render::overlays::BlockPreview;

// Previews drawn by a painter over the scene world that sees everything.
class PreviewScene : public ::testing::Test {
 protected:
  static constexpr BlockPos inside{2, 90, 2};  // holds stone
  static constexpr BlockPos open{6, 90, 2};    // air

  void SetUp() override {
    ASSERT_TRUE(offscreen.renderer);
    eye.position = {0.5, 90.5, 0.5};
    stone = offscreen.scene.registry->state("stone");
    kv_test::put(offscreen.scene.world, inside, stone, 0);
  }

  // The frustum is emptied so no preview is culled, and the overlays are cleared first, so the
  // quads and runs returned hold only this call's drawing; the runs are copied for tests that
  // check the passes.
  std::vector<BatchQuad> drawn(const std::vector<BlockPreview>& previews, double time = 0) {
    kv_render::paint::Painter painter = offscreen.painter(eye, time);
    painter.frustum = {};
    painter.overlays->clear();
    kv_render::blockpaint::draw_previews(painter, previews);
    runs = painter.overlays->runs;
    return batch_quads(*painter.overlays);
  }

  // The camera-relative box the quads span.
  static std::pair<glm::vec3, glm::vec3> bounds(const std::vector<BatchQuad>& quads) {
    // Starting at plus and minus infinity lets the first corner set both ends; an empty list
    // returns this inverted box unchanged.
    glm::vec3 low(INFINITY), high(-INFINITY);
    for (const BatchQuad& quad : quads)
      for (const glm::vec3& corner : quad.corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
      }
    return {low, high};
  }

  OffscreenScene offscreen{8, 8};
  kv_render::camera::Eye eye;
  kv_core::block::StateId stone = 0;
  std::vector<kv_render::dynamic::Run> runs;
};

TEST_F(PreviewScene, AlphaPulsesWithTheFrameTime) {
  const double pi = std::numbers::pi;
  const struct {
    double time;
    std::uint8_t alpha;
  } cases[] = {{0, 135}, {pi / 6, 150}, {pi / 2, 120}, {1, static_cast<std::uint8_t>(120 + (std::sin(3.0) * 0.5 + 0.5) * 30)}};
  for (const auto& c : cases) {
    const std::vector<BatchQuad> quads = drawn({{open, stone}}, c.time);
    ASSERT_FALSE(quads.empty());
    // Every quad carries the same alpha; only the second quad is also checked for full white.
    for (const BatchQuad& quad : quads) EXPECT_EQ(quad.colors[0].a, c.alpha) << c.time;
    EXPECT_EQ(quads[1].colors[0], kv_core::Color::rgba(255, 255, 255, c.alpha));  // the unshaded up face
  }
}

TEST_F(PreviewScene, ScaledAboutTheCameraInsideABlockAndAboutTheCentreInAir) {
  const glm::vec3 camera(eye.position);
  // Inside stone the whole box is scaled by 0.997 of its camera-relative extent, shrinking toward
  // the camera; in air each side moves in by 0.0005 about the block centre, which leaves 1 - 2 *
  // 0.0005 = 0.999 of full size.
  const struct {
    BlockPos pos;
    glm::vec3 low, high;
  } cases[] = {
      {inside, 0.997f * (glm::vec3(inside) - camera), 0.997f * (glm::vec3(inside) + 1.0f - camera)},
      {open, glm::vec3(open) + 0.0005f - camera, glm::vec3(open) + 0.9995f - camera},
  };
  for (const auto& c : cases) {
    const auto [low, high] = bounds(drawn({{c.pos, stone}}));
    EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(low - c.low), glm::vec3(1e-5f)))) << c.pos.x;
    EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(high - c.high), glm::vec3(1e-5f)))) << c.pos.x;
  }
}

TEST_F(PreviewScene, LightComesFromTheBrightestNeighbourOrTheOwnCell) {
  kv_core::world::World& world = offscreen.scene.world;
  // Every neighbour of the stone cell becomes dark air, so only the puts after this loop give any
  // light.
  for (std::uint8_t face = 0; face < 6; ++face) {
    kv_test::put(world, kv_core::math::neighbour(inside, kv_core::math::Face::from_index(face)), 0, 0);
  }
  kv_test::put(world, inside + BlockPos(0, -1, 0), 0, 0xC0);  // down: sky 12
  kv_test::put(world, inside + BlockPos(1, 0, 0), 0, 0x3C);   // east: sky 3, block 12; the later of the tie
  kv_test::put(world, open, 0, 0x42);                         // sky 4, block 2
  // In the air cell its own sky 4 is kept but its block 2 comes out as 9, a floor on block light;
  // inside the stone one neighbour is taken whole, the east one, rather than mixing the down
  // neighbour's sky 12 with the east block 12.
  const struct {
    BlockPos pos;
    std::uint8_t sky, block;
  } cases[] = {{inside, 3, 12}, {open, 4, 9}};
  for (const auto& c : cases) {
    const std::vector<BatchQuad> quads = drawn({{c.pos, stone}});
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].sky, c.sky) << c.pos.x;
    EXPECT_EQ(quads[0].block, c.block) << c.pos.x;
  }
}

TEST_F(PreviewScene, DepthPassThenColourPassWithTheSameVertices) {
  // With two previews each pass holds both; the first run ends at half the quads, and the second
  // half repeats the first quad for quad.
  const std::vector<BatchQuad> quads = drawn({{open, stone}, {inside, stone}});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].material, (kv_render::dynamic::Material{1, 3, 0}));
  EXPECT_EQ(runs[1].material, (kv_render::dynamic::Material{1, 1, 3}));
  const std::size_t half = quads.size() / 2;
  ASSERT_EQ(runs[0].end, half);
  for (std::size_t i = 0; i < half; ++i) {
    EXPECT_EQ(quads[i].corners, quads[half + i].corners) << i;
    EXPECT_EQ(quads[i].colors, quads[half + i].colors) << i;
  }
}

TEST_F(PreviewScene, OnlyTheFirstEntriesAndValidStatesAreDrawn) {
  // next_state() is used here as an id one past every registered state, so no block has it.
  const kv_core::block::StateId past = static_cast<kv_core::block::StateId>(offscreen.scene.registry->next_state());
  const struct {
    std::size_t index;  // of the one stone entry among 5,000 air entries
    kv_core::block::StateId state;
    bool drawn;
  } cases[] = {{0, stone, true}, {4095, stone, true}, {4096, stone, false}, {0, past, false}};
  for (const auto& c : cases) {
    std::vector<BlockPreview> previews(5000, BlockPreview{open, 0});
    previews[c.index].state = c.state;
    EXPECT_EQ(drawn(previews).empty(), !c.drawn) << c.index << " " << c.state;
  }
}

}  // namespace
}  // namespace kv_render_test
