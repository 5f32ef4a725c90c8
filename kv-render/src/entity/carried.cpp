/*
 * Places the item a figure carries and draws it, together with saddles. `holds_item` and `aimed`
 * decide from the entity's flags and held stack whether an item is held and aimed. `grip` swaps
 * the generic hand matrix from held_item_at for fixed grips when a biped holds a gun, a crossbow
 * or a drawn bow. `draw_held_item` chains the figure root, the pose root, the hand part's pose and
 * that grip. `draw_saddle` builds four wool boxes from the body part's size and emits them as an
 * item model on the body's pose.
 */
#include "kv_render/entity/carried.hpp"

#include "item_material.hpp"
#include "kv_core/entity.hpp"
#include "kv_core/item.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/arms.hpp"
#include "kv_render/entity/figure.hpp"
#include "kv_render/entity/flags.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <optional>
#include <string_view>

namespace kv_render::entity::living {
namespace {

using kv_core::mobdef::MobPart;

constexpr float grip_diagonal = 9.192388f;  // 13 × cos 45°
constexpr std::string_view saddle_texture = "block/brown_wool";

// Three basis columns and a translation form an affine matrix.
glm::mat4 grip_columns(glm::vec3 c0, glm::vec3 c1, glm::vec3 c2, glm::vec3 c3) {
  return {glm::vec4(c0, 0), glm::vec4(c1, 0), glm::vec4(c2, 0), glm::vec4(c3, 1)};
}

// The fixed grips are placed from this point of the holding part.
glm::vec3 hand_point(const MobPart& hand) {
  // Centred on the part in x and z, 1.5 above its lowest y.
  return {hand.at[0] + hand.size[0] / 2, hand.at[1] + 1.5f, hand.at[2] + hand.size[2] / 2};
}

// `raised` is true while the item is in use, and it turns the crossbow into an aiming pose.
glm::mat4 crossbow_grip(const MobPart& hand, bool raised) {
  const float k = grip_diagonal;
  const glm::vec3 c = hand_point(hand);
  if (raised) return grip_columns({k, k, 0}, {k, -k, 0}, {0, 0, -13}, {c.x, c.y - 2.9415641f, c.z});
  return grip_columns({k, 0, -k}, {k, 0, k}, {0, -13, 0}, {c.x, c.y, c.z + 2.9415641f});
}

glm::mat4 drawn_bow_grip(const MobPart& hand) {
  const float k = grip_diagonal;
  const glm::vec3 c = hand_point(hand);
  return grip_columns({0, k, k}, {0, -k, k}, {13, 0, 0}, {c.x, c.y + 3.1254122f, c.z + 0.5515434f});
}

// Held lower than the hand point, at the top of the hand less 3.36.
glm::mat4 gun_grip(const MobPart& hand) {
  const glm::vec3 c = hand_point(hand);
  return grip_columns({0, -12, 0}, {0, 0, -12}, {12, 0, 0}, {c.x, hand.at[1] - 2.36f, c.z - 2.4f});
}

}  // namespace

bool holds_item(const kv_core::entity::Entity& entity) {
  // An empty stack, whether count 0 or item 0, counts as holding nothing.
  return entity.held && entity.held->count != 0 && entity.held->item != 0;
}

bool aimed(const kv_core::registry::Registry& registry, const kv_core::entity::Entity& entity) {
  // A carried-in-mouth item is never aimed; a held gun always is.
  if ((entity.flags & flags::head_carry) || !holds_item(entity)) return false;
  if (arms::is_gun(registry, entity.held)) return true;
  const kv_core::item::ItemId item = entity.held->item;
  // Bows and crossbows aim only while in use, and an item id past the registry never aims.
  if (!(entity.flags & flags::using_item) || item >= registry.items.size()) return false;
  const kv_core::item::Kind kind = registry.items[item].kind.kind;
  return kind == kv_core::item::Kind::bow || kind == kv_core::item::Kind::crossbow;
}

glm::mat4 grip(const kv_core::registry::Registry& registry, const kv_core::entity::Entity& entity,
               const kv_core::mobdef::Mob& model, const Hand& hand) {
  const bool carried_in_mouth = entity.flags & flags::head_carry;
  // Each of these cases keeps the generic hand matrix: a mouth carry, a non-biped rig, a hand part
  // outside the model, an empty stack, or an item id outside the registry.
  if (carried_in_mouth || body_kind(model.anim) != BodyKind::biped || hand.part >= model.parts.size() ||
      !holds_item(entity) || entity.held->item >= registry.items.size())
    return hand.matrix;
  const MobPart& part = model.parts[hand.part];
  // The gun check comes before the kind lookup, so a gun's grip wins over any kind.
  if (arms::is_gun(registry, entity.held)) return gun_grip(part);
  const bool using_item = entity.flags & flags::using_item;
  const kv_core::item::Kind kind = registry.items[entity.held->item].kind.kind;
  if (kind == kv_core::item::Kind::crossbow) return crossbow_grip(part, using_item);
  // An idle bow keeps the generic hand matrix, while a crossbow has a grip both idle and raised.
  if (kind == kv_core::item::Kind::bow && using_item) return drawn_bow_grip(part);
  return hand.matrix;
}

std::array<std::array<float, 6>, 4> saddle_boxes(const MobPart& body) {
  const float x = body.at[0], w = body.size[0], z = body.size[2];
  // The seat rests on the body's top, including its inflation.
  const float top = body.at[1] + body.size[1] + body.inflate;
  // Side flaps hang 45% of the body height, but never less than 2: a height of 4 gives 2, and 10
  // gives 4.5.
  const float flap = std::max(0.45f * body.size[1], 2.0f);
  const float z1 = body.at[2] + 0.28f * z, z2 = body.at[2] + 0.72f * z;
  // The boxes are a seat 1.2 thick overhanging 0.6 on each side and covering 28% to 72% of the
  // depth, two flaps under the overhangs inset 0.5 in z, and a raised ridge at the z1 end.
  return {{{x - 0.6f, top, z1, x + w + 0.6f, top + 1.2f, z2},
           {x - 0.6f, top - flap, z1 + 0.5f, x, top, z2 - 0.5f},
           {x + w, top - flap, z1 + 0.5f, x + w + 0.6f, top, z2 - 0.5f},
           {x + 1.4f, top + 1.2f, z1, x + w - 1.4f, top + 2.2f, z1 + 1.2f}}};
}

void draw_held_item(paint::Painter& painter, const Posed& figure) {
  const kv_core::entity::Entity& entity = figure.entity;
  if (!holds_item(entity)) return;
  const items::ModelRef item = painter.item_models->stack(*painter.mesher, *entity.held);
  if (!item) return;
  const kv_core::registry::Registry& registry = painter.mesher->registry();
  const dynamic::Style style = white_item_style(figure.style);
  const bool carried_in_mouth = entity.flags & flags::head_carry;

  // A crab wears a thimble as its shell.
  if (!carried_in_mouth && figure.model.id.ends_with("_crab") && registry.items[entity.held->item].name == "thimble") {
    draw_item_on_top(*painter.things, figure.model.parts, figure.pose, *item, figure.root, style);
    return;
  }
  const std::optional<Hand> hand = held_item_at(figure.model, *item, carried_in_mouth);
  // The hand part must also exist in the pose, since its matrix is taken from there.
  if (!hand || hand->part >= figure.pose.parts.size()) return;
  const glm::mat4 matrix =
      figure.root * figure.pose.root * figure.pose.parts[hand->part] * grip(registry, entity, figure.model, *hand);
  item->emit_as(*painter.things, item_material(*item), matrix, style);
}

void draw_saddle(paint::Painter& painter, const Posed& figure) {
  const std::span<const MobPart> parts = figure.model.parts;
  const auto body = std::ranges::find(parts, kv_core::mobdef::PartRole::body, &MobPart::role);
  const auto index = static_cast<std::size_t>(body - parts.begin());
  const std::optional<kv_core::block::TextureId> wool = painter.mesher->registry().textures.id(saddle_texture);
  // With no body part, no wool texture or no posed body, no saddle is drawn.
  if (body == parts.end() || !wool || index >= figure.pose.parts.size()) return;
  const std::array<std::array<float, 6>, 4> boxes = saddle_boxes(*body);
  const items::ItemModel saddle = items::ItemModel::from_boxes(boxes, *wool, {255, 255, 255});
  const glm::mat4 matrix = figure.root * figure.pose.root * figure.pose.parts[index] *
                           glm::scale(glm::mat4(1), glm::vec3(16));
  saddle.emit_as(*painter.things, item_material(saddle), matrix, white_item_style(figure.style));
}

}  // namespace kv_render::entity::living
