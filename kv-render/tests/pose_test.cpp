/*
 * Tests part_poses, which turns a mob model and a PoseInput into one matrix per part plus a root
 * matrix for the whole figure, and tests swing_curve. Expected matrices are mostly built with
 * turned_about, a rotation about a fixed pivot. The cases cover idle sway with a held item, the
 * head yaw cap, phase offsets by id, empty models and nested heads. They also cover big heads, the
 * crouch lean, spider legs and lying figures.
 */
#include "kv_render/entity/pose.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace pose = kv_render::entity::pose;
using kv_core::mobdef::MobPart;
using kv_core::mobdef::PartRole;

// Fills the MobPart in aggregate order: parent, name, size, origin, pivot, then an empty field, a
// zero and the role.
MobPart pose_part(std::string name, PartRole role, glm::vec3 at, glm::vec3 size, glm::vec3 pivot,
                  std::optional<std::size_t> parent = {}) {
  return {parent, std::move(name), {size.x, size.y, size.z}, {at.x, at.y, at.z}, {pivot.x, pivot.y, pivot.z}, {},
          0, role};
}

kv_core::mobdef::Mob pose_model(std::string anim, std::vector<MobPart> parts) {
  kv_core::mobdef::Mob mob;
  mob.anim = std::move(anim);
  mob.parts = std::move(parts);
  return mob;
}

// Head, body, arms and legs as the player stands, pivots at shoulders, hips and neck.
kv_core::mobdef::Mob pose_biped() {
  return pose_model("biped", {pose_part("head", PartRole::head, {-4, 24, -4}, {8, 8, 8}, {0, 24, 0}),
                              pose_part("body", PartRole::body, {-4, 12, -2}, {8, 12, 4}, {0, 24, 0}),
                              pose_part("arm_right", PartRole::arm, {-8, 12, -2}, {4, 12, 4}, {-6, 22, 0}),
                              pose_part("arm_left", PartRole::arm, {4, 12, -2}, {4, 12, 4}, {6, 22, 0}),
                              pose_part("leg_right", PartRole::leg, {-4, 0, -2}, {4, 12, 4}, {-2, 12, 0}),
                              pose_part("leg_left", PartRole::leg, {0, 0, -2}, {4, 12, 4}, {2, 12, 0})});
}

glm::mat4 turned_about(glm::vec3 pivot, float rx, float ry, float rz) {
  glm::mat4 m = glm::rotate(glm::mat4(1), rz, {0, 0, 1});
  m = glm::rotate(m, ry, {0, 1, 0});
  m = glm::rotate(m, rx, {1, 0, 0});
  // M = T(pivot) · Rz · Ry · Rx · T(−pivot). A point turns about x first, then y, then z, and the
  // pivot itself stays fixed.
  return glm::translate(glm::mat4(1), pivot) * m * glm::translate(glm::mat4(1), -pivot);
}

// glm indexes a matrix by column, then row. Each element must match within 1e-4.
void expect_same_matrix(const glm::mat4& actual, const glm::mat4& expected) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], 1e-4f) << "column " << c << " row " << r;
  }
}

glm::vec3 placed(const glm::mat4& m, glm::vec3 point) { return glm::vec3(m * glm::vec4(point, 1)); }

// At t = 1.3 with nothing held in motion, the head nods by 0.035 sin(1.7t). The arms sway in z by
// ±(0.03 sin(1.7t) + 0.04). holding = 1 raises the right arm by −0.3 about x. Body and legs stay
// still.
TEST(PartPoses, AFigureHangsStillWithTheHeldItemRaised) {
  const auto mob = pose_biped();
  const float t = 1.3f;
  const pose::Pose posed = pose::part_poses(mob, {.time = t, .holding = 1});
  ASSERT_EQ(posed.parts.size(), 6u);
  expect_same_matrix(posed.root, glm::mat4(1));
  const float sway = 0.03f * std::sin(1.7f * t) + 0.04f;
  expect_same_matrix(posed.parts[0], turned_about({0, 24, 0}, 0.035f * std::sin(1.7f * t), 0, 0));
  expect_same_matrix(posed.parts[1], glm::mat4(1));
  expect_same_matrix(posed.parts[2], turned_about({-6, 22, 0}, -0.3f, 0, -sway));
  expect_same_matrix(posed.parts[3], turned_about({6, 22, 0}, 0, 0, sway));
  expect_same_matrix(posed.parts[4], glm::mat4(1));
  expect_same_matrix(posed.parts[5], glm::mat4(1));
}

