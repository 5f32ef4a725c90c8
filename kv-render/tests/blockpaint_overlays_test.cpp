/*
 * Tests the overlay drawing in blockpaint: the paint cursor frame, crack stages, block outlines,
 * region selection and the box edge walker. OverlayScene puts a stone block into the offscreen
 * world, and each painter() call gives a fresh painter with a default frustum and an empty
 * overlays batch. Quads are read back with batch_quads or world_quads, and line vertices are
 * checked through their two ends. Outlines and selections are checked by their bounds, which show
 * how far each box is grown past the blocks.
 */
#include "kv_render/blockpaint.hpp"

#include "batch_quads.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/textures/sheet.hpp"
#include "kv_test/block_world.hpp"
#include "offscreen_scene.hpp"

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::math::BlockPos;
using kv_render::dynamic::FLAG_FULL_BRIGHT;
using kv_render::dynamic::FLAG_NO_FOG;
using kv_render::dynamic::Material;
using kv_render::pipelines::LineVertex;
using Lines = std::vector<LineVertex>;

// Line ends are stored relative to the camera as float arrays.
glm::vec3 end_a(const LineVertex& vertex) { return {vertex.a[0], vertex.a[1], vertex.a[2]}; }
glm::vec3 end_b(const LineVertex& vertex) { return {vertex.b[0], vertex.b[1], vertex.b[2]}; }

// The lowest and highest ends of the lines, back in the world.
std::pair<glm::vec3, glm::vec3> line_bounds(const Lines& lines, glm::vec3 camera) {
  // Started at plus and minus infinity so the first vertex sets both bounds.
  glm::vec3 low(INFINITY), high(-INFINITY);
  for (const LineVertex& vertex : lines) {
    low = glm::min(low, glm::min(end_a(vertex), end_b(vertex)) + camera);
    high = glm::max(high, glm::max(end_a(vertex), end_b(vertex)) + camera);
  }
  return {low, high};
}

bool near_vec(glm::vec3 a, glm::vec3 b, float within = 1e-4f) {
  return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(within)));
}

// Overlays drawn by a painter over the scene world that sees everything, the
// camera near a stone block in the air.
class OverlayScene : public ::testing::Test {
 protected:
  static constexpr BlockPos stone{2, 90, 2};
  static constexpr BlockPos air{2, 100, 2};
  // Block coordinates inside the scene world's unloaded chunk.
  static constexpr BlockPos unloaded{kv_test::SceneWorld::unloaded.x * 16 + 3, 65, 3};

  void SetUp() override {
    ASSERT_TRUE(offscreen.renderer);
    eye.position = {0.5, 90.5, 0.5};
    kv_test::put(offscreen.scene.world, stone, offscreen.scene.registry->state("stone"), 0xF0);
  }

  // A fresh painter with an empty overlays batch each time, so counts belong to one call.
  kv_render::paint::Painter painter() {
    kv_render::paint::Painter drawing = offscreen.painter(eye);
    drawing.frustum = {};
    drawing.overlays->clear();
    return drawing;
  }

  OffscreenScene offscreen{8, 8};
  kv_render::camera::Eye eye;
};

TEST_F(OverlayScene, PaintCursorFramesOnePixelOnTheShape) {
  const struct {
    kv_render::overlays::PaintCursor cursor;
    std::size_t strips;
  } cases[] = {
      {{stone, 1, 3, 5}, 4},
      {{stone, 255, 3, 5}, 0},
      {{stone, 1, 16, 5}, 0},                      // column past the face
      {{air, 1, 3, 5}, 0},
      {{unloaded, 1, 3, 5}, 0},
      {{kv_test::SceneWorld::slab, 3, 3, 2}, 0},   // south side above the slab's top
      {{kv_test::SceneWorld::slab, 3, 3, 12}, 4},
  };
  for (const auto& c : cases) {
    kv_render::paint::Painter drawing = painter();
    kv_render::blockpaint::paint_cursor(drawing, c.cursor);
    EXPECT_EQ(batch_quads(*drawing.overlays).size(), c.strips)
        << int(c.cursor.face) << " " << int(c.cursor.column) << " " << int(c.cursor.row);
  }

  kv_render::paint::Painter drawing = painter();
  kv_render::blockpaint::paint_cursor(drawing, {stone, 1, 3, 5});
  const std::vector<BatchQuad> quads = world_quads(*drawing.overlays, eye.position);
  ASSERT_EQ(quads.size(), 4u);
  const Color dark = Color::rgba(20, 20, 20, 230), light = Color::rgba(240, 240, 240, 230);
  const struct {
    glm::vec2 low, high;  // x and z in sixteenths of the block
    Color color;
  } strips[] = {{{3, 5}, {4, 5.18f}, dark}, {{3, 5.82f}, {4, 6}, light}, {{3, 5}, {3.18f, 6}, dark},
                {{3.82f, 5}, {4, 6}, light}};
  for (std::size_t i = 0; i < 4; ++i) {
    const BatchQuad& quad = quads[i];
    EXPECT_EQ(quad.material, (Material{0, 1, 1}));
    EXPECT_EQ(quad.colors[0], strips[i].color);
    EXPECT_EQ(quad.flags, FLAG_NO_FOG | FLAG_FULL_BRIGHT);
    EXPECT_EQ(quad.sky, 15);
    EXPECT_EQ(quad.block, 0);
    glm::vec3 low(INFINITY), high(-INFINITY);
    for (const glm::vec3& corner : quad.corners) {
      low = glm::min(low, corner);
      high = glm::max(high, corner);
    }
    const glm::vec3 base(stone);
    // Each strip lies 1.0015 above the block base, just off the top face.
    EXPECT_TRUE(near_vec(low, base + glm::vec3(strips[i].low.x / 16, 1.0015f, strips[i].low.y / 16))) << i;
    EXPECT_TRUE(near_vec(high, base + glm::vec3(strips[i].high.x / 16, 1.0015f, strips[i].high.y / 16))) << i;
  }
}

