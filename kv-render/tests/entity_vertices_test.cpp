#include "kv_render/entity/vertices.hpp"

#include <gtest/gtest.h>

namespace kv_render_test {
namespace {

using kv_render::dynamic::DynamicVertex;
using kv_render::dynamic::Style;
using kv_render::dynamic::TextureKind;

TEST(ShadowVertex, MapsTheCornerIntoTheShadowSquare) {
  const kv_render::textures::atlas::AtlasRect picture{64, 128, 16, 32};
  const Style style{{TextureKind::sheet}, kv_core::Color::rgba(255, 255, 255, 127), 12, 4, 0};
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
  for (const auto& c : cases) {
    const DynamicVertex vertex = kv_render::entity::shadow_vertex(c.corner, camera, picture, centre, 1, style);
    for (std::size_t axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(vertex.pos[axis], c.position[axis]);
    EXPECT_FLOAT_EQ(vertex.uv[0], c.uv[0]);
    EXPECT_FLOAT_EQ(vertex.uv[1], c.uv[1]);
    EXPECT_EQ(vertex.color, style.color);
    EXPECT_EQ(vertex.light, (std::array<std::uint8_t, 4>{192, 64, 0, 0}));
    EXPECT_EQ(vertex.tex, 1u << 16);
  }
}

}  // namespace
}  // namespace kv_render_test
