#include "offscreen_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kv_render_test {
namespace {

TEST(OffscreenScene, APlaceholderFrameReadsBackItsClearColour) {
  OffscreenScene offscreen(16, 8);
  kv_render::paint::WorldView view;
  view.world = &offscreen.scene.world;
  const auto [stats, picture] = offscreen.frame(view, 1.0);
  ASSERT_EQ(picture.pixels.size(), 16u * 8u);
  // The scene pass draws nothing yet: the world pass clears to the scene's
  // horizon, black, not the plain background of a frame without a world.
  const kv_core::Color black = kv_core::Color::rgba(0, 0, 0);
  EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(),
                          [&](kv_core::Color pixel) { return pixel == black; }));
  EXPECT_EQ(stats.dynamic_quads, 0u);
}

}  // namespace
}  // namespace kv_render_test
