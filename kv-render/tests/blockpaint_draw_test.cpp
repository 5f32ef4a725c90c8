/*
 * Tests blockpaint::draw, which turns a PaintMap of per-face 16×16 colour grids into quads in the
 * painter's world-things batch. PaintScene puts blocks into the offscreen scene world, draws with
 * a default frustum, and reads the quads back in world space. The cases cover the shape a face
 * lies on, the merging of equal pixels in a row, which neighbours hide a face, which light is
 * used, which positions are skipped, the winding of each face, and the order and the limit that
 * decide which blocks are drawn.
 */
#include "kv_render/blockpaint.hpp"

#include "batch_quads.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_test/block_world.hpp"
#include "offscreen_scene.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::math::BlockPos;
using kv_render::overlays::BlockPaint;
using kv_render::overlays::PaintMap;

using FaceGrid = std::array<std::uint8_t, 256>;

// One colour index in all 256 cells of a face.
FaceGrid filled_grid(std::uint8_t colour) {
  FaceGrid grid;
  grid.fill(colour);
  return grid;
}

// The same grid on all six faces.
BlockPaint painted_all_over(const FaceGrid& grid) {
  BlockPaint paint;
  paint.faces.fill(grid);
  return paint;
}

// Paint drawn by a painter over the scene world that sees everything; quads
// with their corners back in the world.
class PaintScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(offscreen.renderer);
    // Only the position is set; the frustum that draw uses is replaced with a default one anyway.
    eye.position = {0.5, 90.5, 0.5};
  }

  kv_core::block::StateId state(std::string_view name) const { return offscreen.scene.registry->state(name); }
  // The light byte holds sky in the high nibble and block light in the low one, so the default
  // 0xF0 is sky 15, block 0.
  void put(BlockPos pos, std::string_view name, std::uint8_t light = 0xF0) {
    kv_test::put(offscreen.scene.world, pos, state(name), light);
  }

  std::vector<BatchQuad> drawn(const PaintMap& map) {
    kv_render::paint::Painter painter = offscreen.painter(eye);
    painter.frustum = {};
    // Cleared so each drawn() call returns only its own quads.
    painter.things->clear();
    kv_render::blockpaint::draw(painter, map);
    return world_quads(*painter.things, eye.position);
  }

  OffscreenScene offscreen{8, 8};
  kv_render::camera::Eye eye;
};

TEST_F(PaintScene, SlabPaintLiesOnTheSlabsShape) {
  const BlockPos slab = kv_test::SceneWorld::slab;
  BlockPaint paint;
  paint.faces[0] = filled_grid(1);  // onto the grass below: hidden
  paint.faces[1] = filled_grid(1);
  paint.faces[3] = filled_grid(7);
  const std::vector<BatchQuad> quads = drawn({{slab, paint}});
  // A fully coloured row merges into one quad, so the up face gives 16 quads and the south face
  // gives only the 8 rows below the slab's half-height top.
  ASSERT_EQ(quads.size(), 16u + 8u);  // every up row; the south rows below the slab's top
  for (const BatchQuad& quad : quads) {
    EXPECT_EQ(quad.material, (kv_render::dynamic::Material{1, 0, 0}));
    EXPECT_EQ(quad.texture, kv_render::dynamic::TextureKind::plain);
    EXPECT_EQ(quad.flags, 0);
    const bool up = quad.colors[0] == Color::rgba(244, 242, 234);
    if (up) {
      // The slab's top at 0.5, lifted 0.0015 off the surface.
      for (const glm::vec3& c : quad.corners) EXPECT_NEAR(c.y, slab.y + 0.5015f, 1e-4f);
    } else {
      EXPECT_EQ(quad.colors[0], Color::rgba(155, 38, 35));  // red × 0.8
      for (const glm::vec3& c : quad.corners) {
        // The south side at z + 1, pushed out by the same 0.0015.
        EXPECT_NEAR(c.z, slab.z + 1.0015f, 1e-4f);
        EXPECT_LE(c.y, slab.y + 0.5f + 1e-4f);
      }
    }
  }
}

TEST_F(PaintScene, EqualPixelsOfARowMergeIntoRuns) {
  const BlockPos block{2, 90, 2};
  put(block, "stone");
  const struct {
    std::vector<std::uint8_t> row;  // columns 0.. of row 0 of the up face
    std::vector<std::pair<float, float>> spans;  // x extents of the quads, in sixteenths
  } cases[] = {
      {std::vector<std::uint8_t>(16, 5), {{0, 16}}},
      {{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2},
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8},
        {8, 9}, {9, 10}, {10, 11}, {11, 12}, {12, 13}, {13, 14}, {14, 15}, {15, 16}}},
      {{3, 3, 0, 3, 25, 25, 24}, {{0, 2}, {3, 4}, {6, 7}}},  // a gap splits; 25 is not drawn
      {{0, 0, 0, 255}, {}},
  };
  for (const auto& c : cases) {
    FaceGrid grid{};
    // Only row 0 is filled; the other cells stay 0 and give no quads.
    std::copy(c.row.begin(), c.row.end(), grid.begin());
    BlockPaint paint;
    paint.faces[1] = grid;
    const std::vector<BatchQuad> quads = drawn({{block, paint}});
    std::vector<std::pair<float, float>> spans;
    for (const BatchQuad& quad : quads) {
      // Start inverted so the first corner sets both ends.
      float low = 16, high = 0;
      for (const glm::vec3& corner : quad.corners) {
        // Corners are rounded to whole sixteenths of the block before comparing.
        low = std::min(low, std::round((corner.x - block.x) * 16));
        high = std::max(high, std::round((corner.x - block.x) * 16));
      }
      spans.emplace_back(low, high);
    }
    EXPECT_EQ(spans, c.spans) << int(c.row[0]) << ", " << int(c.row[1]);
  }
}

