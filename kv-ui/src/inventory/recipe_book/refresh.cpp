#include "kv_ui/inventory/recipe_book.hpp"
#include "kv_ui/inventory/search_words.hpp"

#include "kv_core/registry.hpp"
#include "kv_core/unicode.hpp"

#include <algorithm>
#include <unordered_set>

namespace kv_ui::inventory::recipe_book {

// Rebuilds entries from the groups and stores the query, filter and stock fingerprint that panel
// compares to decide when to call this again. A group survives when each query word appears in its
// lowercased display name or in its item name. It is then tied to the first of its recipes that
// the stock can craft, and with a filter set it is dropped if there is none. With a non-empty
// query, names that begin with the query move ahead, keeping their order.
void RecipeBook::refresh(const kv_core::registry::Registry& registry, Stock stock, std::size_t width,
                         std::string query, std::uint8_t filter, std::uint64_t fingerprint) {
  std::unordered_set<RecipeId> craftable;
  // The ids of every recipe the stock can make at this width are collected once, so each group
  // checks them quickly.
  for (const kv_core::recipes::Plan& plan : registry.recipes.craftable(stock, static_cast<unsigned>(width)))
    craftable.insert(plan.recipe);
  const std::vector<std::string> words = search_words(query);

  struct Kept {
    Entry entry;
    bool later = false;  // its name does not begin with the query
  };
  std::vector<Kept> kept;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Group& group = groups[g];
    // Item 0 and ids unknown to the registry are never listed.
    if (group.item == 0 || group.item >= registry.items.size()) continue;
    const kv_core::item::Item& item = registry.items[group.item];
    const std::string name = kv_core::unicode::to_lower(item.display_name);
    // An empty query gives no words, so all_of passes every group.
    const bool matches = std::ranges::all_of(words, [&](const std::string& word) {
      return name.find(word) != std::string::npos || item.name.find(word) != std::string::npos;
    });
    if (!matches) continue;
    // The first craftable recipe in group order becomes the entry's recipe.
    const auto can_make = std::ranges::find_if(group.recipes, [&](RecipeId id) { return craftable.contains(id); });
    std::optional<RecipeId> recipe;
    if (can_make != group.recipes.end()) recipe = *can_make;
    if (filter && !recipe) continue;
    kept.push_back({{g, recipe}, !name.starts_with(query)});
  }
  // stable_sort on the flag puts prefix matches first and keeps group order within each half.
  if (!query.empty()) std::ranges::stable_sort(kept, {}, &Kept::later);

  entries.clear();
  for (const Kept& k : kept) entries.push_back(k.entry);
  // The cache is written last, after the entries match it.
  cached_query = std::move(query);
  cached_filter = filter;
  cached_stock = fingerprint;
}

}  // namespace kv_ui::inventory::recipe_book
