/*
 * Tests the creative inventory's slot rules that need no screen. click_local changes a slot and
 * the carried stack in place, given whether the click moves one item and a stack maximum.
 * quick_move plans a shift-move as a list of SlotChange values, using the stack sizes from a
 * registry. The QuickMove fixture builds a small item registry from item table text and keeps a
 * slot array that each test fills by hand. quick_move's changes are not written back into that
 * array, so each call sees only what the test set. click_max and max_stack choose the limit a
 * click works with.
 */
#include "kv_ui/inventory/creative.hpp"

#include "kv_test/registry.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using kv_core::item::ItemId;
using kv_core::item::ItemStack;
using kv_ui::inventory::creative::SlotChange;
namespace creative = kv_ui::inventory::creative;

using Stack = std::optional<ItemStack>;

// Bare ids: click_local takes its maximum as an argument, so these items need no registry.
constexpr ItemId apple = 1, pearl = 2;

// Builds a filled optional stack; data defaults to none, and stacks whose data differ never join.
Stack stack(ItemId item, std::uint8_t count, std::optional<std::string> data = std::nullopt) {
  return ItemStack{item, count, std::move(data)};
}

TEST(ClickLocal, TakesPlacesJoinsAndSwaps) {
  struct Case {
    const char* name;
    Stack slot, carried;
    bool one_item;
    Stack slot_after, carried_after;
  };
  const Stack none;
  // Worked cases: half of 7 leaves 3 and carries 4, so the taken half rounds up. Joining 40 onto
  // 30 with a maximum of 64 fills the slot and leaves 70 - 64 = 6 carried. A slot already over the
  // maximum (70) takes nothing. A one-item click on stacks that differ still swaps. A count of 0
  // counts as empty, so the carried pearls go in and nothing is picked up.
  const Case cases[] = {
      {"take all", stack(apple, 7), none, false, none, stack(apple, 7)},
      {"take half of 7", stack(apple, 7), none, true, stack(apple, 3), stack(apple, 4)},
      {"take half of 1", stack(apple, 1), none, true, none, stack(apple, 1)},
      {"half keeps data on both", stack(apple, 4, "red"), none, true, stack(apple, 2, "red"), stack(apple, 2, "red")},
      {"swap other item", stack(apple, 3), stack(pearl, 2), false, stack(pearl, 2), stack(apple, 3)},
      {"swap other data", stack(apple, 3, "a"), stack(apple, 2, "b"), true, stack(apple, 2, "b"), stack(apple, 3, "a")},
      {"join up to max", stack(apple, 30), stack(apple, 40), false, stack(apple, 64), stack(apple, 6)},
      {"join all", stack(apple, 30), stack(apple, 4), false, stack(apple, 34), none},
      {"join one", stack(apple, 30), stack(apple, 4), true, stack(apple, 31), stack(apple, 3)},
      {"join a full slot", stack(apple, 64), stack(apple, 4), false, stack(apple, 64), stack(apple, 4)},
      {"join an overfull slot", stack(apple, 70), stack(apple, 4), true, stack(apple, 70), stack(apple, 4)},
      {"place all", none, stack(apple, 5, "d"), false, stack(apple, 5, "d"), none},
      {"place one", none, stack(apple, 5, "d"), true, stack(apple, 1, "d"), stack(apple, 4, "d")},
      {"place the last one", none, stack(apple, 1), true, stack(apple, 1), none},
      {"nothing", none, none, false, none, none},
      {"count 0 is empty", stack(apple, 0), stack(pearl, 2), false, stack(pearl, 2), none},
  };
  for (const Case& c : cases) {
    Stack slot = c.slot, carried = c.carried;
    // Every case uses a maximum of 64; the slot and carried copies are changed in place.
    creative::click_local(slot, carried, c.one_item, 64);
    EXPECT_EQ(slot, c.slot_after) << c.name;
    EXPECT_EQ(carried, c.carried_after) << c.name;
  }
}

class QuickMove : public testing::Test {
 protected:
  QuickMove() {
    // Stone gives no stack size and gets the default, 64 in the tests below; pearl, helmet and cap
    // set their own, and the two wear:head kinds may go into the head slot.
    registry.items(R"(
[[item]]
id = 'stone'
name = 'Stone'
[[item]]
id = 'pearl'
name = 'Pearl'
stack = 16
[[item]]
id = 'helmet'
name = 'Helmet'
kind = 'wear:head'
stack = 1
[[item]]
id = 'cap'
name = 'Cap'
kind = 'wear:head'
stack = 4
)");
    // Each lookup is dereferenced outright, since these ids were registered just above.
    stone = *registry.registry().item_id("stone");
    pearl_id = *registry.registry().item_id("pearl");
    cap = *registry.registry().item_id("cap");
    helmet = *registry.registry().item_id("helmet");
  }

