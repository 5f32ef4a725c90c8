/*
 * Tests textures::blocks::load, which packs a TextureSet's pictures into two array-texture pages
 * of a given layer count, each texture with mip levels, an alpha class and, if it has frames, an
 * animation. Each test builds solid-colour pictures, loads them through the GPU fixture's device
 * and queue, and reads single levels of single layers back to compare texels. Pictures past the
 * pages' room or with broken frames are expected to show the missing picture, and overflow is also
 * logged.
 */
#include "kv_render/textures/blocks.hpp"

#include "gpu_fixture.hpp"
#include "kv_core/texture_set.hpp"
#include "pictures.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::pixel::PxImage;
using kv_core::registry::TextureSet;
using kv_render::textures::blocks::Alpha;
using kv_render::textures::blocks::load;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TextureSet set_of(std::vector<PxImage> pictures) {
  TextureSet set;
  set.pictures = std::move(pictures);
  return set;
}

// The id's low byte goes to red and the next byte to green, so ids up to 65535 get distinct
// colours; blue is fixed.
Color colour_of(std::size_t id) {
  return Color::rgba(static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8), 77);
}

// Every texel of one level of one layer.
void expect_filled(const Picture& picture, Color colour) {
  for (const Color texel : picture.pixels) ASSERT_EQ(texel, colour);
}

using BlockPages = GpuTest;

TEST_F(BlockPages, AFewTexturesGiveTwoSmallPages) {
  // Opaque, fully transparent and part-transparent copies of one colour, expected as opaque,
  // cutout and translucent in that order.
  const auto set =
      set_of({solid(Color::rgba(1, 2, 3)), solid(Color::rgba(1, 2, 3, 0)), solid(Color::rgba(1, 2, 3, 100))});
  const auto pages = load(device, queue, set, 2048);
  EXPECT_EQ(pages.page_size, 2048u);
  EXPECT_EQ(pages.first.size().depth_or_array_layers, 3u);
  EXPECT_EQ(pages.second.size().depth_or_array_layers, 2u);
  // Five levels, so level 2 read below is 4 wide: a 16-wide base halves to 8, then 4, down to 1 at
  // level 4.
  EXPECT_EQ(pages.first.mip_level_count(), 5u);
  EXPECT_THAT(pages.alpha, ElementsAre(Alpha::opaque, Alpha::cutout, Alpha::translucent));
  EXPECT_THAT(pages.animations, IsEmpty());
  EXPECT_THAT(log.messages("kv_render::textures::blocks"), IsEmpty());

  // Each level is one write of every layer: level 2 of layer 1 is texture 1 alone.
  const auto level = read_back(pages.first, 2, 1);
  EXPECT_EQ(level.width, 4u);
  expect_filled(level, Color::rgba(1, 2, 3, 0));
  expect_filled(read_back(pages.first, 4, 2), Color::rgba(1, 2, 3, 100));
  // The unused second page shows the missing picture.
  const auto missing = PxImage::missing().frames[0];
  EXPECT_EQ(read_back(pages.second, 0, 1).pixels, missing);
}

TEST_F(BlockPages, TexturesPastBothPagesAreWarnedAboutAndGetNoLayer) {
  std::vector<PxImage> pictures;
  for (std::size_t id = 0; id < 600; ++id) pictures.push_back(solid(colour_of(id)));
  // 600 textures against pages of 256 layers: the first page holds ids 0 to 255, the second 256 to
  // 511, and the other 88 get no layer, so alpha has only 512 entries.
  const auto pages = load(device, queue, set_of(std::move(pictures)), 256);
  EXPECT_EQ(pages.page_size, 256u);
  EXPECT_EQ(pages.first.size().depth_or_array_layers, 256u);
  EXPECT_EQ(pages.second.size().depth_or_array_layers, 256u);
  EXPECT_EQ(pages.alpha.size(), 512u);
  EXPECT_THAT(log.messages("kv_render::textures::blocks"),
              ElementsAre("600 textures but the device holds 512; the rest show as missing"));
  expect_filled(read_back(pages.first, 0, 255), colour_of(255));
  // Layer 3 of the second page is texture 256 + 3 = 259.
  expect_filled(read_back(pages.second, 3, 3), colour_of(259));
  expect_filled(read_back(pages.second, 0, 255), colour_of(511));
}

TEST_F(BlockPages, BrokenPicturesShowTheMissingPictureAsOpaque) {
  // One picture whose only frame is a texel short, one whose second frame is short, and an empty
  // PxImage; all three must load as the opaque missing picture with no animation.
  PxImage short_frame = solid(Color::rgba(0, 0, 0, 0));
  short_frame.frames[0].pop_back();
  PxImage good_then_short = solid({Color::rgba(0, 0, 0, 50), Color::rgba(0, 0, 0, 50)});
  good_then_short.frames[1].pop_back();
  const auto set = set_of({PxImage{}, short_frame, good_then_short});
  const auto pages = load(device, queue, set, 2048);
  EXPECT_THAT(pages.alpha, ElementsAre(Alpha::opaque, Alpha::opaque, Alpha::opaque));
  EXPECT_THAT(pages.animations, IsEmpty());
  const auto missing = PxImage::missing().frames[0];
  for (std::uint32_t layer = 0; layer < 3; ++layer)
    EXPECT_EQ(read_back(pages.first, 0, layer).pixels, missing) << layer;
}

TEST_F(BlockPages, PicturesWithFramesBecomeAnimationsShowingTheirFirstFrame) {
  const std::vector frames{Color::rgba(10, 0, 0), Color::rgba(20, 0, 0), Color::rgba(30, 0, 0), Color::rgba(40, 0, 0)};
  // Only the second picture has several frames, so it is the one animation, with texture index 1.
  const auto set = set_of({solid(Color::rgba(1, 1, 1)), solid(frames, 0, true)});
  const auto pages = load(device, queue, set, 2048);
  ASSERT_EQ(pages.animations.size(), 1u);
  const auto& animation = pages.animations[0];
  EXPECT_EQ(animation.texture, 1u);
  EXPECT_EQ(animation.frame_time, 1u);  // raised from 0
  EXPECT_TRUE(animation.interpolate);
  EXPECT_EQ(animation.shown_frame, 0u);
  EXPECT_EQ(animation.shown_step, 0u);
  ASSERT_EQ(animation.frames.size(), 4u);
  EXPECT_EQ(animation.frames[3][4], std::vector{Color::rgba(40, 0, 0)});
  expect_filled(read_back(pages.first, 0, 1), frames[0]);
}

}  // namespace
}  // namespace kv_render_test
