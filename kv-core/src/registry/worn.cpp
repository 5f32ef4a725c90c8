// What the interface and the renderer ask about things to wear.

#include "kv_core/registry.hpp"

namespace kv_core::registry {
namespace {

// The item of an id; an id past the list reads item 0, and an empty list
// none.
const item::Item* item_or_first(const Registry& registry, ItemId id) {
  if (registry.items.empty()) return nullptr;
  return &registry.items[id < registry.items.size() ? id : 0];
}

const item::Item* wear_item(const Registry& registry, ItemId id) {
  const item::Item* item = item_or_first(registry, id);
  return item && item->kind.kind == item::Kind::wear ? item : nullptr;
}

}  // namespace

bool Registry::wearable_on(ItemId id, kv_core::wear::WearSlot slot) const {
  const item::Item* item = wear_item(*this, id);
  return item && item->kind.slot == slot;
}

std::pair<kv_core::wear::WearSlot, std::uint8_t> Registry::wear(ItemId id) const {
  const item::Item* item = wear_item(*this, id);
  if (!item) return {kv_core::wear::WearSlot::none, 0};
  return {item->kind.slot, item->kind.protect};
}

std::uint32_t Registry::armour(const kv_core::wear::Worn& worn) const {
  std::uint32_t sum = 0;
  for (const std::optional<item::ItemStack>& stack : worn) {
    if (!stack || stack->count == 0 || stack->item == 0) continue;
    if (const item::Item* item = wear_item(*this, stack->item)) sum += item->kind.protect;
  }
  return sum;
}

std::shared_ptr<const kv_core::garment::Garment> Registry::garment(ItemId id) const {
  const auto found = garments.find(id);
  return found == garments.end() ? nullptr : found->second;
}

}  // namespace kv_core::registry
