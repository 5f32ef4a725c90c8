/*
 * Draws fills and item paints into a 128 by 48 offscreen picture, then samples pixels. Draw order
 * decides overlap: the stone cube covers the fill drawn before it, and a later fill covers the
 * cube. The cube's top shows the plain stone colour and its north side the colour scaled by 0.8.
 * The fern keeps its grass tint, and the banner shows plain cloth and a stone-textured rod.
 */
#include "kv_core/registry.hpp"
#include "kv_core/weave.hpp"
#include "offscreen_scene.hpp"
#include "renderer_fixture.hpp"

#include <gtest/gtest.h>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::ui2d::Paint;

TEST(ItemPaintPicture, FlatTintedCubeAndWovenIconsInTheirDepthSlots) {
  OffscreenScene offscreen(128, 48);
  ASSERT_TRUE(offscreen.renderer);
  const kv_core::registry::Registry& registry = *offscreen.scene.registry;
  const auto item = [&](std::string_view name) { return *registry.item_id(name); };
  const Color blue = Color::rgba(0, 0, 255), red = Color::rgba(255, 0, 0);

  auto& list = offscreen.draw_list;
  list.fill({0, 0, 40, 40}, blue);                                     // under the cube
  // The cube's icon occupies x 4..36, so the red fill starting at x 20 covers its right half.
  list.push(Paint::Item{std::nullopt, {4, 4, 32, 32}, item("stone")});  // top face around (14, 11), north side (13, 26)
  list.fill({20, 0, 20, 40}, red);                                      // over its right half
  list.push(Paint::Item{std::nullopt, {44, 4, 32, 32}, item("fern")});
  list.push(Paint::Item{std::nullopt, {84, 4, 32, 32}, item("banner")});
  // The first return value, stats, is unused here; only the picture is checked.
  const auto [stats, picture] = offscreen.draw({}, "item-paints");
  ASSERT_EQ(picture.width, 128u);

  const Color stone = registry.textures.pictures[*registry.textures.id("block/stone")].frames[0][0];
  const Color top = picture.at(14, 11), side = picture.at(13, 26);
  EXPECT_TRUE(near(top, stone, 3)) << "the cube wins over the earlier fill";
  EXPECT_TRUE(near(side, stone.scaled(0.8f), 3));
  EXPECT_GT(top.r, side.r);
  EXPECT_EQ(picture.at(30, 24), red) << "the later fill wins over the cube";
  EXPECT_EQ(picture.at(2, 38), blue);

  EXPECT_TRUE(near(picture.at(60, 20), Color::rgba(134, 184, 84), 3)) << "the fern keeps its grass tint";

  // Setting the top byte makes the cloth colour fully opaque before it is read as ABGR, so it can
  // match a drawn pixel.
  const Color cloth = Color::from_abgr(kv_core::weave::cloth_color(registry.palette, 0) | 0xFF000000u);
  EXPECT_TRUE(near(picture.at(95, 15), cloth, 3)) << "a cell of the plain cloth";
  EXPECT_TRUE(near(picture.at(100, 3), stone, 3)) << "the rod, in its block's side picture";
}

}  // namespace
}  // namespace kv_render_test
