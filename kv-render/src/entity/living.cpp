/*
 * Turns a living figure's entity, motion state and nearby blocks into the numbers its drawing
 * uses. pose_input collects flags, motion timers, the head angles relative to the body, and probes
 * for ladders and walls into a PoseInput. figure_scale sets size from the entity scale, the model
 * scale and a baby's growth tag. hop_height gives a player's hop. body_matrix turns a PoseInput
 * into one whole-body transform, using model_height for its pivots.
 */
#include "kv_render/entity/living.hpp"

#include "kv_core/entity.hpp"
#include "kv_core/mobdef.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/entity/figure.hpp"
#include "kv_render/entity/flags.hpp"
#include "kv_render/paint.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/ext/scalar_constants.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace kv_render::entity::living {
namespace {

using kv_core::math::BlockPos;
using motion::Gesture;
using paint::clamp_low;

constexpr std::uint16_t player_kind = 0;
constexpr std::uint16_t creature_kind = 1;
constexpr float half_pi = glm::pi<float>() / 2;

// Flags that keep a figure out of a pose: a still player out of the ladder
// probe, a creature out of its stance, a biped out of the fast fall.
constexpr std::uint32_t no_ladder_probe = 1u << 0 | 1u << 3 | flags::riding | flags::sleeping;
// These masks are tested with &; any one bit set blocks the pose.
constexpr std::uint32_t no_stance = 1u << 0 | flags::crawling | flags::riding;
constexpr std::uint32_t no_fast_fall = 1u << 3 | flags::crawling | flags::riding | flags::sleeping;

float finite_or_zero(float value) { return std::isfinite(value) ? value : 0; }

// Floors before narrowing, so -0.5 goes to cell -1. Values past the int32 range saturate.
BlockPos cell_at(double x, double y, double z) {
  using kv_core::numeric::saturate_cast;
  return {saturate_cast<std::int32_t>(std::floor(x)), saturate_cast<std::int32_t>(std::floor(y)),
          saturate_cast<std::int32_t>(std::floor(z))};
}

bool has_flag(const kv_core::registry::Registry& registry, const kv_core::world::BlockSource& blocks, BlockPos cell,
              std::uint32_t flag) {
  return (registry.flags_of(blocks.block_at(cell)) & flag) != 0;
}

// In a ladder or vine at the feet or 0.6 above them.
bool in_climbable(const kv_core::registry::Registry& registry, const kv_core::world::BlockSource& blocks,
                  glm::dvec3 at) {
  using kv_core::block::flag::climbable;
  return has_flag(registry, blocks, cell_at(at.x, at.y, at.z), climbable) ||
         has_flag(registry, blocks, cell_at(at.x, at.y + 0.6, at.z), climbable);
}

// 0.3 radians away from a wall on the side the body faces, -0.3 from one on
// the other side, 0 between two walls or none.
float lean_off_walls(const kv_core::registry::Registry& registry, const kv_core::world::BlockSource& blocks, glm::dvec3 at,
                float body_yaw) {
  using kv_core::block::flag::solid;
  // Probes cells 0.7 ahead of and behind the feet along the body yaw, at 0.9 up.
  const float yaw = glm::radians(body_yaw);
  const double dx = 0.7f * std::cos(yaw);
  const double dz = 0.7f * std::sin(yaw);
  const bool ahead = has_flag(registry, blocks, cell_at(at.x + dx, at.y + 0.9, at.z + dz), solid);
  const bool behind = has_flag(registry, blocks, cell_at(at.x - dx, at.y + 0.9, at.z - dz), solid);
  // Walls on both sides or on neither give 0.
  return ahead == behind ? 0 : ahead ? 0.3f : -0.3f;
}

// The growth a baby's first "grown:" tag reads, 0 when it has none or it is
// no number.
float growth(const kv_core::entity::Entity& entity) {
  constexpr std::string_view prefix = "grown:";
  for (const std::string& tag : entity.tags) {
    if (!tag.starts_with(prefix)) continue;
    const std::string_view rest = std::string_view(tag).substr(prefix.size());
    float value = 0;
    // The whole rest must parse: "grown:4.5" gives 4.5 and "grown:4x" gives 0. Only the first
    // "grown:" tag is read.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    return error == std::errc{} && end == rest.data() + rest.size() ? value : 0;
  }
  return 0;
}

// T(0, y, z) × Rx(angle) × T(0, -y, -z): a turn about the line through (0, y, z).
glm::mat4 turn_about(float y, float z, float angle) {
  // rotation_x takes degrees, hence the conversion from radians.
  return paint::translation({0, y, z}) * paint::rotation_x(glm::degrees(angle)) * paint::translation({0, -y, -z});
}

}  // namespace

