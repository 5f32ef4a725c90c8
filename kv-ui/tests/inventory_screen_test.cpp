/*
 * Tests InventoryScreen on a ScreenRunner whose view holds a world in a chosen game mode with 36
 * empty slots. Tests open the screen, drive it with clicks, keys, pad buttons, taps and text, and
 * check the actions each call returns (sounds, SetSlot, ClickSlot, CloseWindow) and how many
 * screens it pops. The host's window reaches the screen through window_contents, which fills the
 * crafting grid, the result and the carried stack. The layout tests pin pixel positions for the
 * tall, compact and touch layouts and for the recipe book beside or over the panel, so a change to
 * any layout constant moves these numbers together.
 */
#include "kv_ui/inventory/recipe_book.hpp"
#include "kv_ui/inventory/screen.hpp"
#include "screen_kit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace kv_ui_test;
using kv_core::item::ItemStack;
using kv_ui::SlotClick;
using kv_ui::SlotContents;
using kv_ui::UiAction;
using kv_ui::UiActionKind;
using kv_ui::inventory::InventoryScreen;

// These bytes go into record.game_mode. The value 2 is not used by any test here.
constexpr std::uint8_t creative_mode = 0, survival_mode = 1, spectator_mode = 3;

// Sounds are found by equality with the returned actions, so both the kind and the sound name must
// match.
const UiAction open_sound{UiActionKind::Sound, std::string_view("ui.open")};
const UiAction close_sound{UiActionKind::Sound, std::string_view("ui.close")};
const UiAction close_window{UiActionKind::CloseWindow};

// The inventory screen open over a world in the given mode, 36 empty slots.
struct Inventory : ScreenRunner {
  // Emplacing the world makes view.world non-empty before any screen opens, and the 36 slots give
  // every slot index used below a place.
  explicit Inventory(std::uint8_t mode) {
    view.world.emplace().record.game_mode = mode;
    view.world->inventory.slots.resize(36);
  }

  // The raw pointer is taken before ownership moves into open, so the tests can reach the screen's
  // fields afterwards. It does not own the screen.
  Call open_screen() {
    auto made = std::make_unique<InventoryScreen>();
    screen = made.get();
    return open(std::move(made));
  }

  // The optional id is dereferenced, so the registry must define "apple". The stack carries no
  // data.
  ItemStack apples(std::uint8_t count) { return {*registry.registry().item_id("apple"), count, std::nullopt}; }

  bool has(const Call& call, const UiAction& action) const {
    return std::ranges::count(call.actions, action) > 0;
  }

  InventoryScreen* screen = nullptr;
};

TEST(InventoryScreen, FlagsAndOpeningSound) {
  EXPECT_EQ(InventoryScreen().flags(), (kv_ui::screen::ScreenFlags{.in_world = true, .hides_hotbar = true}));
  Inventory run(survival_mode);
  EXPECT_EQ(std::ranges::count(run.open_screen().actions, open_sound), 1);
  EXPECT_EQ(std::ranges::count(run.draw().actions, open_sound), 0);
}

// Each row gives the mode, whether the crafting grid holds an item, what is being carried and
// where it came from, whether every slot is full, and the expected CloseWindow and SetSlot target.
// Creative with an empty grid closes without CloseWindow, while a filled grid or survival sends
// it. A stack picked from the catalog is dropped with no SetSlot, a stack from a slot goes to slot
// 3, and with every slot full nothing is set. Every case plays the close sound and pops one
// screen.
TEST(InventoryScreen, ClosePathByMode) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    bool grid_filled;
    bool carrying, from_catalog, slots_full;
    bool close_window;
    std::optional<std::uint16_t> returned_to;
  };
  for (const Case& c : {
           Case{"creative, empty grid", creative_mode, false, false, false, false, false, std::nullopt},
           Case{"creative, filled grid", creative_mode, true, false, false, false, true, std::nullopt},
           Case{"survival", survival_mode, false, false, false, false, true, std::nullopt},
           Case{"creative, catalog pick dropped", creative_mode, false, true, true, false, false, std::nullopt},
           Case{"creative, slot stack returned", creative_mode, false, true, false, false, false, 3},
           Case{"creative, all slots full", creative_mode, false, true, false, true, false, std::nullopt},
       }) {
    Inventory run(c.mode);
    auto& slots = run.view.world->inventory.slots;
    // Slots 0 to 2 hold apples, so slot 3 is the first free one, where a returned stack is
    // expected.
    for (std::size_t i = 0; i < 3; ++i) slots[i] = run.apples(1);
    // Every slot then holds two apples, leaving no free slot for the carried stack.
    if (c.slots_full) std::ranges::fill(slots, run.apples(2));
    run.open_screen();
    if (c.grid_filled) run.screen->window_contents({run.apples(1), {}, {}, {}, {}}, std::nullopt);
    if (c.carrying) {
      run.screen->carried = run.apples(5);
      run.screen->carried_from_catalog = c.from_catalog;
    }
    const Call closed = run.back();
    EXPECT_EQ(run.has(closed, close_window), c.close_window) << c.name;
    // The count projects each action onto its kind, so any SetSlot counts, whatever its contents.
    const auto set_slots = std::ranges::count(closed.actions, UiActionKind::SetSlot, &UiAction::kind);
    EXPECT_EQ(set_slots, c.returned_to ? 1 : 0) << c.name;
    if (c.returned_to) {
      EXPECT_TRUE(run.has(closed, {UiActionKind::SetSlot, SlotContents{run.apples(5), *c.returned_to}})) << c.name;
    }
    EXPECT_TRUE(run.has(closed, close_sound)) << c.name;
    EXPECT_EQ(closed.stack.popped, 1u) << c.name;
  }
}

