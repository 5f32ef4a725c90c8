/*
 * Draws tack on horse models: a bridle when bit 3 of the entity flags is set, and armour when an
 * armour tag names a listed material. Gear boxes are built from the pixel boxes of the body, neck,
 * head and muzzle parts. Each set goes through gear_boxes, which builds an item model with a
 * registry texture and places it with that part's posed matrix, so the gear moves with the part.
 * If any of the four parts is missing, nothing is drawn.
 */
#include "kv_render/entity/horse.hpp"

#include "item_material.hpp"
#include "kv_core/entity.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/items/model.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace kv_render::entity::horse {
namespace {

using kv_core::mobdef::MobPart;

constexpr std::uint32_t bridle_flag = 1u << 3;
// The material named after this prefix selects the armour texture.
constexpr std::string_view armour_tag = "wears:horse_armor_";
constexpr std::string_view bridle_texture = "block/black_wool";

// An armour tag whose material is not listed here draws no armour.
constexpr std::pair<std::string_view, std::string_view> armour_textures[] = {
    {"gold", "block/gold_block"},
    {"iron", "block/iron_block"},
    {"leather", "block/brown_wool"},
    {"crystal", "block/crystal_block"},
};

// The texture of the armour the first armour tag names; none for no tag or
// a material of no armour.
std::optional<std::string_view> armour_texture(const std::vector<std::string>& tags) {
  // Only the first armour tag is read, even when its material is unknown.
  const auto tag = std::ranges::find_if(tags, [](const std::string& t) { return t.starts_with(armour_tag); });
  if (tag == tags.end()) return std::nullopt;
  const std::string_view material = std::string_view(*tag).substr(armour_tag.size());
  for (const auto& [name, texture] : armour_textures) {
    if (name == material) return texture;
  }
  return std::nullopt;
}

// A fitted part: its index, its box corner and size.
struct GearPart {
  std::size_t index;
  // x, y and z are the part's low corner; w, h and d are its size, in model pixels.
  float x, y, z, w, h, d;
};

// Returns the first part with that exact name, with its index into parts.
std::optional<GearPart> gear_part(std::span<const MobPart> parts, std::string_view name) {
  const auto found = std::ranges::find(parts, name, &MobPart::name);
  if (found == parts.end()) return std::nullopt;
  return GearPart{static_cast<std::size_t>(found - parts.begin()),
                  found->at[0], found->at[1], found->at[2], found->size[0], found->size[1], found->size[2]};
}

}  // namespace

// Nothing is drawn when the texture is not registered or the part index is past the pose's parts.
// The chain parent·root·part pose places the boxes in the posed part's space.
void gear_boxes(const kv_core::registry::Registry& registry, dynamic::Batch& batch, const pose::Pose& pose,
                const glm::mat4& parent, const dynamic::Style& style, std::size_t part, std::span<const GearBox> boxes,
                std::string_view texture) {
  const std::optional<kv_core::block::TextureId> layer = registry.textures.id(texture);
  if (!layer || part >= pose.parts.size()) return;
  // The boxes go in as pixels: the model comes back in blocks, S(16) restores them.
  const items::ItemModel model = items::ItemModel::from_boxes(boxes, *layer, {255, 255, 255});
  // The item model is drawn in white, with blending decided by item_material.
  model.emit_as(batch, item_material(model),
                parent * pose.root * pose.parts[part] * glm::scale(glm::mat4(1), glm::vec3(16)),
                white_item_style(style));
}

void draw_gear(paint::Painter& painter, const kv_core::entity::Entity& creature, const kv_core::mobdef::Mob& model,
               const pose::Pose& pose, const glm::mat4& parent, const dynamic::Style& style) {
  const std::optional<GearPart> body = gear_part(model.parts, "body"), neck = gear_part(model.parts, "neck"),
                                head = gear_part(model.parts, "head"), muzzle = gear_part(model.parts, "muzzle");
  // All four parts are needed even when only the bridle would be drawn.
  if (!body || !neck || !head || !muzzle) return;
  const kv_core::registry::Registry& registry = painter.mesher->registry();
  dynamic::Batch& batch = *painter.things;
  // Each box is written as a low corner then a high corner, in the named part's pixels.
  const auto draw = [&](const GearPart& on, std::initializer_list<GearBox> boxes, std::string_view texture) {
    gear_boxes(registry, batch, pose, parent, style, on.index, std::span(boxes.begin(), boxes.size()), texture);
  };

  if (creature.flags & bridle_flag) {
    const GearPart& m = *muzzle;
    const GearPart& h = *head;
    // The noseband is a 1-pixel strap 2 to 3 pixels above the muzzle's bottom, 0.3 wider on each
    // side. A muzzle at x 0 with w 4 gives x -0.3 to 4.3.
    draw(m, {{m.x - 0.3f, m.y + 2, m.z + 1, m.x + m.w + 0.3f, m.y + 3, m.z + 2}}, bridle_texture);
    // Two 0.3-thick cheek plates sit on the head's sides, plus a strap over the top 0.3 proud.
    draw(h,
         {{h.x - 0.3f, h.y + 0.5f, h.z - 1, h.x, h.y + h.h, h.z + h.d},
          {h.x + h.w, h.y + 0.5f, h.z + h.d - 1, h.x + h.w + 0.3f, h.y + h.h, h.z + h.d},
          {h.x - 0.3f, h.y + h.h - 1, h.z + 2, h.x + h.w + 0.3f, h.y + h.h + 0.3f, h.z + 3}},
         bridle_texture);
  }
  if (const std::optional<std::string_view> armour = armour_texture(creature.tags)) {
    const GearPart& b = *body;
    const GearPart& n = *neck;
    const GearPart& h = *head;
    // Two 0.5-thick side plates and a plate across the body's far z end, each inset 2 pixels from
    // the body's bottom and 1 from its top.
    draw(b,
         {{b.x - 0.5f, b.y + 2, b.z + 2, b.x, b.y + b.h - 1, b.z + b.d - 1},
          {b.x + b.w, b.y + 2, b.z + 2, b.x + b.w + 0.5f, b.y + b.h - 1, b.z + b.d - 1},
          {b.x - 0.5f, b.y + 2, b.z + b.d - 1, b.x + b.w + 0.5f, b.y + b.h - 1, b.z + b.d + 0.5f}},
         *armour);
    // A sleeve 0.4 larger than the neck on x and z, with its full height.
    draw(n, {{n.x - 0.4f, n.y, n.z - 0.4f, n.x + n.w + 0.4f, n.y + n.h, n.z + n.d + 0.4f}}, *armour);
    // One plate out past the head's far z face, and a cap 0.4 over the head's top.
    draw(h,
         {{h.x + 0.5f, h.y + 1, h.z + h.d, h.x + h.w - 0.5f, h.y + h.h + 0.4f, h.z + h.d + 0.5f},
          {h.x - 0.4f, h.y + h.h - 2, h.z + 1, h.x + h.w + 0.4f, h.y + h.h + 0.4f, h.z + h.d}},
         *armour);
  }
}

}  // namespace kv_render::entity::horse
