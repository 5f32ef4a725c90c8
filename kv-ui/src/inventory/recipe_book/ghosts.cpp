/*
 * Works out the faded ingredient items drawn in the empty crafting cells for the book's pending
 * recipe, and draws one such cell. update_ghosts rebuilds ghosts from scratch on every call. It
 * first checks the pending recipe, then waits for the grid to empty, and cancels once the player
 * places a wrong item or the result appears. It then fills the empty cells with supplied items,
 * and an unsupplied cell cycles through the items it accepts over time. ghost_result_state tells
 * the caller whether to show the result, and whether anything is missing.
 */
#include "kv_ui/inventory/recipe_book.hpp"

#include "kv_core/numeric.hpp"
#include "kv_core/registry.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>

namespace kv_ui::inventory::recipe_book {

namespace {

using kv_core::Color;

constexpr Color missing_backing = Color::rgb(0x9E3E3E, 150);
constexpr Color missing_veil = Color::rgb(0x8B848A, 160);
constexpr Color supplied_veil = Color::rgb(0x8B848A, 105);

// Each accepted item of a missing cell shows this long in turn.
constexpr double seconds_per_item = 1.2;

// Any present stack counts as occupying, whatever its count.
bool occupied(const std::optional<ItemStack>& cell) { return cell.has_value(); }

}  // namespace

void RecipeBook::update_ghosts(const cx::Cx& cx, Stock stock, Stock grid, const std::optional<ItemStack>& result,
                               std::size_t width) {
  // Cleared first, so that every early return leaves no ghosts.
  ghosts.clear();
  ghost_result_state = no_ghost_result;
  if (pending_state == pending::none) return;

  const std::vector<Recipe>& recipes = cx.view.registry.recipes.recipes;
  // A recipe id outside the registry, or one that no longer fits the grid width, cancels the
  // pending state.
  if (pending_recipe >= recipes.size() || !recipes[pending_recipe].fits(static_cast<unsigned>(width))) {
    pending_state = pending::none;
    return;
  }
  const Recipe& recipe = recipes[pending_recipe];
  const std::vector<Cell> cells = recipe_cells(recipe, width);

  if (pending_state == pending::waiting_for_empty_grid) {
    // Stacks still on their way back to the inventory cancel nothing.
    if (std::ranges::none_of(grid, occupied)) pending_state = pending::shown;
  } else {
    // While shown, an occupied cell whose item no recipe cell at that index accepts cancels the
    // ghosts.
    for (std::size_t j = 0; j < grid.size(); ++j) {
      if (!grid[j]) continue;
      const bool accepted = std::ranges::any_of(
          cells, [&](const Cell& cell) { return cell.grid == j && cell.ingredient->accepts(grid[j]->item); });
      if (!accepted) {
        pending_state = pending::none;
        return;
      }
    }
    // Once the result slot holds the recipe's item, the recipe is made and the ghosts end.
    if (result && result->item == recipe.result.item) {
      pending_state = pending::none;
      return;
    }
  }

  std::vector<Cell> to_show;
  for (const Cell& cell : cells) {
    // Only empty grid cells get ghosts; cells past the grid's size are skipped.
    if (cell.grid < grid.size() && !grid[cell.grid]) to_show.push_back(cell);
  }
  const std::vector<Supplied> supplied = supply(to_show, stock_counts(stock));

  ghosts.assign(width * width, std::nullopt);
  // With the clock at 5.0 the tick is 4, so a missing cell that accepts 3 items shows the one at
  // index 1.
  const auto tick = kv_core::numeric::saturate_cast<std::uint64_t>(cx.view.clock / seconds_per_item);
  bool any_missing = false;
  for (std::size_t i = 0; i < to_show.size(); ++i) {
    const Ingredient& ingredient = *to_show[i].ingredient;
    ItemId item = supplied[i].item;
    if (!supplied[i].filled) {
      // An unsupplied ingredient that lists no items has nothing to show, so it gets no ghost.
      if (ingredient.items.empty()) continue;
      item = ingredient.items[tick % ingredient.items.size()];
    }
    if (to_show[i].grid < ghosts.size()) {
      ghosts[to_show[i].grid] = Ghost{ingredient_words(cx.view.registry.items, ingredient), item, !supplied[i].filled};
      any_missing |= !supplied[i].filled;
    }
  }
  ghost_result = recipe.result.item;
  // 1 means at least one ghost is missing; no_ghost_result is kept whenever nothing is pending.
  ghost_result_state = any_missing ? 1 : 0;
}

void ghost_cell(cx::Cx& cx, cx::Rect rect, ItemId item, bool missing, const cx::Response& response) {
  const cx::Rect inner{rect.x + 1, rect.y + 1, std::max(rect.w - 2, 0.0f), std::max(rect.h - 2, 0.0f)};
  if (missing) cx.fill(inner, missing_backing);
  cx.stack(rect, ItemStack{item, 1, std::nullopt});
  // The backing goes under the item and the veil over it, so a missing cell reads differently from
  // a supplied one.
  cx.fill(inner, missing ? missing_veil : supplied_veil);
  if (response.hovered || response.held || response.focused) cx.fill(inner, menus::cell_lit);
  if (response.focused) cx.focus_ring(rect);
}

}  // namespace kv_ui::inventory::recipe_book
