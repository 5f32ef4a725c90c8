/*
 * Implements the slot arithmetic behind creative clicks and quick moves, touching nothing beyond
 * its arguments. click_local rewrites a slot and the carried stack in place. quick_move returns
 * the slot changes for the caller to send. A stack with count 0 or item 0 counts as empty, and
 * settle clears such stacks before and after each rule.
 */
#include "kv_core/registry.hpp"
#include "kv_ui/inventory/creative.hpp"

#include <algorithm>
#include <utility>

namespace kv_ui::inventory::creative {

using kv_core::item::ItemStack;

namespace {

bool holds(const std::optional<ItemStack>& stack) { return stack && stack->count > 0 && stack->item != 0; }

bool alike(const ItemStack& a, const ItemStack& b) { return a.item == b.item && a.data == b.data; }

// A stack with nothing left in it is no stack.
void settle(std::optional<ItemStack>& stack) {
  if (!holds(stack)) stack.reset();
}

// Where a quick move from `slot` goes: the main slots from the hotbar, the
// hotbar from the main slots, both from the off hand and the worn slots.
std::pair<std::uint16_t, std::uint16_t> targets_of(std::uint16_t slot) {
  if (slot < 9) return {9, 36};
  if (slot < 36) return {0, 9};
  return {0, 36};
}

}  // namespace

std::uint8_t max_stack(const kv_core::registry::Registry& registry, kv_core::item::ItemId item) {
  // Unknown item ids stack to 1, and a registry value of 0 is raised to 1.
  const std::uint8_t max = item < registry.items.size() ? registry.items[item].stack : 1;
  return std::max<std::uint8_t>(max, 1);
}

std::uint8_t click_max(const kv_core::registry::Registry& registry, const std::optional<ItemStack>& slot,
                       const std::optional<ItemStack>& carried) {
  // The carried item's maximum wins, then the slot's; 64 is used when both are empty.
  if (holds(carried)) return max_stack(registry, carried->item);
  if (holds(slot)) return max_stack(registry, slot->item);
  return 64;
}

void click_local(std::optional<ItemStack>& slot, std::optional<ItemStack>& carried, bool one_item,
                 std::uint8_t max) {
  settle(slot);
  settle(carried);
  if (slot && !carried) {
    if (!one_item) {
      carried = std::move(slot);
      slot.reset();
      return;
    }
    carried = slot;
    // The slot keeps half rounded down: a slot of 5 keeps 2 and the hand takes 3.
    slot->count /= 2;
    carried->count -= slot->count;
  } else if (slot && carried && !alike(*slot, *carried)) {
    // Different stacks trade places.
    std::swap(slot, carried);
  } else if (slot && carried) {
    // Moves up to the room left: with max 64, slot 60 and carried 10, 4 move, leaving 64 and 6.
    const int room = std::max(int{max} - slot->count, 0);
    const int moved = std::min({room, int{carried->count}, one_item ? 1 : 255});
    slot->count = static_cast<std::uint8_t>(slot->count + moved);
    carried->count = static_cast<std::uint8_t>(carried->count - moved);
  } else if (carried) {
    slot = carried;
    // Places one item or the whole stack; the latter leaves carried empty.
    if (one_item) slot->count = 1;
    carried->count = static_cast<std::uint8_t>(carried->count - slot->count);
  }
  settle(slot);
  settle(carried);
}

std::vector<SlotChange> quick_move(const kv_core::registry::Registry& registry, const mirror::Slots& slots,
                                   std::uint16_t slot) {
  if (slot >= slots.size() || !holds(slots[slot])) return {};
  ItemStack moving = *slots[slot];

  const kv_core::wear::WearSlot wear_slot = registry.wear(moving.item).first;
  // The worn slot for the item: 42 plus its wear slot value.
  const std::size_t worn = 42 + static_cast<std::size_t>(wear_slot);
  // A wearable item from the hotbar or main slots, whose worn slot is empty, sends one item there
  // and leaves the rest behind.
  if (slot < 36 && wear_slot != kv_core::wear::WearSlot::none && !holds(slots[worn])) {
    ItemStack one = moving;
    one.count = 1;
    std::optional<ItemStack> rest = moving;
    --rest->count;
    settle(rest);
    return {{static_cast<std::uint16_t>(worn), std::move(one)}, {slot, std::move(rest)}};
  }

  // A stack never grows past its own item's maximum, whatever else is carried.
  const std::uint8_t max = max_stack(registry, moving.item);
  const auto [first, end] = targets_of(slot);
  std::vector<SlotChange> changes;
  // Alike stacks are filled in slot order first. For example, moving 40 with max 64 past alike
  // stacks of 50 and 60 gives them 14 and 4, then 22 go to an empty slot.
  for (std::uint16_t target = first; target < end && moving.count > 0; ++target) {
    const std::optional<ItemStack>& there = slots[target];
    if (!holds(there) || !alike(*there, moving) || there->count >= max) continue;
    ItemStack joined = *there;
    const std::uint8_t moved = std::min<std::uint8_t>(max - there->count, moving.count);
    joined.count = static_cast<std::uint8_t>(joined.count + moved);
    moving.count = static_cast<std::uint8_t>(moving.count - moved);
    changes.push_back({target, std::move(joined)});
  }
  if (moving.count > 0) {
    for (std::uint16_t target = first; target < end; ++target) {
      if (holds(slots[target])) continue;
      ItemStack placed = moving;
      // Only one empty slot is used, so any count above max stays in the source.
      placed.count = std::min(moving.count, max);
      moving.count = static_cast<std::uint8_t>(moving.count - placed.count);
      changes.push_back({target, std::move(placed)});
      break;
    }
  }
  // If nothing moved, the source slot is left untouched.
  if (changes.empty()) return {};
  std::optional<ItemStack> rest = std::move(moving);
  settle(rest);
  changes.push_back({slot, std::move(rest)});
  return changes;
}

}  // namespace kv_ui::inventory::creative
