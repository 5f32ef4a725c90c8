/*
 * Keeps local guesses of slot contents that override the game's inventory until the game agrees or
 * a second passes. set_slot records a guess and returns the matching SetSlot action. view prunes
 * old or confirmed guesses, reads each slot from the inventory, and then lays the remaining
 * guesses over them. The pending vector is shared by all three, and it holds at most one entry per
 * slot.
 */
#include "kv_ui/inventory/mirror.hpp"

#include "kv_core/player.hpp"

#include <algorithm>

namespace kv_ui::inventory::mirror {

namespace {

using kv_core::item::ItemStack;

// Slot numbers: 36 is the offhand, and the worn slots run from 42 up to slot_count.
constexpr std::uint64_t offhand = 36, first_worn = 42;

// Turns a zero count or item 0 into an empty slot, so that guesses and game contents compare
// alike.
std::optional<ItemStack> nonempty(std::optional<ItemStack> stack) {
  if (stack && (stack->count == 0 || stack->item == 0)) return std::nullopt;
  return stack;
}

std::optional<ItemStack> read(const kv_core::player::Inventory& inventory, std::uint64_t slot) {
  if (slot == offhand) return nonempty(inventory.offhand);
  // Slots 36 and 42 and up come from the offhand and worn fields. Every other number indexes the
  // slots list, and a number past its end reads as empty.
  if (slot >= first_worn && slot < slot_count) return nonempty(inventory.worn[slot - first_worn]);
  if (slot < inventory.slots.size()) return nonempty(inventory.slots[slot]);
  return std::nullopt;
}

}  // namespace

UiAction set_slot(std::vector<PendingSlot>& pending, std::uint64_t slot, std::optional<ItemStack> stack,
                  double clock) {
  // Numbers 37 to 41, and any number at or beyond slot_count, fold into the offhand; 40 becomes
  // 36, while 42 stays 42.
  if (slot >= offhand && (slot < first_worn || slot >= slot_count)) slot = offhand;
  stack = nonempty(std::move(stack));
  // A newer guess for a slot replaces the older one, so each slot keeps only its latest guess.
  std::erase_if(pending, [&](const PendingSlot& p) { return p.slot == slot; });
  pending.push_back({stack, slot, clock});
  return {UiActionKind::SetSlot, SlotContents{std::move(stack), static_cast<std::uint16_t>(slot)}};
}

void prune(std::vector<PendingSlot>& pending, double clock, const kv_core::player::Inventory& inventory) {
  // A change stays while younger than a second (a clock that is not a number
  // ends it) and the game's slot differs from it; item data compares as text.
  std::erase_if(pending, [&](const PendingSlot& p) {
    return !(clock - p.time < 1.0) || read(inventory, p.slot) == p.stack;
  });
}

Slots view(std::vector<PendingSlot>& pending, const kv_core::player::Inventory& inventory, double clock) {
  // Pruning first keeps an expired or confirmed guess from hiding what the game now reports.
  prune(pending, clock, inventory);
  Slots slots;
  for (std::uint64_t slot = 0; slot < slot_count; ++slot) slots[slot] = read(inventory, slot);
  // Guesses are applied last, so they win over the inventory for their slots.
  for (const PendingSlot& p : pending) slots[p.slot] = p.stack;
  return slots;
}

}  // namespace kv_ui::inventory::mirror