TEST_F(OverlayScene, CracksShowTheStageOfTheProgress) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    BlockPos pos;
    float progress;
    std::optional<std::uint8_t> stage;
  } cases[] = {
      {stone, 0.05f, 0}, {stone, 0.95f, 9},        {stone, 1.0f, 9},         {stone, 5.0f, 9},
      {stone, 1e30f, 9}, {stone, 0.42f, 4},        {stone, 0, std::nullopt}, {stone, -1, std::nullopt},
      {stone, nan, std::nullopt}, {stone, inf, std::nullopt}, {air, 0.5f, std::nullopt},
      {unloaded, 0.5f, std::nullopt},
  };
  for (const auto& c : cases) {
    kv_render::paint::Painter drawing = painter();
    kv_render::blockpaint::draw_cracks(drawing, c.pos, c.progress);
    const std::vector<BatchQuad> quads = world_quads(*drawing.overlays, eye.position);
    if (!c.stage) {
      EXPECT_TRUE(quads.empty()) << c.progress;
      continue;
    }
    ASSERT_EQ(quads.size(), 6u) << c.progress;
    // All six faces share one run.
    EXPECT_EQ(drawing.overlays->runs.size(), 1u);
    const kv_render::textures::atlas::AtlasRect rect = drawing.sheet->cracks[*c.stage];
    // Atlas rectangles are turned into texture coordinates by dividing by 1024.
    const glm::vec2 origin(rect.x / 1024.0f, rect.y / 1024.0f);
    const glm::vec2 end((rect.x + rect.width) / 1024.0f, (rect.y + rect.height) / 1024.0f);
    for (const BatchQuad& quad : quads) {
      EXPECT_EQ(quad.material, (Material{1, 1, 1}));
      EXPECT_EQ(quad.texture, kv_render::dynamic::TextureKind::sheet);
      EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(quad.uv[0] - origin), glm::vec2(1e-6f)))) << c.progress;
      EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(quad.uv[2] - end), glm::vec2(1e-6f)))) << c.progress;
    }
    // The down face comes first, 0.003 below the block; the up face follows, 0.003 above the top.
    EXPECT_NEAR(quads[0].corners[0].y, stone.y - 0.003f, 1e-4f);  // the down face, pushed out
    EXPECT_NEAR(quads[1].corners[0].y, stone.y + 1.003f, 1e-4f);
  }

  // On the slab the side quads take the upper half of their stage's uv.
  kv_render::paint::Painter drawing = painter();
  kv_render::blockpaint::draw_cracks(drawing, kv_test::SceneWorld::slab, 0.05f);
  const std::vector<BatchQuad> quads = batch_quads(*drawing.overlays);
  ASSERT_EQ(quads.size(), 6u);
  const kv_render::textures::atlas::AtlasRect rect = drawing.sheet->cracks[0];
  // The south face's top uv edge starts at rect.y + 0.5 × height, the half of the stage picture
  // that matches the slab's height.
  EXPECT_NEAR(quads[3].uv[0].y, (rect.y + 0.5f * rect.height) / 1024.0f, 1e-6f);  // south face, top edge
  EXPECT_NEAR(quads[3].uv[2].y, (rect.y + rect.height) / 1024.0f, 1e-6f);
}

TEST_F(OverlayScene, OutlineFollowsTheShapeGrownALittle) {
  const struct {
    BlockPos pos;
    std::size_t vertices;
    float top;  // of the shape, in the block
  } cases[] = {
      {stone, 48, 1}, {kv_test::SceneWorld::slab, 48, 0.5f}, {air, 0, 0}, {unloaded, 0, 0}, {{2, 256, 2}, 0, 0},
  };
  for (const auto& c : cases) {
    Lines lines;
    kv_render::blockpaint::outline_block(painter(), lines, c.pos, 2.5f);
    // 48 vertices are 12 edges of 4 each, as box_edges writes them; air, unloaded and out-of-world
    // positions give none.
    ASSERT_EQ(lines.size(), c.vertices) << c.pos.y;
    if (lines.empty()) continue;
    const auto [low, high] = line_bounds(lines, glm::vec3(eye.position));
    // The box is grown 0.002 on every side, up to the shape's top (1 for stone, 0.5 for the slab).
    EXPECT_TRUE(near_vec(low, glm::vec3(c.pos) - 0.002f));
    EXPECT_TRUE(near_vec(high, glm::vec3(c.pos) + glm::vec3(1.002f, c.top + 0.002f, 1.002f)));
    for (const LineVertex& vertex : lines) {
      EXPECT_EQ(vertex.color, Color::rgba(0, 0, 0, 115));
      EXPECT_EQ(vertex.params[2], 2.5f);
    }
  }
}

