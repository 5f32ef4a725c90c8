// Recipe matching: the recipe book asks for every recipe a player's 36 slots
// can make once a frame, over a generated book of about 2,000 recipes; and
// the worst case of the matching, where every ingredient moves a chain of
// earlier ones.

#include "recipe_book.hpp"

#include "kv_core/item_file.hpp"
#include "kv_core/recipes.hpp"
#include "kv_core/registry.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using kv_core::recipes::Ingredient;
using kv_core::recipes::ItemId;
using kv_core::recipes::ItemStack;
using kv_core::recipes::Recipes;
using kv_core::registry::Registry;

// The generated items and, loaded over them, the generated recipes.
struct Book {
  Registry registry{kv_core::pixel::Palette{}};
  Recipes recipes;
};

const Book& book() {
  static const Book loaded = [] {
    Book made;
    const kv_core::Result<kv_core::item::ItemFile> items = kv_core::item::read_item_file(kv_bench::recipe_items_toml());
    if (!items) std::abort();
    for (const kv_core::definition::Value& entry : items->item)
      made.registry.add_item(*kv_core::item::read_item(entry));
    std::vector<kv_core::recipes::Source> files;
    for (std::string& text : kv_bench::recipe_file_texts()) {
      files.push_back({fmt::format("recipes/file_{}", files.size()), std::move(text)});
    }
    kv_core::recipes::Loaded recipes = Recipes::load(files, made.registry);
    if (!recipes.warnings.empty()) std::abort();
    made.recipes = std::move(recipes.recipes);
    return made;
  }();
  return loaded;
}

// 36 slots of 20 distinct items: parts most recipes lean on, some split over
// two slots, coloured wool and dyes, empty slots and a stack with data.
std::vector<std::optional<ItemStack>> slots(const Registry& registry) {
  const auto stack = [&](std::string_view id, std::uint8_t count) {
    return std::optional<ItemStack>(ItemStack{*registry.item_id(id), count, std::nullopt});
  };
  std::vector<std::optional<ItemStack>> out;
  for (int i = 0; i < 16; ++i) out.push_back(stack(fmt::format("part_{}", i * 2), static_cast<std::uint8_t>(1 + i * 4)));
  for (int i = 0; i < 8; ++i) out.push_back(stack(fmt::format("part_{}", i * 4), 7));
  for (const char* id : {"white_wool", "red_wool", "red_dye", "blue_dye"}) out.push_back(stack(id, 12));
  out.push_back(ItemStack{*registry.item_id("part_1"), 64, "charm:x"});
  out.resize(36);
  return out;
}

void craftable(benchmark::State& state, unsigned side) {
  const Book& loaded = book();
  const std::vector<std::optional<ItemStack>> held = slots(loaded.registry);
  std::vector<double> micros;
  std::size_t plans = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<kv_core::recipes::Plan> made = loaded.recipes.craftable(held, side);
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    plans = made.size();
    benchmark::DoNotOptimize(made.data());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["recipes"] = static_cast<double>(loaded.recipes.recipes.size());
  state.counters["craftable"] = static_cast<double>(plans);
}

void BM_CraftableSide2(benchmark::State& state) { craftable(state, 2); }
BENCHMARK(BM_CraftableSide2)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_CraftableSide3(benchmark::State& state) { craftable(state, 3); }
BENCHMARK(BM_CraftableSide3)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Nine items of one each; ingredient 0 takes any, ingredient j only items 0
// to j - 1, so each new ingredient finds its items taken and moves the
// earlier ones along.
void BM_AssignAdversarial(benchmark::State& state) {
  constexpr std::size_t n = 9;
  kv_core::recipes::Stock stock;
  for (std::size_t i = 0; i < n; ++i) stock.emplace_back(static_cast<ItemId>(i + 1), 1);
  std::vector<Ingredient> list(n);
  for (std::size_t i = 0; i < n; ++i) list[0].items.push_back(static_cast<ItemId>(i + 1));
  for (std::size_t j = 1; j < n; ++j) {
    for (std::size_t i = 0; i < j; ++i) list[j].items.push_back(static_cast<ItemId>(i + 1));
  }
  std::vector<const Ingredient*> ingredients;
  for (const Ingredient& ingredient : list) ingredients.push_back(&ingredient);
  for (auto _ : state) {
    const auto served = kv_core::recipes::assign(ingredients, stock);
    if (!served) std::abort();
    benchmark::DoNotOptimize(served->data());
  }
}
BENCHMARK(BM_AssignAdversarial);

}  // namespace
