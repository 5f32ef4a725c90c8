#pragma once

// The recipe book of the survival inventory: every recipe that fits the
// crafting grid, one cell per result item, with a search, a "Can make now"
// filter and tooltips naming what each recipe needs and what is missing.
// Choosing a cell asks the game to craft it, or shows it as ghost items in
// the crafting grid (inventory/work.hpp) for the player to fill.
//
//   recipe_book::panel(work.book, cx, book_rect, covers, inventory.slots, work.grid, 37, 2, cell);
//   recipe_book::button(work.book, cx, button_rect);

#include "kv_core/item.hpp"
#include "kv_core/recipes.hpp"
#include "kv_ui/cx.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_ui::inventory::recipe_book {

using kv_core::item::ItemId;
using kv_core::item::ItemStack;
using kv_core::recipes::Ingredient;
using kv_core::recipes::Recipe;
using kv_core::recipes::RecipeId;

// A stock: the player's inventory slots, then (for the book) the grid cells.
using Stock = std::span<const std::optional<ItemStack>>;
// How many of each item a stock holds, counting only stacks without data.
using SupplyMap = std::unordered_map<ItemId, std::uint32_t>;

// What the book keeps in the Ui's memory, so it outlives the inventory screen.
struct BookMemory {
  bool open = false;
  bool can_make_now = false;
};

// The recipes of one result item, in recipe order.
struct Group {
  ItemId item = 0;
  std::vector<RecipeId> recipes;
};

// A group shown, with a recipe of it the stock can make (none: not craftable).
struct Entry {
  std::size_t group = 0;
  std::optional<RecipeId> recipe;

  friend bool operator==(const Entry&, const Entry&) = default;
};

// A pending recipe's ingredient shown faintly in an empty grid cell.
struct Ghost {
  std::string words;  // naming the ingredient
  ItemId item = 0;
  bool missing = false;  // the stock cannot supply it

  friend bool operator==(const Ghost&, const Ghost&) = default;
};

namespace pending {
inline constexpr std::uint8_t shown = 0, waiting_for_empty_grid = 1, none = 2;
}
// Ghost result states besides bit 0, which says an ingredient is missing.
inline constexpr std::uint8_t no_ghost_result = 2;

struct RecipeBook {
  widgets::scroll::Scroll grid_scroll;
  widgets::text_field::TextField search{.max_chars = 32};
  std::vector<Group> groups;
  std::vector<Entry> entries;
  std::vector<std::optional<Ghost>> ghosts;  // one per grid cell
  std::optional<std::string> cached_query;
  std::uint8_t cached_filter = 0;
  std::uint64_t cached_stock = 0;
  RecipeId pending_recipe = 0;
  std::uint8_t pending_state = pending::none;
  ItemId ghost_result = 0;
  std::uint8_t ghost_result_state = no_ghost_result;
  widgets::keyboard::KeyboardState keyboard;
  bool keyboard_open = false;  // pad mode: the search field's on-screen keyboard is shown
  bool covers = false;         // the book lies over the inventory panel this pass
  bool opened_by_pad = false;  // put the pad focus on the first cell
  bool touch_typing = false;   // touch mode: the search field takes text

  // Lists the groups that match the trimmed, lower-cased query (and, with
  // the filter, only those the stock can make in a grid of `width`), and
  // caches what they were listed for.
  void refresh(const kv_core::registry::Registry& registry, Stock stock, std::size_t width, std::string query,
               std::uint8_t filter, std::uint64_t fingerprint);
  // Rebuilds the ghosts of the pending recipe over the grid, or cancels it.
  void update_ghosts(const cx::Cx& cx, Stock stock, Stock grid, const std::optional<ItemStack>& result,
                     std::size_t width);
};

// The toggle button of the inventory page.
void button(RecipeBook& book, cx::Cx& cx, cx::Rect rect);
// The open book: its search, filter and recipe grid. `slots` is the player's
// slot list; the book counts slots 0 to 35 and the grid cells as its stock.
void panel(RecipeBook& book, cx::Cx& cx, cx::Rect rect, bool covers, Stock slots, Stock grid,
           std::uint16_t first_grid_slot, std::size_t width, float cell);
// The on-screen keyboard of the search field in pad mode.
void keyboard(RecipeBook& book, cx::Cx& cx, cx::Rect rect);
// A back input: closes the book's keyboard, else the book lying over the
// panel. Gives whether it took the input.
bool back(RecipeBook& book, cx::Cx& cx);

// The player's inventory slots (0 to 35) of a slot list that may also hold
// the off hand, the crafting grid and its result.
Stock player_slots(Stock slots);
SupplyMap stock_counts(Stock stock);

// One cell a recipe needs: its grid index and what it accepts.
struct Cell {
  std::size_t grid = 0;
  const Ingredient* ingredient = nullptr;
};
// The cells of a recipe in a grid of `width`: a shapeless recipe's
// ingredients in cells 0, 1, 2, ...; a shaped one's as pattern_cells.
std::vector<Cell> recipe_cells(const Recipe& recipe, std::size_t width);
std::vector<Cell> pattern_cells(const kv_core::recipes::Shaped& shaped, std::size_t width);

struct Supplied {
  bool filled = false;
  ItemId item = 0;

  friend bool operator==(const Supplied&, const Supplied&) = default;
};
// Which stock item each cell would use, in cell order; the cells that accept
// the fewest items choose first.
std::vector<Supplied> supply(std::span<const Cell> cells, const SupplyMap& counts);
// Among the accepted items from `first` on, the one with the largest count
// (a later one wins a tie).
ItemId best_supplied(const Ingredient& ingredient, std::size_t first, const SupplyMap& counts);
// How many of the recipe's cells the stock cannot fill; -1 past the list.
int missing_count(std::span<const Recipe> recipes, std::size_t width, const SupplyMap& counts, std::size_t index);

// The tooltip of a recipe: its result, then one line per kind of ingredient,
// red where `counts` (when given) cannot supply it.
std::vector<std::string> recipe_lines(const kv_core::registry::Registry& registry, const Recipe& recipe,
                                      std::size_t width, const SupplyMap* counts);
// "Any log" for a tag of logs, the item's name for a single item.
std::string ingredient_words(std::span<const kv_core::item::Item> items, const Ingredient& ingredient);

// A ghost over a grid or result cell.
void ghost_cell(cx::Cx& cx, cx::Rect rect, ItemId item, bool missing, const cx::Response& response);

}  // namespace kv_ui::inventory::recipe_book
