/*
 * Tests the recipe book panel: its search words, how ingredient cells are filled from stock, how
 * recipes are listed and filtered, what a choice asks of the game, the recipe tooltip lines, the
 * layout, and pad and keyboard input. The Book fixture wraps a TestScreen whose on_run draws the
 * panel on every frame. Each test edits the fixture's fields and state, calls open() once to push
 * and draw the screen, and then drives it through run. memory is only set once that first frame
 * has run, so tests change it after open() and draw again.
 */
#include "kv_ui/inventory/gestures.hpp"
#include "kv_ui/inventory/recipe_book.hpp"
#include "kv_ui/inventory/search_words.hpp"

#include "kv_core/registry.hpp"

#include "book_bench.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

namespace {

using namespace kv_ui_test;
using kv_core::recipes::Ingredient;
using kv_ui::SlotClick;
using kv_ui::UiActionKind;
using kv_ui::inventory::recipe_book::BookMemory;
using kv_ui::inventory::recipe_book::Cell;
using kv_ui::inventory::recipe_book::RecipeBook;
using kv_ui::inventory::recipe_book::SupplyMap;
using kv_ui::inventory::recipe_book::Supplied;
namespace book = kv_ui::inventory::recipe_book;
namespace pending = kv_ui::inventory::recipe_book::pending;

// A book of the bench's recipes: six columns and four rows in view.
struct Book : BookBench {
  Book() {
    auto screen = std::make_unique<TestScreen>();
    // Runs on every frame. It fetches the book's memory anew each time, so memory always points at
    // the current frame's BookMemory.
    screen->on_run = [this](kv_ui::cx::Cx& cx) {
      memory = &cx.memory<BookMemory>();
      // 37 is the slot number of grid[0]: choosing a recipe with grid[0] and grid[2] filled sends
      // ClickSlot 37 and 39.
      book::panel(state, cx, rect, covers, slots, grid, 37, 2, cell);
      // The keyboard is drawn only in frames where keyboard_open is already set, so it appears one
      // draw after the field opens it.
      if (state.keyboard_open) book::keyboard(state, cx, {0, 130, 200, 100});
      // Without with_button there is no toggle button or hotbar slot, and nothing gets default pad
      // focus.
      if (!with_button) return;
      book::button(state, cx, {200, 200, 18, 18});
      // A hotbar slot, where the inventory puts the pad focus when nothing has it.
      const kv_ui::state::WidgetId hotbar = kv_ui::inventory::slot_id(0);
      cx.item_slot(hotbar, {220, 200, 18, 18}, std::nullopt);
      cx.default_focus(hotbar);
    };
    // The screen is held until open() hands it to the runner, so each Book is opened once.
    screen_ = std::move(screen);
  }
  Call open() { return run.open(std::move(screen_)); }

  // The names of the result items listed, in order.
  std::vector<std::string> listed() {
    std::vector<std::string> names;
    // Each entry names its group, and the group holds the result item, so names come out in list
    // order.
    for (const book::Entry& entry : state.entries) names.push_back(item_name(state.groups[entry.group].item));
    return names;
  }
  std::string item_name(kv_core::item::ItemId item) {
    const auto& items = run.registry.registry().items;
    // Ids outside the registry read as "?", so a listed entry with an unknown item still yields a
    // name.
    return item < items.size() ? items[item].name : "?";
  }
  // The middle of the entry cell showing the item.
  std::array<float, 2> cell_of(std::string_view item) {
    // Scans the last frame's item paints and takes the first one showing this item. Its centre is
    // a point inside the entry's cell.
    for (const Paint::Item& paint : paints_of<Paint::Item>(run.frame()))
      if (paint.item == id(item)) return {paint.rect.x + paint.rect.w / 2, paint.rect.y + paint.rect.h / 2};
    // Marks the test failed and returns {0, 0}, so the click that follows lands outside any cell.
    ADD_FAILURE() << item << " is not shown";
    return {};
  }
  Call choose(std::string_view item, std::uint8_t button = 0) {
    const auto [x, y] = cell_of(item);
    return run.click(x, y, button);
  }

