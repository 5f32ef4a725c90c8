/*
 * Tests the creative inventory page of `InventoryScreen` in a fixed 380 × 260 window. The
 * `Creative` fixture loads a small item table, builds the shared catalog, gives the world a
 * 36-slot inventory, and opens the screen on a chosen tab. Screen-space helpers turn catalog
 * cells, hotbar slots and tabs into the middle points of their boxes. Tests then drive mouse, pad
 * and touch input, checking the queued `SetSlot` and sound actions and the screen's carried stack.
 * The catalog must be stored in the shared memory before the screen opens, and the tab is set
 * there the same way.
 */
#include "kv_ui/inventory/catalog.hpp"
#include "kv_ui/inventory/creative.hpp"
#include "kv_ui/inventory/screen.hpp"
#include "screen_kit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace kv_ui_test;
using kv_core::item::ItemId;
using kv_core::item::ItemStack;
using kv_ui::SlotContents;
using kv_ui::UiAction;
using kv_ui::UiActionKind;
using kv_ui::inventory::InventoryScreen;
using kv_ui::inventory::catalog::Catalog;
using kv_ui::inventory::catalog::CreativeMemory;
namespace creative = kv_ui::inventory::creative;

// Two building items and one tools item; pearl stacks to 16 rather than the default.
constexpr std::string_view page_items = R"(
[[item]]
id = 'stone'
name = 'Stone'
tab = 'building'
[[item]]
id = 'brick'
name = 'Brick'
tab = 'building'
[[item]]
id = 'pearl'
name = 'Pearl'
stack = 16
tab = 'tools'
)";

const UiAction page_sound{UiActionKind::Sound, std::string_view("ui.page")};
const UiAction pop_sound{UiActionKind::Sound, std::string_view("ui.pop")};

// Builds the action that sets one inventory slot, where an empty stack clears the slot.
UiAction set(std::uint16_t slot, std::optional<ItemStack> stack) {
  return {UiActionKind::SetSlot, SlotContents{std::move(stack), slot}};
}

// The creative page in a 380 × 260 window: the body at (78, 61) 224 × 137, the
// grid at (89, 78) ten cells wide and five high, the hotbar at (98, 173), the
// trash at (273, 173); top tabs at y 35 and bottom tabs at y 198, 21 wide from
// x 78, the search and inventory tabs at x 281.
struct Creative : ScreenRunner {
  static constexpr float grid_x = 89, grid_y = 78, hotbar_x = 98, hotbar_y = 173, c = 18;

  Creative() {
    // The catalog is built from the registry after the items are loaded, and it is shared through
    // memory so the screen finds it on open.
    registry.items(page_items);
    memory().catalog = std::make_shared<const Catalog>(Catalog::build(registry.registry()));
    view.size = {380, 260};
    // Mode 0 is the mode under which the screen opens this page in these tests.
    view.world.emplace().record.game_mode = 0;
    view.world->inventory.slots.resize(36);
  }

  // The tab is written into shared memory before the screen is made, so the screen opens on it.
  Call open_screen(std::uint64_t tab = 0) {
    memory().tab = tab;
    auto made = std::make_unique<InventoryScreen>();
    screen = made.get();
    return open(std::move(made));
  }

  CreativeMemory& memory() { return ui.shared().memory.get<CreativeMemory>(); }
  ItemId id(std::string_view name) { return *registry.registry().item_id(name); }
  ItemStack of(std::string_view name, std::uint8_t count) { return {id(name), count, std::nullopt}; }

