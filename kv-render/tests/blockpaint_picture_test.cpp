#include "kv_render/blockpaint.hpp"

#include "kv_render/dynamic.hpp"
#include "kv_render/items/model.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_test/block_world.hpp"
#include "offscreen_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::Color;

// A stone block with a preview of stone inside it, seen from above its
// north-east corner; the terrain itself is not drawn, the block is drawn as
// its state model. Each probed pixel of the three visible faces must show the
// stone with exactly one pulse blend of the preview over it: bare stone
// would mean the preview lost the depth test, a darker blend that its far
// faces were coloured too.
TEST(PreviewPicture, APreviewInsideItsBlockBlendsOnceOverEveryVisiblePixel) {
  OffscreenScene offscreen(96, 72);
  ASSERT_TRUE(offscreen.renderer);
  kv_render::renderer::Renderer& renderer = *offscreen.renderer;
  const kv_core::math::BlockPos block{2, 90, 2};
  const kv_core::block::StateId stone = offscreen.scene.registry->state("stone");
  kv_test::put(offscreen.scene.world, block, stone, 0);

  kv_render::camera::Look look;
  look.position = {4.03, 91.77, 0.01};
  look.yaw = 31;
  look.pitch = 23;
  kv_render::paint::SceneView scene;
  scene.eye = eye_of(look, offscreen.aspect());
  scene.sky.fog_start = 100;
  scene.sky.fog_end = 200;

  const kv_render::items::ModelRef model = renderer.items.state(*renderer.mesher, stone);
  ASSERT_TRUE(model);
  // Placed as terrain is, from its section's corner, so its depths are not
  // bit for bit those of the preview's own transform.
  const kv_core::math::BlockPos section{0, 80, 0};
  const glm::mat4 place =
      kv_render::paint::translation(kv_render::paint::relative(glm::dvec3(section), scene.eye.position)) *
      kv_render::paint::translation(glm::vec3(block - section) + 0.5f);
  // Three pictures: the stone alone, the stone as the preview would colour
  // it were it opaque, and the stone with its preview.
  const auto picture = [&](const kv_render::dynamic::Style& style, bool preview, std::string_view name) {
    renderer.things.clear();
    renderer.overlays.clear();
    model->emit_as(renderer.things, {1, 0, 0}, place, style);
    if (preview) {
      kv_render::paint::Painter painter = offscreen.painter(scene.eye);
      const kv_render::overlays::BlockPreview previews[] = {{block, stone}};
      kv_render::blockpaint::draw_previews(painter, previews);
    }
    return offscreen.draw(scene, name).picture;
  };
  const Color white = Color::rgba(255, 255, 255);
  const kv_render::dynamic::Style bare{
      {}, white, 15, 0, kv_render::dynamic::FLAG_FULL_BRIGHT | kv_render::dynamic::FLAG_NO_FOG};
  // The preview takes the light above the block (every neighbour is open sky).
  const kv_core::world::Light open = offscreen.painter(scene.eye).light(glm::dvec3(block) + glm::dvec3(0.5, 1.5, 0.5));
  const kv_render::dynamic::Style as_preview{{}, white, open.sky, std::max<std::uint8_t>(open.block, 9), 0};
  const Picture stone_alone = picture(bare, false, {});
  const Picture opaque_preview = picture(as_preview, false, {});
  const Picture blended = picture(bare, true, "blockpaint_preview");

  constexpr int alpha = 135;  // the pulse at time 0
  int contrast = 0;
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) {
      const double s = i / 5.0, t = j / 5.0;
      const glm::dvec3 points[] = {{block.x + s, block.y + 1.0, block.z + t},   // top
                                   {block.x + s, block.y + t, block.z + 0.0},   // north
                                   {block.x + 1.0, block.y + t, block.z + s}};  // east
      for (const glm::dvec3& at : points) {
        const std::optional<Color> under = probe(stone_alone, scene.eye, at);
        const std::optional<Color> over = probe(opaque_preview, scene.eye, at);
        const std::optional<Color> seen = probe(blended, scene.eye, at);
        ASSERT_TRUE(under && over && seen);
        const auto expect = [&](std::uint8_t a, std::uint8_t b) { return a + (b - a) * alpha / 255.0; };
        contrast = std::max(contrast, std::abs(under->r - over->r));
        EXPECT_NEAR(seen->r, expect(under->r, over->r), 3) << at.x << ", " << at.y << ", " << at.z;
        EXPECT_NEAR(seen->g, expect(under->g, over->g), 3) << at.x << ", " << at.y << ", " << at.z;
        EXPECT_NEAR(seen->b, expect(under->b, over->b), 3) << at.x << ", " << at.y << ", " << at.z;
      }
    }
  }
  EXPECT_GE(contrast, 40);  // the blend is told apart from bare stone and from a second blend
}

}  // namespace
}  // namespace kv_render_test
