#include "kv_core/weapons.hpp"

#include "kv_core/registry.hpp"

#include <algorithm>

namespace kv_core::weapons {
namespace {

// The item a stack holds; null for an absent or empty stack, item 0 or an id
// past the registry's items.
const item::Item* held_item(const registry::Registry& registry, const std::optional<item::ItemStack>& stack) {
  if (!stack || stack->count == 0 || stack->item == 0 || stack->item >= registry.items.size()) return nullptr;
  return &registry.items[stack->item];
}

}  // namespace

std::optional<Found> find(std::string_view item) {
  const auto gun = std::ranges::find(guns, item, &Gun::item);
  if (gun == guns.end()) return std::nullopt;
  return Found{static_cast<std::size_t>(gun - guns.begin()), *gun};
}

std::optional<Found> of(const registry::Registry& registry, const std::optional<item::ItemStack>& stack) {
  const item::Item* item = held_item(registry, stack);
  return item ? find(item->name) : std::nullopt;
}

bool is_item(const registry::Registry& registry, const std::optional<item::ItemStack>& stack, std::string_view name) {
  const item::Item* item = held_item(registry, stack);
  return item && item->name == name;
}

}  // namespace kv_core::weapons
