#pragma once

// The crafting area of the survival inventory page: the grid cells, the
// arrow, the result cell, and the ghosts of the recipe chosen in the recipe
// book. Every click goes to the game as a slot request; the game answers by
// replacing the grid and the result.
//
//   work::panel(screen.work, cx, layout, screen.carried, screen.gestures, screen.carried_origin);

#include "kv_core/item.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/inventory/gestures.hpp"
#include "kv_ui/inventory/recipe_book.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kv_ui::inventory::work {

// The crafting record of the inventory screen: the 2 × 2 grid, which the
// game numbers as slots 37 to 40, and its result, slot 41.
struct Crafting {
  recipe_book::RecipeBook book;
  std::vector<std::optional<kv_core::item::ItemStack>> grid = std::vector<std::optional<kv_core::item::ItemStack>>(4);
  std::optional<kv_core::item::ItemStack> result;
  std::size_t width = 2;
  std::uint16_t first_grid_slot = 37;
  std::uint16_t result_slot = 41;
};

// Where the area lies, in GUI pixels.
struct Layout {
  cx::Rect arrow;
  cx::Rect result;
  std::array<float, 2> grid_origin{};
  float cell = 18;
};

// Draws the area and turns its clicks into requests for one pass.
void panel(Crafting& work, cx::Cx& cx, const Layout& layout, std::optional<kv_core::item::ItemStack>& carried,
           Gestures& gestures, std::optional<cx::Rect>& carried_origin);

// A ghost's tooltip: its words, then "§cMissing" when the stock lacks it.
std::vector<std::string_view> ingredient_lines(const recipe_book::Ghost& ghost);

}  // namespace kv_ui::inventory::work
