/*
 * Tests the per-vertex builders for shadows and block faces, the point transform and the entry
 * mover. Each case table feeds one function directly and checks the returned vertex field by
 * field, so no renderer or scene is set up.
 */
#include "kv_render/entity/vertices.hpp"

#include "kv_render/entity/living.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_render::dynamic::DynamicVertex;
using kv_render::dynamic::Style;
using kv_render::dynamic::TextureKind;

TEST(ShadowVertex, MapsTheCornerIntoTheShadowSquare) {
  const kv_render::textures::atlas::AtlasRect picture{64, 128, 16, 32};
  const Style style{{TextureKind::sheet}, kv_core::Color::rgba(255, 255, 255, 127), 12, 4, 0};
  // Camera and centre sit near 30 million, where neighbouring floats are 2 apart, so the small
  // expected positions only come out if the corner is taken relative to the camera before
  // narrowing to float.
  const glm::dvec3 camera(30000000.0, 60.0, -30000000.0);
  const glm::dvec2 centre(30000000.5, -29999999.5);
  const struct {
    glm::dvec3 corner;
    std::array<float, 3> position;
    std::array<float, 2> uv;
  } cases[] = {
      {{29999999.5, 64.004, -30000000.5}, {-0.5f, 4.004f, -0.5f}, {64 / 1024.0f, 128 / 1024.0f}},
      {{30000001.5, 64.004, -29999998.5}, {1.5f, 4.004f, 1.5f}, {80 / 1024.0f, 160 / 1024.0f}},
      {{30000000.75, 64.004, -29999999.5}, {0.75f, 4.004f, 0.5f}, {74 / 1024.0f, 144 / 1024.0f}},
  };
  // UV runs across the square of radius 1 about the centre. The third corner's x is 0.25 past the
  // centre, so u = (0.25 + 1) / 2 = 0.625 and 64 + 0.625 × 16 = 74; its z equals the centre's,
  // giving 128 + 0.5 × 32 = 144.
  for (const auto& c : cases) {
    const DynamicVertex vertex = kv_render::entity::shadow_vertex(c.corner, camera, picture, centre, 1, style);
    for (std::size_t axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(vertex.pos[axis], c.position[axis]);
    EXPECT_FLOAT_EQ(vertex.uv[0], c.uv[0]);
    EXPECT_FLOAT_EQ(vertex.uv[1], c.uv[1]);
    EXPECT_EQ(vertex.color, style.color);
    // The expected light bytes are the style's 12 and 4, each times 16.
    EXPECT_EQ(vertex.light, (std::array<std::uint8_t, 4>{192, 64, 0, 0}));
    EXPECT_EQ(vertex.tex, 1u << 16);
  }
}

// The corner (0.25, 0.5, 0.75) of each face, and one past the block that clamps.
TEST(FaceVertex, TakesTheFacesOwnCoordinatesClamped) {
  const kv_render::textures::atlas::AtlasRect picture{256, 512, 16, 32};
  const Style style{{TextureKind::sheet}, kv_core::Color::rgba(10, 20, 30), 20, 3, 4};
  // Faces 0 to 5 read different axes of the corner, some flipped (face 2 takes 1 − x, face 4 takes
  // z). The last two rows land outside 0..1 and expect the clamped 1 and 0.
  const struct {
    std::uint8_t face;
    glm::vec3 corner;
    glm::vec2 uv;  // in the picture, 0..1
  } cases[] = {
      {0, {0.25f, 0.5f, 0.75f}, {0.25f, 0.25f}},  {1, {0.25f, 0.5f, 0.75f}, {0.25f, 0.75f}},
      {2, {0.25f, 0.5f, 0.75f}, {0.75f, 0.5f}},   {3, {0.25f, 0.5f, 0.75f}, {0.25f, 0.5f}},
      {4, {0.25f, 0.5f, 0.75f}, {0.75f, 0.5f}},   {5, {0.25f, 0.5f, 0.75f}, {0.25f, 0.5f}},
      {1, {1.5f, 0.5f, -0.25f}, {1, 0}},          {2, {-1, 2, 0}, {1, 0}},
  };
  const glm::vec3 offset(10, 20, 30), shift(0.5f, -0.25f, 0);
  for (const auto& c : cases) {
    const DynamicVertex vertex =
        kv_render::entity::face_vertex(c.corner, c.face, picture, offset, shift, style);
    const glm::vec3 position = c.corner + offset + shift;
    EXPECT_EQ(vertex.pos, (std::array<float, 3>{position.x, position.y, position.z})) << int{c.face};
    EXPECT_FLOAT_EQ(vertex.uv[0], (256 + 16 * c.uv.x) / 1024) << int{c.face};
    EXPECT_FLOAT_EQ(vertex.uv[1], (512 + 32 * c.uv.y) / 1024) << int{c.face};
    EXPECT_EQ(vertex.color, style.color);
    // Sky 20 is expected as 240, which is 15 × 16, while block 3 becomes 48.
    EXPECT_EQ(vertex.light, (std::array<std::uint8_t, 4>{240, 48, 4, 0}));
    EXPECT_EQ(vertex.tex, 1u << 16);
  }
}

TEST(TransformPoint, AppliesTheMatrixToThePoint) {
  const glm::mat4 matrix = glm::scale(glm::translate(glm::mat4(1), {1, 2, 3}), glm::vec3(2));
  // Scale applies first, then translate: (1, −1, 0.5) × 2 = (2, −2, 1), plus (1, 2, 3) gives (3,
  // 0, 4).
  EXPECT_EQ(kv_render::entity::transform_point(matrix, {1, -1, 0.5f}), glm::vec3(3, 0, 4));
}

struct TakenEntry {
  std::uint32_t id = 0;
  std::string payload;
};

TEST(TakeEntries, MovesOneCreaturesEntriesOutKeepingBothOrders) {
  std::vector<TakenEntry> entries{{7, "a"}, {3, "b"}, {7, "c"}, {5, "d"}, {7, "e"}};
  std::vector<std::string> out{"kept"};
  // Id 7's payloads are appended after what out already holds, in their original order, and the
  // remaining entries keep their order too.
  kv_render::entity::living::take_entries(entries, 7, out, &TakenEntry::payload);
  EXPECT_EQ(out, (std::vector<std::string>{"kept", "a", "c", "e"}));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].payload, "b");
  EXPECT_EQ(entries[1].payload, "d");
  kv_render::entity::living::take_entries(entries, 9, out, &TakenEntry::payload);
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_EQ(out.size(), 4u);
}

}  // namespace
}  // namespace kv_render_test