// A yaw of 120 degrees is capped at 75. A model with no body part turns its head only 0.3 of that.
// The yaw is applied as a negative turn about y.
TEST(PartPoses, HeadTurnsAreCappedAndNodLessWithoutABody) {
  const auto with_body = pose_biped();
  const auto head_only = pose_model("generic", {with_body.parts[0]});
  const float yaw = glm::radians(75.0f);
  const pose::PoseInput input{.head_yaw = 120};
  expect_same_matrix(pose::part_poses(with_body, input).parts[0], turned_about({0, 24, 0}, 0, -yaw, 0));
  expect_same_matrix(pose::part_poses(head_only, input).parts[0], turned_about({0, 24, 0}, 0, -0.3f * yaw, 0));
}

// Ids 97 apart pose alike. Id 6 at time 2 − 0.73 matches id 5 at time 2 for the head, so one id
// step shifts the head's time by 0.73.
TEST(PartPoses, LookAlikesMoveInStepEveryNinetySevenIds) {
  const auto mob = pose_biped();
  const pose::PoseInput first{.walk_phase = 0.4f, .walk_amount = 0.8f, .time = 2, .id = 5};
  pose::PoseInput second = first;
  second.id = 5 + 97;
  const pose::Pose a = pose::part_poses(mob, first), b = pose::part_poses(mob, second);
  for (std::size_t i = 0; i < a.parts.size(); ++i) expect_same_matrix(a.parts[i], b.parts[i]);
  second.id = 6;
  second.time = 2 - 0.73f;
  const pose::Pose c = pose::part_poses(mob, second);
  expect_same_matrix(c.parts[0], a.parts[0]);
}

// A model with no parts gives no matrices and an identity root.
TEST(PartPoses, EmptyModelsAndNestedHeads) {
  const pose::Pose empty = pose::part_poses(pose_model("biped", {}), {.time = 1});
  EXPECT_TRUE(empty.parts.empty());
  expect_same_matrix(empty.root, glm::mat4(1));

  auto mob = pose_biped();
  // A head-role part whose parent is the head gets exactly the head's matrix.
  mob.parts.push_back(pose_part("snout", PartRole::head, {-2, 26, 4}, {4, 3, 2}, {0, 26, 4}, 0));
  const pose::Pose posed = pose::part_poses(mob, {.time = 3, .head_yaw = 30, .head_pitch = 20});
  expect_same_matrix(posed.parts[6], posed.parts[0]);
}

// big_head scales the head 1.5 times about its pivot (0, 24, 0). Side points x = ±4 go to ±6, and
// the top at y = 32 goes to 24 + 8 × 1.5 = 36.
TEST(PartPoses, BigHeadsGrowAboutThePivot) {
  const pose::Pose posed = pose::part_poses(pose_biped(), {.flags = pose::big_head});
  EXPECT_NEAR(placed(posed.parts[0], {-4, 24, 0}).x, -6, 1e-4f);
  EXPECT_NEAR(placed(posed.parts[0], {4, 24, 0}).x, 6, 1e-4f);
  EXPECT_NEAR(placed(posed.parts[0], {0, 32, 0}).y, 36, 1e-4f);
}

// Crouching turns the body 0.42 about the hips at (0, 12, 0) and sinks it 2. The right leg moves 3
// back in z. The head takes the body's lean, then turns back by −0.42 so it stays level.
TEST(PartPoses, ACrouchedTorsoLeansAndSinksOverTheHips) {
  const pose::Pose posed = pose::part_poses(pose_biped(), {.flags = pose::crouch});
  const glm::mat4 lean =
      glm::translate(glm::mat4(1), {0, -2, 0}) * turned_about({0, 12, 0}, 0.42f, 0, 0);
  expect_same_matrix(posed.parts[1], lean);
  expect_same_matrix(posed.parts[4], glm::translate(glm::mat4(1), {0, 0, -3}));
  // The head rides the torso but stays level.
  expect_same_matrix(posed.parts[0], lean * turned_about({0, 24, 0}, -0.42f, 0, 0));
  // Sitting, lying or paddling is no crouch.
  expect_same_matrix(pose::part_poses(pose_biped(), {.flags = pose::crouch | pose::sit}).parts[1], glm::mat4(1));
}

