#include "kv_render/entity/held.hpp"

namespace kv_render::entity {

std::optional<Hand> held_item_at(const kv_core::mobdef::Mob&, const items::ItemModel&) { return std::nullopt; }

}  // namespace kv_render::entity
