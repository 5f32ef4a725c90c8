#pragma once

// The creative inventory shows a slot change it asks for at once: the change
// is remembered here and laid over the game's inventory until the game shows
// it or a second has passed.
//
//   cx.send(mirror::set_slot(pending, slot, stack, cx.view.clock));
//   const auto slots = mirror::view(pending, inventory, cx.view.clock);

#include "kv_core/item.hpp"
#include "kv_ui/action.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kv_core::player {
struct Inventory;
}

namespace kv_ui::inventory::mirror {

// Slots 0 to 35 the hotbar and main slots, 36 the off hand, 37 to 41 the
// crafting grid and its result, 42 to 45 the worn slots.
inline constexpr std::size_t slot_count = 46;
using Slots = std::array<std::optional<kv_core::item::ItemStack>, slot_count>;

// A change asked of the game and not yet seen in its inventory.
struct PendingSlot {
  std::optional<kv_core::item::ItemStack> stack;  // none: the slot is to be emptied
  std::uint64_t slot = 0;
  double time = 0;  // the view's clock when it was asked
};

// Remembers the change and gives the request to send. Slots the request
// cannot name (the crafting grid, past the worn slots) go to the off hand.
UiAction set_slot(std::vector<PendingSlot>& pending, std::uint64_t slot, std::optional<kv_core::item::ItemStack> stack,
                  double clock);

// The game's inventory with the changes still pending laid over it.
Slots view(std::vector<PendingSlot>& pending, const kv_core::player::Inventory& inventory, double clock);

// Forgets the changes the inventory shows and those a second old.
void prune(std::vector<PendingSlot>& pending, double clock, const kv_core::player::Inventory& inventory);

}  // namespace kv_ui::inventory::mirror
