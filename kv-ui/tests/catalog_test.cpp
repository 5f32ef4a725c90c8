/*
 * Tests the creative catalog built from a small registry: which items become entries and which
 * only picture a tab, how a search ranks and filters its matches, how a search keeps to one tab,
 * which item pictures each tab, tab names by position, and the creative memory a new UI starts
 * with. The items are named so that matches must come from whole words, word beginnings, parts of
 * words, keys and more: glass and panes whose names and keys never say "window" are still expected
 * to be found by it. Each fixture test builds its own registry and catalog.
 */
#include "kv_ui/inventory/catalog.hpp"
#include "kv_ui/inventory/creative.hpp"
#include "screen_kit.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kv_ui::inventory::catalog::Catalog;
using kv_ui::inventory::catalog::CreativeMemory;
using kv_ui::inventory::catalog::Entry;
using kv_ui::inventory::catalog::ItemId;

// Glass of three kinds, a windowsill, stones named every way "stone" can be met, and a
// hidden item that pictures the builder tab.
constexpr std::string_view items = R"(
[[item]]
id = 'bay_windowsill'
name = 'Bay Windowsill'
tab = 'deco'
[[item]]
id = 'cobblestone'
name = 'Cobblestone'
tab = 'building'
[[item]]
id = 'glass'
name = 'Clear Pane Block'
tab = 'building'
[[item]]
id = 'smooth_stone'
name = 'Smooth Stone'
tab = 'building'
[[item]]
id = 'stonework_bench'
name = 'Stonework Bench'
tab = 'furniture'
[[item]]
id = 'red_stained_glass'
name = 'Red Tinted Block'
tab = 'coloured'
[[item]]
id = 'stone_bricks'
name = 'Stone Bricks'
tab = 'building'
[[item]]
id = 'stone'
name = 'STONE'
tab = 'building'
[[item]]
id = 'glass_pane'
name = 'Thin Sheet'
tab = 'building'
[[item]]
id = 'polished_stone_wall'
name = 'Polished Stone Wall'
tab = 'building'
[[item]]
id = 'glass_bottle'
name = 'Glass Bottle'
tab = 'food'
[[item]]
id = 'sandstone'
name = 'Sandstone'
tab = 'nature'
[[item]]
id = 'grey_tile'
name = 'Grey Tile'
tab = 'building'
[[item]]
id = 'window_box'
name = 'Window Box'
tab = 'deco'
[[item]]
id = 'kit_walls_tool'
name = 'Walls Tool'
tab = 'hidden'
[[item]]
id = 'wall_brush'
name = 'Wall Brush'
tab = 'builder'
)";

// Builds the registry from the items above and a catalog from it for each test.
struct CatalogTest : testing::Test {
  kv_test::RegistryBuilder registry;
  Catalog catalog;

  CatalogTest() {
    registry.items(items);
    catalog = Catalog::build(registry.registry());
  }

  // Dereferences the lookup, so a key must exist in the registry.
  ItemId id(std::string_view key) { return *registry.registry().item_id(key); }
  std::vector<ItemId> ids(std::initializer_list<std::string_view> keys) {
    std::vector<ItemId> found;
    for (const std::string_view key : keys) found.push_back(id(key));
    return found;
  }
};

TEST_F(CatalogTest, EntriesAreTheShownItemsInRegistryOrder) {
  const std::vector<kv_core::item::Item>& all = registry.registry().items;
  ASSERT_FALSE(catalog.entries.empty());
  EXPECT_TRUE(std::ranges::is_sorted(catalog.entries, {}, &Entry::id));
  // Tab 10 is the hidden tab, so no entry may carry it.
  for (const Entry& entry : catalog.entries) EXPECT_NE(entry.tab, 10) << entry.key;
  const std::size_t shown = static_cast<std::size_t>(std::ranges::count_if(
      all, [](const kv_core::item::Item& item) { return item.tab != kv_core::block::Tab::hidden; }));
  EXPECT_EQ(catalog.entries.size(), shown);

  const auto stone = std::ranges::find(catalog.entries, std::string("stone"), &Entry::key);
  ASSERT_NE(stone, catalog.entries.end());
  // The stone entry holds "stone" in both text fields, its id and tab 0, though the registry names
  // it "STONE".
  EXPECT_EQ(*stone, (Entry{"stone", "stone", id("stone"), 0}));
  EXPECT_EQ(std::ranges::count(catalog.entries, std::string("kit_walls_tool"), &Entry::key), 0);
  // The hidden item is kept apart as the one icon entry, for tab 11, with an empty first field.
  EXPECT_EQ(catalog.icons, (std::vector<Entry>{{"", "kit_walls_tool", id("kit_walls_tool"), 11}}));
}

TEST_F(CatalogTest, WindowFindsGlassAndPanesWhateverTheirNames) {
  // Found though neither "Clear Pane Block" nor "glass" contains the word.
  EXPECT_EQ(catalog.search("window"),
            ids({"window_box", "glass", "red_stained_glass", "glass_pane", "bay_windowsill"}));  // the word in the name first
  // Surrounding spaces and letter case do not change a search.
  EXPECT_EQ(catalog.search("  WINDOW "), catalog.search("window"));
  // A part of the word: the name beginning with it comes first.
  EXPECT_EQ(catalog.search("wind"), ids({"window_box", "bay_windowsill", "glass", "red_stained_glass", "glass_pane"}));
  // Every word must match, so only the red glass is left.
  EXPECT_EQ(catalog.search("red window"), ids({"red_stained_glass"}));
}