  // The book's own state, kept across frames: entries, groups, search, scroll and the pending
  // recipe.
  RecipeBook state;
  BookMemory* memory = nullptr;
  // At an 18 cell this gives six columns and four rows of entries (see TheBookAtMouseSize).
  Rect rect{0, 0, 136, 120};
  float cell = 18;
  bool covers = false;
  bool with_button = false;
  // The 36 inventory slots and the 4 crafting grid slots the panel reads its stock from.
  Slots slots = Slots(36);
  Slots grid = Slots(4);

 private:
  std::unique_ptr<TestScreen> screen_;
};

TEST(SearchWords, TrimSplitAndLowerCase) {
  // Splits on ASCII whitespace and on the ideographic space U+3000, and lowercases each word.
  EXPECT_EQ(kv_ui::inventory::search_words("  Red\u3000WOOL \t x "), (std::vector<std::string>{"red", "wool", "x"}));
  // Input that is only whitespace gives no words at all.
  EXPECT_TRUE(kv_ui::inventory::search_words(" \n ").empty());
}

TEST(RecipeBookSupply, CellsTakeThePlentifulItemAndTheNarrowCellChoosesFirst) {
  BookBench bench;
  const Ingredient either{{bench.id("oak_planks"), bench.id("birch_planks")}, "planks"};
  const Ingredient only_b{{bench.id("birch_planks")}, std::nullopt};
  const kv_core::item::ItemId a = bench.id("oak_planks"), b = bench.id("birch_planks");
  struct Case {
    std::vector<Cell> cells;
    SupplyMap counts;
    std::vector<Supplied> expected;
  } cases[] = {
      {{{0, &either}, {1, &either}}, {{a, 3}, {b, 1}}, {{true, a}, {true, a}}},
      {{{0, &either}, {1, &either}}, {{a, 2}, {b, 2}}, {{true, b}, {true, a}}},
      {{{0, &either}, {1, &only_b}}, {{a, 1}, {b, 1}}, {{true, a}, {true, b}}},
      {{{0, &either}, {1, &either}}, {{a, 1}}, {{true, a}, {false, 0}}},
  };
  // The size of the counts map tags a failure with its case.
  for (const Case& c : cases) EXPECT_EQ(book::supply(c.cells, c.counts), c.expected) << c.counts.size();
}

TEST(RecipeBookSupply, StacksWithDataNeverServe) {
  Book b;
  // A stack carrying data ("design") counts for nothing, so it cannot feed the leaves recipe.
  b.slots[0] = b.stack("woven_cloth", 4, "design");
  b.open();
  EXPECT_TRUE(book::stock_counts(b.slots).empty());
  // Leaves are made of woven cloth only.
  const auto leaves = std::ranges::find(b.state.entries, b.id("oak_leaves"),
                                        [&](const book::Entry& e) { return b.state.groups[e.group].item; });
  ASSERT_NE(leaves, b.state.entries.end());
  EXPECT_FALSE(leaves->recipe);

  // A plain cloth stack of one is enough to make the leaves recipe 7.
  b.slots[1] = b.stack("woven_cloth", 1);
  b.run.draw();
  // The stock change relists the entries on this draw, so the position is reused rather than the
  // old iterator.
  EXPECT_EQ(b.state.entries[static_cast<std::size_t>(leaves - b.state.entries.begin())].recipe,
            std::optional<kv_core::recipes::RecipeId>(7));
}

TEST(RecipeBookSupply, MissingCountIsMinusOnePastTheList) {
  BookBench bench;
  const auto& recipes = bench.run.registry.registry().recipes.recipes;
  // Any index at or past the end of the recipe list gives -1.
  EXPECT_EQ(book::missing_count(recipes, 2, {}, recipes.size()), -1);
  // With an empty supply all four of recipe 1's cells are missing. Five sticks cover two of them,
  // leaving 2.
  EXPECT_EQ(book::missing_count(recipes, 2, {}, 1), 4);
  EXPECT_EQ(book::missing_count(recipes, 2, {{bench.id("stick"), 5}}, 1), 2);
}

TEST(RecipeBookRefresh, WordsMatchNamesAndIdsAndNamesBeginningWithTheQueryComeFirst) {
  struct Case {
    std::string_view query;
    std::vector<std::string> listed;
  } cases[] = {
      {"PLANK", {"plank_shelf", "oak_planks", "birch_planks"}},
      {"red wool", {"red_wool"}},
      {"wool", {"red_wool", "white_wool"}},
      {"cloth", {}},  // woven cloth is made by nothing
      {"", {"stick", "plank_shelf", "oak_planks", "birch_planks", "red_wool", "white_wool", "oak_leaves"}},
  };
  for (const Case& c : cases) {
    Book b;
    // The query is set before open() so the first listing already uses it.
    b.state.search.set(c.query);
    b.open();
    EXPECT_EQ(b.listed(), c.listed) << c.query;
  }
}

TEST(RecipeBookRefresh, AnUnknownResultItemIsSkipped) {
  Book b;
  // Recipe 3 makes oak_planks; with an unknown result item its entry is dropped and the rest keep
  // their order.
  b.run.registry.registry().recipes.recipes[3].result.item = 9999;
  b.open();
  EXPECT_EQ(b.listed(), (std::vector<std::string>{"stick", "plank_shelf", "birch_planks", "red_wool", "white_wool",
                                                  "oak_leaves"}));
}

TEST(RecipeBookRefresh, EachEmptyGridSaysWhy) {
  {
    Book b;
    b.rect = {0, 0, 160, 80};
    b.state.search.set("zzz");
    b.open();
    // A query that matches nothing.
    EXPECT_TRUE(find_text(b.run.frame(), "Nothing by that name"));
  }
  {
    Book b;
    b.rect = {0, 0, 160, 80};
    b.open();
    // The "can make now" filter with empty stock. memory exists only after the first frame, hence
    // the second draw.
    b.memory->can_make_now = true;
    b.run.draw();
    EXPECT_TRUE(b.state.entries.empty());
    EXPECT_TRUE(find_text(b.run.frame(), "Nothing to make"));
  }
  {
    Book b;
    b.rect = {0, 0, 160, 80};
    // With no recipes at all, the third message is shown.
    b.run.registry.registry().recipes.recipes.clear();
    b.open();
    EXPECT_TRUE(find_text(b.run.frame(), "Nothing here yet"));
  }
}

TEST(RecipeBookRefresh, RunsOnAChangeOfQueryFilterOrStockAndOnlyTheFirstTwoResetTheScroll) {
  Book b;
  // At this size an 18 offset is one row scrolled.
  b.rect = {0, 0, 64, 66};  // two columns, one row in view
  b.open();
  ASSERT_EQ(b.state.entries.size(), 7u);

  // Unchanged: the entries are not listed again.
  b.state.entries.clear();
  b.run.draw();
  EXPECT_TRUE(b.state.entries.empty());

  b.state.grid_scroll.offset = 18;
  // A new log changes the stock. That relists all seven entries but keeps the scroll offset.
  b.slots[5] = b.stack("oak_log");
  b.run.draw();
  EXPECT_EQ(b.state.entries.size(), 7u);
  EXPECT_EQ(b.state.grid_scroll.offset, 18);

  // Switching the filter on relists only what the log can make, and sets the scroll back to 0.
  b.memory->can_make_now = true;
  b.run.draw();
  EXPECT_EQ(b.listed(), (std::vector<std::string>{"oak_planks"}));
  EXPECT_EQ(b.state.grid_scroll.offset, 0);

  // Switching the filter off is itself a filter change that resets the scroll, so the offset is
  // set again afterwards to test the query change alone.
  b.memory->can_make_now = false;
  b.run.draw();
  b.state.grid_scroll.offset = 18;
  b.state.search.set("plank");
  b.run.draw();
  EXPECT_EQ(b.state.grid_scroll.offset, 0);
}

TEST(RecipeBookChoice, ACraftableCellAsksTheGameToCraftIt) {
  for (const std::uint8_t button : {0, 1}) {
    Book b;
    b.slots[3] = b.stack("oak_log");
    // A choice clears a shown pending recipe when it crafts directly.
    b.state.pending_state = pending::shown;
    b.open();
    const Call call = b.choose("oak_planks", button);
    // Recipe 3 is oak planks. The second field is true only for button 1.
    EXPECT_EQ(call.requests(), (Actions{{UiActionKind::Craft, kv_ui::CraftRequest{3, button == 1}}}));
    EXPECT_EQ(b.state.pending_state, pending::none);
  }
}

TEST(RecipeBookChoice, ANotCraftableCellSendsTheGridBackAndShowsTheRecipe) {
  Book b;
  b.grid[0] = b.stack("stick");
  b.grid[2] = b.stack("red_wool", 3);
  b.open();
  const Call call = b.choose("oak_planks");
  // Each occupied grid slot is sent back with one ClickSlot: grid[0] is slot 37 and grid[2] is
  // slot 39. Empty grid slots send nothing.
  EXPECT_EQ(call.requests(), (Actions{{UiActionKind::ClickSlot, SlotClick{37, 0, true}},
                                      {UiActionKind::ClickSlot, SlotClick{39, 0, true}}}));
  // The chosen recipe waits here until a later frame sees the grid empty.
  EXPECT_EQ(b.state.pending_state, pending::waiting_for_empty_grid);
  EXPECT_EQ(b.state.pending_recipe, 3);

  // Empties the grid as the game would after those clicks, so the next choice needs no requests
  // and shows recipe 4 at once.
  b.grid = Slots(4);
  b.run.draw();
  const Call again = b.choose("birch_planks");
  EXPECT_TRUE(again.requests().empty());
  EXPECT_EQ(b.state.pending_state, pending::shown);
  EXPECT_EQ(b.state.pending_recipe, 4);
}

TEST(RecipeBookChoice, TheRecipeTakenIsTheOneWithTheFewestMissingCells) {
  // Sticks: two planks (recipe 0), or two logs and leaves (recipe 8).
  struct Case {
    std::uint8_t logs;
    kv_core::recipes::RecipeId taken;
  } cases[] = {{0, 0}, {1, 0}, {2, 8}};
  for (const Case& c : cases) {
    Book b;
    // No stack is placed for zero logs.
    if (c.logs) b.slots[0] = b.stack("oak_log", c.logs);
    b.open();
    b.choose("stick");
    EXPECT_EQ(b.state.pending_recipe, c.taken) << int(c.logs);
  }
}

TEST(RecipeBookChoice, OnlyTheToggleButtonDropsThePendingRecipe) {
  Book b;
  b.with_button = true;
  b.covers = true;
  b.open();
  b.memory->open = true;
  b.state.pending_state = pending::shown;

  // The close button over a covered panel.
  const Call closed = b.run.click(b.rect.w - 14, 14);  // the close button, 14 wide at the inner top right
  EXPECT_FALSE(b.memory->open);
  EXPECT_EQ(closed.requests(), Actions{});
  EXPECT_EQ(b.state.pending_state, pending::shown);

  for (const std::uint8_t button : {6, 7}) {
    b.memory->open = true;
    const Call paged = b.run.pad(button);
    EXPECT_FALSE(b.memory->open) << int(button);
    EXPECT_EQ(paged.requests(), Actions{sound("ui.page")});
    EXPECT_EQ(b.state.pending_state, pending::shown);
  }

  b.memory->open = true;
  // The middle of the toggle button drawn at {200, 200, 18, 18}. Only this button drops the
  // pending recipe.
  const Call toggled = b.run.click(209, 209);
  EXPECT_FALSE(b.memory->open);
  EXPECT_EQ(toggled.requests(), Actions{sound("ui.page")});
  EXPECT_EQ(b.state.pending_state, pending::none);
}

TEST(RecipeBookChoice, AChoiceWhileCoveringClosesTheBookWithoutThePageSound) {
  Book b;
  b.covers = true;
  b.open();
  b.memory->open = true;
  const Call call = b.choose("stick");
  EXPECT_FALSE(b.memory->open);
  // call.actions rather than requests(), since the click sound is the only action and requests()
  // would drop it.
  EXPECT_EQ(call.actions, Actions{sound("ui.click")});
  // The stick cannot be made from empty stock, and with an empty grid its recipe is shown at once.
  EXPECT_EQ(b.state.pending_state, pending::shown);
}

TEST(RecipeBookLines, IngredientsMergeAndMissingOnesAreRed) {
  BookBench bench;
  const kv_core::registry::Registry& registry = bench.run.registry.registry();
  const auto& recipes = registry.recipes.recipes;
  const SupplyMap none;
  const SupplyMap wool{{bench.id("red_wool"), 4}};
  // Recipe 6's four red wool cells merge into one "x4" line under the result line. With no supply
  // map, red wool takes the same prefix as when it is covered.
  EXPECT_EQ(book::recipe_lines(registry, recipes[6], 2, nullptr),
            (std::vector<std::string>{"White Wool", "\u00A77Red Wool x4"}));
  // An empty supply marks the red wool as missing.
  EXPECT_EQ(book::recipe_lines(registry, recipes[6], 2, &none),
            (std::vector<std::string>{"White Wool", "\u00A7cRed Wool x4"}));
  EXPECT_EQ(book::recipe_lines(registry, recipes[6], 2, &wool),
            (std::vector<std::string>{"White Wool", "\u00A77Red Wool x4"}));
  // The result line carries its count (4) after the name, and a single ingredient has no count.
  EXPECT_EQ(book::recipe_lines(registry, recipes[3], 2, nullptr),
            (std::vector<std::string>{"Oak Planks \u00A77x4", "\u00A77Oak Log"}));
}

TEST(RecipeBookLines, IngredientWords) {
  BookBench bench;
  const auto& items = bench.run.registry.registry().items;
  const kv_core::item::ItemId oak = bench.id("oak_planks");
  struct Case {
    Ingredient ingredient;
    std::string_view words;
  } cases[] = {
      {{{oak}, "boat_planks"}, "Any plank but birch"},
      {{{oak}, "sticky"}, "Something sticky"},
      {{{oak}, "leaves"}, "Any leaves"},
      {{{oak}, "glows"}, "Something that glows"},
      {{{oak}, "logs"}, "Any log"},
      {{{oak}, "glass"}, "Any glass"},
      {{{oak}, "red_flowers"}, "Any red flower"},
      {{{oak}, "s"}, "Any "},
      {{{oak}, std::nullopt}, "Oak Planks"},
      {{{9999}, std::nullopt}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(book::ingredient_words(items, c.ingredient), c.words) << c.words;
}

}  // namespace

namespace {

// The rectangles of a frame's item icons and their clip, as text.
std::string item_layout(const DrawList& list, const kv_core::registry::Registry& registry) {
  // An icon with no clip prints a zero rectangle for it.
  std::string out;
  for (const Seen<Paint::Item>& item : seen<Paint::Item>(list)) {
    const Rect r = item.paint.rect, c = item.clip.value_or(Rect{});
    out += fmt::format("{} {},{},{},{} in {},{},{},{}\n", registry.items[item.paint.item].name, r.x, r.y, r.w, r.h, c.x,
                       c.y, c.w, c.h);
  }
  return out;
}

TEST(RecipeBookLayout, TheBookAtMouseSize) {
  Book b;
  b.open();
  // Icons are 16 wide and inset by 1 in 18 cells from x 7, so the x positions step 8, 26, 44 and
  // on. The seventh icon wraps to the next row at y 60. The clip 108 by 72 is six columns by four
  // rows of 18.
  EXPECT_EQ(item_layout(b.run.frame(), b.run.registry.registry()),
            "stick 8,42,16,16 in 7,41,108,72\n"
            "plank_shelf 26,42,16,16 in 7,41,108,72\n"
            "oak_planks 44,42,16,16 in 7,41,108,72\n"
            "birch_planks 62,42,16,16 in 7,41,108,72\n"
            "red_wool 80,42,16,16 in 7,41,108,72\n"
            "white_wool 98,42,16,16 in 7,41,108,72\n"
            "oak_leaves 8,60,16,16 in 7,41,108,72\n");
  const auto filter = find_text(b.run.frame(), "Can make now: Off");
  ASSERT_TRUE(filter);
  // The filter text sits between the panel top and the grid top at y 41.
  EXPECT_GE(filter->paint.position[1], 24);
  EXPECT_LT(filter->paint.position[1], 38);
  EXPECT_TRUE(find_text(b.run.frame(), "Search recipes"));
}

TEST(RecipeBookLayout, WhileTypingOnTouchTheGridStaysAboveTheKeyboard) {
  struct Case {
    float keyboard;  // as the system reports it; 0: unknown
    float grid_bottom;
  } cases[] = {{100, 32 + 4 * 22}, {0, 32 + 3 * 22}};
  for (const Case& c : cases) {
    Book b;
    b.rect = {0, 0, 150, 240};
    b.cell = 22;
    b.run.view.input_mode = kv_ui::input_mode::touch;
    // Set before open() so the first frame already sees it.
    b.run.ui.set_keyboard_height(c.keyboard);
    b.open();
    b.run.tap(20, 15);  // the search field
    b.run.draw();
    ASSERT_TRUE(b.state.touch_typing);
    const std::vector<Seen<Paint::Item>> items = seen<Paint::Item>(b.run.frame());
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().clip->y, 32);
    EXPECT_EQ(items.front().clip->y + items.front().clip->h, c.grid_bottom) << c.keyboard;
  }
}

TEST(RecipeBookPad, OpeningWithAPadButtonFocusesTheFirstCell) {
  Book b;
  b.with_button = true;
  b.run.view.input_mode = kv_ui::input_mode::pad;
  b.open();
  // Pad button 7 opens the book, as the toggle button would.
  const Call opened = b.run.pad(7);
  EXPECT_TRUE(b.memory->open);
  EXPECT_EQ(opened.requests(), Actions{sound("ui.page")});
  // The focus ring shows from the next frame, and surrounds the first cell's clip at (7, 41) by 3
  // on each side.
  b.run.draw();
  const std::vector<Seen<Paint::Image>> images = seen<Paint::Image>(b.run.frame());
  const auto ring = std::ranges::find(images, "ui_focus", [](const auto& s) { return s.paint.name_text(); });
  ASSERT_NE(ring, images.end());
  EXPECT_EQ(ring->paint.rect.x, 7 - 3);
  EXPECT_EQ(ring->paint.rect.y, 41 - 3);
}

TEST(RecipeBookPad, TheSearchFieldTypesWithTheOnScreenKeyboardUntilDone) {
  Book b;
  b.with_button = true;
  b.run.view.input_mode = kv_ui::input_mode::pad;
  b.open();
  // In pad mode the field opens the on-screen keyboard. The keyboard draws on the next frame,
  // hence the draw.
  b.run.click(20, 14);  // the search field takes text
  b.run.draw();
  ASSERT_TRUE(b.state.keyboard_open);
  // The keyboard takes the focus on the key that types "1", so pad 4 presses it.
  b.run.pad(4);  // the key the keyboard took the focus on
  b.run.draw();
  EXPECT_EQ(b.state.search.text, "1");

  b.run.click("Done");
  b.run.draw();
  EXPECT_FALSE(b.state.keyboard_open);
  // Once the keyboard closes the filter text is drawn again.
  EXPECT_TRUE(find_text(b.run.frame(), "Can make now: Off"));
}

}  // namespace
