/*
 * Drives creative_slot through a whole screen. CreativeSlots builds a TestScreen whose pass draws
 * each mirror slot as a creative slot, skipping indices 37 to 41. The screen stays pending, so a
 * test can fill the world inventory before start() opens it. Clicks land at a cell's centre. For
 * each slot it changes, the screen sends a SetSlot request and keeps the carried stack and its
 * catalog flag on the InventoryScreen.
 */
#include "kv_ui/inventory/creative.hpp"
#include "kv_ui/inventory/screen.hpp"

#include "harness.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kv_ui_test;
using kv_core::item::ItemStack;
using kv_ui::SlotContents;
using kv_ui::UiAction;
using kv_ui::UiActionKind;
using kv_ui::cx::Cx;
namespace creative = kv_ui::inventory::creative;

// Every slot as a creative slot, nine to a row from (10, 10), 18 apart.
struct CreativeSlots : ScreenRunner {
  explicit CreativeSlots(bool whole_inventory = true) {
    view.world.emplace();
    // The 36 main slots that the tests fill before start().
    view.world->inventory.slots.resize(36);
    auto screen = std::make_unique<TestScreen>();
    screen->screen_flags.in_world = true;
    screen->on_run = [this, whole_inventory](Cx& cx) {
      // Each pass rebuilds the slot view from the world inventory, the screen's mirror and the
      // clock.
      const auto slots = kv_ui::inventory::mirror::view(inventory.mirror, *cx.view.world->inventory, cx.view.clock);
      for (std::uint16_t s = 0; s < kv_ui::inventory::mirror::slot_count; ++s)
        if (s < 37 || s > 41) creative::creative_slot(inventory, cx, slots, s, cell(s), whole_inventory);
    };
    pending = std::move(screen);
  }

  void start() { open(std::move(pending)); }
  static Rect cell(std::uint16_t s) {
    return {10 + static_cast<float>(s % 9) * 18, 10 + static_cast<float>(s / 9) * 18, 18, 18};
  }
  // Button 0 is the plain click, 1 the one-item click that takes half, and 2 the click that picks
  // a full stack.
  Call click_slot(std::uint16_t s, std::uint8_t button = 0) {
    const Rect r = cell(s);
    return click(r.x + 9, r.y + 9, button);
  }
  ItemStack of(std::string_view item, std::uint8_t count) {
    return {*registry.registry().item_id(item), count, std::nullopt};
  }
  static UiAction set(std::uint16_t slot, std::optional<ItemStack> stack) {
    return {UiActionKind::SetSlot, SlotContents{std::move(stack), slot}};
  }

  kv_ui::inventory::InventoryScreen inventory;
  std::unique_ptr<TestScreen> pending;
};

TEST(CreativeSlot, ClicksTakeAndPlaceAtOnce) {
  CreativeSlots run;
  run.view.world->inventory.slots[3] = run.of("apple", 7);
  run.start();
  // Seven apples under a one-item click: 3 stay and 4 are carried, as in click_local.
  EXPECT_EQ(run.click_slot(3, 1).requests(), (Actions{CreativeSlots::set(3, run.of("apple", 3))}));
  EXPECT_EQ(run.inventory.carried, run.of("apple", 4));
  EXPECT_EQ(run.click_slot(5).requests(), (Actions{CreativeSlots::set(5, run.of("apple", 4))}));
  EXPECT_EQ(run.inventory.carried, std::nullopt);
  // The mirror shows slot 5 at once: a middle click picks a full stack of it.
  run.click_slot(5, 2);
  EXPECT_EQ(run.inventory.carried, run.of("apple", 64));
  EXPECT_TRUE(run.inventory.carried_from_catalog);
}

TEST(CreativeSlot, NumberKeyOverAWornSlotRefusesWhatDoesNotFit) {
  CreativeSlots run;
  run.view.world->inventory.slots[0] = run.of("apple", 1);
  run.view.world->inventory.slots[1] = run.of("helmet", 1);
  run.start();
  // Slot 42 is the head slot; hovering over it aims the number keys at it.
  const Rect head = CreativeSlots::cell(42);
  run.move(head.x + 9, head.y + 9);
  // Key 1 names slot 0, whose apple cannot be worn: nothing is sent, but the key is still taken.
  const Call refused = run.text("1");
  EXPECT_TRUE(refused.actions.empty());
  EXPECT_TRUE(refused.taken);
  // Key 2 names slot 1: slot 1 empties and the helmet moves to the head slot, with the source
  // listed first.
  EXPECT_EQ(run.text("2").requests(),
            (Actions{CreativeSlots::set(1, std::nullopt), CreativeSlots::set(42, run.of("helmet", 1))}));
}

}  // namespace