  // The middle of catalog cell k, of hotbar slot j, of tab i.
  static std::array<float, 2> cell(std::size_t k) {
    // Ten columns of 18; for example, k = 12 is column 2, row 1, giving (134, 105).
    return {grid_x + static_cast<float>(k % 10) * c + 9, grid_y + static_cast<float>(k / 10) * c + 9};
  }
  static std::array<float, 2> hotbar(std::size_t j) { return {hotbar_x + static_cast<float>(j) * c + 9, hotbar_y + 9}; }
  static std::array<float, 2> tab(std::size_t i) {
    if (i == creative::search_tab) return {291, 48};
    if (i == creative::inventory_tab) return {291, 211};
    // Tabs below 10 sit on the top row at y 48 and the rest on the bottom row at y 211, each 21
    // wide from x 78.
    return {78 + static_cast<float>(i % 10) * 21 + 10, i < 10 ? 48.0f : 211.0f};
  }
  Call click_at(std::array<float, 2> p, std::uint8_t button = 0) { return click(p[0], p[1], button); }
  // Shift stays held from a key pressed with it.
  void hold_shift(bool held) { key(kv_core::ui2d::UiKey::Home, held); }

  // Points into the screen owned by the runner, and is valid while it stays open.
  InventoryScreen* screen = nullptr;
};

TEST(CreativePage, LayoutOf380By260WithTheMouse) {
  Creative run;
  const kv_ui::GameView view = run.view.view(run.registry.registry());
  const creative::Layout l = creative::layout(view, false);
  EXPECT_EQ(l.cell, 18);
  EXPECT_EQ(l.columns, 10u);
  EXPECT_FALSE(l.one_tab_row);
  EXPECT_EQ(l.tab_width, 21);
  EXPECT_EQ(l.rows, 5u);
  // The body height is 137: a 17 header, 90 for five rows of 18, a 5 gap, an 18 hotbar and a 7
  // margin.
  EXPECT_EQ(l.body, (Rect{78, 61, 224, 17 + 90 + 5 + 18 + 7}));
  EXPECT_EQ(l.grid, (Rect{89, 78, 180, 90}));
  EXPECT_EQ(l.hotbar_x, 98);
  EXPECT_EQ(l.hotbar_y, 173);

  run.open_screen();
  EXPECT_EQ(picture_bounds(run.frame(), "ui_panel"), l.body);
  EXPECT_EQ(picture_bounds(run.frame(), "ui_tab_active"), (Rect{78, 33, 21, 32}));
  // The trash icon sits one pixel inside the trash cell at (273, 173).
  EXPECT_EQ(picture_bounds(run.frame(), "ui_icon_destroy"), (Rect{274, 174, 16, 16}));
  // Building blocks: stone and brick, in registry order.
  const auto items = seen<Paint::Item>(run.frame());
  ASSERT_GE(items.size(), 2u);
  // Item pictures are drawn 16 × 16, one pixel inside their cell, so the first cell at (89, 78)
  // paints at (90, 79).
  EXPECT_EQ(items[items.size() - 2].paint.rect, (Rect{90, 79, 16, 16}));
  EXPECT_EQ(items.back().paint.rect, (Rect{108, 79, 16, 16}));
  EXPECT_TRUE(find_text(run.frame(), "Building Blocks"));
}

TEST(CreativePage, LargeTouchCellsDoubleTheTexts) {
  Creative run;
  run.view.input_mode = kv_ui::input_mode::touch;
  // At a pixel scale of 1, touch cells are 44, which also doubles the text scale and sets the tab
  // height.
  run.view.pixel = 1;  // 44 GUI pixels a cell
  const creative::Layout l = creative::layout(run.view.view(run.registry.registry()), false);
  EXPECT_EQ(l.cell, 44);
  EXPECT_EQ(l.text_scale, 2);
  EXPECT_EQ(l.tab_height, 44);
  EXPECT_EQ(l.columns, 7u);  // (380 - 14 - 48) / 44
}

TEST(CreativePage, PadPagesRoundTheTabsAndTheSelectedTabIsSilent) {
  Creative run;
  run.view.input_mode = kv_ui::input_mode::pad;
  run.open_screen(creative::inventory_tab);
  // From the inventory tab, pad button 7 wraps to tab 0 with one page sound, and button 6 wraps
  // back.
  const Call next = run.pad(7);
  EXPECT_EQ(run.memory().tab, 0u);
  EXPECT_EQ(std::ranges::count(next.actions, page_sound), 1);
  run.draw();
  run.pad(6);
  EXPECT_EQ(run.memory().tab, creative::inventory_tab);

  Creative mouse;
  mouse.open_screen(2);
  // Clicking the tab already chosen sends nothing.
  EXPECT_TRUE(mouse.click_at(Creative::tab(2)).requests().empty());
  EXPECT_EQ(mouse.click_at(Creative::tab(4)).requests(), (Actions{page_sound}));
  EXPECT_EQ(mouse.memory().tab, 4u);
}