pose::PoseInput pose_input(const Figure& figure, const motion::State& state, const kv_core::registry::Registry& registry,
                           const kv_core::world::BlockSource& blocks, double time, bool holding, bool aimed) {
  const kv_core::entity::Entity& entity = *figure.entry->entity;
  const glm::dvec3 at = figure.entry->position;
  const std::uint32_t effective = figure.flags;
  const bool biped = body_kind(figure.model->anim) == BodyKind::biped;
  const bool player = entity.kind == player_kind;
  const bool creature = entity.kind == creature_kind;
  const bool sleeping = effective & flags::sleeping;
  const bool frozen = effective & flags::frozen;
  const float body_yaw = finite_or_zero(figure.body_yaw);
  const float roll = clamp_low(state.roll_time / 0.6f, 0, 1);

  pose::PoseInput pose;
  if (biped) {
    // Blocks are probed when the figure moves vertically faster than 0.4, or for a player with
    // none of the blocking flags. The climbing flag sets climbing with no probe. Non-bipeds keep
    // the PoseInput default.
    const bool probe = std::abs(state.vertical_speed) > 0.4f || (player && !(effective & no_ladder_probe));
    pose.climbing = (effective & flags::climbing) || (probe && in_climbable(registry, blocks, at));
  }
  pose.climb_phase = pose.climbing ? state.climb_phase : 0;
  pose.walk_phase = state.walk_phase;
  // Riding, sleeping and frozen figures take no walking pose.
  pose.walk_amount = effective & (flags::riding | flags::sleeping | flags::frozen) ? 0 : state.walk_amount;
  // Wrapping at 10000 keeps float precision; a frozen figure's clock stays at 0.
  pose.time = frozen ? 0 : static_cast<float>(std::fmod(time, 10000.0));
  // Head yaw relative to the body, wrapped to [-180, 180). With head 350 and body 10, 520 mod 360
  // is 160, giving -20. With head 0 and body 200, fmod gives -20, which becomes 340 and then 160.
  const float head_yaw = std::fmod(figure.entry->head_yaw - body_yaw + 180, 360.0f);
  pose.head_yaw = sleeping ? 0 : (head_yaw < 0 ? head_yaw + 360 : head_yaw) - 180;
  pose.aiming = biped && aimed;
  const float pitch = figure.entry->pitch;
  // Only creatures that are not aiming have their pitch clamped to ±55°.
  pose.head_pitch = sleeping ? 0 : creature && !pose.aiming ? std::clamp(pitch, -55.0f, 55.0f) : pitch;
  pose.flags = effective;
  const float swing = state.timer(Gesture::swing);
  // A timer of 0.15 gives 0.5. At 0.3 or more the value stays at 0.001, so a running swing never
  // reads as 0.
  pose.swing = swing > 0 ? std::clamp(1 - swing / 0.3f, 0.001f, 1.0f) : 0;
  if (biped && (effective & flags::wall_lean)) pose.wall_lean = lean_off_walls(registry, blocks, at, body_yaw);
  pose.id = entity.id;
  // A hurt timer of 0.25 gives 0.5; 0.5 or more gives 1.
  pose.hurt = clamp_low(2 * state.timer(Gesture::hurt), 0, 1);
  pose.death = state.dying ? clamp_low(state.dying_time / 0.54f, 0, 1) : 0;
  pose.gesture4 = state.timer(Gesture::gesture4) > 0;
  pose.gesture5 = state.timer(Gesture::gesture5) > 0;
  pose.gesture3 = state.timer(Gesture::gesture3) > 0;
  pose.holding = holding && !(effective & flags::head_carry) && biped;
  pose.creature_stance = creature && !(effective & no_stance);
  pose.crawling = player && ((effective >> 4) & 7) == 1;  // crawling, neither riding nor sleeping
  // True only strictly inside the roll, not at its start or end.
  pose.rolling = biped && roll > 0 && roll < 1;
  // Bipeds falling faster than 12 downward get the fast-fall pose unless a blocking flag is set.
  pose.falling_fast = biped && state.vertical_speed < -12 && !(effective & no_fast_fall);
  const std::string& category = figure.model->category;
  // Only hostile or boss creatures show anger.
  pose.angry = (effective & flags::angry) && creature && (category == "hostile" || category == "boss");
  return pose;
}

