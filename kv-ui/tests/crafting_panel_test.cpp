/*
 * Tests the crafting panel with the recipe-book bench: a recipe chosen in the book puts a ghost
 * item in each grid cell its pattern uses, drawn under a light veil when the player's slots supply
 * it and under a red backing when they do not, turning through the items a missing cell accepts as
 * the clock runs. It also checks when a pending recipe waits, hides a ghost, or is cancelled, that
 * only the player's first 36 slots count as stock, that touch taps send slot clicks, and how
 * ingredient lines read. Each Panel runs work::panel inside a stub in-world screen, so every draw
 * refreshes the ghosts.
 */
#include "kv_ui/inventory/work.hpp"

#include "kv_core/player.hpp"

#include "book_bench.hpp"
#include "harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace kv_ui_test;
using kv_core::Color;
using kv_ui::SlotClick;
using kv_ui::UiActionKind;
using kv_ui::inventory::Gestures;
using kv_ui::inventory::recipe_book::Ghost;
namespace book = kv_ui::inventory::recipe_book;
namespace pending = kv_ui::inventory::recipe_book::pending;
namespace work = kv_ui::inventory::work;

// The crafting area at (20, 30) with cells of 18 and the result at (90, 39).
struct Panel : BookBench {
  // Gives the view a world with 36 inventory slots and opens an in-world screen that runs the
  // panel and ends any drag each frame.
  Panel() {
    run.view.world.emplace();
    run.view.world->inventory.slots.resize(36);
    auto screen = std::make_unique<TestScreen>();
    screen->screen_flags.in_world = true;
    screen->on_run = [this](kv_ui::cx::Cx& cx) {
      work::panel(crafting, cx, layout, carried, gestures, origin);
      gestures.end_drag(cx);
    };
    run.open(std::move(screen));
  }
  Slots& inventory() { return run.view.world->inventory.slots; }
  // Shows a recipe as chosen in the book.
  void pend(kv_core::recipes::RecipeId recipe, std::uint8_t state) {
    crafting.book.pending_recipe = recipe;
    crafting.book.pending_state = state;
    run.draw();
  }
  Rect grid_cell(std::size_t i) const {
    // Cells go row by row, two to a row: cell 3 is at (38, 48).
    return {20 + static_cast<float>(i % 2) * 18, 30 + static_cast<float>(i / 2) * 18, 18, 18};
  }
  // The fills of one colour, by their rectangles.
  std::vector<Rect> fills(Color color) const {
    std::vector<Rect> found;
    for (const Paint::Fill& fill : paints_of<Paint::Fill>(run.frame()))
      if (fill.color == color) found.push_back(fill.rect);
    return found;
  }
  // Items whose top-left corner lies inside `rect`.
  std::vector<kv_core::item::ItemId> items_at(Rect rect) const {
    std::vector<kv_core::item::ItemId> found;
    for (const Paint::Item& item : paints_of<Paint::Item>(run.frame()))
      if (item.rect.x >= rect.x && item.rect.y >= rect.y && item.rect.x < rect.x + rect.w &&
          item.rect.y < rect.y + rect.h)
        found.push_back(item.item);
    return found;
  }
  std::optional<Ghost> ghost(std::size_t i) const {
    // An index past the ghosts reads as no ghost.
    return i < crafting.book.ghosts.size() ? crafting.book.ghosts[i] : std::nullopt;
  }

  work::Crafting crafting;
  work::Layout layout{.arrow = {60, 41, 22, 15}, .result = {90, 39, 18, 18}, .grid_origin = {20, 30}, .cell = 18};
  std::optional<kv_core::item::ItemStack> carried;
  Gestures gestures;
  std::optional<Rect> origin;
};

constexpr Color missing_backing = Color::rgb(0x9E3E3E, 150);
constexpr Color missing_veil = Color::rgb(0x8B848A, 160);
constexpr Color supplied_veil = Color::rgb(0x8B848A, 105);

// The rect shrunk by one pixel on each side, where the veils and backings are filled.
Rect inner(Rect r) { return {r.x + 1, r.y + 1, r.w - 2, r.h - 2}; }