TEST(CreativePage, MouseClicksOnACatalogItemCountTheCarriedStack) {
  Creative run;
  run.open_screen();
  // Each left click on the same catalog item adds one to the carried stack; a right click takes
  // one off.
  for (std::uint8_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(run.click_at(Creative::cell(0)).requests(), (Actions{pop_sound}));
    EXPECT_EQ(run.screen->carried, run.of("stone", n));
  }
  run.click_at(Creative::cell(0), 1);
  EXPECT_EQ(run.screen->carried, run.of("stone", 2));
  EXPECT_TRUE(run.screen->carried_from_catalog);
  run.click_at(Creative::cell(1));  // another item drops it
  EXPECT_EQ(run.screen->carried, std::nullopt);
  // Button 2 gives a full 64 stack of the item.
  run.click_at(Creative::cell(1), 2);
  EXPECT_EQ(run.screen->carried, run.of("brick", 64));
}

TEST(CreativePage, ShiftOnAnItemFillsTheFirstEmptyHotbarSlotElseTheSelectedOne) {
  Creative run;
  auto& inventory = run.view.world->inventory;
  for (std::size_t j = 0; j < 9; ++j)
    if (j != 6) inventory.slots[j] = run.of("pearl", 1);
  inventory.selected = 3;
  run.open_screen();
  run.hold_shift(true);
  EXPECT_EQ(run.click_at(Creative::cell(0)).requests(), (Actions{set(6, run.of("stone", 64)), pop_sound}));
  EXPECT_EQ(run.click_at(Creative::cell(1)).requests(), (Actions{set(3, run.of("brick", 64)), pop_sound}));
}

TEST(CreativePage, DigitOverAnItemFillsThatHotbarSlotSilently) {
  Creative run;
  run.open_screen();
  const auto [x, y] = Creative::cell(1);
  run.move(x, y);
  // The digit 5 fills hotbar index 4 with no sound, and the next draw shows it at 98 + 4 × 18 + 1
  // = 171.
  EXPECT_EQ(run.text("5").actions, (Actions{set(4, run.of("brick", 64))}));
  run.draw();
  const auto items = seen<Paint::Item>(run.frame());  // the hotbar shows it at once
  EXPECT_TRUE(std::ranges::any_of(items, [](const auto& item) { return item.paint.rect == Rect{171, 174, 16, 16}; }));
}

TEST(CreativePage, ShiftOnTheTrashEmptiesEveryPlayerSlot) {
  Creative run;
  auto& inventory = run.view.world->inventory;
  inventory.slots[0] = run.of("stone", 1);
  inventory.slots[35] = run.of("brick", 2);
  inventory.offhand = run.of("pearl", 3);
  inventory.worn[0] = run.of("helmet", 1);
  run.open_screen();
  const std::array<float, 2> trash{282, 182};
  // Without shift, and with nothing carried, the trash does nothing.
  EXPECT_TRUE(run.click_at(trash).requests().empty());
  run.hold_shift(true);
  // Only the filled slots are cleared. The offhand is sent as slot 36 and the first worn slot as
  // 42, followed by one sound.
  EXPECT_EQ(run.click_at(trash).requests(),
            (Actions{set(0, std::nullopt), set(35, std::nullopt), set(36, std::nullopt), set(42, std::nullopt),
                     pop_sound}));

  run.hold_shift(false);
  // A carried stack clicked onto the trash is thrown away with a sound.
  run.click_at(Creative::cell(0));
  EXPECT_EQ(run.click_at(trash).requests(), (Actions{pop_sound}));
  EXPECT_EQ(run.screen->carried, std::nullopt);
}

