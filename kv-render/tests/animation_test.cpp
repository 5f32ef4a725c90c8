/*
 * Tests block texture animation. A parameterised suite checks which frame and step animate reports
 * for a time in ticks, and a fixture checks the texels it writes to the animated layer. At a frame
 * time of 4, the three frames span 12 ticks: 8 up to 12 is frame 2, and 12 wraps to 0. Negative,
 * NaN and infinite times all show frame 0, step 0. The fixture also checks that animate writes
 * nothing while neither the frame nor the step changes.
 */
#include "kv_core/texture_set.hpp"
#include "kv_render/textures/blocks.hpp"

#include "gpu_fixture.hpp"
#include "pictures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::registry::TextureSet;
using kv_render::textures::blocks::animate;
using kv_render::textures::blocks::load;

// Frames 0, 1 and 2.
const std::vector<Color> three_frames{Color::rgba(201, 10, 0, 128), Color::rgba(0, 0, 0), Color::rgba(100, 15, 200)};

// One case: the picture's frame time in ticks and whether it blends, the time given to animate,
// and the expected shown frame and step.
struct AnimationCase {
  std::string name;
  std::uint16_t frame_time;
  bool interpolate;
  double ticks;
  std::uint32_t frame;
  std::uint32_t step;
};

class Animating : public GpuTest, public ::testing::WithParamInterface<AnimationCase> {};

// With a single picture loaded, exactly one animation is expected.
TEST_P(Animating, ShowsTheFrameAndStepOfTheTime) {
  const AnimationCase& c = GetParam();
  TextureSet set;
  set.pictures = {solid(three_frames, c.frame_time, c.interpolate)};
  auto pages = load(device, queue, set, 2048);
  animate(pages, queue, c.ticks);
  ASSERT_EQ(pages.animations.size(), 1u);
  EXPECT_EQ(pages.animations[0].shown_frame, c.frame);
  EXPECT_EQ(pages.animations[0].shown_step, c.step);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Each name becomes the test's name. In FrameTime1NeverBlends, 7.5 ticks at one tick a frame is
// frame 7, which is frame 1 of three, with step 0 because it does not blend.
INSTANTIATE_TEST_SUITE_P(Blocks, Animating,
                         ::testing::Values(AnimationCase{"HalfwayBlending", 4, true, 10.5, 2, 2},
                                           AnimationCase{"UnblendedFromTheFrameStart", 4, false, 8, 2, 0},
                                           AnimationCase{"UnblendedToTheFrameEnd", 4, false, 11.99, 2, 0},
                                           AnimationCase{"WrapsAround", 4, false, 12, 0, 0},
                                           AnimationCase{"FrameTime1NeverBlends", 1, true, 7.5, 1, 0},
                                           AnimationCase{"StepIn64Bits", 5, true, 12, 2, 1},
                                           AnimationCase{"NegativeTime", 4, true, -3, 0, 0},
                                           AnimationCase{"NotANumber", 4, true, nan, 0, 0},
                                           AnimationCase{"EndlessTime", 4, true, HUGE_VAL, 0, 0}),
                         [](const auto& info) { return info.param.name; });

// The animated texture is id 2, layer 0 of the second page.
class AnimatedLayer : public GpuTest {
 protected:
  // Returns early when the GPU base setup was skipped or failed, leaving set and pages empty.
  void SetUp() override {
    GpuTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    set.pictures = {solid(Color::rgba(1, 1, 1)), solid(Color::rgba(2, 2, 2)), solid(three_frames, 4, true)};
    pages = load(device, queue, set, 2);
  }

  // Overwrites a 16×16 block of the second page with the sentinel, so a later read shows whether
  // animate wrote there.
  void write_sentinel() {
    const std::vector<Color> texels(256, sentinel);
    queue.write_texture({.texture = &pages.second}, std::as_bytes(std::span(texels)), {0, 64, 16}, {16, 16, 1});
  }
  // Reads texel (0,0) of layer 0 at the given level.
  Color shown(std::uint32_t level = 0) { return read_back(pages.second, level, 0).at(0, 0); }

  const Color sentinel = Color::rgba(1, 2, 3, 4);
  TextureSet set;
  kv_render::textures::blocks::BlockPages pages;
};

// Frame 2 halfway to frame 0, with halves rounding up: (100+201)/2 = 150.5 gives 151, (15+10)/2 =
// 12.5 gives 13, (200+0)/2 gives 100, and (255+128)/2 = 191.5 gives 192. Level 4 matches level 0,
// and the first page is left as loaded.
TEST_F(AnimatedLayer, BlendsEveryChannelRoundingHalvesUp) {
  animate(pages, queue, 10.5);  // frame 2, halfway to frame 0
  EXPECT_EQ(shown(0), Color::rgba(151, 13, 100, 192));
  EXPECT_EQ(shown(4), Color::rgba(151, 13, 100, 192));
  EXPECT_EQ(read_back(pages.first, 0, 1).at(5, 5), Color::rgba(2, 2, 2));
}

// Negative and NaN times give frame 0, step 0, the same as after load, so the sentinel survives.
// 10.7 keeps the frame and step that 10.5 set, while 11 changes the step and writes.
TEST_F(AnimatedLayer, WritesNothingWhileTheFrameAndStepStay) {
  write_sentinel();
  animate(pages, queue, -1);
  animate(pages, queue, nan);
  EXPECT_EQ(shown(), sentinel);

  animate(pages, queue, 10.5);
  write_sentinel();
  animate(pages, queue, 10.7);  // still frame 2, step 2
  EXPECT_EQ(shown(), sentinel);
  animate(pages, queue, 11);
  EXPECT_NE(shown(), sentinel);
}

}  // namespace
}  // namespace kv_render_test
