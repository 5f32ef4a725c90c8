/*
 * Tests for track_held, which moves a ViewModelState one frame toward the item in a HandView. The
 * first call takes the hand at once. After that, a different item raises change_fade by a tenth
 * for each 1/60 s step; `shown` switches when the fade reaches 1, and the fade then falls back to
 * 0. The same item id with another count or extra data shows at once. Id or count zero counts as
 * the bare hand. swing_timer runs down and stops at zero, and a NaN step leaves the whole state as
 * it was.
 */
#include "kv_render/viewmodel.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace kv_render_test {
namespace {

using kv_core::item::ItemStack;
using kv_render::viewmodel::HandView;
using kv_render::viewmodel::track_held;
using kv_render::viewmodel::ViewModelState;

// With this step the fade moves 0.1 per call, so ten calls take it from 0 to 1 (a rate of six per
// second).
constexpr float frame_step = 1.0f / 60;
// The sword and the torch differ in item id (7 against 9), so going from one to the other is a
// change that fades.
const ItemStack sword{7, 1, {}};
const ItemStack torch{9, 16, {}};

HandView holding(std::optional<ItemStack> main) { return {std::move(main)}; }

// A state that has shown `shown` for a while.
ViewModelState showing(std::optional<ItemStack> shown) {
  ViewModelState state;
  // Only one call is made, and the first call takes the hand without fading, so the state shows
  // `shown` with change_fade as constructed.
  track_held(state, holding(std::move(shown)), frame_step);
  return state;
}

TEST(ViewModelTrack, TheFirstCallTakesTheHandWithoutAFade) {
  ViewModelState state;
  // Set beforehand so the test can see that the first call leaves the fade alone.
  state.change_fade = 0.25f;
  track_held(state, holding(sword), frame_step);
  EXPECT_TRUE(state.started);
  EXPECT_EQ(state.shown, sword);
  EXPECT_EQ(state.change_fade, 0.25f);
}

TEST(ViewModelTrack, ANewItemSinksSwapsAtTheBottomAndRises) {
  ViewModelState state = showing(sword);
  // Nine frames of sinking: the sword stays shown while the fade climbs 0.1, 0.2 … 0.9.
  for (int frame = 1; frame <= 9; ++frame) {
    track_held(state, holding(torch), frame_step);
    EXPECT_EQ(state.shown, sword) << frame;
    EXPECT_NEAR(state.change_fade, frame / 10.0f, 1e-5f) << frame;
  }
  // The tenth frame reaches exactly 1, and the torch takes the sword's place at the bottom.
  track_held(state, holding(torch), frame_step);
  EXPECT_EQ(state.shown, torch);
  EXPECT_EQ(state.change_fade, 1);
  for (int frame = 1; frame <= 10; ++frame) track_held(state, holding(torch), frame_step);
  EXPECT_EQ(state.shown, torch);
  EXPECT_NEAR(state.change_fade, 0, 1e-5f);
  // One more frame past the rise holds the fade at exactly 0 rather than taking it below 0.
  track_held(state, holding(torch), frame_step);
  EXPECT_EQ(state.change_fade, 0);
}

TEST(ViewModelTrack, SwitchingBackEarlyKeepsTheItem) {
  ViewModelState state = showing(sword);
  for (int frame = 0; frame < 5; ++frame) track_held(state, holding(torch), frame_step);
  // After five frames the fade is about 0.5. The sword is still shown, so going back to it
  // reverses the fade by one step to 0.4 instead of swapping.
  track_held(state, holding(sword), frame_step);
  EXPECT_EQ(state.shown, sword);
  EXPECT_NEAR(state.change_fade, 0.4f, 1e-5f);
}

TEST(ViewModelTrack, MoreOfTheSameItemShowsAtOnce) {
  ViewModelState state = showing(torch);
  // Same item id as the torch, with another count and extra data, so it counts as the same item.
  const ItemStack more{torch.item, 17, std::string("charmed")};
  track_held(state, holding(more), frame_step);
  EXPECT_EQ(state.shown, more);
  EXPECT_EQ(state.change_fade, 0);
}

TEST(ViewModelTrack, CountOrIdZeroIsTheBareHand) {
  // Two kinds of bare hand: id 0 with a count of 5, and the torch's id with count 0.
  for (const ItemStack& empty : {ItemStack{0, 5, {}}, ItemStack{torch.item, 0, {}}}) {
    ViewModelState state = showing(std::nullopt);
    track_held(state, holding(empty), frame_step);
    EXPECT_EQ(state.shown, std::nullopt);
    EXPECT_EQ(state.change_fade, 0);
    // And from an item it is a change like any other.
    state = showing(torch);
    track_held(state, holding(empty), frame_step);
    EXPECT_EQ(state.shown, torch);
    EXPECT_GT(state.change_fade, 0);
  }
}

TEST(ViewModelTrack, TheSwingTimerRunsDownToZero) {
  ViewModelState state = showing(sword);
  state.swing_timer = kv_render::viewmodel::full_swing;
  // The 0.1 step leaves 0.2, which puts full_swing at 0.3. The next 0.25 step would go to −0.05
  // and stops at 0 instead.
  track_held(state, holding(sword), 0.1f);
  EXPECT_NEAR(state.swing_timer, 0.2f, 1e-6f);
  track_held(state, holding(sword), 0.25f);
  EXPECT_EQ(state.swing_timer, 0);
}

TEST(ViewModelTrack, AStepThatIsNoNumberStandsStill) {
  ViewModelState state = showing(sword);
  state.swing_timer = 0.2f;
  state.change_fade = 0.5f;
  // The hand differs from what is shown, yet nothing moves: not the timer, not the fade, not the
  // shown item.
  track_held(state, holding(torch), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(state.swing_timer, 0.2f);
  EXPECT_EQ(state.change_fade, 0.5f);
  EXPECT_EQ(state.shown, sword);
}

}  // namespace
}  // namespace kv_render_test
