/*
 * Builds the creative-inventory catalog from the registry and answers tab and search queries on
 * it. `build` keeps every item not in the hidden tab as an entry with a lower-cased display name.
 * It also keeps hidden-tab items named in `tab_icons`, but only to picture tabs. `ranked` keeps
 * the entries that match every search word, then orders them by whole-word and prefix matches. The
 * id-returning queries read either catalog order or that ranked order.
 */
#include "kv_ui/inventory/catalog.hpp"

#include "kv_core/block.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/inventory/search_words.hpp"

#include <algorithm>
#include <iterator>
#include <limits>

namespace kv_ui::inventory::catalog {

namespace {

constexpr auto hidden_tab = static_cast<std::uint8_t>(kv_core::block::Tab::hidden);

// The item that pictures each tab (the hidden tab has none).
constexpr struct {
  // Tab 10 has no row, so `icon` falls back to the first entry in that tab.
  std::uint8_t tab;
  std::string_view key;
} tab_icons[] = {
    {0, "stone_bricks"},      {1, "red_wool"},        {2, "grass_block"},          {3, "oak_chair"},
    {4, "lantern"},           {5, "redstone_lamp"},   {6, "bread"},                {7, "iron_pickaxe"},
    {8, "meadow_sheep_spawn_egg"}, {9, "jukebox"},    {11, "kit_walls_tool"},      {12, "kit_ball_brush"},
    {13, "kit_block_lens"},   {14, "iron_sword"},     {15, "kit_spawn_compass"},   {16, "lead"},
    {17, "red_dye"},          {18, "dream_key"},
};

// Glass and panes are what a player searching for "window" means.
bool glass_like(std::string_view key) {
  return key == "glass" || key.ends_with("_glass") || key.ends_with("_pane");
}

// `words` occurs in `name` with a space or an end on either side.
bool has_whole_words(std::string_view name, std::string_view words) {
  // Every occurrence is tried, moving on by one byte each time. In "red sandstone", "sand" is
  // found after a space but is followed by 's', so it does not count.
  for (std::size_t at = name.find(words); at != std::string_view::npos; at = name.find(words, at + 1)) {
    const std::size_t after = at + words.size();
    if ((at == 0 || name[at - 1] == ' ') && (after == name.size() || name[after] == ' ')) return true;
  }
  return false;
}

std::vector<ItemId> ids_of(std::span<const Entry* const> entries) {
  std::vector<ItemId> ids;
  ids.reserve(entries.size());
  for (const Entry* entry : entries) ids.push_back(entry->id);
  return ids;
}

}  // namespace

std::vector<Entry> entries_from_items(std::span<const kv_core::item::Item> items) {
  std::vector<Entry> entries;
  // An item's index becomes its ItemId, so only the first max() + 1 items can be catalogued; any
  // beyond that are dropped.
  const std::size_t count = std::min<std::size_t>(items.size(), std::numeric_limits<ItemId>::max() + std::size_t{1});
  for (std::size_t i = 0; i < count; ++i) {
    const kv_core::item::Item& item = items[i];
    const auto tab = static_cast<std::uint8_t>(item.tab);
    if (tab == hidden_tab) continue;
    // Names are stored lower-case; `ranked` lowers its whole query before comparing.
    entries.push_back({kv_core::unicode::to_lower(item.display_name), item.name, static_cast<ItemId>(i), tab});
  }
  return entries;
}

std::optional<Entry> tab_icon_entry(const kv_core::registry::Registry& registry, std::uint8_t tab,
                                    std::string_view key) {
  const std::optional<ItemId> id = registry.item_id(key);
  // Only hidden-tab items become icon entries, since visible items are already in `entries`. Their
  // empty name and their place in `icons` keep them out of every search.
  if (!id || *id >= registry.items.size() || registry.items[*id].tab != kv_core::block::Tab::hidden)
    return std::nullopt;
  return Entry{"", std::string(key), *id, tab};
}

Catalog Catalog::build(const kv_core::registry::Registry& registry) {
  Catalog catalog{entries_from_items(registry.items), {}};
  for (const auto& row : tab_icons)
    if (std::optional<Entry> icon = tab_icon_entry(registry, row.tab, row.key)) catalog.icons.push_back(*icon);
  return catalog;
}

bool Catalog::matches(std::span<const std::string> words, const Entry& entry) {
  // Each word must appear in the name or the key, or, for glass-like keys, inside "window". An
  // empty word list matches every entry.
  return std::ranges::all_of(words, [&](const std::string& word) {
    return entry.name.find(word) != std::string::npos || entry.key.find(word) != std::string::npos ||
           (glass_like(entry.key) && std::string_view("window").find(word) != std::string_view::npos);
  });
}

std::vector<const Entry*> Catalog::ranked(std::string_view query) const {
  const std::string q = kv_core::unicode::to_lower(kv_core::unicode::trim(query));
  const std::vector<std::string> words = search_words(query);
  std::vector<const Entry*> found;
  for (const Entry& entry : entries)
    if (matches(words, entry)) found.push_back(&entry);
  // A blank query keeps catalog order.
  if (q.empty()) return found;

  // Groups, best first: false before true in each part of the key.
  const auto rank = [&](const Entry* entry) {
    const bool whole = has_whole_words(entry->name, q) || (q == "window" && glass_like(entry->key));
    // Pairs sort false-first, so whole-word matches come first, and prefix matches come first
    // within each group. For "oak", "oak planks" gives (false, false), "dark oak log" gives
    // (false, true) and "oaken chest" gives (true, false). The stable sort keeps catalog order
    // inside each group.
    return std::pair(!whole, !entry->name.starts_with(q));
  };
  std::ranges::stable_sort(found, {}, rank);
  return found;
}

std::vector<ItemId> Catalog::search(std::string_view query) const { return ids_of(ranked(query)); }

std::vector<ItemId> Catalog::tab_items(std::uint8_t tab) const {
  std::vector<ItemId> ids;
  for (const Entry& entry : entries)
    if (entry.tab == tab) ids.push_back(entry.id);
  return ids;
}

std::vector<ItemId> Catalog::search_tab(std::uint8_t tab, std::string_view query) const {
  // A blank query lists the whole tab in catalog order.
  if (kv_core::unicode::trim(query).empty()) return tab_items(tab);
  std::vector<const Entry*> found = ranked(query);
  // The whole catalog is ranked first and the other tabs are filtered out after, so the rank order
  // is kept.
  std::erase_if(found, [&](const Entry* entry) { return entry->tab != tab; });
  return ids_of(found);
}

std::optional<ItemId> Catalog::icon(std::uint8_t tab) const {
  // A tab's `tab_icons` key is looked up first among the hidden icon entries, then among the
  // visible entries. If neither has it, the tab's first entry is used, and a tab with no entries
  // has no icon.
  const auto row = std::ranges::find(tab_icons, tab, [](const auto& r) { return r.tab; });
  if (row != std::end(tab_icons)) {
    const auto has_key = [&](const Entry& entry) { return entry.key == row->key; };
    if (const auto found = std::ranges::find_if(icons, has_key); found != icons.end()) return found->id;
    if (const auto found = std::ranges::find_if(entries, has_key); found != entries.end()) return found->id;
  }
  const auto first = std::ranges::find(entries, tab, &Entry::tab);
  if (first == entries.end()) return std::nullopt;
  return first->id;
}

}  // namespace kv_ui::inventory::catalog