TEST(CraftingRecord, StartsAsTheInventoryScreenMakesIt) {
  const work::Crafting crafting;
  EXPECT_EQ(crafting.grid, Slots(4));
  EXPECT_FALSE(crafting.result);
  EXPECT_EQ(crafting.width, 2u);
  // Grid slots are 37 to 40 and the result is 41, one past the grid.
  EXPECT_EQ(crafting.first_grid_slot, 37);
  EXPECT_EQ(crafting.result_slot, 41);
  EXPECT_EQ(crafting.book.pending_state, pending::none);
  EXPECT_EQ(crafting.book.ghost_result_state, book::no_ghost_result);
  EXPECT_EQ(crafting.book.search.max_chars, 32u);
}

TEST(CraftingGhosts, NoneWithoutAPendingRecipe) {
  Panel p;
  p.run.draw();
  EXPECT_TRUE(p.crafting.book.ghosts.empty());
  EXPECT_EQ(p.crafting.book.ghost_result_state, book::no_ghost_result);
  EXPECT_TRUE(paints_of<Paint::Item>(p.run.frame()).empty());
}

TEST(CraftingGhosts, SuppliedCellsShowTheStockItemUnderALightVeil) {
  Panel p;
  p.inventory()[3] = p.stack("birch_planks", 2);
  p.inventory()[4] = p.stack("stick", 2);
  // The shelf takes planks on top and sticks below; the inventory holds both, so every cell is
  // supplied.
  p.pend(1, pending::shown);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(p.ghost(i)->missing) << i;
  EXPECT_EQ(p.ghost(0)->item, p.id("birch_planks"));
  EXPECT_EQ(p.ghost(2)->item, p.id("stick"));
  EXPECT_EQ(p.crafting.book.ghost_result_state, 0);
  EXPECT_EQ(p.items_at(p.layout.result), std::vector{p.id("plank_shelf")});
  // Four cell veils in cell order, then the result's.
  EXPECT_EQ(p.fills(supplied_veil), (std::vector<Rect>{inner(p.grid_cell(0)), inner(p.grid_cell(1)),
                                                       inner(p.grid_cell(2)), inner(p.grid_cell(3)),
                                                       inner(p.layout.result)}));
  EXPECT_TRUE(p.fills(missing_backing).empty());
}

TEST(CraftingGhosts, AMissingCellTurnsThroughWhatItAcceptsUnderARedBacking) {
  Panel p;
  p.pend(0, pending::shown);  // sticks from two planks, none at hand
  EXPECT_EQ(p.ghost(0), (Ghost{"Any plank", p.id("oak_planks"), true}));  // the clock is at 10 s: tick 8
  EXPECT_EQ(p.ghost(2), (Ghost{"Any plank", p.id("oak_planks"), true}));
  // The sticks' pattern is one column, so cells 0 and 2 get ghosts and cell 1 none.
  EXPECT_FALSE(p.ghost(1));
  EXPECT_EQ(p.fills(missing_backing), (std::vector<Rect>{inner(p.grid_cell(0)), inner(p.grid_cell(2))}));
  EXPECT_EQ(p.fills(missing_veil), (std::vector<Rect>{inner(p.grid_cell(0)), inner(p.grid_cell(2))}));
  // The result: its ghost's veil, then the extra one.
  EXPECT_EQ(p.fills(supplied_veil), (std::vector<Rect>{inner(p.layout.result), inner(p.layout.result)}));

  // Each 1.2 s step shows the tag's next plank; with two planks the second step comes back to oak.
  p.run.advance(1.2);
  p.run.draw();
  EXPECT_EQ(p.ghost(0)->item, p.id("birch_planks"));
  p.run.advance(1.2);
  p.run.draw();
  EXPECT_EQ(p.ghost(0)->item, p.id("oak_planks"));

  // Hovering a missing cell shows its label and the missing line; hovering the result shows the
  // result's name.
  p.run.move(25, 35);
  p.run.draw();
  const std::vector<std::string_view> shown = texts(p.run.frame());
  EXPECT_NE(std::ranges::find(shown, "Any plank"), shown.end());
  EXPECT_NE(std::ranges::find(shown, "\u00A7cMissing"), shown.end());
  p.run.move(95, 45);
  p.run.draw();
  const std::vector<std::string_view> result = texts(p.run.frame());
  EXPECT_NE(std::ranges::find(result, "Stick"), result.end());
}

TEST(CraftingGhosts, AClockBeforeZeroOrNotANumberShowsTheFirstItem) {
  // A negative clock or NaN picks the first accepted item.
  for (const double clock : {-5.0, std::nan("")}) {
    Panel p;
    p.run.view.clock = clock;
    p.pend(0, pending::shown);
    EXPECT_EQ(p.ghost(0)->item, p.id("oak_planks")) << clock;
  }
}