TEST_F(OverlayScene, SelectionSpansBothCornerBlocks) {
  const struct {
    BlockPos a, b;
    glm::vec3 low, high;
  } cases[] = {
      {{2, 90, 2}, {2, 90, 2}, {1.996f, 89.996f, 1.996f}, {3.004f, 91.004f, 3.004f}},
      {{3, 95, 1}, {0, 92, 4}, {-0.004f, 91.996f, 0.996f}, {4.004f, 96.004f, 5.004f}},
  };
  for (const auto& c : cases) {
    kv_render::paint::Painter drawing = painter();
    Lines outlines, hidden;
    kv_render::blockpaint::draw_selection(drawing, outlines, hidden, {c.a, c.b, {10, 20, 30, 255}}, 2);
    ASSERT_EQ(outlines.size(), 48u);
    ASSERT_EQ(hidden.size(), 48u);
    for (const Lines* lines : {&outlines, &hidden}) {
      const auto [low, high] = line_bounds(*lines, glm::vec3(eye.position));
      EXPECT_TRUE(near_vec(low, c.low)) << c.a.x;
      EXPECT_TRUE(near_vec(high, c.high)) << c.a.x;
    }
    EXPECT_EQ(outlines[0].color, Color::rgba(10, 20, 30, 255));
    EXPECT_EQ(outlines[0].params[2], 2.0f);
    // The hidden copy keeps the colour with alpha 63 and width 1.2.
    EXPECT_EQ(hidden[0].color, Color::rgba(10, 20, 30, 63));
    EXPECT_NEAR(hidden[0].params[2], 1.2f, 1e-6f);

    // Six translucent faces with alpha 31, drawn full bright without fog, fill the same grown box.
    const std::vector<BatchQuad> faces = world_quads(*drawing.overlays, eye.position);
    ASSERT_EQ(faces.size(), 6u);
    glm::vec3 low(INFINITY), high(-INFINITY);
    for (const BatchQuad& face : faces) {
      EXPECT_EQ(face.material, (Material{0, 1, 1}));
      EXPECT_EQ(face.colors[0], Color::rgba(10, 20, 30, 31));
      EXPECT_EQ(face.flags, FLAG_NO_FOG | FLAG_FULL_BRIGHT);
      EXPECT_EQ(face.sky, 15);
      for (const glm::vec3& corner : face.corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
      }
    }
    EXPECT_TRUE(near_vec(low, c.low));
    EXPECT_TRUE(near_vec(high, c.high));
  }
}

TEST(BoxEdges, WalksCornersThenAxesWithTheRibbonPattern) {
  Lines lines;
  kv_render::blockpaint::box_edges(lines, {0, 0, 0}, {1, 2, 3}, Color::rgba(1, 2, 3, 4), 1.5f);
  // Corners are numbered with x as bit 1, y as bit 2 and z as bit 4; each corner in turn gives its
  // edges toward higher-numbered neighbours along x, then y, then z, twelve edges in all.
  const std::pair<glm::vec3, glm::vec3> edges[] = {
      {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {0, 2, 0}}, {{0, 0, 0}, {0, 0, 3}},  // corner 0
      {{1, 0, 0}, {1, 2, 0}}, {{1, 0, 0}, {1, 0, 3}},                          // 1
      {{0, 2, 0}, {1, 2, 0}}, {{0, 2, 0}, {0, 2, 3}},                          // 2
      {{1, 2, 0}, {1, 2, 3}},                                                  // 3
      {{0, 0, 3}, {1, 0, 3}}, {{0, 0, 3}, {0, 2, 3}},                          // 4
      {{1, 0, 3}, {1, 2, 3}},                                                  // 5
      {{0, 2, 3}, {1, 2, 3}},                                                  // 6
  };
  ASSERT_EQ(lines.size(), std::size(edges) * 4);
  // Each edge gives four vertices whose first two params run (0, -1), (0, 1), (1, 1), (1, -1); the
  // third is the width.
  const std::array<float, 3> params[] = {{0, -1, 1.5f}, {0, 1, 1.5f}, {1, 1, 1.5f}, {1, -1, 1.5f}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(end_a(lines[i]), edges[i / 4].first) << i;
    EXPECT_EQ(end_b(lines[i]), edges[i / 4].second) << i;
    EXPECT_EQ(lines[i].params, params[i % 4]) << i;
    EXPECT_EQ(lines[i].color, Color::rgba(1, 2, 3, 4));
  }
}

}  // namespace
}  // namespace kv_render_test
