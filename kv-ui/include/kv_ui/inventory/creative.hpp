#pragma once

// The creative inventory page: its layout and tabs, the catalog's cells and
// the slot rules of the page, where the screen itself decides every slot
// change and tells the game the result.

#include "kv_core/item.hpp"
#include "kv_core/ui2d.hpp"
#include "kv_ui/inventory/mirror.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_ui {
struct GameView;
}
namespace kv_ui::cx {
class Cx;
struct Response;
}
namespace kv_ui::inventory {
class InventoryScreen;
}

namespace kv_ui::inventory::creative {

// Tab positions run 0 to 19 from the top left; these two are not catalog tabs.
inline constexpr std::uint64_t search_tab = 9, inventory_tab = 19;

// The name of the tab at `position` ("Building Blocks" to "Inventory"); a
// position above 19 counts as 19.
std::string_view tab_name(std::size_t position);
// The catalog's tab value shown at `position` (19 search, 20 inventory).
std::uint8_t tab_value(std::size_t position);
// The tooltip line naming a catalog tab value's tab, in blue.
std::string_view tab_line(std::uint8_t value);

// Where the page's parts stand in one pass, in GUI pixels.
struct Layout {
  float cell = 18;
  float title_height = 17;
  float tab_width = 21, tab_height = 26;
  float text_scale = 1;
  std::size_t columns = 10, rows = 5;
  bool one_tab_row = false;  // wide touch screens: all twenty tabs above the body
  kv_core::ui2d::Rect body;  // the panel, less the tabs
  kv_core::ui2d::Rect grid;  // the catalog's visible cells
  float hotbar_x = 0, hotbar_y = 0;
};
Layout layout(const GameView& view, bool search_keyboard);

// Finds the items the catalog grid shows for tab `position` and the search
// field's query, and remembers what they were found for.
void refresh_tab_items(InventoryScreen& screen, cx::Cx& cx, std::uint64_t position);

// The hotbar slot (0 to 8) named by a digit typed over the hovered or
// focused cell while no text field takes text.
std::optional<std::uint16_t> hotbar_key(const cx::Cx& cx, const cx::Response& response);

// The widget id of the catalog cell of `id`.
std::uint64_t catalog_cell_id(kv_core::item::ItemId id);

// One catalog cell: takes, drags and hands out stacks of `id` (`tab` is the
// shown tab's value).
void catalog_cell(InventoryScreen& screen, cx::Cx& cx, kv_core::item::ItemId id, kv_core::ui2d::Rect rect,
                  std::uint8_t tab, const mirror::Slots& slots);

// The most of an item one slot holds: the registry's stack size, at least 1.
std::uint8_t max_stack(const kv_core::registry::Registry& registry, kv_core::item::ItemId item);

// The maximum a click or pick on a slot works with: the carried item's when a
// stack is carried, else the slot item's, 64 when both are empty.
std::uint8_t click_max(const kv_core::registry::Registry& registry,
                       const std::optional<kv_core::item::ItemStack>& slot,
                       const std::optional<kv_core::item::ItemStack>& carried);

// One click on a slot while `carried` is on the pointer: takes, places, joins
// or swaps. `one_item` takes half or places one. Stacks are alike when item
// and data are equal; a split leaves the data on both halves.
void click_local(std::optional<kv_core::item::ItemStack>& slot, std::optional<kv_core::item::ItemStack>& carried,
                 bool one_item, std::uint8_t max);

// One slot's new content.
struct SlotChange {
  std::uint16_t slot = 0;
  std::optional<kv_core::item::ItemStack> stack;

  friend bool operator==(const SlotChange&, const SlotChange&) = default;
};

// A quick move of `slot`'s stack with the whole inventory shown: something to
// wear goes to its empty worn slot one at a time; otherwise the stack fills
// its like stacks of the other part of the inventory, then the first empty
// slot there. Gives the changes, the moved-to slots first and `slot` last;
// none when nothing moves. Every stack stays within its item's maximum.
std::vector<SlotChange> quick_move(const kv_core::registry::Registry& registry, const mirror::Slots& slots,
                                   std::uint16_t slot);

// One of the player's slots on the creative page, drawn over `rect`: clicks,
// holds, number keys and quick moves change the slot and the screen's carried
// stack at once, and every new content goes to the game through the mirror.
// Without the whole inventory shown (the hotbar under a catalog tab) a quick
// move deletes the stack.
void creative_slot(InventoryScreen& screen, cx::Cx& cx, const mirror::Slots& slots, std::uint16_t slot,
                   kv_core::ui2d::Rect rect, bool whole_inventory);

}  // namespace kv_ui::inventory::creative