TEST(InventoryScreen, InventoryKeyAsBound) {
  struct Case {
    std::optional<std::string> binding;
    std::string typed;
    bool closes;
  };
  for (const Case& c : {Case{"KeyI", "i", true}, Case{"KeyI", "I", true}, Case{"KeyI", "e", false},
                        Case{"Space", "e", true}, Case{"None", "e", true}, Case{std::nullopt, "e", true},
                        Case{std::nullopt, "E", true}, Case{"", "e", true}, Case{std::nullopt, "ee", false},
                        Case{"Digit1", "1", false}}) {
    Inventory run(survival_mode);
    if (c.binding) run.options.key_bindings["inventory"] = *c.binding;
    run.open_screen();
    const Call typed = run.text(c.typed);
    EXPECT_EQ(typed.stack.popped, c.closes ? 1u : 0u) << c.binding.value_or("-") << " " << c.typed;
    EXPECT_EQ(run.has(typed, close_sound), c.closes) << c.binding.value_or("-") << " " << c.typed;
  }
  Inventory run(survival_mode);
  run.options.key_bindings["inventory"] = "KeyI";
  run.open_screen();
  EXPECT_EQ(run.key(kv_core::ui2d::UiKey{kv_core::ui2d::UiKey::Char, U'i'}).stack.popped, 1u);
}

// A spectator's screen pops itself on opening and leaves the stack empty. With the world removed
// after opening, a draw paints no fills.
TEST(InventoryScreen, SpectatorPopsAndNoWorldDrawsNothing) {
  Inventory run(spectator_mode);
  run.open_screen();
  EXPECT_TRUE(run.ui.stack().empty());

  Inventory survivor(survival_mode);
  survivor.open_screen();
  survivor.view.world.reset();
  survivor.draw();
  EXPECT_TRUE(seen<Paint::Fill>(survivor.frame()).empty());
}

// Of the five entries, the first four fill the grid and the fifth is the result. A zero count or
// item id 0 becomes an empty cell. A vector of any other length, here 10, leaves the grid, the
// carried stack and the catalog flag as they were. A carried stack of count 0 clears both the
// carried stack and the flag.
TEST(InventoryScreen, WindowContentsFillTheGridOnlyAtTheRightLength) {
  InventoryScreen screen;
  const ItemStack apple{1, 2, std::nullopt};
  screen.window_contents({apple, ItemStack{1, 0, std::nullopt}, ItemStack{0, 3, std::nullopt}, {}, apple}, apple);
  EXPECT_EQ(screen.work.grid, (std::vector<std::optional<ItemStack>>{apple, {}, {}, {}}));
  EXPECT_EQ(screen.work.result, apple);
  EXPECT_EQ(screen.carried, apple);

  screen.carried_from_catalog = true;
  screen.window_contents(std::vector<std::optional<ItemStack>>(10), std::nullopt);
  EXPECT_EQ(screen.work.grid[0], apple);
  EXPECT_EQ(screen.carried, apple);
  EXPECT_TRUE(screen.carried_from_catalog);
  screen.window_contents(std::vector<std::optional<ItemStack>>(5), ItemStack{1, 0, std::nullopt});
  EXPECT_EQ(screen.carried, std::nullopt);
  EXPECT_FALSE(screen.carried_from_catalog);
}

