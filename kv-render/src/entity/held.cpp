#include "kv_render/entity/held.hpp"

namespace kv_render::entity {

std::optional<Hand> held_item_at(const kv_core::mobdef::Mob&, const items::ItemModel&, bool) { return std::nullopt; }

namespace living {

void draw_item_on_top(dynamic::Batch&, std::span<const kv_core::mobdef::MobPart>, const pose::Pose&,
                      const items::ItemModel&, const glm::mat4&, const dynamic::Style&) {}

void draw_burning(paint::Painter&, const glm::dvec3&, float, float) {}

}  // namespace living
}  // namespace kv_render::entity
