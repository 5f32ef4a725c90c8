/*
 * Tests the batch primitives used in entity drawing. Batch::billboard spans a quad around a centre
 * along two camera axes. emit_cube writes one shaded, textured quad for each box face that has an
 * atlas rect. model_matrix places a model's pixel space inside a parent. Vertices are read back
 * directly or as quads through batch_quads, four vertices per face, with faces in the order +z,
 * -z, +x, -x, +y, -y.
 */
#include "kv_render/entity/model.hpp"

#include "batch_quads.hpp"
#include "kv_render/paint_math.hpp"

#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>
#include <glm/vector_relational.hpp>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_render::dynamic::Batch;
using kv_render::dynamic::DynamicVertex;
using kv_render::dynamic::Material;
using kv_render::dynamic::Style;
using kv_render::dynamic::TextureKind;
using kv_render::entity::emit_cube;
using kv_render::entity::FaceRects;
using kv_render::textures::atlas::AtlasRect;

// Each axis within 1e-5.
bool near_point(glm::vec3 a, glm::vec3 b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-5f))); }

glm::vec3 position_of(const DynamicVertex& vertex) { return {vertex.pos[0], vertex.pos[1], vertex.pos[2]}; }

// The same atlas rect on all six faces, so every face is emitted.
FaceRects every_face(AtlasRect rect) {
  FaceRects rects;
  rects.fill(rect);
  return rects;
}

TEST(Billboard, SpansTheCameraAxesAroundTheCentre) {
  Batch batch;
  // Texture, colour, sky light 20, block light 2, no flags.
  const Style style{{TextureKind::sheet}, Color::rgba(9, 8, 7, 6), 20, 2, 0};
  const glm::vec3 centre(1, 2, 3), right(0, 0, 1), up(0, 1, 0);
  // Half-extents of 2 along right and 0.5 along up; the uv rect reads as left, top, right, bottom.
  batch.billboard({0, 1, 1}, centre, right, up, {0.25f, 0.5f, 0.75f, 1}, style, 2, 0.5f);
  ASSERT_EQ(batch.vertices.size(), 4u);
  // Corners run top-left, top-right, bottom-right, bottom-left along the given axes, each paired
  // with the matching uv corner.
  const std::array<glm::vec3, 4> corners{centre - 2.0f * right + 0.5f * up, centre + 2.0f * right + 0.5f * up,
                                         centre + 2.0f * right - 0.5f * up, centre - 2.0f * right - 0.5f * up};
  const std::array<std::array<float, 2>, 4> uvs{{{0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 1}, {0.25f, 1}}};
  for (std::size_t k = 0; k < 4; ++k) {
    const DynamicVertex& vertex = batch.vertices[k];
    EXPECT_TRUE(near_point(position_of(vertex), corners[k])) << k;
    EXPECT_EQ(vertex.uv, uvs[k]) << k;
    EXPECT_EQ(vertex.color, Color::rgba(9, 8, 7, 6));
    // Each light byte is 16 times its level: 15 × 16 = 240 and 2 × 16 = 32.
    EXPECT_EQ(vertex.light, (std::array<std::uint8_t, 4>{240, 32, 0, 0})) << "a sky light of 20 counts as 15";
    EXPECT_EQ(vertex.tex, 1u << 16);
  }
  EXPECT_EQ(batch.runs.front().material, (Material{0, 1, 1}));
}

// The red byte of each face, faces in box order.
std::vector<std::uint8_t> face_reds(const Batch& batch) {
  std::vector<std::uint8_t> reds;
  // Faces without a rect produce no quad, so they are absent from the list.
  for (const BatchQuad& quad : batch_quads(batch)) reds.push_back(quad.colors[0].r);
  return reds;
}

TEST(EmitCube, ShadesEachFaceByWhereItPoints) {
  // White with alpha 200, so each red byte is the face's shade alone.
  const Style white{{TextureKind::skins}, Color::rgba(255, 255, 255, 200), 15, 0, 0};
  // Upright: ±z 214, ±x 173, top 255, bottom 153. A quarter turn swaps the x and z shades, so
  // shading follows the turned normal. Uniform scaling and moving change nothing, and a matrix
  // that flattens the box to a point gives every face 51.
  const struct {
    const char* name;
    glm::mat4 matrix;
    std::vector<std::uint8_t> reds;  // +z, -z, +x, -x, +y, -y
  } cases[] = {
      {"upright", glm::mat4(1), {214, 214, 173, 173, 255, 153}},
      {"turned a quarter about y", kv_render::paint::rotation_y(90), {173, 173, 214, 214, 255, 153}},
      {"scaled and moved", glm::translate(glm::scale(glm::mat4(1), glm::vec3(3)), {5, 6, 7}),
       {214, 214, 173, 173, 255, 153}},
      {"flattened to nothing", glm::scale(glm::mat4(1), glm::vec3(0)), {51, 51, 51, 51, 51, 51}},
  };
  for (const auto& c : cases) {
    Batch batch;
    // The two vectors are the box's opposite corners, here the unit cube.
    emit_cube(batch, c.matrix, {0, 0, 0}, {1, 1, 1}, every_face({0, 0, 4, 4}), white);
    EXPECT_EQ(face_reds(batch), c.reds) << c.name;
    for (const DynamicVertex& vertex : batch.vertices) {
      EXPECT_EQ(vertex.color.g, vertex.color.r);
      EXPECT_EQ(vertex.color.a, 200) << "alpha is never shaded";
    }
  }
}

