/*
 * Loads recipes from the given folders against this registry, replacing any recipes held before
 * and appending the loader's warnings to the registry's own.
 */
#include "kv_core/registry.hpp"

namespace kv_core::registry {

void Registry::load_recipes(std::span<const std::filesystem::path> folders) {
  const std::vector<recipes::Source> files = read_recipe_files(folders);
  recipes::Loaded loaded = recipes::Recipes::load(files, *this);
  recipes = std::move(loaded.recipes);
  warnings.insert(warnings.end(), std::make_move_iterator(loaded.warnings.begin()),
                  std::make_move_iterator(loaded.warnings.end()));
}

}  // namespace kv_core::registry
