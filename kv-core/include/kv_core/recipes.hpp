#pragma once

// The recipe book: crafting, smelting and fuel, built from the recipe files
// of every data folder.
//
// A recipe file's entries may be templates: `each` repeats an entry over a
// list of texts or tables of texts, `colors = true` over the 16 dye names,
// and placeholders in braces ("{}", "{wood}", "{color}") in the entry's texts
// take each repetition's values. expand() turns one entry into the plain
// tables it stands for.

#include "kv_core/definition.hpp"
#include "kv_core/item.hpp"
#include "kv_core/result.hpp"
#include "kv_core/string_map.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_core::recipes {

using item::ItemId;
using item::ItemStack;

// A recipe's index in Recipes::recipes.
using RecipeId = std::uint16_t;

// What one grid cell, or one shapeless slot, accepts.
struct Ingredient {
  std::vector<ItemId> items;       // never empty, ascending, no repeats
  std::optional<std::string> tag;  // the tag's name when it was written "#name"

  friend bool operator==(const Ingredient&, const Ingredient&) = default;
};

// Ingredients in a fixed arrangement, trimmed to the smallest box that holds
// them: `cells` row by row from the top, an empty cell being none.
struct Shaped {
  std::vector<std::optional<Ingredient>> cells;
  std::uint8_t width = 0;   // 1 to 3
  std::uint8_t height = 0;  // 1 to 3

  friend bool operator==(const Shaped&, const Shaped&) = default;
};

// 1 to 9 ingredients that may lie anywhere in the grid, one cell each.
struct Shapeless {
  std::vector<Ingredient> ingredients;

  friend bool operator==(const Shapeless&, const Shapeless&) = default;
};

using Shape = std::variant<Shaped, Shapeless>;

struct Recipe {
  std::string name;   // unique: the result's id, then "{id}_2", "{id}_3", ...
  std::string group;  // gathers the variants of one recipe
  ItemStack result;   // count 1 up to the item's stack size, no data
  Shape shape;
  RecipeId id = 0;
};

// What a furnace makes of one input item.
struct Smelting {
  ItemStack result;
  std::uint32_t time = 200;  // ticks, at least 1
  ItemId input = 0;
};

// One recipe file's text and the name it goes by in warnings.
struct Source {
  std::string name;
  std::string text;
};

struct Loaded;

struct Recipes {
  std::vector<Recipe> recipes;  // by RecipeId, in the order they were added
  std::vector<Smelting> smelting;
  StringMap<RecipeId> by_name;
  StringMap<std::vector<ItemId>> tags;  // every tag resolved while loading, by name without "#"
  std::unordered_map<ItemId, std::size_t> smelting_by_input;  // index into `smelting`
  std::unordered_map<ItemId, std::uint32_t> fuel;             // burn time in ticks
  std::unordered_map<ItemId, ItemId> remainders;              // what a used-up item leaves in its cell

  // Builds the book from the recipe files, in order, over the registry's
  // items and blocks. Every problem is one warning; none stops the load.
  static Loaded load(std::span<const Source> files, const registry::Registry& registry);
};

struct Loaded {
  Recipes recipes;
  std::vector<std::string> warnings;  // in the order they arose
};

// ---------------------------------------------------------------------------
// Templates.

// Placeholder and replacement pairs, applied in order.
using Substitutions = std::vector<std::pair<std::string, std::string>>;

// The most one entry may expand to, counted as the memory its tables take:
// their texts' and keys' bytes and their values. Placeholders whose
// replacements hold later placeholders grow a text at every pair, and a long
// `each` copies the entry as often.
inline constexpr std::size_t template_limit = 16 * 1024 * 1024;

// The tables one entry of a recipe list stands for, in order: one per `each`
// value (with `colors`, 16 per value, colour fastest), the template keys
// taken out and the placeholders substituted. An empty `each` gives none.
Result<std::vector<definition::Value>> expand(const definition::Value& entry);

// `value` with every text in it (keys left alone) put through the pairs in
// order: each pair replaces all of its placeholder's occurrences in what the
// pairs before it made.
definition::Value substitute(const definition::Value& value, const Substitutions& pairs);

// The text without its placeholders and the empty parts they leave between
// underscores: "{color}_wool" gives "wool", "oak_{}_planks" "oak_planks".
std::string strip_placeholders(std::string_view text);

}  // namespace kv_core::recipes
