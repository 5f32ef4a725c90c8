/*
 * Poses a horse-like model: part_pose gives each named part a rotation, and the head also an
 * offset, while root_pose gives one whole-body matrix. Both return none when the input's sit or
 * lie flag is set. Both first build a Stride, which holds the gait (chosen from walk_amount and
 * the gallop flag), that gait's table row, a clock shifted by the entity id, and the waving,
 * moving, airborne and crouch states. Legs are found by "leg_" or "shin_" plus a corner name, and
 * their angles come from the row's phase, swing and fold. The neck pitch also swings the head
 * about the neck pivot, which neck_point reads from the model.
 */
#include "kv_render/entity/horse.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

namespace kv_render::entity::horse {
namespace {

using kv_core::mobdef::MobPart;

constexpr float horse_pi = std::numbers::pi_v<float>;
// Bit 2 of the input flags picks the gallop over the trot, but only once the horse is moving at
// all.
constexpr std::uint32_t gallop_flag = 1u << 2;

// The order must match gait_rows, because stride_of uses the enum value as the row index.
enum class Gait : std::uint8_t { standing, walk, trot, gallop };

// One column of the gait table.
struct GaitRow {
  // Each phase is a fraction of a cycle added before scaling by 2π, so in the walk front_left runs
  // a quarter cycle after back_left.
  std::array<float, 4> phases;  // front_left, front_right, back_left, back_right
  float fold;                   // the shin fold l
  float swing;                  // the leg swing m
  // This scales walk_phase, so the gallop's 0.55 makes the legs cycle at just over half the rate
  // of the phase.
  float rate;                   // of the cycle against the walk phase
};

// The standing row has zero fold and zero swing, so the gait formula leaves the legs straight.
constexpr std::array<GaitRow, 4> gait_rows{{
    {{0.25f, 0.75f, 0.0f, 0.5f}, 0.0f, 0.0f, 1.0f},
    {{0.25f, 0.75f, 0.0f, 0.5f}, 0.7f, 0.42f, 1.0f},
    {{0.0f, 0.5f, 0.5f, 0.0f}, 1.05f, 0.55f, 1.0f},
    {{0.3f, 0.42f, 0.0f, 0.1f}, 1.35f, 0.85f, 0.55f},
}};

constexpr std::array<std::string_view, 4> leg_corners{"front_left", "front_right", "back_left", "back_right"};

Gait gait_of(const pose::PoseInput& input) {
  if (input.walk_amount < 0.08f) return Gait::standing;
  if (input.flags & gallop_flag) return Gait::gallop;
  return input.walk_amount > 0.75f ? Gait::trot : Gait::walk;
}

// The result is in [0, 1) for negative inputs too: -0.25 gives 0.75.
float fraction_of(float x) { return x - std::floor(x); }

// What every part's formula reads of the input.
struct Stride {
  Gait gait;
  // This refers into the constexpr gait_rows, which lives as long as the program.
  const GaitRow& row;
  // The clock is shifted by id % 97 times 0.73; id 2 adds 1.46.
  float e;  // the clock, out of step by the id
  bool waving, moving, airborne, crouching;
};

Stride stride_of(const pose::PoseInput& input) {
  const Gait gait = gait_of(input);
  return {gait,
          gait_rows[static_cast<std::size_t>(gait)],
          input.time + static_cast<float>(input.id % 97) * 0.73f,
          input.wave != 0,
          gait != Gait::standing,
          input.airborne != 0,
          (input.flags & pose::crouch) != 0};
}

// The upper leg's or the shin's turn about x at corner `corner` (0..3).
float leg_angle(const Stride& s, float p, std::size_t corner, bool shin) {
  // Corners 0 and 1 are the front legs, following the order of leg_corners.
  const bool front = corner < 2;
  // This reduces to rate·p + 2π·phase. In the walk with p = π/2, front_left gets π/2 + π/2 = π,
  // where sin is 0, so the leg is upright.
  const float angle = (s.row.rate * p / (2 * horse_pi) + s.row.phases[corner]) * 2 * horse_pi;
  if (!shin) {
    // The overrides take priority in order: waving, then moving while airborne, then crouching,
    // then the gait swing.
    if (s.waving) return front ? 0.25f * std::sin(9 * s.e + static_cast<float>(corner)) - 0.9f : 0.75f;
    if (s.moving && s.airborne) return front ? -0.7f : 0.6f;
    if (s.crouching) return front ? 0.15f : -0.55f;
    return s.row.swing * std::sin(angle);
  }
  // The shin folds only in the half cycle where cos(angle) is below 0. In the trot at angle π the
  // fold is the full 1.05.
  const float fold = std::max(-std::cos(angle), 0.0f) * s.row.fold;
  if (s.waving) return front ? 1.4f : -0.2f;
  if (s.moving && s.airborne) return front ? 1.5f : -0.9f;
  if (s.crouching) return front ? 0.0f : 0.7f;
  // Back shins bend the other way, at 0.6 of the front fold.
  return front ? fold : -0.6f * fold;
}

// The neck's pitch f, which the head follows.
float neck_pitch(const Stride& s, const pose::PoseInput& input) {
  const float a = input.walk_amount, p = input.walk_phase;
  // Eating wins over waving and over every gait.
  if (input.eating) return 1.05f;
  if (s.waving) return -0.35f;
  switch (s.gait) {
    case Gait::standing: {  // an occasional toss
      // k wraps about every 7.7 clock units. For the first 6% of that span the neck dips in a half
      // sine, reaching -0.4 at k = 0.03.
      const float k = fraction_of(0.13f * s.e);
      return k < 0.06f ? -0.4f * std::sin(horse_pi * k / 0.06f) : 0.0f;
    }
    // The walking nod grows with walk_amount and runs at twice the row rate.
    case Gait::walk: return 0.06f * a * std::sin(2 * s.row.rate * p);
    case Gait::trot: return 0.1f;
    case Gait::gallop: return 0.3f + 0.12f * std::sin(2 * s.row.rate * p);
  }
  // This is reached only by a Gait value outside the four cases.
  return 0;
}

// A leg part: "leg_<corner>" is the upper leg, "shin_<corner>" the lower.
struct LegPart {
  std::size_t corner;  // into leg_corners
  bool shin;
};

// "leg_front_left" gives {0, false} and "shin_back_right" gives {3, true}. A known prefix followed
// by an unknown corner returns none without trying the other prefix.
std::optional<LegPart> leg_part(std::string_view name) {
  for (const std::string_view prefix : {std::string_view("leg_"), std::string_view("shin_")}) {
    if (!name.starts_with(prefix)) continue;
    const auto found = std::ranges::find(leg_corners, name.substr(prefix.size()));
    if (found == leg_corners.end()) return std::nullopt;
    return LegPart{static_cast<std::size_t>(found - leg_corners.begin()), prefix == "shin_"};
  }
  return std::nullopt;
}

// Rotates about the x-parallel line through centre: move the centre to the origin, turn, then move
// it back.
glm::mat4 turn_about_x(glm::vec3 centre, float radians) {
  return glm::translate(glm::mat4(1), centre) * glm::rotate(glm::mat4(1), radians, {1, 0, 0}) *
         glm::translate(glm::mat4(1), -centre);
}

// Either flag makes part_pose and root_pose return none.
bool horse_resting(const pose::PoseInput& input) { return (input.flags & (pose::sit | pose::lie)) != 0; }

}  // namespace

// Averages the y and z of every "leg_back…" pivot, with x fixed at 0. Pivots at y 12 and y 14 give
// y 13. With no back legs the fixed point (0, 14, -8) is used.
glm::vec3 hip_point(const kv_core::mobdef::Mob& model) {
  glm::vec2 sum(0);
  float count = 0;
  for (const MobPart& part : model.parts) {
    if (!part.name.starts_with("leg_back")) continue;
    sum += glm::vec2(part.pivot[1], part.pivot[2]);
    ++count;
  }
  if (count == 0) return {0, 14, -8};
  return {0, sum.x / count, sum.y / count};
}

// Returns the first part named "neck", else the fixed point (0, 19, 8).
glm::vec3 neck_point(const kv_core::mobdef::Mob& model) {
  for (const MobPart& part : model.parts) {
    if (part.name == "neck") return {part.pivot[0], part.pivot[1], part.pivot[2]};
  }
  return {0, 19, 8};
}

// An index past the parts gives none. A part matching no name below gets a default PartPose.
std::optional<PartPose> part_pose(const kv_core::mobdef::Mob& model, std::size_t part, const pose::PoseInput& input) {
  if (horse_resting(input) || part >= model.parts.size()) return std::nullopt;
  const MobPart& mob_part = model.parts[part];
  const std::string_view name = mob_part.name;
  const Stride s = stride_of(input);

  // Legs return before the neck pitch is worked out, since they never use it.
  if (const auto leg = leg_part(name)) return PartPose{{leg_angle(s, input.walk_phase, leg->corner, leg->shin), 0, 0}};

  const float f = neck_pitch(s, input);
  if (name == "neck") return PartPose{{f, 0, 0}};
  if (name == "head") {
    const glm::vec3 pivot(mob_part.pivot[0], mob_part.pivot[1], mob_part.pivot[2]);
    const glm::vec3 neck = neck_point(model);
    // Turns the head pivot about the neck point by f. The returned offset moved − pivot keeps the
    // head attached to the pitched neck, and the head's own pitch adds 0.55·f to the clamped look
    // pitch.
    const glm::vec3 moved = neck + glm::angleAxis(f, glm::vec3(1, 0, 0)) * (pivot - neck);
    return PartPose{{0.55f * f + 0.6f * glm::radians(std::clamp(input.head_pitch, -40.0f, 40.0f)),
                     -glm::radians(std::clamp(input.head_yaw, -55.0f, 55.0f)), 0},
                    moved - pivot};
  }
  if (name == "mane" || name == "mane_fall") {
    const bool gallop = s.gait == Gait::gallop;
    // The gallop gives a fixed 0.25 lift and a fast flutter. Otherwise the lift scales with
    // walk_amount, and the +0.04 keeps a small sway even when standing.
    const float w = gallop ? 0.25f : 0.06f * input.walk_amount, speed = gallop ? 9.0f : 2.0f;
    return PartPose{{-w, 0, (w + 0.04f) * std::sin(speed * s.e)}};
  }
  if (name == "forelock") return PartPose{{0, 0, 0.08f * std::sin(3 * s.e)}};
  if (name == "tail") {
    // The tail lifts 0.35 in the trot, 0.75 in the gallop, and not at all otherwise.
    const float lift = s.gait == Gait::trot ? 0.35f : s.gait == Gait::gallop ? 0.75f : 0.0f;
    float sway = 0;
    if (input.flags & pose::quick_tail) {
      sway = 0.5f * std::sin(8 * s.e);
    } else {
      // The flick repeats about every 4.8 clock units and lasts the first 5% of that span, as one
      // full sine period of 0.7.
      const float k = fraction_of(0.21f * s.e);
      sway = 0.28f * std::sin(1.6f * s.e) + (k < 0.05f ? 0.7f * std::sin(2 * horse_pi * k / 0.05f) : 0.0f);
    }
    // Waving lowers the tail by 0.4 from the gait lift.
    return PartPose{{lift - (s.waving ? 0.4f : 0.0f), sway, 0}};
  }
  return PartPose{};
}

// Checks run in order: waving rears, crouching sinks, then the gait's bob.
std::optional<glm::mat4> root_pose(const kv_core::mobdef::Mob& model, const pose::PoseInput& input) {
  if (horse_resting(input)) return std::nullopt;
  const Stride s = stride_of(input);
  const glm::vec3 hip = hip_point(model);
  const float p = input.walk_phase;
  const auto lift = [](float y) { return glm::translate(glm::mat4(1), {0, y, 0}); };
  // Rearing turns the whole body -0.75 radians about the hip point.
  if (s.waving) return turn_about_x(hip, -0.75f);
  if (s.crouching) return lift(-1.5f) * turn_about_x(hip, 0.12f);
  switch (s.gait) {
    case Gait::standing: return glm::mat4(1);
    // |sin 2p| bobs twice per 2π of phase, scaled by walk_amount.
    case Gait::walk: return lift(0.3f * input.walk_amount * std::abs(std::sin(2 * p)));
    case Gait::trot: return lift(0.9f * std::abs(std::sin(2 * p)));
    case Gait::gallop: {
      // This uses the gallop row's rate of 0.55. The body rocks about a line at hip height through
      // z = 0, and is lifted by the size of the same sine.
      const float sway = std::sin(0.55f * p);
      return lift(1.4f * std::abs(sway)) * turn_about_x({0, hip.y, 0}, 0.12f * sway);
    }
  }
  // This is reached only by a Gait value outside the four cases.
  return glm::mat4(1);
}

}  // namespace kv_render::entity::horse
