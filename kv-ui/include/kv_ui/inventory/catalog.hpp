#pragma once

// The creative catalog: every item the player can take in creative mode,
// sorted into tabs and searchable by words. The Ui builds it once from the
// registry and keeps it in the creative memory that its inventory screens
// share.
//
//   const auto& memory = cx.memory<CreativeMemory>();
//   for (ItemId id : memory.catalog->search_tab(tab, query)) ...

#include "kv_core/item.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_ui::inventory::catalog {

using kv_core::item::ItemId;

struct Entry {
  std::string name;  // the item's display name, lower-cased; empty for a tab icon
  std::string key;   // its registry key
  ItemId id = 0;
  std::uint8_t tab = 0;  // the item's tab value, or the tab it pictures

  friend bool operator==(const Entry&, const Entry&) = default;
};

// Every item of a tab, in registry order; the hidden tab's items are kept out.
std::vector<Entry> entries_from_items(std::span<const kv_core::item::Item> items);
// The picture of tab `tab`: the hidden item `key`, when the registry has it.
std::optional<Entry> tab_icon_entry(const kv_core::registry::Registry& registry, std::uint8_t tab,
                                    std::string_view key);

struct Catalog {
  std::vector<Entry> entries;  // by ascending id
  std::vector<Entry> icons;    // hidden items that picture a tab

  static Catalog build(const kv_core::registry::Registry& registry);

  // The items matching every word of the query, best first: the query as
  // whole words of the name, then names beginning with it, each group in
  // catalog order.
  std::vector<ItemId> search(std::string_view query) const;
  // As search, kept to one tab; every item of the tab for an empty query.
  std::vector<ItemId> search_tab(std::uint8_t tab, std::string_view query) const;
  std::vector<ItemId> tab_items(std::uint8_t tab) const;
  // The item that pictures a tab; none for a tab without items or icon.
  std::optional<ItemId> icon(std::uint8_t tab) const;

  // Each word is found in the entry's name or key; "window" also finds glass
  // and panes. True for no words.
  static bool matches(std::span<const std::string> words, const Entry& entry);

 private:
  std::vector<const Entry*> ranked(std::string_view query) const;
};

// What the inventory screens of one Ui remember in creative mode.
struct CreativeMemory {
  std::vector<ItemId> recent;  // catalog items taken, most recent first, at most 18
  std::shared_ptr<const Catalog> catalog;
  std::uint64_t tab = 0;  // the selected tab's position, 0 to 19; more counts as 19
};

}  // namespace kv_ui::inventory::catalog