// A non-finite entity scale counts as 1; any other value is clamped to 0.05 to 16.
float figure_scale(const kv_core::entity::Entity& entity, const kv_core::mobdef::Mob& model) {
  float scale = std::isfinite(entity.scale) ? std::clamp(entity.scale, 0.05f, 16.0f) : 1;
  scale *= model.scale;
  if (entity.flags & flags::baby) {
    const float baby = model.baby_scale;
    // A baby grows from baby_scale toward 0.85 as growth goes from 0 to 10. With baby_scale 0.5
    // and growth 4 this is 0.5 + 0.35·0.4 = 0.64. A baby_scale of 0.85 or more gets no growth
    // term.
    scale *= baby + std::max(0.85f - baby, 0.0f) * clamp_low(growth(entity), 0, 10) / 10;
  }
  return scale;
}

float hop_height(const kv_core::entity::Entity& entity, const motion::State& state) {
  const float hop = state.timer(Gesture::hop);
  // !(hop > 0) also rejects a NaN timer.
  if (entity.kind != player_kind || !(hop > 0)) return 0;
  const float t = clamp_low(1 - hop / 0.45f, 0, 1);
  // The parabola peaks at 0.5 when t is 0.5, which is a timer of 0.225.
  return 2 * t * (1 - t);
}

float model_height(const kv_core::mobdef::Mob& model, float scale) {
  float top = 0;
  // The highest part top in pixels, converted to blocks: a top of 32 at scale 1 gives 2. An empty
  // model gives 0.
  for (const kv_core::mobdef::MobPart& part : model.parts) top = std::max(top, part.at[1] + part.size[1]);
  return model.parts.empty() ? 0 : top * scale / 16;
}

// One transform is chosen, in order: death, sleeping biped, rolling, wall lean, gliding, crawling,
// else identity.
glm::mat4 body_matrix(const pose::PoseInput& pose, const kv_core::mobdef::Mob& model, const motion::State& state,
                      float scale) {
  const bool biped = body_kind(model.anim) == BodyKind::biped;
  const float height = model_height(model, scale);
  if (pose.death > 0) {
    // Squaring makes the fall speed up: death 0.5 gives π/8, and death 1 gives π/2.
    const float angle = pose.death * pose.death * half_pi;
    // A biped topples about a line in front of its feet, sinking a little.
    if (biped)
      return paint::translation({0, -0.12f * pose.death * scale, 0}) * turn_about(0, 0.2f * scale, angle);
    return paint::rotation_z(glm::degrees(angle));
  }
  if ((pose.flags & flags::sleeping) && biped) {
    // On its back, head toward -z, a little above the ground.
    return paint::translation({0, 0.14f, std::min(1.44f - height, -0.2f)}) * paint::rotation_x(-90) *
           paint::translation({0, -height, 0});
  }
  // One full turn over the 0.6 roll time, about a line at 0.42 of the height.
  if (pose.rolling) return turn_about(0.42f * height, 0, 2 * glm::pi<float>() * state.roll_time / 0.6f);
  if (pose.wall_lean != 0) return paint::rotation_z(glm::degrees(pose.wall_lean));
  if ((pose.flags & flags::gliding) && !pose.crawling) {
    const float pitch = std::clamp(pose.head_pitch, -60.0f, 60.0f);
    // Level pitch tilts 1.2 radians; pitch is clamped to ±60° and the result to 0.6 to 1.7.
    return turn_about(height / 2, 0, std::clamp(glm::radians(pitch) * 0.5f + 1.2f, 0.6f, 1.7f));
  }
  if (pose.crawling) {
    const float pitch = std::clamp(pose.head_pitch, -80.0f, 80.0f);
    // Level pitch tilts 1.45 radians. The body turns about its middle and is lowered 0.25 nearer
    // the ground.
    const float angle = std::clamp(glm::radians(pitch) + 1.45f, 0.4f, 2.5f);
    return paint::translation({0, height / 2 - 0.25f, 0}) * paint::rotation_x(glm::degrees(angle)) *
           paint::translation({0, -height / 2, 0});
  }
  return glm::mat4(1);
}

}  // namespace kv_render::entity::living
