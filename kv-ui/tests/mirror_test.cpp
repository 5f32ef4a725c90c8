/*
 * Checks the inventory mirror, which lets the UI show a slot change at once while the game catches
 * up. set_slot records a PendingSlot and returns the SetSlot action to send. view lays the pending
 * changes over the game's Inventory at a given time and drops those the game has matched or that
 * are a second old. UI slot numbers put the slot list first, the off hand at 36 and the worn slots
 * at 42 to 45.
 */
#include "kv_ui/inventory/mirror.hpp"

#include "kv_core/player.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kv_core::item::ItemStack;
using kv_ui::inventory::mirror::PendingSlot;
namespace mirror = kv_ui::inventory::mirror;

// Item ids for the tests; id 0 counts as no item.
constexpr kv_core::item::ItemId apple_id = 3, sword_id = 4;

ItemStack item_stack(kv_core::item::ItemId item, std::uint8_t count, std::optional<std::string> data = std::nullopt) {
  return {item, count, std::move(data)};
}

TEST(Mirror, RequestsNameTheSlotsTheGameKnows) {
  struct Case {
    std::uint64_t asked;
    std::optional<ItemStack> stack;
    std::uint16_t sent;
    std::optional<ItemStack> sent_stack;
  };
  // Slots 37 to 41 and anything past 45 are sent as the off hand, 36. A stack of count 0 or of
  // item 0 is sent as empty. Each call adds exactly one pending entry, whatever slot was asked
  // for.
  for (const Case& c : {Case{3, item_stack(apple_id, 2), 3, item_stack(apple_id, 2)}, Case{35, item_stack(apple_id, 1), 35, item_stack(apple_id, 1)},
                        Case{36, item_stack(apple_id, 1), 36, item_stack(apple_id, 1)}, Case{37, item_stack(apple_id, 1), 36, item_stack(apple_id, 1)},
                        Case{40, item_stack(apple_id, 1), 36, item_stack(apple_id, 1)}, Case{41, item_stack(apple_id, 1), 36, item_stack(apple_id, 1)},
                        Case{42, item_stack(sword_id, 1), 42, item_stack(sword_id, 1)}, Case{45, item_stack(sword_id, 1), 45, item_stack(sword_id, 1)},
                        Case{46, item_stack(apple_id, 1), 36, item_stack(apple_id, 1)}, Case{70000, std::nullopt, 36, std::nullopt},
                        Case{4, item_stack(apple_id, 0), 4, std::nullopt}, Case{4, item_stack(0, 5), 4, std::nullopt}}) {
    std::vector<PendingSlot> pending;
    const kv_ui::UiAction sent = mirror::set_slot(pending, c.asked, c.stack, 10);
    EXPECT_EQ(sent, (kv_ui::UiAction{kv_ui::UiActionKind::SetSlot, kv_ui::SlotContents{c.sent_stack, c.sent}}))
        << c.asked;
    // The pending entry keeps the mapped slot and the cleaned stack, not what was asked for.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].slot, c.sent) << c.asked;
    EXPECT_EQ(pending[0].stack, c.sent_stack) << c.asked;
  }
}

// One game inventory of 36 slots with an apple in slot 3; each case asks for
// changes, may change the game's inventory, then reads one slot.
TEST(Mirror, ChangesShowUntilTheGameShowsThemOrASecondPasses) {
  struct Set {
    std::uint64_t slot;
    std::optional<ItemStack> stack;
    double time;
  };
  struct Case {
    std::string_view what;
    std::vector<Set> sets;
    std::vector<std::pair<std::size_t, std::optional<ItemStack>>> game;  // slot list changes after the sets
    double read_at;
    std::size_t slot;
    std::optional<ItemStack> shown;
    std::size_t pending;
  };
  // A set at slot 40 shows at 36, and a second set of the same slot replaces the first. A pending
  // change still shows at 0.99 s and is gone at 1.0 s. It ends early once the game holds an equal
  // stack, data included, and an emptied slot matches a game stack of count 0.
  const Case cases[] = {
      {"the off hand for the grid", {{40, item_stack(sword_id, 1), 10}}, {}, 10.5, 36, item_stack(sword_id, 1), 1},
      {"the grid reads empty", {{40, item_stack(sword_id, 1), 10}}, {}, 10.5, 40, std::nullopt, 1},
      {"the later of two changes", {{3, item_stack(sword_id, 1), 10}, {3, item_stack(apple_id, 5), 10.2}}, {}, 10.5, 3, item_stack(apple_id, 5), 1},
      {"unapplied at 0.99 s", {{5, item_stack(sword_id, 1), 10}}, {}, 10.99, 5, item_stack(sword_id, 1), 1},
      {"unapplied at 1.0 s", {{5, item_stack(sword_id, 1), 10}}, {}, 11.0, 5, std::nullopt, 0},
      {"applied", {{5, item_stack(sword_id, 1), 10}}, {{5, item_stack(sword_id, 1)}}, 10.1, 5, item_stack(sword_id, 1), 0},
      {"applied with other data", {{5, item_stack(sword_id, 1, "sharp"), 10}}, {{5, item_stack(sword_id, 1)}}, 10.1, 5, item_stack(sword_id, 1, "sharp"), 1},
      {"emptying, not yet applied", {{3, std::nullopt, 10}}, {}, 10.1, 3, std::nullopt, 1},
      {"emptying, applied as count 0", {{3, std::nullopt, 10}}, {{3, item_stack(apple_id, 0)}}, 10.1, 3, std::nullopt, 0},
      {"a game slot of count 0", {}, {{7, item_stack(apple_id, 0)}}, 10, 7, std::nullopt, 0},
      {"past the slot list", {}, {{35, item_stack(apple_id, 1)}}, 10, 37, std::nullopt, 0},
      {"the last of the slot list", {}, {{35, item_stack(apple_id, 1)}}, 10, 35, item_stack(apple_id, 1), 0},
  };
  for (const Case& c : cases) {
    kv_core::player::Inventory game;
    // Thirty-six slots fill UI slots 0 to 35, so 36 onward come from the off hand and the worn
    // slots.
    game.slots.resize(36);
    game.slots[3] = item_stack(apple_id, 1);
    std::vector<PendingSlot> pending;
    for (const Set& set : c.sets) mirror::set_slot(pending, set.slot, set.stack, set.time);
    // The game changes after the sets, as a later reply from the game would.
    for (const auto& [slot, changed] : c.game) game.slots[slot] = changed;
    // view can remove pending entries, so the pending count is checked after the call.
    const mirror::Slots slots = mirror::view(pending, game, c.read_at);
    EXPECT_EQ(slots[c.slot], c.shown) << c.what;
    EXPECT_EQ(pending.size(), c.pending) << c.what;
  }
}

TEST(Mirror, ReadsTheOffHandAndWornSlots) {
  kv_core::player::Inventory game;
  game.offhand = item_stack(apple_id, 2);
  game.worn[0] = item_stack(sword_id, 1);
  game.worn[3] = item_stack(sword_id, 0);
  std::vector<PendingSlot> pending;
  const mirror::Slots slots = mirror::view(pending, game, 10);
  // The off hand reads at 36 and the first worn slot at 42, so worn[3] is slot 45; its count of 0
  // shows as empty.
  EXPECT_EQ(slots[36], item_stack(apple_id, 2));
  EXPECT_EQ(slots[42], item_stack(sword_id, 1));
  EXPECT_EQ(slots[45], std::nullopt);
  EXPECT_EQ(slots[0], std::nullopt);  // no slot list at all
}

}  // namespace
