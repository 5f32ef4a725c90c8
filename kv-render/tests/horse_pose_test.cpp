/*
 * Checks the horse animation. root_pose and part_pose give the horse's own answers, and
 * pose::part_poses is expected to use them for a model whose anim is "horse". A nine-part rig with
 * pivots, including a shin parented to the front-left leg, is posed from PoseInput values, and
 * most checks read one part's x angle through rx_of. Sitting and lying fall back to the general
 * pose. Reference points, rearing, gait choice, airborne and crouched legs, and the head carried
 * by the neck are each checked with worked numbers.
 */
#include "kv_render/entity/horse.hpp"
#include "kv_render/entity/pose.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace horse = kv_render::entity::horse;
namespace pose = kv_render::entity::pose;
using kv_core::mobdef::MobPart;
using kv_core::mobdef::PartRole;

constexpr float horse_test_pi = std::numbers::pi_v<float>;

// Aggregate order: parent index, name, size, lowest corner, pivot, then default fields and the
// role. The front-leg test shows a part turning about its pivot.
MobPart horse_part(std::string name, PartRole role, glm::vec3 at, glm::vec3 size, glm::vec3 pivot,
                   std::optional<std::size_t> parent = {}) {
  return {parent, std::move(name), {size.x, size.y, size.z}, {at.x, at.y, at.z}, {pivot.x, pivot.y, pivot.z}, {},
          0, role};
}

// A horse rig: body, neck, head (turned with the neck by its own offset),
// tail, the front legs with a shin, and the hind legs.
kv_core::mobdef::Mob horse_rig(bool hind_legs = true) {
  kv_core::mobdef::Mob mob;
  mob.anim = "horse";
  mob.parts = {horse_part("body", PartRole::body, {-5, 11, -11}, {10, 10, 22}, {0, 13, 0}),
               horse_part("neck", PartRole::other, {-2, 16, 7}, {4, 12, 7}, {0, 20, 10}),
               horse_part("head", PartRole::head, {-3, 26, 9}, {6, 5, 7}, {0, 24, 14}),
               horse_part("tail", PartRole::tail, {-1, 14, -14}, {2, 10, 3}, {0, 21, -11}),
               horse_part("leg_front_left", PartRole::leg, {1, 5, 6}, {4, 6, 4}, {3, 11, 8}),
               horse_part("shin_front_left", PartRole::leg, {1, 0, 6}, {4, 5, 4}, {3, 5, 8}, 4),
               horse_part("leg_front_right", PartRole::leg, {-5, 5, 6}, {4, 6, 4}, {-3, 11, 8})};
  // Leaving out the hind legs makes hip_point fall back to its default, which the rearing test
  // relies on.
  if (hind_legs) {
    // The two hind pivots, (3, 12, -7) and (-3, 10, -9), average to (0, 11, -8), the hip point the
    // reference test expects.
    mob.parts.push_back(horse_part("leg_back_left", PartRole::leg, {1, 5, -9}, {4, 6, 4}, {3, 12, -7}));
    mob.parts.push_back(horse_part("leg_back_right", PartRole::leg, {-5, 5, -9}, {4, 6, 4}, {-3, 10, -9}));
  }
  return mob;
}

// Indices into horse_rig's parts. They hold only while the part order above is kept.
constexpr std::size_t horse_neck = 1, horse_head = 2, horse_tail = 3, front_left = 4, front_left_shin = 5;

// Fails the test when the horse gives no answer, then returns NaN so any following EXPECT_NEAR
// fails too.
float rx_of(const kv_core::mobdef::Mob& mob, std::size_t part, const pose::PoseInput& input) {
  const auto answer = horse::part_pose(mob, part, input);
  EXPECT_TRUE(answer);
  return answer ? answer->angles.x : NAN;
}

// Applies m to a point with w = 1, so the translation counts.
glm::vec3 horse_placed(const glm::mat4& m, glm::vec3 point) { return glm::vec3(m * glm::vec4(point, 1)); }

