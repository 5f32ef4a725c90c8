/*
 * Draws all living entity entries for a frame: draw_living ages the motion tracker, runs
 * draw_entry on each entry, then calls sweep. draw_entry drops entries that are null, at a
 * non-finite position, markers or too far away. It then updates motion with a stride from the
 * model and spawns burst particles, both before view culling, so motion keeps advancing off
 * screen. Visible entries get a shadow, then thing kinds go to draw_things and figures to
 * draw_figure. draw_figure resolves the model and skin, builds the pose through the living.cpp
 * functions, and draws parts, garments, held item, saddle, horse gear, fire and name tag.
 */
#include "kv_core/entity.hpp"
#include "kv_core/mobdef.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/world.hpp"
#include "kv_render/camera.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/entity/carried.hpp"
#include "kv_render/entity/entity_input.hpp"
#include "kv_render/entity/figure.hpp"
#include "kv_render/entity/flags.hpp"
#include "kv_render/entity/garments.hpp"
#include "kv_render/entity/held.hpp"
#include "kv_render/entity/hit_box.hpp"
#include "kv_render/entity/horse.hpp"
#include "kv_render/entity/kinds.hpp"
#include "kv_render/entity/living.hpp"
#include "kv_render/entity/model.hpp"
#include "kv_render/entity/name_tag.hpp"
#include "kv_render/entity/pose.hpp"
#include "kv_render/entity/shadow.hpp"
#include "kv_render/entity/skins.hpp"
#include "kv_render/entity/things.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/particles.hpp"
#include "kv_render/world/frustum.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv_render::entity::living {
namespace {

using kv_core::entity::Entity;
using kv_core::mobdef::Mob;
using kv_core::mobdef::MobPart;
using kv_core::mobdef::PartRole;
using kv_core::registry::Registry;

// 40² = 1600, compared against a squared distance.
constexpr double shadow_reach_squared = 1600;  // shadows within 40 blocks
constexpr float fallback_stride_height = 28.800001f;
// Added to the tag height, in blocks above the head's top.
constexpr float tag_above_head = 0.45f;

float finite_angle(float degrees) { return std::isfinite(degrees) ? degrees : 0; }

// The registry creature a living entity is drawn as: its own for a creature,
// "player" for a player; none for other kinds or an index past the list.
std::optional<std::uint16_t> living_model(const Registry& registry, const Entity& entity) {
  // The two kinds differ, so at most one of the two assignments applies.
  std::optional<std::uint16_t> index;
  if (entity.kind == kinds::creature) index = entity.index;
  if (entity.kind == kinds::player) index = registry.mob_id("player");
  if (!index || *index >= registry.mobs.size()) return std::nullopt;
  return index;
}

// How far the entity walks in one cycle of its legs, from the height of its
// hips: 0.5..3 blocks, 2.4 for a player's 12-pixel legs or no creature.
float stride_of(const Mob* creature) {
  // A hip pivot of 12 at scale 1 gives 28.8 / 12 = 2.4. The result is clamped to 0.5 to 3.
  float height = fallback_stride_height;
  if (creature) {
    float hip = 0;
    // Only leg-role parts count, taking the highest pivot y.
    for (const MobPart& part : creature->parts)
      if (part.role == PartRole::leg) hip = std::max(hip, part.pivot[1]);
    height = hip * creature->scale * 2.4f;
  }
  return paint::clamp_low(height / 12, 0.5f, 3.0f);
}

// The body yaw the figure turns to: its own, or a player's vehicle's, or a
// creature's vehicle's unless that is a marker. A vehicle yaw that is no
// number is ignored; an own one that is no number counts as 0.
float body_yaw_of(const paint::EntityEntry& entry, std::span<const paint::EntityEntry> entries) {
  const Entity& entity = *entry.entity;
  float yaw = entry.body_yaw;
  if (entity.vehicle) {
    // A linear search of the frame's entries by vehicle id.
    const auto vehicle = std::ranges::find_if(entries, [&](const paint::EntityEntry& other) {
      return other.entity && other.entity->id == *entity.vehicle;
    });
    const bool follows = vehicle != entries.end() && std::isfinite(vehicle->body_yaw) &&
                         (entity.kind == kinds::player || vehicle->entity->kind != kinds::marker);
    if (follows) yaw = vehicle->body_yaw;
  }
  return finite_angle(yaw);
}

// A creature's variant: a "profession:" tag naming one of the creature's
// variants picks it, else the entity's own.
std::uint8_t creature_variant(const Entity& entity, const Mob& model) {
  constexpr std::string_view profession = "profession:";
  if (entity.kind != kinds::creature) return entity.variant;
  for (const std::string& tag : entity.tags) {
    if (!tag.starts_with(profession)) continue;
    const auto named = std::ranges::find(model.variants, std::string_view(tag).substr(profession.size()));
    // A profession tag naming no variant falls back to the entity's own variant. Only the first
    // such tag is read.
    if (named == model.variants.end()) return entity.variant;
    return static_cast<std::uint8_t>(named - model.variants.begin());
  }
  return entity.variant;
}

// The model and skin a living entity is drawn with: a player's compiled
// body, or its skin picture (with the slim model for slim arms), or the
// registry creature's packed skin.
struct Dressed {
  // Owns a model built for this skin; model then points into it rather than into the registry.
  skins::MobRef own_model;  // set when the model is not the registry's
  const Mob* model = nullptr;
  skins::SkinRef skin;
  bool wears_garments = false;
  bool compiled = false;  // a compiled player body
};

// Tries in order: a compiled player body with both model and skin, then a player's custom skin
// picture, then the registry's packed skin. Player and custom lookups apply only to players.
Dressed dress(paint::Painter& painter, const Registry& registry, const Entity& entity, std::uint16_t index) {
  skins::SkinStore& store = *painter.skins;
  const kv_gpu::Queue& queue = *painter.queue;
  const Mob& creature = registry.mobs[index];
  if (entity.kind == kinds::player) {
    if (const auto body = store.player_bodies.find(entity.id); body != store.player_bodies.end() && body->second) {
      if (const auto shaped = store.shaped(queue, registry, *body->second); shaped && shaped->model && shaped->skin) {
        return {shaped->model, shaped->model.get(), shaped->skin, shaped->matches_player, true};
      }
    }
    if (const auto picture = store.player_skins.find(entity.id);
        picture != store.player_skins.end() && picture->second) {
      if (auto custom = store.custom(queue, registry, *picture->second); custom && custom->second) {
        // A custom skin with no model of its own uses the registry creature.
        const Mob* model = custom->first ? custom->first.get() : &creature;
        return {std::move(custom->first), model, std::move(custom->second), true, false};
      }
    }
  }
  const skins::SkinKey key{index, creature_variant(entity, creature), entity.dye, (entity.flags & flags::skin) != 0};
  // Of the registry skins, only players wear garments.
  return {nullptr, &creature, store.get(queue, registry, key), entity.kind == kinds::player, false};
}

// The entity's flags as the pose reads them: a parachute keeps the glide
// pose off, a vehicle means riding.
std::uint32_t effective_flags(const Registry& registry, const Entity& entity) {
  std::uint32_t effective = entity.flags;
  const std::optional<kv_core::item::ItemId> parachute = registry.item_id("parachute");
  // A worn parachute clears gliding; any vehicle sets riding.
  if (parachute && std::ranges::find(entity.worn, *parachute) != entity.worn.end()) effective &= ~flags::gliding;
  if (entity.vehicle) effective |= flags::riding;
  return effective;
}

// How far a shown, faced part on the first head part reaches above the
// head's top plus half a pixel: perching garments sit that much higher.
float head_room(std::span<const MobPart> parts, const skins::Skin& skin, std::span<const std::uint8_t> hidden) {
  // Only the first head-role part counts; none gives 0.
  const auto head = std::ranges::find(parts, PartRole::head, &MobPart::role);
  if (head == parts.end()) return 0;
  const std::size_t index = static_cast<std::size_t>(head - parts.begin());
  const float top = head->at[1] + head->size[1] + 0.5f;
  float room = 0;
  // j is bounded by both the part list and the skin's face list.
  for (std::size_t j = 0; j < parts.size() && j < skin.faces.size(); ++j) {
    const bool faced = std::ranges::any_of(skin.faces[j], [](const auto& rect) { return rect.has_value(); });
    // Counts only children of that head that are not hidden and have at least one face. A head top
    // of 32 with a child reaching 34 gives 34 − 32.5 = 1.5.
    if (parts[j].parent != index || (j < hidden.size() && hidden[j]) || !faced) continue;
    room = std::max(room, parts[j].at[1] + parts[j].size[1] - top);
  }
  return room;
}

// How high above the feet the name tag's text line sits, before the hop.
float tag_height(float box_height, const Dressed& dressed, float scale, const pose::PoseInput& pose,
                 std::uint32_t entity_flags) {
  float height = box_height;
  if (dressed.compiled) {
    float top = 0;
    // A compiled body can stand taller than the hit box, so its top including inflate raises the
    // tag.
    for (const MobPart& part : dressed.model->parts) top = std::max(top, part.at[1] + part.size[1] + part.inflate);
    height = std::max(height, top * scale / 16);
  }
  const bool biped = body_kind(dressed.model->anim) == BodyKind::biped;
  // A sleeping biped's tag sits low. Crawling caps it at 0.5, and sneaking bipeds lower it by 0.2:
  // a 1.8 box while sneaking gives 1.6 + 0.45 = 2.05.
  if ((entity_flags & flags::sleeping) && biped) height = 0.35f;
  if (pose.crawling) {
    height = std::min(height, 0.5f);
  } else if ((entity_flags & flags::sneaking) && biped) {
    height -= 0.2f;
  }
  return height + tag_above_head;
}

// Holds references to the caller's entry and state, so it must not outlive the draw_entry call
// that makes it.
struct Seen {
  const paint::EntityEntry& entry;
  const motion::State& state;
  glm::vec3 rel;  // the feet relative to the camera
  HitBox box;
  bool own = false;
};

void draw_figure(paint::Painter& painter, const EntityInput& input, const Seen& seen) {
  const Registry& registry = painter.mesher->registry();
  const Entity& entity = *seen.entry.entity;
  const std::optional<std::uint16_t> index = living_model(registry, entity);
  if (!index) return;
  const Dressed dressed = dress(painter, registry, entity, *index);
  if (!dressed.skin) return;
  const Mob& model = *dressed.model;
  const skins::Skin& skin = *dressed.skin;

  // Angles that are no number count as 0, so no corner of the figure is NaN.
  paint::EntityEntry entry = seen.entry;
  entry.body_yaw = body_yaw_of(seen.entry, input.entries);
  entry.head_yaw = finite_angle(entry.head_yaw);
  entry.pitch = finite_angle(entry.pitch);

  const std::uint32_t effective = effective_flags(registry, entity);
  const Figure figure{&entry, &model, effective, entry.body_yaw};
  // The pose inputs use the effective flags, while other checks below read the entity's raw flags.
  const pose::PoseInput input_pose = pose_input(figure, seen.state, registry, *painter.world, painter.time,
                                                holds_item(entity), aimed(registry, entity));
  const float scale = figure_scale(entity, model);
  const glm::mat4 body = body_matrix(input_pose, model, seen.state, scale);
  const pose::Pose pose = pose::part_poses(model, input_pose);
  const float hop = hop_height(entity, seen.state);
  // The hop lifts the root but not the body matrix, so the whole posed figure rises.
  const glm::mat4 root = part_root(seen.rel + glm::vec3(0, hop, 0), body, entry.body_yaw, scale);

  // Light is sampled at 0.7 of the hit box height.
  const kv_core::world::Light light = painter.light(entry.position + glm::dvec3(0, 0.7 * seen.box.height, 0));
  std::uint8_t style_flags = 0;
  if (seen.state.timer(motion::Gesture::hurt) > 0 || seen.state.dying_time > 0) style_flags |= dynamic::FLAG_HURT;
  if (entity.flags & flags::glowing) style_flags |= dynamic::FLAG_FULL_BRIGHT;
  const kv_core::Color tint = entity.flags & flags::frozen ? kv_core::Color::rgba(180, 212, 255)
                                                           : kv_core::Color::rgba(255, 255, 255);
  const dynamic::Style style{{dynamic::TextureKind::skins}, tint, light.sky, light.block, style_flags};

  // Garments, and the parts they hide, apply only to skins that wear them.
  const WornSet worn = dressed.wears_garments ? entity.worn : WornSet{};
  const std::vector<std::uint8_t> hidden = hidden_parts(registry, model.parts, worn);
  draw_parts(*painter.things, model.parts, skin, pose, root, style, hidden);
  const float spread = entity.flags & flags::gliding ? 1.0f : 0.0f;
  garments_in_world(painter, {model.parts, pose, root, head_room(model.parts, skin, hidden)}, worn, style, spread,
                    static_cast<float>(painter.time));

  const Posed posed{entity, model, pose, root, style, effective};
  const bool biped = body_kind(model.anim) == BodyKind::biped;
  // Sleeping bipeds draw no held item.
  if (!((effective & flags::sleeping) && biped)) draw_held_item(painter, posed);
  if (entity.flags & flags::saddled) draw_saddle(painter, posed);
  // Gear is drawn only for models whose anim is "horse".
  if (model.anim == "horse") horse::draw_gear(painter, entity, model, pose, root, style);
  if (entity.burning()) draw_burning(painter, entry.position + glm::dvec3(0, hop, 0), seen.box.width, seen.box.height);

  // Empty names and the viewer's own entity get no tag.
  if (entity.name && !entity.name->empty() && !seen.own) {
    const float height = tag_height(seen.box.height, dressed, scale, input_pose, entity.flags) + hop;
    name_tag(painter, entry.position + glm::dvec3(0, height, 0), *entity.name, entity.flags & flags::sneaking,
             entity.kind == kinds::player);
  }
}

void draw_entry(motion::Motion& motion, paint::Painter& painter, const EntityInput& input,
                const paint::EntityEntry& entry, float dt) {
  // A null entity or a non-finite position draws nothing, not even a shadow.
  if (!entry.entity || !paint::all_finite(entry.position)) return;
  const Entity& entity = *entry.entity;
  if (entity.kind == kinds::marker) return;
  const glm::vec3 rel = paint::relative(entry.position, painter.eye->position);
  const float distance_squared = glm::dot(rel, rel);
  // Compares squared distances, so no square root is needed.
  if (static_cast<double>(distance_squared) > input.max_distance * input.max_distance) return;

  const Registry& registry = painter.mesher->registry();
  const std::optional<std::uint16_t> index = living_model(registry, entity);
  // With no living model the fallback stride of 2.4 is used.
  const float stride = stride_of(index ? &registry.mobs[*index] : nullptr);
  motion.track(entity.id, entry.position, stride, dt);
  const motion::State state = motion.roll_timer(entity.id, entity.flags & flags::rolling, dt);

  const HitBox box = hit_box(registry, entity);
  // Bursts are taken even with no particle system, so those bursts are dropped.
  for (const std::string& kind : motion.take_bursts(entity.id)) {
    if (painter.particles)
      painter.particles->spawn(registry, *painter.world, kind, entry.position + glm::dvec3(0, box.height, 0), 6, 0.3f);
  }

  // The frustum and invisibility checks come after motion and bursts.
  if (!in_view(painter.frustum, entity.kind, rel, box)) return;
  if (entity.flags & flags::invisible) return;

  const bool own = input.own_entity && *input.own_entity == entity.id;
  const bool hide_own = own && input.first_person;
  // Once dying progress reaches 0.3, the shadow stops.
  const bool fallen = state.dying && paint::clamp_low(state.dying_time / 0.54f, 0, 1) >= 0.3f;
  if (input.entity_shadows && !hide_own && casts_shadow(entity.kind) &&
      static_cast<double>(distance_squared) < shadow_reach_squared && !fallen) {
    draw_shadow(painter, entry.position, paint::clamp_low(box.width * 0.55f, 0.12f, 1.2f));
  }
  // The own entity in first person gets neither shadow nor body.
  if (hide_own) return;

  // Kinds from first_thing up are drawn as things rather than figures.
  if (entity.kind >= kinds::first_thing) {
    draw_things(painter, entry, state, input.entries);
    return;
  }
  draw_figure(painter, input, {entry, state, rel, box, own});
}

}  // namespace

// Lightning is always in view. Other boxes are widened by their largest side plus 2, capped at 32:
// width 0.6 and height 1.8 give 3.8 each way.
bool in_view(const world::frustum::Frustum& frustum, std::uint16_t kind, glm::vec3 rel, const HitBox& box) {
  if (kind == kinds::lightning) return true;
  const float reach = std::min(std::max(box.width, box.height) + 2, 32.0f);
  return frustum.sees(rel - reach, rel + reach);
}

// Runs age before the entries and sweep after all of them.
void draw_living(motion::Motion& motion, paint::Painter& painter, const EntityInput& input, float dt) {
  motion.age(dt);
  for (const paint::EntityEntry& entry : input.entries) draw_entry(motion, painter, input, entry, dt);
  motion.sweep();
}

}  // namespace kv_render::entity::living