TEST(InventoryScreen, SurvivalClickOutsideWhileCarryingDropsIt) {
  Inventory run(survival_mode);
  run.open_screen();
  // A click outside the panel with nothing carried sends nothing.
  EXPECT_TRUE(run.click(5, 5).requests().empty());
  run.screen->window_contents(std::vector<std::optional<ItemStack>>(5), run.apples(3));
  run.draw();
  // Once the window says a stack is carried, button 1 outside the panel asks to drop it through
  // the outside_slots index.
  EXPECT_EQ(run.click(5, 5, 1).requests(),
            (Actions{{UiActionKind::ClickSlot, SlotClick{kv_ui::inventory::outside_slots, 1, false}}}));
  EXPECT_TRUE(run.click(160, 39).requests().empty());  // the panel's border
}

// The tall layout in a 320 × 240 window: a 176 × 166 panel at (72, 37), the
// content from (79, 44), the figure 45 wide, the main rows from y 120, the
// hotbar at y 178, the feet at (79, 98) and the off hand beside them at (146, 98).
TEST(InventoryScreen, SurvivalTallLayoutAndClicks) {
  Inventory run(survival_mode);
  auto& inventory = run.view.world->inventory;
  inventory.slots[0] = run.apples(1);
  inventory.slots[9] = run.apples(2);
  inventory.slots[35] = run.apples(3);
  inventory.offhand = run.apples(4);
  run.open_screen();
  std::vector<Rect> drawn;
  for (const auto& item : seen<Paint::Item>(run.frame())) drawn.push_back(item.paint.rect);
  // Items sit 1 pixel inside their 18-pixel cells. Slot 0 is in the hotbar at (80, 179) and slot 9
  // starts the main rows at (80, 121). Slot 35 ends them at 79 + 8 × 18 + 1 = 224 and 120 + 2 × 18
  // + 1 = 157. The off hand is at (147, 99).
  EXPECT_EQ(drawn, (std::vector<Rect>{{80, 121, 16, 16}, {224, 157, 16, 16}, {80, 179, 16, 16}, {147, 99, 16, 16}}));
  EXPECT_TRUE(find_text(run.frame(), "Crafting"));

  struct Case {
    float x, y;
    std::uint16_t slot;
  };
  // Each point is 8 pixels into a cell, for example (88, 187) in hotbar slot 0. Slot 42 is the top
  // cell of the figure column at y 44, slot 45 is the feet at y 98 and slot 36 is the off hand
  // beside them.
  for (const Case& c : {Case{88, 187, 0}, Case{88, 129, 9}, Case{232, 165, 35}, Case{155, 107, 36}, Case{88, 53, 42},
                        Case{88, 107, 45}}) {
    EXPECT_EQ(run.click(c.x, c.y).requests(), (Actions{{UiActionKind::ClickSlot, SlotClick{c.slot, 0, false}}}))
        << c.slot;
    run.advance(1);  // no double clicks
  }
}

// Focus starts on hotbar slot 0. Four Ups climb through the three main rows to the feet, slot 45.
// Right moves to the off hand, slot 36, and Left comes back. The draw after each key lets the move
// take effect before the next one.
TEST(InventoryScreen, PadFocusMovesBetweenFeetAndOffHand) {
  Inventory run(survival_mode);
  run.view.input_mode = kv_ui::input_mode::pad;
  run.open_screen();
  EXPECT_EQ(run.ui.state().focus, kv_ui::inventory::slot_id(0));
  for (int row = 0; row < 4; ++row) {
    run.key(kv_core::ui2d::UiKey::Up);
    run.draw();
  }
  ASSERT_EQ(run.ui.state().focus, kv_ui::inventory::slot_id(45));
  run.key(kv_core::ui2d::UiKey::Right);
  run.draw();
  EXPECT_EQ(run.ui.state().focus, kv_ui::inventory::slot_id(36));
  run.key(kv_core::ui2d::UiKey::Left);
  run.draw();
  EXPECT_EQ(run.ui.state().focus, kv_ui::inventory::slot_id(45));
}

