/*
 * Tests texture helpers. alpha_class sorts a texture's frames into opaque, cutout or translucent.
 * downsample halves a frame, averaging in linear light and weighting colour by alpha.
 * keep_coverage thresholds alpha to match a target coverage, and mip_chain builds the levels from
 * a 16 × 16 frame down to one texel. The cases pin the alpha cut-offs and the rounding at each
 * step.
 */
#include "kv_render/textures/mips.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kv_core::Color;
using kv_render::textures::mips::Alpha;
using kv_render::textures::mips::alpha_class;
using kv_render::textures::mips::downsample;
using kv_render::textures::mips::keep_coverage;
using kv_render::textures::mips::mip_chain;

// A 16 × 16 frame of opaque grey whose first texels take the given alphas.
std::vector<Color> frame_with(const std::vector<std::uint8_t>& alphas) {
  // All 256 texels start opaque, so only the listed alphas can change the class.
  std::vector<Color> frame(256, Color::rgba(90, 90, 90));
  for (std::size_t i = 0; i < alphas.size(); ++i) frame[i].a = alphas[i];
  return frame;
}

struct ClassCase {
  std::string name;
  std::vector<std::vector<std::uint8_t>> frames;  // each frame's first alphas
  Alpha expected;
};

class AlphaClasses : public ::testing::TestWithParam<ClassCase> {};

TEST_P(AlphaClasses, FollowTheAlphaOfEveryFrame) {
  std::vector<std::vector<Color>> frames;
  for (const auto& alphas : GetParam().frames) frames.push_back(frame_with(alphas));
  EXPECT_EQ(alpha_class(frames), GetParam().expected);
}

// From these cases, alphas up to 8 count as clear and alphas from 247 up as opaque. Any value in
// between makes the texture translucent, and any frame, including a later one, can raise the
// class.
INSTANTIATE_TEST_SUITE_P(Mips, AlphaClasses,
                         ::testing::Values(ClassCase{"AllOpaque", {{}}, Alpha::opaque},
                                           ClassCase{"OnlyClearAndOpaque", {{0, 255, 0}}, Alpha::cutout},
                                           ClassCase{"OneTexelOf8", {{8}}, Alpha::cutout},
                                           ClassCase{"OneTexelOf9", {{0, 9}}, Alpha::translucent},
                                           ClassCase{"OneTexelOf246", {{246}}, Alpha::translucent},
                                           ClassCase{"Only247And255", {{247, 247}}, Alpha::opaque},
                                           ClassCase{"ALaterFrameCounts", {{0}, {100}}, Alpha::translucent}),
                         [](const auto& info) { return info.param.name; });

TEST(Downsample, AveragesLightNotGammaValues) {
  const Color white = Color::rgba(255, 255, 255);
  const Color black = Color::rgba(0, 0, 0);
  // Averaging the stored values would give about 128; the expected 180 shows the average is taken
  // in linear light and converted back.
  EXPECT_EQ(downsample(std::vector{white, black, black, white}, 2, 2), std::vector{Color::rgba(180, 180, 180)});
}

TEST(Downsample, ClearTexelsLendNoColour) {
  const Color red = Color::rgba(255, 0, 0);
  const Color clear_green = Color::rgba(0, 255, 0, 0);
  // Only the red texel has alpha, so the colour is pure red; the alpha is 255 / 4 = 63.75, rounded
  // to 64.
  EXPECT_EQ(downsample(std::vector{clear_green, red, clear_green, clear_green}, 2, 2),
            std::vector{Color::rgba(255, 0, 0, 64)});
  // With no alpha at all the colours are averaged plainly.
  EXPECT_EQ(downsample(std::vector{clear_green, clear_green, clear_green, clear_green}, 2, 2),
            std::vector{Color::rgba(0, 255, 0, 0)});
}

TEST(KeepCoverage, PicksTheLowerThresholdOnATie) {
  // Target 1.5 of 4: keeping 200 alone or 200 and 100 miss it by as much.
  std::vector<Color> pixels{Color::rgba(1, 2, 3, 200), Color::rgba(1, 2, 3, 100), Color::rgba(1, 2, 3, 0),
                            Color::rgba(1, 2, 3, 0)};
  // 0.375 of 4 texels is 1.5. Kept texels become alpha 255 and the rest 0. Keeping only 200 or
  // both 200 and 100 each miss by 0.5, so the lower threshold wins and the 100 texel is kept.
  keep_coverage(pixels, 0.375f);
  EXPECT_EQ(pixels, (std::vector{Color::rgba(1, 2, 3), Color::rgba(1, 2, 3), Color::rgba(1, 2, 3, 0),
                                 Color::rgba(1, 2, 3, 0)}));
}

// Clears each texel whose row plus column is odd, so exactly half of the 256 are clear.
std::vector<Color> checker() {
  std::vector<Color> frame(256, Color::rgba(200, 100, 50));
  for (std::size_t i = 0; i < frame.size(); ++i)
    if ((i % 16 + i / 16) % 2) frame[i].a = 0;
  return frame;
}

TEST(MipChain, ACutoutCheckerStaysOpaqueAtEveryLevel) {
  const auto frame = checker();
  const auto chain = mip_chain(frame, Alpha::cutout);
  // Level 0 is the frame unchanged.
  EXPECT_EQ(chain[0], frame);
  for (std::uint32_t level = 1; level < 5; ++level) {
    // Each level halves both sides: 64, 16, 4, then 1 texel.
    ASSERT_EQ(chain[level].size(), std::size_t{256} >> (2 * level));
    for (const Color texel : chain[level]) EXPECT_EQ(texel.a, 255) << "level " << level;
  }
}

TEST(MipChain, TheLastLevelOfACutoutIsOpaqueExactlyWhenItsAverageAlphaIsNot0) {
  std::vector<Color> one_texel(256, Color::rgba(10, 20, 30, 0));
  // 255 / 256 rounds to an average alpha of 1, which is enough to make the single last texel
  // opaque; an all-clear frame stays at 0.
  one_texel[37].a = 255;  // averages to 1
  EXPECT_EQ(mip_chain(one_texel, Alpha::cutout)[4][0].a, 255);
  const std::vector<Color> clear(256, Color::rgba(10, 20, 30, 0));
  EXPECT_EQ(mip_chain(clear, Alpha::cutout)[4][0].a, 0);
}

TEST(MipChain, TranslucentLevelsKeepTheirAveragedAlpha) {
  const auto chain = mip_chain(checker(), Alpha::translucent);
  // With half the checker clear, the average alpha is 127.5, kept as 128 at level 1 and again at
  // the last level.
  EXPECT_EQ(chain[1][0], Color::rgba(200, 100, 50, 128));
  EXPECT_EQ(chain[4][0], Color::rgba(200, 100, 50, 128));
}

}  // namespace
