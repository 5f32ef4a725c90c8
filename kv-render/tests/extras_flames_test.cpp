/*
 * Checks the quads drawn for the flames listed in a section's extras. FlameScene wraps a list of
 * flame positions in an Extras record and reads the drawing back as world-space quads. Cases cover
 * the flicker in height over time, the sprite, colour and flags, the 48-block cut-off, and a
 * sprite sheet lacking the flame sprite.
 */
#include "extras_scene.hpp"
#include "kv_core/color.hpp"
#include "kv_render/renderer.hpp"
#include "kv_render/textures/sheet.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <cmath>
#include <numbers>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::math::BlockPos;

constexpr BlockPos flame_section{16, 64, 0};
constexpr glm::vec3 one_flame{0.5f, 0.3f, 0.5f};  // its world x and z are 16.5 and 0.5

class FlameScene : public ExtrasScene {
 protected:
  std::vector<BatchQuad> drawn_flames(std::vector<glm::vec3> flames, BlockPos origin = flame_section) {
    kv_render::mesh::extras::Extras extras;
    extras.flames = std::move(flames);
    return drawn(extras, origin);
  }
};

TEST_F(FlameScene, AFlameFlickersInHeightFacingTheCamera) {
  eye.position = {10, 65, 0};
  // 7 × 16.5 + 13 × 0.5 = 122: the times at which the sine is 1 and -1.
  const double tau = 2 * std::numbers::pi;
  const struct {
    double time;
    float k;
  } cases[] = {{(tau / 4 + 20 * tau - 122) / 11, 1.12f * 0.12f}, {(3 * tau / 4 + 20 * tau - 122) / 11, 0.88f * 0.12f}};
  for (const auto& c : cases) {
    time = c.time;
    const std::vector<BatchQuad> quads = drawn_flames({one_flame});
    ASSERT_EQ(quads.size(), 1u);
    // The quad's centre is lifted by 0.36 times its half-height, and its corners run (−x, top),
    // (+x, top), (+x, bottom), (−x, bottom) with a half-width of 0.12.
    const glm::vec3 centre = glm::vec3(flame_section) + one_flame + glm::vec3(0, 0.36f * c.k, 0);
    const glm::vec3 expected[] = {centre + glm::vec3(-0.12f, c.k, 0), centre + glm::vec3(0.12f, c.k, 0),
                                  centre + glm::vec3(0.12f, -c.k, 0), centre + glm::vec3(-0.12f, -c.k, 0)};
    for (int k = 0; k < 4; ++k)
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(quads[0].corners[k][axis], expected[k][axis], 1e-4f) << "time " << c.time << " corner " << k;
  }
}

TEST_F(FlameScene, AFlameIsTheSmallFlameSpriteAlwaysBrightAndUnfogged) {
  eye.position = {10, 65, 0};
  const std::vector<BatchQuad> quads = drawn_flames({one_flame});
  ASSERT_EQ(quads.size(), 1u);
  const auto sprite = offscreen.renderer->sheet->particle("small_flame");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(quads[0].uv[0], glm::vec2(sprite->x, sprite->y) / 1024.0f);
  EXPECT_EQ(quads[0].uv[2], glm::vec2(sprite->x + sprite->width, sprite->y + sprite->height) / 1024.0f);
  EXPECT_EQ(quads[0].texture, kv_render::dynamic::TextureKind::sheet);
  EXPECT_EQ(quads[0].colors[0], kv_core::Color::rgba(255, 255, 255));
  EXPECT_EQ(quads[0].flags, kv_render::dynamic::FLAG_NO_FOG | kv_render::dynamic::FLAG_FULL_BRIGHT);
  EXPECT_EQ(quads[0].sky, 15);
  EXPECT_EQ(quads[0].block, 0);
}

TEST_F(FlameScene, FlamesFartherThan48BlocksAreNotDrawn) {
  // The eye sits exactly 48 blocks west of the first flame, so the second flame is 48.01 away and
  // the third 47.99.
  eye.position = glm::dvec3(flame_section) + glm::dvec3(one_flame) - glm::dvec3(48, 0, 0);
  const std::vector<BatchQuad> quads =
      drawn_flames({one_flame, one_flame + glm::vec3(0.01f, 0, 0), one_flame - glm::vec3(0.01f, 0, 0)});
  ASSERT_EQ(quads.size(), 2u);  // the one 48.01 away is not
  // The two drawn quads keep the input order: the third flame, 0.01 further west, comes second.
  EXPECT_LT(quads[1].centre().x, quads[0].centre().x);
}

TEST_F(FlameScene, WithoutTheSmallFlameSpriteNoFlameIsDrawn) {
  const kv_test::TempDir no_particles;
  const kv_render::renderer::Renderer& renderer = *offscreen.renderer;
  // A sheet loaded from an empty directory has no particle sprites; it must outlive the drawing,
  // since sheet only points at it.
  const kv_render::textures::sheet::SpriteSheet bare(renderer.device, renderer.queue, registry(), renderer.font,
                                                     no_particles.path());
  sheet = &bare;
  eye.position = {10, 65, 0};
  EXPECT_TRUE(drawn_flames({one_flame}).empty());
}

}  // namespace
}  // namespace kv_render_test
