/*
 * Handles one player slot of the creative screen per call. It draws the slot as an item or worn
 * slot, then reacts to a digit key, a hold gesture or a click, in that order, stopping at the
 * first that applies. Each change to the slot goes out as a mirror set_slot message. The screen's
 * carried stack, its origin rect and carried_from_catalog are changed in place.
 */
#include "inventory/pages.hpp"
#include "kv_core/registry.hpp"
#include "kv_ui/inventory/creative.hpp"
#include "kv_ui/inventory/screen.hpp"

#include <utility>

namespace kv_ui::inventory::creative {

using kv_core::item::ItemStack;
using kv_core::wear::WearSlot;

namespace {

void tell(InventoryScreen& screen, cx::Cx& cx, std::uint16_t slot, std::optional<ItemStack> stack) {
  cx.send(mirror::set_slot(screen.mirror, slot, std::move(stack), cx.view.clock));
}

// A digit typed over the slot swaps it with that hotbar slot; the key is
// taken even when a worn slot refuses what the hotbar slot holds.
bool number_key(InventoryScreen& screen, cx::Cx& cx, const mirror::Slots& slots, std::uint16_t slot,
                const cx::Response& response) {
  const std::optional<std::uint16_t> k = hotbar_key(cx, response);
  if (!k) return false;
  cx.consumed = true;
  const std::optional<ItemStack>& there = slots[*k];
  // A worn slot accepts the hotbar stack only if the registry lets that item be worn there; an
  // empty hotbar slot always fits.
  const bool fits = slot < head_slot || !there ||
                    cx.view.registry.wearable_on(there->item, static_cast<WearSlot>(slot - head_slot));
  if (*k != slot && fits) {
    // Both messages use the snapshot from before the swap, so each slot gets the other's old
    // content.
    tell(screen, cx, *k, slots[slot]);
    tell(screen, cx, slot, there);
  }
  return true;
}

}  // namespace

void creative_slot(InventoryScreen& screen, cx::Cx& cx, const mirror::Slots& slots, std::uint16_t slot,
                   kv_core::ui2d::Rect rect, bool whole_inventory) {
  const kv_core::registry::Registry& registry = cx.view.registry;
  const state::WidgetId id = slot_id(slot);
  const std::optional<ItemStack>& stack = slots[slot];
  const bool worn = slot >= head_slot;
  const WearSlot wear_slot = worn ? static_cast<WearSlot>(slot - head_slot) : WearSlot::none;
  const cx::Response response =
      worn ? cx.worn_slot(id, rect, wear_slot, stack)
           : cx.item_slot(id, rect, stack,
                          slot == offhand_slot ? std::optional<std::string_view>("§7Off hand") : std::nullopt);
  if (number_key(screen, cx, slots, slot, response)) return;

  std::optional<ItemStack>& carried = screen.carried;
  // wearable is false only when a carried item cannot be worn in this worn slot.
  const bool wearable = !carried || !worn || registry.wearable_on(carried->item, wear_slot);
  // A hold acts like a one-item click: it places one from the carried stack or takes half of the
  // slot.
  if (screen.gestures.hold(cx, id, rect, stack, carried)) {
    if (!wearable) return;
    screen.carried_origin = rect;
    cx.sound("ui.click");
    const std::optional<kv_core::item::ItemId> before = carried ? std::optional(carried->item) : std::nullopt;
    std::optional<ItemStack> content = stack;
    click_local(content, carried, true, click_max(registry, stack, carried));
    // Picking up a different item means the carried stack no longer came from the catalog.
    if (carried && carried->item != before) screen.carried_from_catalog = false;
    tell(screen, cx, slot, std::move(content));
    return;
  }

  if (!response.activation) return;
  const cx::Activation& activation = *response.activation;
  const bool pick = activation.button == 2;
  // A quick move is a shift press, or pad button 1 with nothing carried. Button 2 is a pick and
  // never a quick move.
  const bool quick = !pick && (activation.shift || (activation.source == cx::source::pad && activation.button == 1 &&
                                                    !carried));
  if (!pick && !quick && !wearable) return;
  screen.carried_origin = rect;
  cx.sound("ui.click");

  if (pick) {
    // A pick copies the slot's item as a full stack into the hand without changing the slot.
    if (!carried && stack) {
      carried = stack;
      carried->count = max_stack(registry, stack->item);
      screen.carried_from_catalog = true;
    }
  } else if (quick && whole_inventory) {
    for (SlotChange& change : quick_move(registry, slots, slot)) tell(screen, cx, change.slot, std::move(change.stack));
  } else if (quick) {
    // Outside the inventory tab, a quick move empties the slot.
    tell(screen, cx, slot, std::nullopt);
  } else if (activation.button == 0 && activation.source != cx::source::mouse && screen.carried_from_catalog &&
             carried) {
    // A stack carried from the catalog is placed whole by a button 0 press from touch or pad,
    // replacing what the slot held.
    tell(screen, cx, slot, std::exchange(carried, std::nullopt));
  } else {
    std::optional<ItemStack> content = stack;
    // Otherwise button 1 moves one item and any other button the whole stack.
    click_local(content, carried, activation.button == 1, click_max(registry, stack, carried));
    screen.carried_from_catalog = false;
    tell(screen, cx, slot, std::move(content));
  }
}

}  // namespace kv_ui::inventory::creative
