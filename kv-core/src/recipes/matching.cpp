// Recipe matching: which recipes a player's slots can make, and how.

#include "kv_core/recipes.hpp"

#include <algorithm>
#include <bitset>
#include <limits>
#include <unordered_map>

namespace kv_core::recipes {
namespace {

// The rows a shapeless recipe of `count` ingredients takes.
std::size_t shapeless_rows(std::size_t count) { return count <= 1 ? 1 : count <= 4 ? 2 : 3; }

// A matching of ingredients to stock entries, kept between calls so that
// judging many recipes allocates nothing once it has grown.
class Matcher {
 public:
  // Serves `ingredients` from `stock`; false when it cannot. Each holder
  // list then names the ingredients its stock entry serves.
  bool assign(std::span<const Ingredient* const> ingredients, const Stock& stock) {
    ingredients_ = ingredients;
    stock_ = &stock;
    holders_.resize(stock.size());
    for (std::vector<std::size_t>& held : holders_) held.clear();
    visited_.resize(stock.size());
    for (std::size_t j = 0; j < ingredients.size(); ++j) {
      std::fill(visited_.begin(), visited_.end(), false);
      if (!search(j)) return false;
    }
    return true;
  }

  // After a successful assign(): the stock entry that serves each ingredient.
  void served_by(std::span<std::size_t> entries) const {
    for (std::size_t i = 0; i < stock_->size(); ++i) {
      for (const std::size_t j : holders_[i]) entries[j] = i;
    }
  }

 private:
  bool search(std::size_t j) {
    const Ingredient& ingredient = *ingredients_[j];
    const Stock& stock = *stock_;
    if (stock.empty() || ingredient.items.empty()) return false;
    for (std::size_t i = 0; i < stock.size(); ++i) {
      if (holders_[i].size() < stock[i].second && ingredient.accepts(stock[i].first)) {
        holders_[i].push_back(j);
        return true;
      }
    }
    // Every entry it accepts is full: move one of their ingredients on.
    for (std::size_t i = 0; i < stock.size(); ++i) {
      if (visited_[i] || !ingredient.accepts(stock[i].first)) continue;
      visited_[i] = true;
      for (std::size_t p = 0; p < holders_[i].size(); ++p) {
        if (search(holders_[i][p])) {
          holders_[i][p] = j;
          return true;
        }
      }
    }
    return false;
  }

  std::span<const Ingredient* const> ingredients_;
  const Stock* stock_ = nullptr;
  std::vector<std::vector<std::size_t>> holders_;  // by stock entry: the ingredients it serves
  std::vector<bool> visited_;                      // stock entries whose holders were tried in this search
};

// Adds one of `item` to `stacks`, merged with a stack of it already there.
void add_one(std::vector<ItemStack>& stacks, ItemId item) {
  const auto stack = std::find_if(stacks.begin(), stacks.end(), [&](const ItemStack& s) { return s.item == item; });
  if (stack != stacks.end()) {
    ++stack->count;
  } else {
    stacks.push_back({item, 1, std::nullopt});
  }
}

// What plans recipes for one stock: the grid cells a recipe fills with their
// ingredients, and the matcher, all reused from one recipe to the next.
class Planner {
 public:
  Planner(const Recipes& recipes, const Stock& stock) : recipes_(recipes), stock_(stock) {
    for (const auto& entry : stock) held_.set(entry.first);
  }

