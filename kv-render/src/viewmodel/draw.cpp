#include "entity/item_material.hpp"
#include "kv_core/item.hpp"
#include "kv_core/mobdef.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/weapons.hpp"
#include "kv_core/world.hpp"
#include "kv_gpu/device.hpp"
#include "kv_render/arms.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/entity/garments.hpp"
#include "kv_render/entity/model.hpp"
#include "kv_render/entity/pose.hpp"
#include "kv_render/entity/skins.hpp"
#include "kv_render/items/model.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/particles.hpp"
#include "kv_render/viewmodel.hpp"

#include <glm/common.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/scalar_constants.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kv_render::viewmodel {
namespace {

using kv_core::item::ItemStack;
using kv_core::item::Kind;
using kv_core::registry::Registry;

// Camera space: x right, y up, -z ahead, a block a unit.
constexpr glm::vec3 hand_rest{0.5f, -0.43f, -0.9f};
constexpr glm::vec3 off_hand_rest{-0.5f, -0.43f, -0.9f};
constexpr glm::vec3 loaded_crossbow_rest{0.27f, -0.34f, -0.86f};
// norm(0.25, -0.36, 0.53): the swing turns the hand away from it.
constexpr glm::vec3 swing_rest{0.36350423f, -0.52344614f, 0.77062893f};
// norm(9, -13, 19): the bare arm lies along it, from the hand to the right,
// down and back toward the camera.
constexpr glm::vec3 arm_line{0.36410105f, -0.52592367f, 0.76865774f};
constexpr float most_sink = 0.6f;  // how far an item change lowers the hand
constexpr std::uint8_t no_use = 255;
constexpr std::uint32_t no_weapon_view = 2;
constexpr std::uint32_t reloading = 1;
constexpr float ammo_appears = 0.35f;  // of the reload, when the round comes into the hand
constexpr float crumbs_from = 0.15f;   // of an eating use

// What every hand of one frame shares.
struct HandFrame {
  paint::Painter& painter;
  dynamic::Batch& batch;
  const HandView& hand;
  const Registry& registry;
  dynamic::Style item_style;
  dynamic::Style arm_style;
  glm::mat4 lowered;  // the hand matrix sunk by the change fade
  float swing;        // the swing curve, -0.16..1
};

// 0..1, and 0 for anything that is no finite number.
float unit_amount(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

glm::mat4 spin(float radians, glm::vec3 axis) { return glm::rotate(glm::mat4(1), radians, axis); }

// The shortest rotation turning the unit vector `from` into the unit vector `to`.
glm::mat4 shortest_arc(glm::vec3 from, glm::vec3 to) { return glm::mat4_cast(glm::quat(from, to)); }

// The row of hold_matrix a held item takes.
std::uint8_t hold_style(const kv_core::item::Item& item, const items::ItemModel& model) {
  if (model.block) return 0;
  switch (item.kind.kind) {
    case Kind::tool:
    case Kind::sandbox:
      return 1;
    case Kind::bow:
      return 3;
    case Kind::crossbow:
      return 4;
    default:
      return 2;
  }
}

items::ModelRef stack_model(paint::Painter& painter, const ItemStack& stack, std::uint16_t variant) {
  if (items::ModelRef woven = painter.item_models->woven(*painter.mesher, stack)) return woven;
  return painter.item_models->get(*painter.mesher, stack.item, variant);
}

// Where a use of `kind` takes the hand at use progress p (0..1): `amount` of
// the way from the rest position to `target`, turned by `turn`.
struct UsePose {
  float amount;
  glm::vec3 target;
  glm::mat4 turn;
};

UsePose use_pose(std::uint8_t kind, float p, float time) {
  const glm::vec3 x{1, 0, 0}, z{0, 0, 1};
  switch (kind) {
    case 0: {
      const float a = std::min(3 * p, 1.0f);
      const float hold = p == 1 ? 0.003f * std::sin(55 * time) : 0.0f;
      return {a, {0.24f, -0.27f + hold, -0.9f + 0.07f * p}, spin(0.32f * a, z)};
    }
    case 1: {
      const float a = std::min(4 * p, 1.0f);
      return {a, {0.27f, -0.37f, -0.86f}, spin(0.55f * a, z) * spin(0.12f * std::sin(9 * time), x)};
    }
    case 2: {
      const float a = std::min(5 * p, 1.0f);
      const float chew = p > crumbs_from ? 0.035f * std::abs(std::sin(24 * time)) : 0.0f;
      return {a, {0.12f, -0.36f + chew, -0.8f}, spin(0.35f * a, z)};
    }
    case 3: {
      const float a = std::min(5 * p, 1.0f);
      return {a, {0.1f, -0.34f, -0.8f}, spin(0.9f * a, x) * spin(0.2f * a, z)};
    }
    default: {
      const float a = 1 - (1 - p) * (1 - p);
      const float shake = p == 1 ? 0.006f * std::sin(60 * time) : 0.0f;
      return {a, {0.44f + shake, -0.2f, -0.62f}, spin(0.62f * a, x) * spin(-0.3f * a, z)};
    }
  }
}

// The bare right arm in the player's skin, with the sleeve of what is worn.
void draw_arm(const HandFrame& frame) {
  const Registry& registry = frame.registry;
  const auto player = registry.mob_id("player");
  if (!player || *player >= registry.mobs.size()) return;
  entity::skins::SkinStore& skins = *frame.painter.skins;
  const kv_gpu::Queue& queue = *frame.painter.queue;

  // The skin, from the first of the own body, the own picture and the
  // registry's player that gives one; the model comes with it when it does.
  entity::skins::MobRef own_model;
  entity::skins::SkinRef skin;
  bool shaped = false;
  bool wears_garments = true;
  if (skins.own_body) {
    if (const auto body = skins.shaped(queue, registry, *skins.own_body); body && body->skin) {
      own_model = body->model;
      skin = body->skin;
      shaped = true;
      wears_garments = body->matches_player;
    }
  }
  if (!skin && skins.own_skin) {
    if (auto custom = skins.custom(queue, registry, *skins.own_skin); custom && custom->second) {
      own_model = std::move(custom->first);
      skin = std::move(custom->second);
    }
  }
  if (!skin) skin = skins.get(queue, registry, {*player, frame.hand.skin_variant});
  if (!skin) return;
  const kv_core::mobdef::Mob& model = own_model ? *own_model : registry.mobs[*player];

  const auto& parts = model.parts;
  const auto arm = std::find_if(parts.begin(), parts.end(), [](const auto& part) { return part.name == "arm_right"; });
  if (arm == parts.end()) return;
  entity::pose::Pose pose = shaped
                                ? entity::pose::part_poses(model, {})
                                : entity::pose::Pose{glm::mat4(1), std::vector<glm::mat4>(parts.size(), glm::mat4(1))};
  pose.root = glm::mat4(1);

  // The box's bottom centre, where the hand is, lands at the translation.
  const float f = frame.swing;
  const glm::vec3 at(arm->at[0], arm->at[1], arm->at[2]), size(arm->size[0], arm->size[1], arm->size[2]);
  const glm::mat4 arm_matrix =
      frame.lowered * paint::translation({0.4f - 0.3f * f, -0.31f + 0.05f * f, -0.8f - 0.32f * f}) *
      shortest_arc(swing_rest, glm::normalize(glm::vec3(0.25f + 0.3f * f, -0.36f - 0.05f * f, 0.53f + 0.32f * f))) *
      glm::mat4_cast(glm::angleAxis(0.5f, arm_line)) * shortest_arc({0, 1, 0}, arm_line) *
      glm::scale(glm::mat4(1), glm::vec3(15.0f / 256)) *
      paint::translation({-(at.x + size.x / 2), -at.y, -(at.z + size.z / 2)});
  const auto arm_index = static_cast<std::size_t>(arm - parts.begin());
  draw_arm_parts(frame.batch, parts, *skin, pose, arm_matrix, frame.arm_style, arm_index);
  if (wears_garments) {
    entity::garments_in_view({registry, queue, skins, frame.batch}, {parts, pose, arm_matrix, 0}, frame.hand.worn,
                             frame.arm_style);
  }
}

// A gun held in a weapon view, placed as the arm pose the view stands for,
// and while reloading the round going in.
void draw_gun(const HandFrame& frame, const ItemStack& shown, const items::ItemModel& model) {
  const HandView& hand = frame.hand;
  // The weapon view is an arm pose: its tag (the reloading flag) is the swing
  // state and its four values follow in order, the reload progress as the
  // swing progress. So a reloading gun dips through sin(pi x progress).
  const arms::ArmPose pose{hand.weapon_view, hand.weapon[0], hand.weapon[1], hand.weapon[2], hand.weapon[3]};
  const auto time = static_cast<float>(frame.painter.time);
  model.emit_as(frame.batch, entity::item_material(model), frame.lowered * arms::first_person(pose, time),
                frame.item_style);

  const auto gun = kv_core::weapons::of(frame.registry, shown);
  const float reload = unit_amount(hand.weapon[0]);
  if (!gun || hand.weapon_view != reloading || reload < ammo_appears) return;
  const auto ammo = frame.registry.item_id(gun->gun.ammo);
  if (!ammo || *ammo >= frame.registry.items.size()) return;
  const float u = std::min(2 * (reload - ammo_appears), 1.0f);  // in place from 0.85 on
  const glm::vec3 at = glm::mix(glm::vec3(0.22f, -0.62f, -0.7f), glm::vec3(0.28f, -0.5f, -0.74f), u);
  const items::ModelRef round =
      frame.painter.item_models->get(*frame.painter.mesher, *ammo, frame.registry.items[*ammo].icon);
  const glm::mat4 matrix = frame.lowered * paint::translation(at) * spin(glm::half_pi<float>(), {0, 1, 0}) *
                           spin(0.4f, {0, 0, 1}) * glm::scale(glm::mat4(1), glm::vec3(0.2f));
  round->emit_as(frame.batch, entity::item_material(*round), matrix, frame.item_style);
}

void draw_held(const HandFrame& frame, const ItemStack& shown) {
  const Registry& registry = frame.registry;
  if (shown.item >= registry.items.size()) return;
  const kv_core::item::Item& item = registry.items[shown.item];
  const HandView& hand = frame.hand;
  const bool in_use = hand.use_kind != no_use && hand.main && hand.main->item == shown.item;
  const float progress = in_use ? unit_amount(hand.use_progress) : 0.0f;

  // A use other than kinds 2 to 4 steps through the item's use frames.
  std::uint16_t variant = items::variant_of(registry, item, shown);
  if (in_use && (hand.use_kind < 2 || hand.use_kind > 4)) {
    std::size_t frames = item.extra_textures.size();
    if (hand.use_kind != 0) frames = std::min<std::size_t>(frames, 3);
    if (progress > 0 && frames > 0) {
      const auto step = static_cast<std::size_t>(std::floor(progress * static_cast<float>(frames)));
      variant = item.extra_textures[std::min(frames - 1, step)];
    }
  }
  const items::ModelRef model = stack_model(frame.painter, shown, variant);
  if (hand.weapon_view != no_weapon_view && arms::is_gun(registry, shown)) {
    draw_gun(frame, shown, *model);
    return;
  }

  const auto time = static_cast<float>(frame.painter.time);
  glm::mat4 place;
  if (in_use) {
    const UsePose use = use_pose(hand.use_kind, progress, time);
    place = paint::translation(glm::mix(hand_rest, use.target, use.amount)) * use.turn;
    const paint::Painter& painter = frame.painter;
    if (hand.use_kind == 2 && hand.use_progress >= crumbs_from && std::sin(24 * painter.time) >= 0.85) {
      const camera::Eye& eye = *painter.eye;
      const glm::dvec3 mouth = eye.position + glm::dvec3(0.45f * eye.forward - 0.22f * eye.up);
      painter.particles->spawn(registry, *painter.world, "crumb", mouth, 1, 0.05f);
    }
  } else {
    const bool loaded_crossbow = item.kind.kind == Kind::crossbow && !model->block && variant != item.icon;
    const float f = frame.swing;
    place =
        paint::translation((loaded_crossbow ? loaded_crossbow_rest : hand_rest) +
                           f * glm::vec3(-0.26f, -0.04f, -0.18f)) *
        shortest_arc(swing_rest, glm::normalize(glm::vec3(0.25f + 0.26f * f, -0.36f + 0.04f * f, 0.53f + 0.18f * f))) *
        spin(-0.8f * std::max(f, -0.1f), {1, 0, 0}) * spin(0.25f * std::max(f, 0.0f), {0, 0, 1});
  }
  model->emit_as(frame.batch, entity::item_material(*model),
                 frame.lowered * place * hold_matrix(hold_style(item, *model), 1) * model->fit(), frame.item_style);
}

// The off-hand item, mirrored, without fade, swing or use.
void draw_off_hand(const HandFrame& frame, const glm::mat4& hand_matrix) {
  const std::optional<ItemStack>& off = frame.hand.off;
  const Registry& registry = frame.registry;
  if (!off || off->count == 0 || off->item == 0 || off->item >= registry.items.size()) return;
  const kv_core::item::Item& item = registry.items[off->item];
  const items::ModelRef model = stack_model(frame.painter, *off, items::variant_of(registry, item, *off));
  model->emit_as(
      frame.batch, entity::item_material(*model),
      hand_matrix * paint::translation(off_hand_rest) * hold_matrix(hold_style(item, *model), -1) * model->fit(),
      frame.item_style);
}

}  // namespace

void draw(const ViewModelState& state, paint::Painter& painter, dynamic::Batch& batch, const HandView& hand,
          const glm::mat4& hand_matrix) {
  const kv_core::world::Light light = painter.light(painter.eye->position);
  const dynamic::Style item_style{
      {dynamic::TextureKind::plain}, kv_core::Color::rgba(255, 255, 255), light.sky, light.block, dynamic::FLAG_NO_FOG};
  dynamic::Style arm_style = item_style;
  arm_style.texture = {dynamic::TextureKind::skins};
  const float swing = state.swing_timer > 0 ? 1 - state.swing_timer / full_swing : 0.0f;
  const HandFrame frame{painter,
                        batch,
                        hand,
                        painter.mesher->registry(),
                        item_style,
                        arm_style,
                        hand_matrix * paint::translation({0, -most_sink * state.change_fade, 0}),
                        entity::pose::swing_curve(swing).curve};
  if (state.shown)
    draw_held(frame, *state.shown);
  else
    draw_arm(frame);
  draw_off_hand(frame, hand_matrix);
}

}  // namespace kv_render::viewmodel