TEST_F(PaintScene, OnlyAnOpaqueFullCubeNeighbourHidesAFace) {
  const BlockPos block{2, 90, 2};
  put(block, "stone");
  BlockPaint paint;
  paint.faces[1] = filled_grid(1);
  const struct {
    std::string_view above;
    std::size_t quads;
  } cases[] = {{"stone", 0}, {"glass", 16}, {"slab", 16}, {"air", 16}};
  for (const auto& c : cases) {
    // Each case replaces the block above before drawing.
    put(block + BlockPos(0, 1, 0), c.above);
    EXPECT_EQ(drawn({{block, paint}}).size(), c.quads) << c.above;
  }
}

TEST_F(PaintScene, LightIsTheLargerOfOwnAndNeighbourCell) {
  const BlockPos block{2, 90, 2};
  // Face 5 faces this +x neighbour.
  put(block, "stone", 0x39);                      // sky 3, block 9
  put(block + BlockPos(1, 0, 0), "air", 0x72);  // sky 7, block 2
  BlockPaint paint;
  paint.faces[5] = filled_grid(1);
  const std::vector<BatchQuad> quads = drawn({{block, paint}});
  ASSERT_EQ(quads.size(), 16u);
  // The larger of each: sky max(3, 7) = 7, block max(9, 2) = 9.
  EXPECT_EQ(quads[0].sky, 7);
  EXPECT_EQ(quads[0].block, 9);
}

TEST_F(PaintScene, UnloadedAirAndOutOfWorldBlocksAreSkipped) {
  const BlockPos places[] = {
      {kv_test::SceneWorld::unloaded.x * 16 + 3, 65, 3}, {0, 100, 0}, {0, -1, 0}, {0, 256, 0}};
  for (const BlockPos& pos : places) {
    EXPECT_TRUE(drawn({{pos, painted_all_over(filled_grid(1))}}).empty()) << pos.x << ", " << pos.y;
  }
}

TEST_F(PaintScene, EveryFaceLooksOutward) {
  const BlockPos block{2, 90, 2};
  put(block, "stone");
  const std::vector<BatchQuad> quads = drawn({{block, painted_all_over(filled_grid(1))}});
  ASSERT_EQ(quads.size(), 6u * 16u);
  const glm::vec3 centre = glm::vec3(block) + 0.5f;
  for (const BatchQuad& quad : quads) {
    const auto& c = quad.corners;
    // The cross product of the corner edges gives the face normal; a positive dot with the centre
    // offset shows the quad winds outward.
    const glm::vec3 normal = glm::cross(c[3] - c[0], c[1] - c[0]);
    EXPECT_GT(glm::dot(normal, quad.centre() - centre), 0) << quad.centre().x << ", " << quad.centre().y;
  }
}

// Blocks 1,536 quads each (six checkered faces) in a row away from the camera:
// the twentieth crosses 30,000 and is finished, nothing after it is drawn.
TEST_F(PaintScene, NearestBlocksFirstUntilTheQuadLimit) {
  FaceGrid checkered;
  // Alternating 1 and 2 stops any merging: 256 quads a face, 6 × 256 = 1536 a block.
  for (std::size_t i = 0; i < checkered.size(); ++i) checkered[i] = static_cast<std::uint8_t>(1 + i % 2);
  PaintMap map;
  // Inserted farthest first, so the order seen comes from distance and not from insertion.
  for (int k = 29; k >= 0; --k) {
    const BlockPos pos{2 + 2 * k, 90, 0};
    put(pos, "stone");
    map[pos] = painted_all_over(checkered);
  }
  const std::vector<BatchQuad> quads = drawn(map);
  // 19 × 1536 = 29184 stays under 30,000 and 20 × 1536 = 30720 crosses it; the twentieth block is
  // still drawn whole.
  ASSERT_EQ(quads.size(), 20u * 1536u);
  for (std::size_t i = 0; i < quads.size(); ++i) {
    // Block k sits at x 2 + 2k with faces spanning x 2 + 2k to 3 + 2k, so (centre x - 1.5) / 2
    // lies in [k, k + 1) and floors to k.
    const int block = static_cast<int>(std::floor((quads[i].centre().x - 1.5f) / 2));
    ASSERT_EQ(block, static_cast<int>(i / 1536)) << i;
  }
}

TEST_F(PaintScene, EqualDistancesGoByPosition) {
  PaintMap map;
  // Both block centres lie 3 from a camera at x 0.5: 3.5 - 0.5 and 0.5 - (-2.5).
  for (const BlockPos pos : {BlockPos{3, 90, 0}, BlockPos{-3, 90, 0}}) {
    put(pos, "stone");
    map[pos] = painted_all_over(filled_grid(1));
  }
  const std::vector<BatchQuad> quads = drawn(map);
  ASSERT_EQ(quads.size(), 2u * 96u);
  // The tie is broken by position: the block at x -3 comes first.
  EXPECT_LT(quads.front().centre().x, 0);
  EXPECT_GT(quads.back().centre().x, 0);
}

}  // namespace
}  // namespace kv_render_test