// At 320 wide the book stands beside the panel. At 240 it covers the panel and hides the slots, so
// a click on the hotbar row asks for nothing.
TEST(InventoryScreen, BookBesideThePanelOrCoveringIt) {
  struct Case {
    float width;
    bool covers;
  };
  for (const Case& c : {Case{320, false}, Case{240, true}}) {
    Inventory run(survival_mode);
    run.view.size = {c.width, 240};
    run.view.world->inventory.slots[0] = run.apples(1);
    run.open_screen();
    // panel_x is where the panel stands before the book opens, because the book button is clicked
    // at that place.
    const float panel_x = std::floor((c.width - 176) / 2);
    run.click(panel_x + 176 - 7 - 9, 107);  // the book's button
    run.draw();
    const auto items = seen<Paint::Item>(run.frame());
    const bool slot_drawn = std::ranges::any_of(items, [](const auto& item) { return item.paint.rect.y == 179; });
    EXPECT_EQ(slot_drawn, !c.covers) << c.width;
    // When the book stands beside the panel, the pair is 176 + 136 + 3 = 315 wide. At 320 the
    // panel moves to floor(5 / 2) + 139 = 141, and slot 0 is clicked at 141 + 16 = 157. When the
    // book covers the panel at 240, the click goes to 32 + 16 = 48.
    const float hotbar_x = c.covers ? panel_x + 16 : std::floor((c.width - (176 + 136 + 3)) / 2) + 136 + 3 + 16;
    const Actions clicked = run.click(hotbar_x, 187).requests();
    EXPECT_EQ(std::ranges::count(clicked, UiAction{UiActionKind::ClickSlot, SlotClick{0, 0, false}}), c.covers ? 0 : 1)
        << c.width;
  }
}

// The pad opens the book, walks to its search field and takes it: the page
// puts the on-screen keys where the main rows and the hotbar stand (the slot
// cells c = 18 from the content origin, rows from y 120), on a plate of their
// own, whether the book stands beside the panel or lies over it.
TEST(InventoryScreen, PadTypesTheBookSearchOnTheOnScreenKeys) {
  struct Case {
    float width;
    std::vector<std::uint8_t> to_search;  // pad moves from where the book leaves the focus
  };
  // The moves from where the book leaves the focus to its search field differ with the layout: 2
  // then 0 beside the panel, 2 alone over it.
  for (const Case& c : {Case{320, {2, 0}}, Case{240, {2}}}) {
    Inventory run(survival_mode);
    run.view.size = {c.width, 240};
    run.view.input_mode = kv_ui::input_mode::pad;
    run.view.world->inventory.slots[0] = run.apples(1);
    run.open_screen();
    run.pad(7);  // the book
    run.draw();
    ASSERT_EQ(run.screen->work.book.covers, c.width == 240);
    for (const std::uint8_t move : c.to_search) {
      run.pad(move);
      run.draw();
    }
    run.pad(4);  // the search field takes text
    run.draw();
    ASSERT_TRUE(run.screen->work.book.keyboard_open) << c.width;

    // The panel is 176 wide and centred when the book covers it, else it
    // stands 3 pixels right of the 136-pixel book; the keys fill 9 cells
    // by the 4 rows and 4-pixel gap of the slots.
    const float panel_x = c.width == 240 ? 32 : std::floor((c.width - (176 + 136 + 3)) / 2) + 136 + 3;
    const Rect keys{panel_x + 7, 120, 9 * 18, 4 * 18 + 4};
    const auto q = find_text(run.frame(), "q");
    ASSERT_TRUE(q) << c.width;
    EXPECT_TRUE(kv_ui::cx::inside(keys, q->paint.position)) << c.width;
    const auto plates = seen<Paint::Image>(run.frame());
    EXPECT_TRUE(std::ranges::any_of(plates, [&](const Seen<Paint::Image>& image) {
      // The plate is a ui_panel image whose corner is 7 left of and 4 above the keys.
      return image.paint.name_text() == "ui_panel" && image.paint.rect.x == keys.x - 7 &&
             image.paint.rect.y == keys.y - 4;
    })) << c.width;
    // The apple in slot 0 would be painted in the hotbar otherwise, so no item paint at all shows
    // that the keys replace the slots.
    EXPECT_TRUE(seen<Paint::Item>(run.frame()).empty()) << "no slot under the keys, " << c.width;

    run.pad(1);  // from the first key, 1, down to q
    run.pad(4);
    run.draw();
    EXPECT_EQ(run.screen->work.book.search.text, "q") << c.width;
    run.text("w");  // a real keyboard types into the field too
    EXPECT_EQ(run.screen->work.book.search.text, "qw") << c.width;
  }
}

