/*
 * Counts stock and assigns it to recipe cells for the book, its tooltips and its ghosts.
 * stock_counts totals units per item. recipe_cells maps a shaped or shapeless recipe to indexes in
 * a square grid of the given width. supply gives each cell at most one unit, serving the most
 * restrictive ingredients first. missing_count turns that result into a count of unfilled cells.
 */
#include "kv_ui/inventory/recipe_book.hpp"

#include <algorithm>
#include <numeric>
#include <variant>

namespace kv_ui::inventory::recipe_book {

namespace {

// Slots 0 to 8 are the hotbar and 9 to 35 the main rows.
constexpr std::size_t player_slot_count = 36;

// An item absent from the map counts as zero.
std::uint32_t count_of(const SupplyMap& counts, ItemId item) {
  const auto found = counts.find(item);
  return found == counts.end() ? 0 : found->second;
}

}  // namespace

// A shorter span is returned whole.
Stock player_slots(Stock slots) { return slots.first(std::min(slots.size(), player_slot_count)); }

SupplyMap stock_counts(Stock stock) {
  SupplyMap counts;
  // += merges several stacks of the same item into one total.
  for (const auto& [item, count] : kv_core::recipes::stock_of(stock)) counts[item] += count;
  return counts;
}

std::vector<Cell> pattern_cells(const kv_core::recipes::Shaped& shaped, std::size_t width) {
  std::vector<Cell> cells;
  // A width of at least 1 avoids division by zero. Pattern index i sits at row i / pattern_width,
  // column i % pattern_width; with a pattern width of 2 and a grid width of 3, index 3 maps to
  // grid cell 4.
  const std::size_t pattern_width = std::max<std::size_t>(shaped.width, 1);
  for (std::size_t i = 0; i < shaped.cells.size(); ++i) {
    if (shaped.cells[i]) cells.push_back({i % pattern_width + i / pattern_width * width, &*shaped.cells[i]});
  }
  return cells;
}

std::vector<Cell> recipe_cells(const Recipe& recipe, std::size_t width) {
  if (const auto* shaped = std::get_if<kv_core::recipes::Shaped>(&recipe.shape)) return pattern_cells(*shaped, width);
  const auto& ingredients = std::get<kv_core::recipes::Shapeless>(recipe.shape).ingredients;
  std::vector<Cell> cells;
  // The k-th shapeless ingredient takes grid cell k.
  for (std::size_t k = 0; k < ingredients.size(); ++k) cells.push_back({k, &ingredients[k]});
  return cells;
}

// Callers must pass a first index whose item has stock. A later item replaces it when its count is
// positive and at least as large, so ties go to the later item; counts of 2, 5, 5 pick the third.
ItemId best_supplied(const Ingredient& ingredient, std::size_t first, const SupplyMap& counts) {
  ItemId best = ingredient.items[first];
  std::uint32_t most = count_of(counts, best);
  for (std::size_t i = first + 1; i < ingredient.items.size(); ++i) {
    const std::uint32_t count = count_of(counts, ingredient.items[i]);
    if (count > 0 && count >= most) {
      best = ingredient.items[i];
      most = count;
    }
  }
  return best;
}

std::vector<Supplied> supply(std::span<const Cell> cells, const SupplyMap& counts) {
  // Counts are copied, so that each assignment uses up stock without changing the caller's map.
  SupplyMap left = counts;
  std::vector<std::size_t> order(cells.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Cells that accept fewer items go first, and the sort is stable, so a narrow ingredient claims
  // scarce stock before a broader one can take it.
  std::ranges::stable_sort(order, {}, [&](std::size_t i) { return cells[i].ingredient->items.size(); });

  std::vector<Supplied> supplied(cells.size());
  for (const std::size_t i : order) {
    const Ingredient& ingredient = *cells[i].ingredient;
    const auto first = std::ranges::find_if(ingredient.items, [&](ItemId item) { return count_of(left, item) > 0; });
    if (first == ingredient.items.end()) continue;
    const ItemId item = best_supplied(ingredient, static_cast<std::size_t>(first - ingredient.items.begin()), left);
    supplied[i] = {true, item};
    // Each filled cell uses up one unit of its chosen item.
    --left[item];
  }
  return supplied;
}

// Returns -1 for an index outside the recipes, otherwise the number of cells left unfilled.
int missing_count(std::span<const Recipe> recipes, std::size_t width, const SupplyMap& counts, std::size_t index) {
  if (index >= recipes.size()) return -1;
  const std::vector<Cell> cells = recipe_cells(recipes[index], width);
  return static_cast<int>(std::ranges::count(supply(cells, counts), false, &Supplied::filled));
}

}  // namespace kv_ui::inventory::recipe_book
