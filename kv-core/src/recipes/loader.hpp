#pragma once

// The working state of one recipe load: the book being built, its warnings
// and the tags the files declare.

#include "kv_core/recipe_file.hpp"
#include "kv_core/recipes.hpp"
#include "kv_core/registry.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::recipes {

class Loader {
 public:
  explicit Loader(const registry::Registry& registry) : registry_(registry) {}

  // Declares every tag of the files' `tags` tables, a later file's
  // declaration replacing an earlier one with a warning.
  void declare(std::string_view file_name, const RecipeFile& file);
  // 300 ticks for every item that places a flammable wooden block, 150 for
  // a slab.
  void automatic_fuels();
  // The remainders and entries of one file, in order.
  void read(std::string_view file_name, const RecipeFile& file);

  // An ingredient text: an item id, or "#" and a tag whose items then leave
  // out `result` (0 when there is none to leave out).
  Result<Ingredient> ingredient(std::string_view text, ItemId result);
  // A tag's items, ascending: its declaration, or else the items of the
  // blocks carrying the tag; `depth` counts the tags that include this one.
  Result<std::vector<ItemId>> tag(std::string_view name, std::uint8_t depth);
  // Builds one shaped recipe; `group` serves when the record names none.
  Status shaped(const RawShaped& raw, std::string_view group);
  // Stores a finished recipe under a name of its own. Fails only when
  // recipe ids have run out.
  Status add(std::string_view group, ItemStack result, Shape shape);

  Recipes recipes;
  std::vector<std::string> warnings;

 private:
  Status family(const RawFamily& raw);
  Status shapeless(const RawShapeless& raw, std::string_view group);
  Status smelting(const RawSmelting& raw);
  Status fuel(const RawFuel& raw);

  const registry::Registry& registry_;
  std::map<std::string, std::vector<std::string>, std::less<>> declared_;
  // The next number to try for a result id's recipe names, so that many
  // recipes for one item do not search from 2 each time.
  StringMap<unsigned> next_number_;
};

}  // namespace kv_core::recipes
