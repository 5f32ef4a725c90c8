#pragma once

// The creative inventory's tabs and the slot rules of its page, where the
// screen itself decides every slot change and tells the game the result.

#include "kv_core/item.hpp"
#include "kv_ui/inventory/mirror.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kv_core::registry {
class Registry;
}

namespace kv_ui::inventory::creative {

// The name of the tab at `position`, 0 to 19 from the top left ("Building
// Blocks" to "Inventory"); a position above 19 counts as 19.
std::string_view tab_name(std::size_t position);

// The most of an item one slot holds: the registry's stack size, at least 1.
std::uint8_t max_stack(const kv_core::registry::Registry& registry, kv_core::item::ItemId item);

// The maximum a click or pick on a slot works with: the carried item's when a
// stack is carried, else the slot item's, 64 when both are empty.
std::uint8_t click_max(const kv_core::registry::Registry& registry,
                       const std::optional<kv_core::item::ItemStack>& slot,
                       const std::optional<kv_core::item::ItemStack>& carried);

// One click on a slot while `carried` is on the pointer: takes, places, joins
// or swaps. `one_item` takes half or places one. Stacks are alike when item
// and data are equal; a split leaves the data on both halves.
void click_local(std::optional<kv_core::item::ItemStack>& slot, std::optional<kv_core::item::ItemStack>& carried,
                 bool one_item, std::uint8_t max);

// One slot's new content.
struct SlotChange {
  std::uint16_t slot = 0;
  std::optional<kv_core::item::ItemStack> stack;

  friend bool operator==(const SlotChange&, const SlotChange&) = default;
};

// A quick move of `slot`'s stack with the whole inventory shown: something to
// wear goes to its empty worn slot one at a time; otherwise the stack fills
// its like stacks of the other part of the inventory, then the first empty
// slot there. Gives the changes, the moved-to slots first and `slot` last;
// none when nothing moves. Every stack stays within its item's maximum.
std::vector<SlotChange> quick_move(const kv_core::registry::Registry& registry, const mirror::Slots& slots,
                                   std::uint16_t slot);

}  // namespace kv_ui::inventory::creative