TEST(CreativePage, EmptyGridSaysWhy) {
  struct Case {
    std::uint64_t tab;
    std::string query;
    std::string_view text;
  };
  // Tab 18 is empty, so a blank or all-space query gets the empty-tab text, while a query matching
  // nothing gets the no-match text.
  for (const Case& c : {Case{18, "", "Nothing here yet"}, Case{18, "   ", "Nothing here yet"},
                        Case{0, "zzz", "Nothing by that name"},
                        Case{creative::search_tab, "zzz", "Nothing by that name"}}) {
    Creative run;
    run.open_screen(c.tab);
    // Other tabs need a click on the search field first; the search tab already focuses it.
    if (c.tab != creative::search_tab) run.click(260, 70);  // the search field
    run.draw();
    if (!c.query.empty()) run.text(c.query);
    run.draw();
    EXPECT_TRUE(find_text(run.frame(), c.text)) << c.tab << " '" << c.query << "'";
    EXPECT_TRUE(run.screen->tab_items.empty());
  }
}

TEST(CreativePage, CatalogDragLandsOnlyOnTheHotbar) {
  struct Case {
    std::array<float, 2> release;
    Actions sent;
  };
  // Release at y 140 is still over the grid and sends nothing. Release at x 150 falls in hotbar
  // slot 2, since (150 − 98) / 18 ≈ 2.9. The 0 id is a placeholder replaced below once the real
  // stone id is known.
  for (const Case& c : {Case{{150, 140}, {}}, Case{{150, 182}, {set(2, ItemStack{0, 64, std::nullopt}), pop_sound}}}) {
    Creative run;
    run.open_screen();
    const auto [x, y] = Creative::cell(0);
    run.press(x, y);
    // Moving 12 pixels while pressed turns the press into a drag that carries a full stack.
    run.move(x + 12, y + 12);
    EXPECT_TRUE(run.screen->catalog_drag);
    EXPECT_EQ(run.screen->carried, run.of("stone", 64));
    run.move(c.release[0], c.release[1]);
    run.draw();
    Actions expected = c.sent;
    for (UiAction& action : expected)
      if (action.kind == UiActionKind::SetSlot) action = set(2, run.of("stone", 64));
    EXPECT_EQ(run.release(c.release[0], c.release[1]).requests(), expected);
    EXPECT_FALSE(run.screen->catalog_drag);
    EXPECT_EQ(run.screen->carried, std::nullopt);
  }
}

TEST(CreativePage, SearchTabListsRecentItemsFirstOnce) {
  Creative run;
  run.open_screen();
  // Clicking stone while carrying brick drops the brick, so both count as used, with stone the
  // most recent.
  run.click_at(Creative::cell(1));  // brick
  run.click_at(Creative::cell(0));  // stone drops the brick
  run.click_at(Creative::cell(0));  // stone again
  run.click_at(Creative::tab(creative::search_tab));
  std::vector<ItemId> expected{run.id("stone"), run.id("brick")};
  // The used items come first, each once, and the rest of the catalog follows without them.
  for (const char* rest : {"apple", "sword", "helmet", "pearl"}) expected.push_back(run.id(rest));
  EXPECT_EQ(run.screen->tab_items, expected);
}

TEST(CreativePage, TapsPickAndPutBackThenPlaceTheWholeStack) {
  Creative run;
  run.view.input_mode = kv_ui::input_mode::touch;
  // Scales touch cells down to 18 so the grid matches the mouse layout.
  run.view.pixel = 18.0f / 44;  // cells of 18, as with the mouse
  run.open_screen();
  const creative::Layout l = creative::layout(run.view.view(run.registry.registry()), false);
  const float cx = l.grid.x + 9, cy = l.grid.y + 9;
  // A tap picks up a full stack, a second tap on the same cell puts it back, and a third picks it
  // up again.
  run.tap(cx, cy);
  EXPECT_EQ(run.screen->carried, run.of("stone", 64));
  run.tap(cx, cy);
  EXPECT_EQ(run.screen->carried, std::nullopt);
  run.tap(cx, cy);
  run.view.world->inventory.slots[1] = run.of("brick", 5);
  // Adds 27 to reach the middle of hotbar slot 1; the carried stack replaces the 5 bricks there
  // with no sound.
  EXPECT_EQ(run.tap(l.hotbar_x + 27, l.hotbar_y + 9).requests(), (Actions{set(1, run.of("stone", 64))}));
  EXPECT_EQ(run.screen->carried, std::nullopt);
}