// With the book covering the panel at 240 wide, the first Back only closes the book: no pop and no
// CloseWindow. The second Back closes the screen with CloseWindow.
TEST(InventoryScreen, BackClosesTheCoveringBookBeforeTheScreen) {
  Inventory run(survival_mode);
  run.view.size = {240, 240};
  run.open_screen();
  run.click(32 + 176 - 7 - 9, 107);  // the book's button; it covers the panel
  run.draw();
  ASSERT_TRUE(run.screen->work.book.covers);
  const Call first = run.back();
  EXPECT_EQ(first.stack.popped, 0u);
  EXPECT_FALSE(run.has(first, close_window));
  run.draw();
  EXPECT_FALSE(run.screen->work.book.covers);
  const Call second = run.back();
  EXPECT_EQ(second.stack.popped, 1u);
  EXPECT_TRUE(run.has(second, close_window));
}

}  // namespace

namespace {

// The compact layout in a 320 × 165 window: the figure 3c + 3 = 57 high and 25
// wide, legs and feet beside the chest, the off hand under it; a 176 × 151
// panel at (72, 7), the content from (79, 14), the main rows from y 75.
TEST(InventoryScreen, SurvivalCompactLayoutAndClicks) {
  Inventory run(survival_mode);
  run.view.size = {320, 165};
  auto& inventory = run.view.world->inventory;
  inventory.offhand = run.apples(1);
  inventory.worn[2] = ItemStack{*run.registry.registry().item_id("sword"), 1, std::nullopt};
  inventory.slots[0] = run.apples(2);
  run.open_screen();
  std::vector<Rect> drawn;
  for (const auto& item : seen<Paint::Item>(run.frame())) drawn.push_back(item.paint.rect);
  // Paints come in the order slot 0, off hand, worn item, and the vector compares in that order.
  // The hotbar is at 75 + 3 × 18 + 4 = 133, so its item is at y 134. The off hand is drawn at (80,
  // 54), and worn[2] at (127, 15), the cell that clicks as slot 44.
  EXPECT_EQ(drawn, (std::vector<Rect>{{80, 134, 16, 16}, {80, 54, 16, 16}, {127, 15, 16, 16}}));

  struct Case {
    float x, y;
    std::uint16_t slot;
  };
  // In this layout the figure has two columns, 42 and 43 at x 79 and 44 and 45 at x 126. Slot 36
  // is under them at y 53, and the main rows start at 75.
  for (const Case& c : {Case{88, 23, 42}, Case{88, 41, 43}, Case{135, 23, 44}, Case{135, 41, 45}, Case{88, 62, 36},
                        Case{88, 84, 9}, Case{88, 142, 0}}) {
    EXPECT_EQ(run.click(c.x, c.y).requests(), (Actions{{UiActionKind::ClickSlot, SlotClick{c.slot, 0, false}}}))
        << c.slot;
    run.advance(1);
  }
}

// On touch, cells of 22 in a 400 × 300 window: a 212 × 198 panel at (94, 51),
// the close button at the content's top right, the hint line under the panel.
TEST(InventoryScreen, SurvivalTouchCloseButtonAndHint) {
  Inventory run(survival_mode);
  run.view.size = {400, 300};
  run.view.input_mode = kv_ui::input_mode::touch;
  run.open_screen();
  // The hint line in touch mode sits at y 251, 2 below the panel's bottom edge at 51 + 198.
  const auto hint = find_text(run.frame(), "Hold a stack: take half");
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->paint.position[1], 251);
  run.screen->window_contents(std::vector<std::optional<ItemStack>>(5), run.apples(2));
  run.draw();
  // While a stack is carried, the hint changes to the text for placing one.
  EXPECT_TRUE(find_text(run.frame(), "Hold a slot: place one"));

  // A tap at (288, 69) lands on the close button near the content's top right. It closes like
  // Back: close sound, CloseWindow and one pop.
  const Call closed = run.tap(288, 69);
  EXPECT_TRUE(run.has(closed, close_sound));
  EXPECT_TRUE(run.has(closed, close_window));
  EXPECT_EQ(closed.stack.popped, 1u);

  Inventory mouse(survival_mode);
  mouse.view.size = {400, 300};
  mouse.open_screen();
  // With the mouse, the same window shows no hint.
  EXPECT_FALSE(find_text(mouse.frame(), "Hold a stack: take half"));
}

}  // namespace