TEST(EmitCube, ProductsAreCutTowardZero) {
  Batch batch;
  emit_cube(batch, glm::mat4(1), {0, 0, 0}, {1, 1, 1}, every_face({0, 0, 1, 1}),
            {{TextureKind::skins}, Color::rgba(100, 10, 1), 0, 0, 0});
  // 100 × 0.84 = 84, 10 × 0.68 = 6.8, 1 × 0.6 = 0.6
  EXPECT_EQ(batch.vertices[0].color, Color::rgba(84, 8, 0));
  // Vertex 8 starts the third face (+x) and vertex 20 the sixth (-y), at four vertices a face; 8.4
  // becomes 8 and 0.84 becomes 0.
  EXPECT_EQ(batch.vertices[8].color, Color::rgba(68, 6, 0));
  EXPECT_EQ(batch.vertices[20].color, Color::rgba(60, 6, 0));
}

TEST(EmitCube, FacesTakeTheInsetRectAndTheCornersOfTheBox) {
  FaceRects rects;
  // Only index 4, the top, gets a rect; the other five faces are empty and skipped.
  rects[4] = AtlasRect{100, 200, 8, 4};
  Batch batch;
  const glm::mat4 moved = glm::translate(glm::mat4(1), {10, 20, 30});
  const Style style{{TextureKind::skins}, Color::rgba(255, 255, 255), 7, 3, kv_render::dynamic::FLAG_HURT};
  // Corners (-4, 0, -2) and (4, 12, 2), moved by (10, 20, 30), put the top at y 32, with x from 6
  // to 14 and z from 28 to 32.
  emit_cube(batch, moved, {-4, 0, -2}, {4, 12, 2}, rects, style);
  const std::vector<BatchQuad> quads = batch_quads(batch);
  ASSERT_EQ(quads.size(), 1u) << "only the top has a rect";
  const BatchQuad& top = quads[0];
  // The rect is inset by 0.02 texel on each side and divided by 1024, so the right edge is 100 + 8
  // - 0.02 = 107.98.
  const float l = 100.02f / 1024, t = 200.02f / 1024, r = 107.98f / 1024, b = 203.98f / 1024;
  const std::array<glm::vec2, 4> uvs{{{l, t}, {r, t}, {r, b}, {l, b}}};
  // Same corner order as the billboard; the first corner is at the high x and the high z.
  const std::array<glm::vec3, 4> corners{{{14, 32, 32}, {6, 32, 32}, {6, 32, 28}, {14, 32, 28}}};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(top.uv[k].x, uvs[k].x) << k;
    EXPECT_FLOAT_EQ(top.uv[k].y, uvs[k].y) << k;
    EXPECT_TRUE(near_point(top.corners[k], corners[k])) << k;
  }
  EXPECT_EQ(top.sky, 7);
  EXPECT_EQ(top.block, 3);
  EXPECT_EQ(top.flags, kv_render::dynamic::FLAG_HURT);
  EXPECT_EQ(top.texture, TextureKind::skins);
}

TEST(EmitCube, AlwaysTheAllZeroMaterialAndNothingWithoutRects) {
  Batch batch;
  // A plain textured quad with material (1, 1, 1) opens the first run.
  batch.textured({1, 1, 1}, {}, {}, {});
  // Empty rects emit no faces, so the count stays at the quad's 4 vertices.
  emit_cube(batch, glm::mat4(1), {0, 0, 0}, {1, 1, 1}, FaceRects{}, {});
  EXPECT_EQ(batch.vertices.size(), 4u);
  emit_cube(batch, glm::mat4(1), {0, 0, 0}, {1, 1, 1}, every_face({0, 0, 1, 1}), {});
  // The cube starts a second run instead of joining the first, whose material differs.
  ASSERT_EQ(batch.runs.size(), 2u);
  EXPECT_EQ(batch.runs[1], (kv_render::dynamic::Run{{0, 0, 0}, 1, 7}));
}

TEST(ModelMatrix, MovesTurnsAndScalesPixelsIntoTheParent) {
  const glm::mat4 parent = glm::translate(glm::mat4(1), {100, 0, 0});
  // Yaw 90 and scale 2; the scale becomes 2/16 = 0.125 blocks per pixel.
  const glm::mat4 matrix = kv_render::entity::model_matrix({1, 2, 3}, 90, parent, 2);
  // A pixel 8 along +x, scaled to one block, turned by -90° about y onto +z,
  // then moved to (1, 2, 3) and into the parent.
  EXPECT_TRUE(near_point(glm::vec3(matrix * glm::vec4(8, 0, 0, 1)), {101, 2, 4}));
  // 16 pixels up is 2 blocks and is untouched by the turn: y becomes 2 + 2 = 4, then x becomes 1 +
  // 100.
  EXPECT_TRUE(near_point(glm::vec3(matrix * glm::vec4(0, 16, 0, 1)), {101, 4, 3}));
  // The same matrix composed by hand, outermost first: parent, move, -90° about y, then scale.
  const glm::mat4 by_hand = parent * kv_render::paint::translation({1, 2, 3}) * kv_render::paint::rotation_y(-90) *
                            glm::scale(glm::mat4(1), glm::vec3(0.125f));
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) EXPECT_NEAR(matrix[column][row], by_hand[column][row], 1e-5f);
}

}  // namespace
}  // namespace kv_render_test