// The leg runs 10 along x from its pivot at the inner end. While walking, that end stays fixed and
// the outer end moves more than 0.5.
TEST(PartPoses, ALongSpiderLegSwingsAboutItsInnerEnd) {
  const auto spider = pose_model("spider", {pose_part("body", PartRole::body, {-4, 4, -4}, {8, 4, 8}, {0, 6, 0}),
                                            pose_part("leg_right", PartRole::leg, {-14, 5, -1}, {10, 2, 2}, {-4, 6, 0})});
  const pose::Pose posed = pose::part_poses(spider, {.walk_phase = 0.3f, .walk_amount = 1});
  const glm::vec3 inner = placed(posed.parts[1], {-4, 6, 0});
  EXPECT_NEAR(inner.x, -4, 1e-4f);
  EXPECT_NEAR(inner.y, 6, 1e-4f);
  EXPECT_NEAR(inner.z, 0, 1e-4f);
  EXPECT_GT(glm::length(placed(posed.parts[1], {-14, 6, 0}) - glm::vec3(-14, 6, 0)), 0.5f);
}

// The leg's height of 12 sets how far the lying body sinks.
TEST(PartPoses, ALyingBeastRestsItsBodyOnTheGround) {
  const auto beast = pose_model("generic", {pose_part("body", PartRole::body, {-4, 4, -7}, {8, 8, 14}, {0, 8, 0}),
                                            pose_part("leg", PartRole::leg, {-2, 0, 3}, {4, 12, 4}, {0, 12, 5})});
  const pose::Pose posed = pose::part_poses(beast, {.flags = pose::lie});
  // T(0, -0.8 × 12) would sink the body's bottom to -5.6; it is lifted to -1.
  EXPECT_NEAR(placed(posed.root * posed.parts[0], {0, 4, 0}).y, -1, 1e-4f);
  // Without lie the root stays identity.
  const pose::Pose standing = pose::part_poses(beast, {});
  expect_same_matrix(standing.root, glm::mat4(1));
}

// Lying alone leaves a biped's root as identity. Lean turns it by −0.18 × lean² about the hips at
// y = 12. Hop lifts it by 1.5 |sin 8t| and turns it 0.35 sin 8t about y. With both, the hop is
// applied outside the lean.
TEST(PartPoses, ALyingBipedStillLeansAndHops) {
  const float hips = 12, lean = 0.5f, t = 0.3f;
  const float s = std::sin(8 * t);
  const glm::mat4 leaning = glm::translate(glm::mat4(1), {0, hips, 0}) *
                            glm::rotate(glm::mat4(1), -0.18f * lean * lean, {1, 0, 0}) *
                            glm::translate(glm::mat4(1), {0, -hips, 0});
  const glm::mat4 hopping =
      glm::translate(glm::mat4(1), {0, 1.5f * std::abs(s), 0}) * glm::rotate(glm::mat4(1), 0.35f * s, {0, 1, 0});
  const struct {
    const char* what;
    pose::PoseInput input;
    glm::mat4 root;
  } cases[] = {
      {"lying", {.time = t, .flags = pose::lie}, glm::mat4(1)},
      {"lying and leaning", {.time = t, .flags = pose::lie, .lean = lean}, leaning},
      {"lying and hopping", {.time = t, .flags = pose::lie, .hop = 1}, hopping},
      {"lying, leaning and hopping", {.time = t, .flags = pose::lie, .lean = lean, .hop = 1}, hopping * leaning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_same_matrix(pose::part_poses(pose_biped(), c.input).root, c.root);
  }
}

// The table follows the swing: curve dips to −0.16 at 0.07 and is back at 0 by 0.14. It peaks at 1
// at 0.34 and is 0 again at 1. NaN gives the same results as 0, and 7 the same as 1.
TEST(SwingCurve, WindsUpStrikesAndReturns) {
  struct Row {
    float progress, curve, weight;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Row& row : {Row{0, 0, -0.16f}, Row{0.07f, -0.16f, -0.16f}, Row{0.14f, 0, 0}, Row{0.24f, 0.5f, 0.25f},
                         Row{0.34f, 1, 0}, Row{1, 0, 1}, Row{nan, 0, -0.16f}, Row{7, 0, 1}}) {
    const pose::Swing swing = pose::swing_curve(row.progress);
    EXPECT_NEAR(swing.curve, row.curve, 1e-5f) << row.progress;
    EXPECT_NEAR(swing.weight, row.weight, 1e-5f) << row.progress;
  }
}

}  // namespace