TEST(CraftingGhosts, WaitingForTheGridToEmptyCancelsNothing) {
  Panel p;
  p.crafting.grid[0] = p.stack("red_wool");
  // The grid is not empty, so the recipe waits: the occupied cell has no ghost while the other
  // three do.
  p.pend(1, pending::waiting_for_empty_grid);
  EXPECT_EQ(p.crafting.book.pending_state, pending::waiting_for_empty_grid);
  EXPECT_FALSE(p.ghost(0));
  EXPECT_TRUE(p.ghost(1) && p.ghost(2) && p.ghost(3));

  // Once the grid is empty the next draw shows the recipe.
  p.crafting.grid[0].reset();
  p.run.draw();
  EXPECT_EQ(p.crafting.book.pending_state, pending::shown);
  EXPECT_TRUE(p.ghost(0));
}

TEST(CraftingGhosts, AStackTheRecipeAcceptsHidesItsGhostAndAnyOtherCancelsAll) {
  Panel p;
  // Planks fit the shelf's top row, so that cell's ghost is hidden and the recipe stays.
  p.crafting.grid[1] = p.stack("oak_planks");
  p.pend(1, pending::shown);
  EXPECT_EQ(p.crafting.book.pending_state, pending::shown);
  EXPECT_FALSE(p.ghost(1));
  EXPECT_TRUE(p.ghost(0) && p.ghost(2) && p.ghost(3));

  // A stick in the top row does not fit, so the recipe is dropped and stays dropped after the
  // stick is removed.
  p.crafting.grid[0] = p.stack("stick");  // sticks belong in the lower row
  p.run.draw();
  EXPECT_EQ(p.crafting.book.pending_state, pending::none);
  EXPECT_TRUE(p.crafting.book.ghosts.empty());
  p.crafting.grid[0].reset();
  p.run.draw();
  EXPECT_TRUE(p.crafting.book.ghosts.empty());
}

TEST(CraftingGhosts, TheRecipeEndsWhenGoneOrTooWideOrShownAsTheResult) {
  struct Case {
    kv_core::recipes::RecipeId recipe;
    std::optional<std::string_view> result;
  } cases[] = {{99, std::nullopt}, {2, std::nullopt}, {1, "plank_shelf"}};
  for (const Case& c : cases) {
    Panel p;
    if (c.result) p.crafting.result = p.stack(*c.result);
    p.pend(c.recipe, pending::shown);
    EXPECT_EQ(p.crafting.book.pending_state, pending::none) << c.recipe;
    EXPECT_EQ(p.crafting.book.ghost_result_state, book::no_ghost_result);
  }
}

TEST(CraftingGhosts, TheGhostStockIsThePlayersSlotsAlone) {
  Panel p;
  Slots& slots = p.inventory();
  // Planks placed past the first 36 slots do not supply the recipe.
  slots.resize(42);
  slots[36] = p.stack("oak_planks", 2);  // the off hand
  slots[37] = p.stack("birch_planks", 2);  // the grid as the host may list it
  p.pend(0, pending::shown);
  EXPECT_TRUE(p.ghost(0)->missing);
}

TEST(CraftingPanel, TouchTapsAskForTheirSlots) {
  Panel p;
  p.run.view.input_mode = kv_ui::input_mode::touch;
  p.crafting.grid[3] = p.stack("stick");
  p.crafting.result = p.stack("plank_shelf");
  p.run.draw();
  // The result taps as slot 41, and cell 3 as slot 37 + 3 = 40; the tapped cell's rect becomes the
  // origin.
  EXPECT_EQ(p.run.tap(95, 45).requests(), (Actions{{UiActionKind::ClickSlot, SlotClick{41, 0, true}}}));
  EXPECT_EQ(p.run.tap(45, 55).requests(), (Actions{{UiActionKind::ClickSlot, SlotClick{40, 0, false}}}));
  EXPECT_EQ(p.origin, std::optional(p.grid_cell(3)));
}

TEST(CraftingPanel, IngredientLines) {
  // A missing ingredient adds a missing line after its label; a supplied one shows only the label.
  EXPECT_EQ(work::ingredient_lines({"Any leaves", 3, true}),
            (std::vector<std::string_view>{"Any leaves", "\u00A7cMissing"}));
  EXPECT_EQ(work::ingredient_lines({"Stick", 3, false}), (std::vector<std::string_view>{"Stick"}));
}

}  // namespace