void expect_near_point(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(HorsePose, SittingOrLyingLeavesTheHorseToTheGeneralPose) {
  const auto mob = horse_rig();
  // Each of these flags, including crouch combined with sit, makes the horse functions decline for
  // the root and for every part.
  for (const std::uint32_t flags : {pose::sit, pose::lie, pose::sit | pose::crouch}) {
    const pose::PoseInput input{.walk_amount = 1, .flags = flags, .wave = 1};
    EXPECT_EQ(horse::root_pose(mob, input), std::nullopt) << flags;
    for (std::size_t part = 0; part < mob.parts.size(); ++part) {
      EXPECT_EQ(horse::part_pose(mob, part, input), std::nullopt) << flags << " part " << part;
    }
  }
  // The pose then is the one any creature of the same parts gets.
  auto general = mob;
  // Same parts under another anim. Equal results show that the sitting pose owes nothing to the
  // horse code.
  general.anim = "quadruped";
  const pose::PoseInput sitting{.walk_amount = 0.5f, .flags = pose::sit};
  const pose::Pose sat = pose::part_poses(mob, sitting), other = pose::part_poses(general, sitting);
  EXPECT_EQ(sat.root, other.root);
  EXPECT_EQ(sat.parts, other.parts);
}

TEST(HorsePose, ReferencePointsComeFromThePartsOrTheirDefaults) {
  const auto mob = horse_rig();
  EXPECT_EQ(horse::hip_point(mob), glm::vec3(0, 11, -8));
  // The neck point is the neck's pivot, and the hip point is the mean of the hind-leg pivots.
  EXPECT_EQ(horse::neck_point(mob), glm::vec3(0, 20, 10));
  kv_core::mobdef::Mob bare;
  // With no parts, both points take fixed defaults.
  EXPECT_EQ(horse::hip_point(bare), glm::vec3(0, 14, -8));
  EXPECT_EQ(horse::neck_point(bare), glm::vec3(0, 19, 8));
}

TEST(HorsePose, RearingTurnsAboutTheHip) {
  // Without hind legs the hip falls back to (0, 14, -8), and the root must keep that point fixed.
  const auto mob = horse_rig(false);
  const auto root = horse::root_pose(mob, {.walk_amount = 0.5f, .wave = 1});
  ASSERT_TRUE(root);
  expect_near_point(horse_placed(*root, {0, 14, -8}), {0, 14, -8});
  // The front lifts: 8 ahead of the hip rises by 8 sin 0.75.
  expect_near_point(horse_placed(*root, {0, 14, 0}), {0, 14 + 8 * std::sin(0.75f), -8 + 8 * std::cos(0.75f)});
  // Rearing lifts the front legs and stands on the hind ones.
  const pose::PoseInput rearing{.time = 2, .id = 97, .wave = 1};
  EXPECT_NEAR(rx_of(mob, front_left, rearing), 0.25f * std::sin(18.0f) - 0.9f, 1e-5f);
  EXPECT_NEAR(rx_of(mob, front_left_shin, rearing), 1.4f, 1e-6f);
  EXPECT_NEAR(rx_of(mob, horse_tail, rearing), -0.4f, 1e-6f);
  EXPECT_NEAR(rx_of(mob, horse_neck, rearing), -0.35f, 1e-6f);
}

// The gait shows in the front-left leg at phase 0 (the swing m times
// sin(2π × its phase)) and in the tail's lift.
TEST(HorsePose, TheGaitFollowsSpeedAndTheGallopFlag) {
  const auto mob = horse_rig();
  const struct {
    float amount;
    std::uint32_t flags;
    float leg;
    float tail;
  } cases[] = {
      {0.07f, 0, 0, 0},                                                   // standing
      {0.08f, 0, 0.42f, 0},                                               // a walk from 0.08 on
      {0.75f, 0, 0.42f, 0},                                               // still a walk
      {0.76f, 0, 0, 0.35f},                                               // a trot
      {0.5f, 1u << 2, 0.85f * std::sin(2 * horse_test_pi * 0.3f), 0.75f},  // a gallop
      {0.07f, 1u << 2, 0, 0},                                             // too slow to gallop
  };
  // The cases trace these thresholds. Below 0.08 the horse stands. From 0.08 to 0.75 it walks,
  // with the leg at 0.42 and the tail still. At 0.76 it trots, with the leg at 0 and the tail
  // lifted 0.35. Bit 2 gives a gallop, with the leg at 0.85 sin(0.6π) and the tail at 0.75, but
  // 0.07 is still too slow for it.
  for (const auto& c : cases) {
    const pose::PoseInput input{.walk_phase = 0, .walk_amount = c.amount, .flags = c.flags};
    EXPECT_NEAR(rx_of(mob, front_left, input), c.leg, 1e-5f) << c.amount << " flags " << c.flags;
    EXPECT_NEAR(rx_of(mob, horse_tail, input), c.tail, 1e-6f) << c.amount << " flags " << c.flags;
  }
}

TEST(HorsePose, LegsAtAWalkInTheAirAndCrouched) {
  const auto mob = horse_rig();
  // Index 8 is leg_back_right in horse_rig.
  const std::size_t back_right = 8;
  const pose::PoseInput walking{.walk_phase = 0, .walk_amount = 0.5f};
  EXPECT_NEAR(rx_of(mob, front_left, walking), 0.42f, 1e-6f);
  // The shin folds by max(-cos(angle), 0) × 0.7: not at all at a quarter cycle, fully at a half.
  EXPECT_NEAR(rx_of(mob, front_left_shin, walking), 0, 1e-6f);
  // Adding π/2 to walk_phase moves the leg on a quarter cycle, from the quarter to the half. There
  // -cos is 1, so the shin folds the full 0.7.
  const pose::PoseInput half_way{.walk_phase = horse_test_pi / 2, .walk_amount = 0.5f};
  EXPECT_NEAR(rx_of(mob, front_left_shin, half_way), 0.7f, 1e-5f);

  // Being airborne replaces the walk swing with fixed angles, even though walk_amount is 0.5.
  const pose::PoseInput jumping{.walk_amount = 0.5f, .airborne = 1};
  EXPECT_NEAR(rx_of(mob, front_left, jumping), -0.7f, 1e-6f);
  EXPECT_NEAR(rx_of(mob, back_right, jumping), 0.6f, 1e-6f);
  EXPECT_NEAR(rx_of(mob, front_left_shin, jumping), 1.5f, 1e-6f);

  const pose::PoseInput crouched{.flags = pose::crouch};
  EXPECT_NEAR(rx_of(mob, front_left, crouched), 0.15f, 1e-6f);
  EXPECT_NEAR(rx_of(mob, back_right, crouched), -0.55f, 1e-6f);
  // Crouching also lowers the root, so the hip drops by 1.5 in y.
  const auto root = horse::root_pose(mob, crouched);
  ASSERT_TRUE(root);
  const glm::vec3 hip = horse::hip_point(mob);
  expect_near_point(horse_placed(*root, hip), hip + glm::vec3(0, -1.5f, 0));
}

TEST(HorsePose, TheHeadTurnsWithTheNeckAboutTheNeckPoint) {
  const auto mob = horse_rig();
  const pose::PoseInput grazing{.head_yaw = 90, .head_pitch = 60, .eating = 1};
  const float f = 1.05f;
  // While eating, the neck bends to a fixed 1.05 and gets no offset. The head adds 0.55 of that
  // angle to its own pitch term.
  const auto neck = horse::part_pose(mob, horse_neck, grazing);
  ASSERT_TRUE(neck);
  EXPECT_EQ(neck->angles, glm::vec3(f, 0, 0));
  EXPECT_EQ(neck->offset, glm::vec3(0));

  const auto head = horse::part_pose(mob, horse_head, grazing);
  ASSERT_TRUE(head);
  EXPECT_NEAR(head->angles.x, 0.55f * f + 0.6f * glm::radians(40.0f), 1e-6f);
  EXPECT_NEAR(head->angles.y, -glm::radians(55.0f), 1e-6f);
  EXPECT_EQ(head->angles.z, 0);
  // The pivot (0, 24, 14) lies (0, 4, 4) from the neck point and turns by f about x.
  const glm::vec3 turned(0, 4 * std::cos(f) - 4 * std::sin(f), 4 * std::sin(f) + 4 * std::cos(f));
  // The offset is the turned pivot minus its resting place, so adding it moves the head along with
  // the neck.
  expect_near_point(head->offset, turned - glm::vec3(0, 4, 4));
}

TEST(HorsePose, TheGeneralPoseUsesTheHorseAnswers) {
  const auto mob = horse_rig();
  const pose::PoseInput input{.walk_phase = 1.2f, .walk_amount = 0.9f, .time = 3, .id = 5};
  const pose::Pose posed = pose::part_poses(mob, input);
  // part_poses must return the horse's root unchanged.
  EXPECT_EQ(posed.root, *horse::root_pose(mob, input));
  // The upper front leg turns about its pivot by the horse's angle alone.
  const float rx = rx_of(mob, front_left, input);
  // The front-left leg's pivot in horse_rig.
  const glm::vec3 pivot(3, 11, 8);
  // Turning about a point means moving the pivot to the origin, rotating about x by rx, then
  // moving it back. Nothing else may be added for this leg.
  const glm::mat4 expected = glm::translate(glm::mat4(1), pivot) * glm::rotate(glm::mat4(1), rx, {1, 0, 0}) *
                             glm::translate(glm::mat4(1), -pivot);
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(posed.parts[front_left][c][r], expected[c][r], 1e-5f);
  }
}

}  // namespace