  std::vector<SlotChange> move(std::uint16_t slot) { return creative::quick_move(registry.registry(), slots, slot); }

  kv_test::RegistryBuilder registry;
  kv_ui::inventory::mirror::Slots slots{};
  ItemId stone = 0, pearl_id = 0, cap = 0, helmet = 0;
};

TEST_F(QuickMove, FillsLikeStacksThenTheFirstEmptySlot) {
  slots[3] = stack(stone, 20);
  slots[15] = stack(stone, 50);
  slots[10] = stack(pearl_id, 5);
  // Slot 3 holds 20: 14 fill slot 15 from 50 to 64, and the other 6 go to slot 9, the first empty
  // slot (slot 10 holds pearls). The emptied source is listed last.
  EXPECT_EQ(move(3), (std::vector<SlotChange>{{15, stack(stone, 64)}, {9, stack(stone, 6)}, {3, std::nullopt}}));
}

TEST_F(QuickMove, KeepsWhatFindsNoRoomAndSkipsOtherData) {
  // Hotbar slots 0 to 8 hold stone with other data, which never joins, and slot 4 takes 2 to reach
  // 64; with no empty hotbar slot, 8 stay in slot 20.
  for (std::uint16_t s = 0; s < 9; ++s) slots[s] = stack(stone, 60, "x");
  slots[4] = stack(stone, 62);
  slots[20] = stack(stone, 10);
  EXPECT_EQ(move(20), (std::vector<SlotChange>{{4, stack(stone, 64)}, {20, stack(stone, 8)}}));
  slots[4] = stack(stone, 64);
  // Nothing can move, so no change is listed at all, not even for the source.
  EXPECT_TRUE(move(20).empty());
}

TEST_F(QuickMove, NeverPassesTheMovedStacksMaximum) {
  slots[2] = stack(pearl_id, 9);
  slots[12] = stack(pearl_id, 15);
  // Pearl's maximum is 16, so slot 12 takes only 1 of the 9 and the other 8 go to slot 9.
  EXPECT_EQ(move(2), (std::vector<SlotChange>{{12, stack(pearl_id, 16)}, {9, stack(pearl_id, 8)}, {2, std::nullopt}}));
}

TEST_F(QuickMove, WornThingsGoToTheirEmptyWornSlotOneAtATime) {
  slots[5] = stack(cap, 3);
  // Only one cap goes to the empty head slot 42, though caps stack to 4; the other two stay.
  EXPECT_EQ(move(5), (std::vector<SlotChange>{{42, stack(cap, 1)}, {5, stack(cap, 2)}}));
  slots[7] = stack(helmet, 1);
  // Slot 42 is still empty here because the previous move's changes were not applied to slots.
  EXPECT_EQ(move(7), (std::vector<SlotChange>{{42, stack(helmet, 1)}, {7, std::nullopt}}));
  // A filled head slot: the helmet moves like anything else.
  slots[42] = stack(cap, 1);
  EXPECT_EQ(move(7), (std::vector<SlotChange>{{9, stack(helmet, 1)}, {7, std::nullopt}}));
}

TEST_F(QuickMove, FromTheOffHandAndWornSlotsToAllThirtySix) {
  slots[0] = stack(stone, 1);
  slots[42] = stack(cap, 1);
  // From the head slot the cap goes to slot 1, the first empty one of the 36, because slot 0 holds
  // stone.
  EXPECT_EQ(move(42), (std::vector<SlotChange>{{1, stack(cap, 1)}, {42, std::nullopt}}));
  slots[36] = stack(stone, 5);
  // Slot 36's 5 stone join slot 0's 1.
  EXPECT_EQ(move(36), (std::vector<SlotChange>{{0, stack(stone, 6)}, {36, std::nullopt}}));
  // An empty source gives no changes.
  EXPECT_TRUE(move(37).empty());
}

TEST_F(QuickMove, ClickMaxFollowsTheCarriedItem) {
  // The carried item sets the limit when there is one, else the slot's item, else 64; an unknown
  // id counts as stacking to 1.
  EXPECT_EQ(creative::click_max(registry.registry(), stack(stone, 3), stack(pearl_id, 1)), 16);
  EXPECT_EQ(creative::click_max(registry.registry(), stack(pearl_id, 3), std::nullopt), 16);
  EXPECT_EQ(creative::click_max(registry.registry(), stack(helmet, 1), std::nullopt), 1);
  EXPECT_EQ(creative::click_max(registry.registry(), std::nullopt, std::nullopt), 64);
  EXPECT_EQ(creative::max_stack(registry.registry(), 9999), 1);
}

}  // namespace
