#pragma once

// Small placements around a posed model: where an item held in the right
// hand or in the mouth sits, an item stood upright on top of a creature, and
// the flames around a burning entity. Model units are pixels; the model
// faces +z and its right side is on negative x.

#include "kv_core/mobdef.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/entity/pose.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <optional>
#include <span>

namespace kv_render::items {
struct ItemModel;
}
namespace kv_render::paint {
struct Painter;
}

namespace kv_render::entity {

struct Hand {
  std::size_t part = 0;  // the holding part
  glm::mat4 matrix{1};   // the item's place in that part's unposed space
};

// The right hand (the first arm part centred at negative x), or with
// `in_mouth` the front of the first head part; none without such a part.
// The item is drawn at root × pose[part] × matrix, so it follows the part.
std::optional<Hand> held_item_at(const kv_core::mobdef::Mob& model, const items::ItemModel& item,
                                 bool in_mouth = false);

namespace living {

// The item standing upright on the highest part above the body's centre,
// drawn as a cross of two copies so it shows from every side.
void draw_item_on_top(dynamic::Batch& batch, std::span<const kv_core::mobdef::MobPart> parts,
                      const pose::Pose& pose, const items::ItemModel& item, const glm::mat4& parent,
                      const dynamic::Style& style);

// Flames on the four sides of the entity standing at `feet` (world blocks),
// `width` by `height` blocks, into the painter's world-things batch; none
// when the registry has no "fire" block.
void draw_burning(paint::Painter& painter, const glm::dvec3& feet, float width, float height);

}  // namespace living
}  // namespace kv_render::entity
