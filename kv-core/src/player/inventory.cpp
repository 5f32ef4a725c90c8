/*
 * The selected stack, or none when the index is out of range, the slot is empty, or it holds item
 * 0 or a count of 0.
 */
#include "kv_core/player.hpp"

namespace kv_core::player {

std::optional<item::ItemStack> Inventory::held() const {
  if (selected >= slots.size()) return std::nullopt;
  const std::optional<item::ItemStack>& stack = slots[selected];
  if (!stack || stack->item == 0 || stack->count == 0) return std::nullopt;
  return stack;
}

}  // namespace kv_core::player
