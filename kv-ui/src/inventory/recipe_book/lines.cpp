/*
 * Builds the text used by recipe tooltips and ghost cells. ingredient_words names one ingredient,
 * either by a fixed phrase for certain tags, by an "Any ..." phrase from the tag, or by the name
 * of its first listed item. recipe_lines gives a title line with the result count, then one line
 * per distinct ingredient name, counting cells and prefixing each line with a colour code. When
 * supply counts are passed, a line whose cells are not all filled gets the missing colour.
 */
#include "kv_ui/inventory/recipe_book.hpp"

#include "kv_core/registry.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace kv_ui::inventory::recipe_book {

namespace {

// Tags whose plain "Any ..." would read badly.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> tag_words{{
    {"boat_planks", "Any plank but birch"},
    {"sticky", "Something sticky"},
    {"leaves", "Any leaves"},
    {"glows", "Something that glows"},
}};

std::string_view name_of(std::span<const kv_core::item::Item> items, ItemId item) {
  // An item id outside the list gives an empty name.
  return item < items.size() ? std::string_view(items[item].display_name) : std::string_view();
}

}  // namespace

std::string ingredient_words(std::span<const kv_core::item::Item> items, const Ingredient& ingredient) {
  // An untagged ingredient is named after its first listed item, or left empty if it lists none.
  if (!ingredient.tag) return ingredient.items.empty() ? std::string() : std::string(name_of(items, ingredient.items[0]));

  std::string_view tag = *ingredient.tag;
  const auto named = std::ranges::find(tag_words, tag, &std::pair<std::string_view, std::string_view>::first);
  if (named != tag_words.end()) return std::string(named->second);
  // Only one final 's' is dropped and "ss" endings stay, so "stone_bricks" reads "Any stone brick"
  // and "glass" stays "Any glass".
  if (tag.ends_with('s') && !tag.ends_with("ss")) tag.remove_suffix(1);  // "logs" reads "Any log"
  std::string words(tag);
  std::ranges::replace(words, '_', ' ');
  return "Any " + words;
}

std::vector<std::string> recipe_lines(const kv_core::registry::Registry& registry, const Recipe& recipe,
                                      std::size_t width, const SupplyMap* counts) {
  const std::string_view name = name_of(registry.items, recipe.result.item);
  // A count above one is added after the name behind a colour code.
  std::vector<std::string> lines{recipe.result.count > 1 ? fmt::format("{} \u00A77x{}", name, recipe.result.count)
                                                         : std::string(name)};

  const std::vector<Cell> cells = recipe_cells(recipe, width);
  // Without counts the supplied list stays empty, and the counts check below keeps it from being
  // read.
  const std::vector<Supplied> supplied = counts ? supply(cells, *counts) : std::vector<Supplied>();

  // Cells named alike share a line, in the order they first appear.
  struct Line {
    std::string words;
    std::size_t cells = 0;
    bool missing = false;
  };
  std::vector<Line> merged;
  // Three cells all named "Stick" merge into one "Stick x3" line; a name used once gets no count.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::string words = ingredient_words(registry.items, *cells[i].ingredient);
    auto line = std::ranges::find(merged, words, &Line::words);
    if (line == merged.end()) line = merged.insert(merged.end(), Line{std::move(words)});
    ++line->cells;
    line->missing |= counts && !supplied[i].filled;
  }
  for (const Line& line : merged) {
    const std::string_view colour = line.missing ? "\u00A7c" : "\u00A77";
    lines.push_back(line.cells >= 2 ? fmt::format("{}{} x{}", colour, line.words, line.cells)
                                    : fmt::format("{}{}", colour, line.words));
  }
  return lines;
}

}  // namespace kv_ui::inventory::recipe_book
