/*
 * Tests Motion, which keeps a State per entity id. track turns positions and time steps into walk
 * and climb cycles, and age runs the gesture, dying and unseen clocks. sweep drops stale entities
 * and an overfull burst queue, and take_bursts hands back one entity's queued kinds. An entity's
 * first track only records where it is; later calls measure from that.
 */
#include "kv_render/entity/motion.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_render::entity::motion::Gesture;
using kv_render::entity::motion::Motion;
using kv_render::entity::motion::State;

TEST(Motion, TrackingDrivesTheWalkAndClimbCycles) {
  Motion motion;
  // walk_amount and vertical_speed move halfway to a target on each frame. 0.2 blocks in 0.05 s
  // takes walk_amount from 0 to 0.5, and 0.1 blocks in 0.05 s, half that speed, takes 0.0625 to
  // 0.28125. A block climbed in 0.05 s sets vertical_speed to 10, and later frames halve it.
  const struct {
    const char* step;
    glm::dvec3 position;
    float stride, dt;
    float walk_amount, walk_phase, vertical_speed, climb_phase;
  } frames[] = {
      {"first seen", {0, 10, 0}, 1, 0.05f, 0, 0, 0, 0},
      {"0.2 blocks in 0.05 s: halfway to full speed", {0.2, 10, 0}, 1, 0.05f, 0.5f, 1.2566371f, 0, 0},
      {"dt 0 only records", {0.2, 10, 0}, 1, 0, 0.5f, 1.2566371f, 0, 0},
      {"a 3.5-block jump is not walked", {3.7, 10, 0}, 1, 0.05f, 0.25f, 1.2566371f, 0, 0},
      {"a block climbed", {3.7, 11, 0}, 1, 0.05f, 0.125f, 1.2566371f, 10, 6.2831855f},
      {"a 4-block rise is not climbed", {3.7, 15, 0}, 1, 0.05f, 0.0625f, 1.2566371f, 5, 6.2831855f},
      {"stride 0.05 acts as 0.1", {3.8, 15, 0}, 0.05f, 0.05f, 0.28125f, 7.5398226f, 2.5f, 6.2831855f},
      {"3 blocks is still a step", {6.8, 15, 0}, 0.1f, 0.05f, 0.640625f, 196.03539f, 1.25f, 6.2831855f},
      {"3 more", {9.8, 15, 0}, 0.1f, 0.05f, 0.8203125f, 384.53095f, 0.625f, 6.2831855f},
      {"the phase wraps below 128π", {12.8, 15, 0}, 0.1f, 0.05f, 0.91015625f, 170.90265f, 0.3125f, 6.2831855f},
  };
  // The frames run in order on one Motion. walk_phase grows by 2π × distance / stride: 0.2 blocks
  // at stride 1 adds 0.4π ≈ 1.2566, and 3 blocks at stride 0.1 add 60π ≈ 188.5. 573.03 wraps by
  // 128π to 170.90. climb_phase grows by 2π per block climbed.
  for (const auto& frame : frames) {
    const State state = motion.track(7, frame.position, frame.stride, frame.dt);
    EXPECT_EQ(state.last_position, frame.position) << frame.step;
    EXPECT_TRUE(state.seen) << frame.step;
    EXPECT_FLOAT_EQ(state.walk_amount, frame.walk_amount) << frame.step;
    EXPECT_NEAR(state.walk_phase, frame.walk_phase, 1e-3f) << frame.step;
    EXPECT_FLOAT_EQ(state.vertical_speed, frame.vertical_speed) << frame.step;
    EXPECT_NEAR(state.climb_phase, frame.climb_phase, 1e-5f) << frame.step;
  }
}

TEST(Motion, APositionThatIsNoNumberIsNotWalked) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  Motion motion;
  // After this first record, neither the NaN frame nor the frame after it advances anything; every
  // amount stays at 0.
  motion.track(5, {0, 10, 0}, 1, 0.05f);
  for (const glm::dvec3 position : {glm::dvec3{nan, nan, nan}, glm::dvec3{0.5, 10.5, 0}}) {
    const State state = motion.track(5, position, 1, 0.05f);
    EXPECT_EQ(state.walk_phase, 0);
    EXPECT_EQ(state.climb_phase, 0);
    EXPECT_EQ(state.vertical_speed, 0);
    EXPECT_EQ(state.walk_amount, 0);
  }
}