TEST(CreativePage, ShiftOnTheHotbarMovesOnTheInventoryTabAndDeletesUnderACatalogTab) {
  Creative run;
  auto& slots = run.view.world->inventory.slots;
  slots[2] = run.of("stone", 20);
  slots[15] = run.of("stone", 50);
  run.open_screen(creative::inventory_tab);
  run.hold_shift(true);
  // On the inventory tab, shift moves the 20 stone: 14 top slot 15 up to 64, the last 6 go to the
  // first empty main slot, 9, and slot 2 is cleared.
  EXPECT_EQ(run.click_at(Creative::hotbar(2)).requests(),
            (Actions{set(15, run.of("stone", 64)), set(9, run.of("stone", 6)), set(2, std::nullopt)}));

  Creative catalog_tab;
  catalog_tab.view.world->inventory.slots[2] = catalog_tab.of("stone", 20);
  catalog_tab.open_screen(0);
  catalog_tab.hold_shift(true);
  // Under a catalog tab, the same shift click just deletes the stack.
  EXPECT_EQ(catalog_tab.click_at(Creative::hotbar(2)).requests(), (Actions{set(2, std::nullopt)}));
}

TEST(CreativePage, BackClosesThePadKeyboardBeforeTheScreen) {
  Creative run;
  run.view.input_mode = kv_ui::input_mode::pad;
  run.open_screen(creative::search_tab);
  ASSERT_EQ(run.ui.state().focus, kv_ui::inventory::search_field_id());
  // Pad button 4 opens the on-screen keyboard, which leaves room for only two catalog rows.
  run.pad(4);
  run.draw();
  ASSERT_TRUE(run.screen->search_keyboard);
  run.draw();
  EXPECT_EQ(creative::layout(run.view.view(run.registry.registry()), true).rows, 2u);
  // The first back closes only the keyboard and keeps focus on the search field; the second closes
  // the screen.
  const Call first = run.back();
  EXPECT_EQ(first.stack.popped, 0u);
  EXPECT_FALSE(run.screen->search_keyboard);
  EXPECT_EQ(run.ui.state().focus, kv_ui::inventory::search_field_id());
  run.draw();
  EXPECT_EQ(run.back().stack.popped, 1u);
}

}  // namespace

namespace {

TEST(CreativePage, FingerHeldOnAnItemDragsItToTheHotbar) {
  Creative run;
  run.options.vibration = true;
  run.view.input_mode = kv_ui::input_mode::touch;
  run.view.pixel = 18.0f / 44;
  run.open_screen();
  const creative::Layout l = creative::layout(run.view.view(run.registry.registry()), false);
  // Holding a finger over the second cell starts a drag with the brick's full stack and one haptic
  // pulse, since vibration is on.
  const Call held = run.hold(l.grid.x + 27, l.grid.y + 9);  // brick
  EXPECT_TRUE(run.screen->catalog_drag);
  EXPECT_EQ(run.screen->carried, run.of("brick", 64));
  EXPECT_EQ(std::ranges::count(held.actions, UiAction{UiActionKind::Haptic}), 1);
  // Slides to the middle of hotbar slot 8; lifting there sets the slot with a sound and a second
  // haptic pulse.
  run.slide(l.hotbar_x + 8 * l.cell + 9, l.hotbar_y + 9);
  run.draw();
  const Call dropped = run.lift(l.hotbar_x + 8 * l.cell + 9, l.hotbar_y + 9);
  EXPECT_EQ(dropped.requests(), (Actions{set(8, run.of("brick", 64)), pop_sound}));
  EXPECT_EQ(std::ranges::count(dropped.actions, UiAction{UiActionKind::Haptic}), 1);
  EXPECT_EQ(run.screen->carried, std::nullopt);
}

}  // namespace
