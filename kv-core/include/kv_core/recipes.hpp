#pragma once

// The recipe book: crafting, smelting and fuel, built from the recipe files
// of every data folder.

namespace kv_core::recipes {

struct Recipes {};

}  // namespace kv_core::recipes
