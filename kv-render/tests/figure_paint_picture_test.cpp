#include "kv_core/registry.hpp"
#include "offscreen_scene.hpp"
#include "renderer_fixture.hpp"

#include <gtest/gtest.h>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::ui2d::Paint;

TEST(FigurePaintPicture, ACreatureFigureBetweenTwoFills) {
  OffscreenScene offscreen(96, 96);
  ASSERT_TRUE(offscreen.renderer);
  offscreen.gui_scale = 2;
  const Color blue = Color::rgba(0, 0, 255), red = Color::rgba(255, 0, 0);

  // The zombie is 32 units tall and 8 × 8 across, so it is fitted at
  // 0.92 × 40 / 32 = 1.15 GUI pixels a unit, feet at 24 + 18.4: its head's
  // front spans x 19.4..28.6 and y 5.6..14.8.
  Paint::Figure zombie;
  zombie.creature = *offscreen.scene.registry->mob_id("zombie");
  zombie.rect = {4, 4, 40, 40};
  auto& list = offscreen.draw_list;
  list.fill({0, 0, 48, 48}, blue);
  list.push(zombie);
  list.fill({24, 0, 24, 48}, red);
  const auto [stats, picture] = offscreen.draw({}, "figure-paint");
  ASSERT_EQ(picture.width, 96u);

  // #608050 shaded 0.84 as a face along z.
  EXPECT_TRUE(near(picture.at(42, 20), Color::rgba(80, 107, 67), 3)) << "the head's front, over the earlier fill";
  EXPECT_EQ(picture.at(54, 20), red) << "the later fill over the head";
  EXPECT_EQ(picture.at(4, 92), blue);
  EXPECT_EQ(picture.at(30, 20), blue) << "left of the head";
}

}  // namespace
}  // namespace kv_render_test
