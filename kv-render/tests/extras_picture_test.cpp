#include "kv_render/paint/extras.hpp"

#include "kv_core/color.hpp"
#include "kv_render/mesh/extras.hpp"
#include "kv_render/paint/painter.hpp"
#include "offscreen_scene.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kv_render_test {
namespace {

using kv_core::Color;

::testing::AssertionResult seen_as(const std::optional<Color>& seen, Color expected, int tolerance) {
  if (!seen) return ::testing::AssertionFailure() << "off the picture";
  if (std::abs(seen->r - expected.r) > tolerance || std::abs(seen->g - expected.g) > tolerance ||
      std::abs(seen->b - expected.b) > tolerance)
    return ::testing::AssertionFailure() << "(" << int{seen->r} << ", " << int{seen->g} << ", " << int{seen->b}
                                         << ") for (" << int{expected.r} << ", " << int{expected.g} << ", "
                                         << int{expected.b} << ")";
  return ::testing::AssertionSuccess();
}

// A red-dyed wall sign with one bold line, and a picture of four pixels on
// the wall beside it, seen from the north in full light: the glyphs come
// from the sprite sheet, the picture from the creature skins atlas.
TEST(ExtrasPicture, ASignsTextAndAPictureOnItsBacking) {
  OffscreenScene offscreen(320, 240);
  ASSERT_TRUE(offscreen.renderer);
  kv_render::camera::Look look;
  look.position = {-0.1, 65.62, -0.15};  // looking along +z, so -x is to the right
  kv_render::paint::SceneView scene;
  scene.eye = eye_of(look, offscreen.aspect());
  scene.sky.fog_start = 100;
  scene.sky.fog_end = 200;
  scene.light_table.fill(255);

  const Color top_left = Color::rgba(200, 40, 40), top_right = Color::rgba(40, 200, 40);
  const Color bottom_left = Color::rgba(40, 40, 200), bottom_right = Color::rgba(220, 200, 30);
  kv_render::mesh::extras::Extras extras;
  extras.signs.push_back({{"\u00a7lAAAA", "", "", ""}, {0, 65, 0}, 15, 0, 1, 0, 5});
  extras.pictures.push_back({{top_left.r, top_left.g, top_left.b, top_right.r, top_right.g, top_right.b, bottom_left.r,
                              bottom_left.g, bottom_left.b, bottom_right.r, bottom_right.g, bottom_right.b},
                             {-1, 65, 0},
                             2,
                             2,
                             15,
                             0,
                             0});
  kv_render::paint::Painter painter = offscreen.painter(scene.eye);
  kv_render::paint::draw_extras(painter, {0, 64, 0}, extras);
  const Picture picture = offscreen.draw(scene, "extras_sign_picture").picture;
  ASSERT_EQ(picture.width, 320u);

  // The line is 27 font pixels wide, each 1/88 block; the bold first glyph
  // inks font columns 0 and 1 all down, the line's top 20/88 above 0.53125.
  const double line_top = 65 + 0.53125 + 20.0 / 88;
  const auto on_sign = [&](double x, double y) { return glm::dvec3(0.5 - (x - 13.5) / 88, line_top - y / 88, 0.872); };
  const Color clear = picture.at(0, 0);
  EXPECT_TRUE(seen_as(probe(picture, scene.eye, on_sign(1, 5)), Color::rgba(0xa0, 0, 0), 2)) << "ink";
  EXPECT_TRUE(seen_as(probe(picture, scene.eye, on_sign(-6, 5)), clear, 0)) << "before the line";
  EXPECT_FALSE(seen_as(clear, Color::rgba(0xa0, 0, 0), 40));

  // The picture spans 7/64 to 57/64 of its cell; its pixels' centres lie a
  // quarter of that in from its edges. The viewer's left is +x.
  const auto on_wall = [](double across, double up) { return glm::dvec3(-1 + across, 65 + up, 0.9335); };
  const double left = 0.890625 - 0.1953125, right = 0.109375 + 0.1953125;
  EXPECT_TRUE(seen_as(probe(picture, scene.eye, on_wall(left, left)), top_left, 2));
  EXPECT_TRUE(seen_as(probe(picture, scene.eye, on_wall(right, left)), top_right, 2));
  EXPECT_TRUE(seen_as(probe(picture, scene.eye, on_wall(left, right)), bottom_left, 2));
  EXPECT_TRUE(seen_as(probe(picture, scene.eye, on_wall(right, right)), bottom_right, 2));
  const Color backing = Color::rgba(238, 234, 224);
  EXPECT_TRUE(seen_as(probe(picture, scene.eye, on_wall(0.086, 0.5)), backing, 2)) << "right of the picture";
  EXPECT_TRUE(seen_as(probe(picture, scene.eye, on_wall(0.5, 0.914)), backing, 2)) << "above it";
  EXPECT_TRUE(seen_as(probe(picture, scene.eye, on_wall(0.5, 0.97)), clear, 0)) << "above the backing";
}

}  // namespace
}  // namespace kv_render_test