  std::optional<Plan> plan(const Recipe& recipe, unsigned side) {
    if (!recipe.fits(side)) return std::nullopt;
    const std::size_t columns = std::min(side, 3u);
    cells_.clear();
    ingredients_.clear();
    if (const auto* shaped = std::get_if<Shaped>(&recipe.shape)) {
      for (std::size_t i = 0; i < shaped->cells.size(); ++i) {
        if (!shaped->cells[i]) continue;
        if (!any_held(*shaped->cells[i])) return std::nullopt;
        cells_.push_back(i / shaped->width * 3 + i % shaped->width);
        ingredients_.push_back(&*shaped->cells[i]);
      }
    } else {
      const auto& shapeless = std::get<Shapeless>(recipe.shape);
      for (std::size_t n = 0; n < shapeless.ingredients.size(); ++n) {
        if (!any_held(shapeless.ingredients[n])) return std::nullopt;
        cells_.push_back(n / columns * 3 + n % columns);
        ingredients_.push_back(&shapeless.ingredients[n]);
      }
    }
    if (!matcher_.assign(ingredients_, stock_)) return std::nullopt;

    served_.resize(ingredients_.size());
    matcher_.served_by(served_);
    Plan plan{recipe.id, recipe.result, {}, {}, {}};
    for (std::size_t k = 0; k < cells_.size(); ++k) {
      const ItemId item = stock_[served_[k]].first;
      plan.cells[cells_[k]] = item;
      add_one(plan.uses, item);
      if (const auto left = recipes_.remainders.find(item); left != recipes_.remainders.end()) {
        add_one(plan.leftovers, left->second);
      }
    }
    return plan;
  }

 private:
  // Whether the stock holds any item the ingredient accepts. Most recipes
  // need something the player lacks; this turns them away before matching.
  bool any_held(const Ingredient& ingredient) const {
    return std::any_of(ingredient.items.begin(), ingredient.items.end(), [&](ItemId item) { return held_[item]; });
  }

  const Recipes& recipes_;
  const Stock& stock_;
  std::bitset<std::numeric_limits<ItemId>::max() + 1> held_;  // by ItemId
  std::vector<std::size_t> cells_;
  std::vector<const Ingredient*> ingredients_;
  std::vector<std::size_t> served_;
  Matcher matcher_;
};

}  // namespace

bool Ingredient::accepts(ItemId item) const { return std::binary_search(items.begin(), items.end(), item); }

bool Recipe::fits(unsigned side) const {
  if (const auto* shaped = std::get_if<Shaped>(&shape)) return shaped->width <= side && shaped->height <= side;
  const std::size_t count = std::get<Shapeless>(shape).ingredients.size();
  const std::size_t rows = shapeless_rows(count);
  return rows <= side && (count + rows - 1) / rows <= side;
}

Stock stock_of(std::span<const std::optional<ItemStack>> slots) {
  Stock counts;
  for (const std::optional<ItemStack>& slot : slots) {
    if (slot && !slot->data && slot->item != 0 && slot->count != 0) counts.emplace_back(slot->item, slot->count);
  }
  return counts;
}

Stock tally(std::span<const std::pair<ItemId, std::uint32_t>> counts) {
  std::unordered_map<ItemId, std::uint32_t> sums;
  for (const auto& [item, count] : counts) sums[item] += count;
  Stock stock(sums.begin(), sums.end());
  std::sort(stock.begin(), stock.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  return stock;
}

std::optional<std::vector<std::size_t>> assign(std::span<const Ingredient* const> ingredients, const Stock& stock) {
  Matcher matcher;
  if (!matcher.assign(ingredients, stock)) return std::nullopt;
  std::vector<std::size_t> entries(ingredients.size());
  matcher.served_by(entries);
  return entries;
}

std::optional<Plan> Recipes::plan(const Recipe& recipe, const Stock& stock, unsigned side) const {
  return Planner(*this, stock).plan(recipe, side);
}

std::vector<Plan> Recipes::craftable(std::span<const std::optional<ItemStack>> slots, unsigned side) const {
  const Stock stock = tally(stock_of(slots));
  Planner planner(*this, stock);
  std::vector<Plan> plans;
  for (const Recipe& recipe : recipes) {
    if (std::optional<Plan> plan = planner.plan(recipe, side)) plans.push_back(std::move(*plan));
  }
  return plans;
}

}  // namespace kv_core::recipes
