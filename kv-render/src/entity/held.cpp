/*
 * Places items on creature models: in the mouth, in the hand, or on top of the body. It also draws
 * fire around a burning entity. `held_item_at` picks the part and a local matrix for a held item
 * from the model's parts, while `draw_item_on_top` and `draw_burning` emit quads straight into a
 * batch. Part positions use each MobPart's `at` corner and `size`.
 */
#include "kv_render/entity/held.hpp"

#include "item_material.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/items/model.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <array>

namespace kv_render::entity {
namespace {

using kv_core::mobdef::MobPart;
using kv_core::mobdef::PartRole;

// The centre of the part's box.
glm::vec3 held_centre(const MobPart& part) {
  return {part.at[0] + part.size[0] / 2, part.at[1] + part.size[1] / 2, part.at[2] + part.size[2] / 2};
}

glm::mat4 held_columns(glm::vec3 x, glm::vec3 y, glm::vec3 z, glm::vec3 translation) {
  return {glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(z, 0), glm::vec4(translation, 1)};
}

// Scaled 8 and tilted about x by -77.35 degrees.
const glm::mat4 in_mouth_placement =
    held_columns({8, 0, 0}, {0, 1.7520533f, -7.8057872f}, {0, 7.8057872f, 1.7520533f}, {0, 0, 0});
// A flat item scaled 13, turned into the grip.
const glm::mat4 flat_in_hand_placement = held_columns({-6.794935f, 0, 11.082818f}, {0, 13, 0},
                                                      {-11.082818f, 0, -6.794935f}, {-1.95f, 3.64f, 3.51f});

}  // namespace

std::optional<Hand> held_item_at(const kv_core::mobdef::Mob& model, const items::ItemModel& item, bool in_mouth) {
  const std::span<const MobPart> parts = model.parts;
  if (in_mouth) {
    const auto head = std::ranges::find(parts, PartRole::head, &MobPart::role);
    if (head == parts.end()) return std::nullopt;
    // The mouth anchor sits at the head's centre x, 1 above its lowest y and 1 past its far z
    // face.
    const glm::vec3 anchor(held_centre(*head).x, head->at[1] + 1, head->at[2] + head->size[2] + 1);
    return Hand{static_cast<std::size_t>(head - parts.begin()),
                glm::translate(glm::mat4(1), anchor) * in_mouth_placement};
  }
  const auto arm = std::ranges::find_if(
      parts, [](const MobPart& part) { return part.role == PartRole::arm && held_centre(part).x < 0; });
  if (arm == parts.end()) return std::nullopt;
  const glm::vec3 centre = held_centre(*arm);
  const glm::mat4 anchor = glm::translate(glm::mat4(1), {centre.x, arm->at[1] + 1.5f, centre.z});
  glm::mat4 placement = flat_in_hand_placement;
  // Block items are fitted with the item's own fit, scaled 5.5, turned 45 degrees about y and
  // shifted; flat items use the fixed hand placement.
  if (item.block) {
    placement = glm::translate(glm::mat4(1), {0, -0.5f, 2}) *
                glm::rotate(glm::mat4(1), glm::radians(45.0f), {0, 1, 0}) *
                glm::scale(glm::mat4(1), glm::vec3(5.5f)) * item.fit();
  }
  return Hand{static_cast<std::size_t>(arm - parts.begin()), anchor * placement};
}

namespace living {

void draw_item_on_top(dynamic::Batch& batch, std::span<const MobPart> parts, const pose::Pose& pose,
                      const items::ItemModel& item, const glm::mat4& parent, const dynamic::Style& style) {
  const auto body = std::ranges::find(parts, PartRole::body, &MobPart::role);
  const auto index = static_cast<std::size_t>(body - parts.begin());
  if (body == parts.end() || index >= pose.parts.size()) return;
  const glm::vec3 centre = held_centre(*body);
  // The item sits on the highest top of any part whose x/z footprint covers the body centre,
  // counting the body itself.
  float top = body->at[1] + body->size[1];
  for (const MobPart& part : parts) {
    const bool spans = part.at[0] <= centre.x && centre.x <= part.at[0] + part.size[0] && part.at[2] <= centre.z &&
                       centre.z <= part.at[2] + part.size[2];
    if (spans) top = std::max(top, part.at[1] + part.size[1]);
  }
  // The item follows the body part's pose, 1.86 above that top and scaled 6.
  const glm::mat4 matrix = parent * pose.root * pose.parts[index] *
                           glm::translate(glm::mat4(1), {centre.x, top + 1.86f, centre.z}) *
                           glm::scale(glm::mat4(1), glm::vec3(6));
  const dynamic::Material material = item_material(item);
  const dynamic::Style white = white_item_style(style);
  item.emit_as(batch, material, matrix, white);
  // The item is drawn a second time, turned 90 degrees about y, so the two copies cross.
  item.emit_as(batch, material, matrix * glm::rotate(glm::mat4(1), glm::radians(90.0f), {0, 1, 0}), white);
}

void draw_burning(paint::Painter& painter, const glm::dvec3& feet, float width, float height) {
  const kv_core::registry::Registry& registry = painter.mesher->registry();
  const std::optional<kv_core::block::BlockId> fire = registry.block_id("fire");
  // Without a registered fire block nothing is drawn.
  if (!fire || *fire >= registry.blocks.size()) return;
  const dynamic::Style style{{dynamic::TextureKind::block_layer, registry.blocks[*fire].particle_texture},
                             kv_core::Color::rgba(255, 255, 255),
                             15,
                             0,
                             dynamic::FLAG_NO_FOG | dynamic::FLAG_FULL_BRIGHT};
  const glm::vec3 p = paint::relative(feet, painter.eye->position);
  // The flames reach 0.9 of the height plus 0.2 and stand 0.55 of the width from the centre: a
  // width of 0.6 and a height of 1.8 give w 0.33 and a top 1.82 above the feet.
  const float w = 0.55f * width, top = p.y + 0.9f * height + 0.2f;
  // Each side top-left, top-right, bottom-right, bottom-left as seen from outside.
  const std::array<std::array<glm::vec2, 2>, 4> sides{{
      {{{p.x + w, p.z + w}, {p.x + w, p.z - w}}},
      {{{p.x - w, p.z - w}, {p.x - w, p.z + w}}},
      {{{p.x - w, p.z + w}, {p.x + w, p.z + w}}},
      {{{p.x + w, p.z - w}, {p.x - w, p.z - w}}},
  }};
  for (const auto& [left, right] : sides) {
    const std::array<glm::vec3, 4> corners{glm::vec3(left.x, top, left.y), glm::vec3(right.x, top, right.y),
                                           glm::vec3(right.x, p.y, right.y), glm::vec3(left.x, p.y, left.y)};
    // Each side takes the whole texture and the default material.
    painter.things->textured({}, dynamic::corners_of(corners), {0, 0, 1, 1}, style);
  }
}

}  // namespace living
}  // namespace kv_render::entity
