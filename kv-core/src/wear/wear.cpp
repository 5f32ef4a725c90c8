/*
 * Maps slot words to WearSlot values and packs the item ids of worn stacks into one 64-bit value,
 * sixteen bits per slot index.
 */
#include "kv_core/wear.hpp"

#include "kv_core/item.hpp"

#include <utility>

namespace kv_core::wear {

// Exact, case-sensitive match; any other word, including an empty one, gives none.
WearSlot parse_slot(std::string_view word) {
  constexpr std::pair<std::string_view, WearSlot> slots[] = {
      {"head", WearSlot::head}, {"chest", WearSlot::chest}, {"legs", WearSlot::legs}, {"feet", WearSlot::feet}};
  for (const auto& [name, slot] : slots) {
    if (name == word) return slot;
  }
  return WearSlot::none;
}

std::uint64_t shown(const Worn& worn) {
  std::uint64_t packed = 0;
  for (std::size_t slot = 0; slot < worn.size(); ++slot) {
    const std::optional<item::ItemStack>& stack = worn[slot];
    // Slot i fills bits 16i..16i+15, and an absent or empty stack leaves them zero. For example,
    // item 5 in slot 1 gives 0x50000.
    if (stack && stack->count != 0) packed |= std::uint64_t{stack->item} << (16 * slot);
  }
  return packed;
}

}  // namespace kv_core::wear
