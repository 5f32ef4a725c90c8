#pragma once

// Where a model holds an item. Until held items land this least stand-in
// finds no hand.

#include "kv_core/mobdef.hpp"

#include <glm/mat4x4.hpp>

#include <cstddef>
#include <optional>

namespace kv_render::items {
struct ItemModel;
}

namespace kv_render::entity {

struct Hand {
  std::size_t part = 0;  // the holding part
  glm::mat4 matrix{1};   // the item's place in that part's unposed space
};

std::optional<Hand> held_item_at(const kv_core::mobdef::Mob& model, const items::ItemModel& item);

}  // namespace kv_render::entity