TEST(Motion, AgeingRunsTheClocks) {
  Motion motion;
  motion.track(1, {0, 0, 0}, 1, 0.05f);
  motion.start_gesture(1, Gesture::swing, 0.3f);
  motion.start_gesture(1, Gesture::hop, 0.05f);
  motion.set_dying(1);
  // One age of 0.1 s takes the swing from 0.3 to 0.2 and stops the hop at 0 instead of going
  // negative. It also adds 0.1 to the dying and unseen clocks and clears seen.
  motion.age(0.1f);
  const State& state = motion.states.at(1);
  EXPECT_FLOAT_EQ(state.timer(Gesture::swing), 0.2f);
  EXPECT_EQ(state.timer(Gesture::hop), 0) << "timers stop at 0";
  EXPECT_FLOAT_EQ(state.dying_time, 0.1f);
  EXPECT_FLOAT_EQ(state.unseen_time, 0.1f);
  EXPECT_FALSE(state.seen);

  const struct {
    bool rolling;
    float dt, roll_time;
  } rolls[] = {{true, 0.25f, 0.25f}, {true, 0, 0.25f}, {true, -1, 0.25f}, {true, 0.25f, 0.5f}, {false, 0.25f, 0}};
  for (const auto& [rolling, dt, roll_time] : rolls)
    EXPECT_FLOAT_EQ(motion.roll_timer(2, rolling, dt).roll_time, roll_time) << rolling << " " << dt;
}

TEST(Motion, SweepForgetsEntitiesGoneTooLong) {
  const struct {
    float unseen;
    bool dying, seen_again, kept;
  } cases[] = {
      {1.9f, false, false, true},
      {2.0f, false, false, false},
      {0.05f, true, false, false},
      {5.0f, true, true, true},
  };
  // An unseen entity survives 1.9 s but not 2.0 s. A dying one goes at the next sweep unless it is
  // tracked again first.
  for (const auto& c : cases) {
    Motion motion;
    motion.track(3, {0, 0, 0}, 1, 0.05f);
    if (c.dying) motion.set_dying(3);
    motion.age(c.unseen);
    if (c.seen_again) motion.track(3, {0, 0, 0}, 1, c.unseen);
    motion.sweep();
    EXPECT_EQ(motion.states.contains(3), c.kept) << c.unseen << " s, dying " << c.dying;
  }
}

TEST(Motion, BurstQueueIsCutOffPast256) {
  // 256 queued bursts survive the sweep; with one more, the sweep drops the whole queue, not just
  // the excess.
  for (const std::size_t queued : {256u, 257u}) {
    Motion motion;
    for (std::size_t i = 0; i < queued; ++i) motion.queue_burst(9, "smoke");
    motion.sweep();
    EXPECT_EQ(motion.bursts.size(), queued == 256 ? 256u : 0u) << queued;
  }
}

TEST(Motion, TakeBurstsKeepsBothOrders) {
  Motion motion;
  std::string kind = "heart";
  motion.queue_burst(1, kind);
  kind = "overwritten";  // the queue holds its own copy
  motion.queue_burst(2, "smoke");
  motion.queue_burst(1, "flame");
  motion.queue_burst(2, "spark");
  motion.queue_burst(1, "note");
  // Returns entity 1's kinds in queue order and leaves entity 2's bursts in theirs; a second call
  // finds none left.
  EXPECT_EQ(motion.take_bursts(1), (std::vector<std::string>{"heart", "flame", "note"}));
  ASSERT_EQ(motion.bursts.size(), 2u);
  EXPECT_EQ(motion.bursts[0].kind, "smoke");
  EXPECT_EQ(motion.bursts[1].kind, "spark");
  EXPECT_TRUE(motion.take_bursts(1).empty());
}

}  // namespace
}  // namespace kv_render_test
