#pragma once

// The recipe book's and the crafting panel's test bench: the screen kit with
// planks, logs, sticks, leaves, wool and woven cloth, and their recipes,
// numbered as the load orders them (a file's shaped recipes first):
//   0 sticks ×4 from two planks, stacked  5 red wool from white wool and leaves
//   1 a plank shelf: planks on sticks     6 white wool from four red wool
//   2 oak logs from three planks in a row 7 oak leaves from woven cloth
//   3 oak planks ×4 from an oak log       8 sticks from two oak logs and leaves
//   4 birch planks ×4 from a birch log

#include "kv_core/recipes.hpp"
#include "kv_core/registry.hpp"

#include "screen_kit.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv_ui_test {

using Slots = std::vector<std::optional<kv_core::item::ItemStack>>;

inline constexpr std::string_view book_items = R"(
[[item]]
id = 'oak_planks'
name = 'Oak Planks'
[[item]]
id = 'birch_planks'
name = 'Birch Planks'
[[item]]
id = 'oak_log'
name = 'Oak Log'
[[item]]
id = 'birch_log'
name = 'Birch Log'
[[item]]
id = 'stick'
name = 'Stick'
[[item]]
id = 'plank_shelf'
name = 'Plank Shelf'
[[item]]
id = 'oak_leaves'
name = 'Oak Leaves'
[[item]]
id = 'red_wool'
name = 'Red Wool'
[[item]]
id = 'white_wool'
name = 'White Wool'
[[item]]
id = 'woven_cloth'
name = 'Woven Cloth'
)";

inline constexpr std::string_view book_recipes = R"(
tags.planks = ['oak_planks', 'birch_planks']
tags.leaves = ['oak_leaves']
[[shapeless]]
result = 'oak_planks'
count = 4
ingredients = ['oak_log']
[[shapeless]]
result = 'birch_planks'
count = 4
ingredients = ['birch_log']
[[shaped]]
result = 'stick'
count = 4
pattern = ['P', 'P']
key = { P = '#planks' }
[[shaped]]
result = 'plank_shelf'
pattern = ['PP', 'SS']
key = { P = '#planks', S = 'stick' }
[[shapeless]]
result = 'red_wool'
ingredients = ['white_wool', '#leaves']
[[shapeless]]
result = 'white_wool'
ingredients = ['red_wool', 'red_wool', 'red_wool', 'red_wool']
[[shapeless]]
result = 'oak_leaves'
ingredients = ['woven_cloth']
[[shaped]]
result = 'oak_log'
pattern = ['PPP']
key = { P = 'oak_planks' }
[[shapeless]]
result = 'stick'
ingredients = ['oak_log', 'oak_log', '#leaves']
)";

struct BookBench {
  BookBench() {
    run.registry.items(book_items);
    const kv_core::recipes::Source file{"recipes/book", std::string(book_recipes)};
    kv_core::recipes::Loaded loaded = kv_core::recipes::Recipes::load({&file, 1}, run.registry.registry());
    EXPECT_TRUE(loaded.warnings.empty()) << loaded.warnings.front();
    run.registry.registry().recipes = std::move(loaded.recipes);
  }

  kv_core::item::ItemId id(std::string_view item) { return run.registry.registry().item_id(item).value_or(0); }
  kv_core::item::ItemStack stack(std::string_view item, std::uint8_t count = 1,
                                 std::optional<std::string> data = std::nullopt) {
    return {id(item), count, std::move(data)};
  }

  ScreenRunner run;
};

}  // namespace kv_ui_test