TEST_F(CatalogTest, AQueryRanksWholeWordsThenBeginningsThenTheRest) {
  // "STONE" ranks as a whole word at the start, so matching ignores case.
  EXPECT_EQ(catalog.search("stone"), ids({// whole word at the start
                                          "stone_bricks", "stone",
                                          // whole word elsewhere
                                          "smooth_stone", "polished_stone_wall",
                                          // names beginning with it
                                          "stonework_bench",
                                          // other matches, the name's or the key's
                                          "cobblestone", "sandstone"}));
  EXPECT_EQ(catalog.search("tile"), ids({"grey_tile"}));
  // "Grey Tile" has no "grey_t", so this match comes from the key.
  EXPECT_EQ(catalog.search("grey_t"), ids({"grey_tile"}));  // found by its key

  // Two words in either order find the same items.
  const auto sorted = [](std::vector<ItemId> found) {
    std::ranges::sort(found);
    return found;
  };
  EXPECT_EQ(sorted(catalog.search("bricks stone")), sorted(catalog.search("stone bricks")));
  EXPECT_EQ(catalog.search("stone wall"), ids({"polished_stone_wall"}));
  EXPECT_EQ(catalog.search("wall stone"), ids({"polished_stone_wall"}));
  EXPECT_EQ(catalog.search("stone\u3000polished"), ids({"polished_stone_wall"}));  // any white space splits
  // No item matches both words, so nothing is found.
  EXPECT_TRUE(catalog.search("stone bottle").empty());
}

TEST_F(CatalogTest, AnEmptyQueryListsEveryEntry) {
  std::vector<ItemId> all;
  for (const Entry& entry : catalog.entries) all.push_back(entry.id);
  // An empty or blank query returns every entry in entry order.
  EXPECT_EQ(catalog.search(""), all);
  EXPECT_EQ(catalog.search(" \t"), all);
}

TEST_F(CatalogTest, SearchTabKeepsToTheTab) {
  // Tab 0 holds the building items; an empty query lists them in registry order.
  EXPECT_EQ(catalog.search_tab(0, ""), ids({"cobblestone", "glass", "smooth_stone", "stone_bricks", "stone", "glass_pane",
                                            "polished_stone_wall", "grey_tile"}));
  EXPECT_EQ(catalog.search_tab(0, " "), catalog.tab_items(0));
  EXPECT_EQ(catalog.search_tab(0, "stone"),
            ids({"stone_bricks", "stone", "smooth_stone", "polished_stone_wall", "cobblestone"}));
  // The bench is the one furniture item, in tab 3.
  EXPECT_EQ(catalog.search_tab(3, "stone"), ids({"stonework_bench"}));
  // The hidden tab yields nothing even for an empty query.
  EXPECT_TRUE(catalog.search_tab(10, "").empty());
}

TEST_F(CatalogTest, EachTabHasAPictureWhenItHasAnything) {
  const struct {
    std::uint8_t tab;
    std::optional<std::string_view> icon;
  } cases[] = {{0, "stone_bricks"},        // the table's item, shown in the tab
               {11, "kit_walls_tool"},     // the table's hidden item
               {2, "sandstone"},           // no grass block: the tab's first item
               {6, "glass_bottle"},        // no bread either
               {16, std::nullopt},         // no lead, and nothing in the tab
               {10, std::nullopt}};        // the hidden tab has no picture
  for (const auto& c : cases) {
    const std::optional<ItemId> icon = catalog.icon(c.tab);
    // A case without an expected item expects no picture at all.
    EXPECT_EQ(icon, c.icon ? std::optional(id(*c.icon)) : std::nullopt) << int(c.tab);
  }
}

TEST(CreativeTabs, NamesByPosition) {
  using kv_ui::inventory::creative::tab_name;
  EXPECT_EQ(tab_name(0), "Building Blocks");
  EXPECT_EQ(tab_name(6), "Dyes & Paints");
  EXPECT_EQ(tab_name(9), "Search Items");
  EXPECT_EQ(tab_name(11), "Brushes & Terraforming");
  EXPECT_EQ(tab_name(19), "Inventory");
  // Positions 19 and 20 both name "Inventory".
  EXPECT_EQ(tab_name(20), "Inventory");
}

TEST(CreativeMemory, TheUiStartsWithTheCatalogAndNothingElse) {
  // The runner's own registry holds apple, sword and helmet, in that order, which the catalog is
  // expected to keep.
  kv_ui_test::ScreenRunner run;
  const CreativeMemory& memory = run.ui.shared().memory.get<CreativeMemory>();
  ASSERT_TRUE(memory.catalog);
  EXPECT_TRUE(memory.recent.empty());
  // A fresh memory has no recent items and starts on tab 0.
  EXPECT_EQ(memory.tab, 0u);
  const kv_core::registry::Registry& registry = run.registry.registry();
  std::vector<std::string> keys;
  for (const Entry& entry : memory.catalog->entries) keys.push_back(entry.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"apple", "sword", "helmet"}));
  EXPECT_EQ(memory.catalog->entries.front().name, "apple");
  EXPECT_EQ(memory.catalog->entries.front().id, *registry.item_id("apple"));
}

}  // namespace
