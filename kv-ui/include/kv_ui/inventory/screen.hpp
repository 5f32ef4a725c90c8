#pragma once

// The inventory screen over a running world. In survival and adventure it
// shows the player, the worn slots, the off hand, the main slots, the hotbar
// and the crafting area, and sends every click to the game. In creative mode
// it shows the catalog in twenty tabs beside the player's slots and decides
// every slot change itself, telling the game through the mirror. In
// spectator mode it closes itself. It never changes the inventory itself.
//
//   cx.push(std::make_unique<kv_ui::inventory::InventoryScreen>());

#include "kv_core/item.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/inventory/creative.hpp"
#include "kv_ui/inventory/gestures.hpp"
#include "kv_ui/inventory/mirror.hpp"
#include "kv_ui/inventory/work.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/keyboard.hpp"
#include "kv_ui/widgets/scroll.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv_ui::inventory {

class InventoryScreen final : public screen::Screen {
 public:
  void run(cx::Cx& cx) override;
  void back(cx::Cx& cx) override;
  // The game's view of the 2 × 2 grid and its result, and the stack on the
  // pointer; a list of any other length changes nothing.
  void window_contents(std::vector<std::optional<kv_core::item::ItemStack>> slots,
                       std::optional<kv_core::item::ItemStack> held) override;
  screen::ScreenFlags flags() const override { return {.in_world = true, .hides_hotbar = true}; }

  // Gives back or drops the carried stack as the mode asks, tells the game
  // the window closed when it must know, and pops the screen.
  void close(cx::Cx& cx);

  // A stack pulled out of a catalog cell towards the hotbar.
  struct CatalogDrag {
    std::uint64_t pointer = 0;
    cx::Rect origin;
  };
  // The tab and query the catalog grid's items were found for.
  struct ItemsKey {
    std::uint64_t tab = 0;
    std::string query;
  };

  Gestures gestures;
  widgets::scroll::Scroll catalog_scroll;
  std::optional<CatalogDrag> catalog_drag;
  work::Crafting work;
  FigureTurn figure;
  std::optional<state::WidgetId> saved_focus;  // the pad focus at the end of the last pass
  std::vector<mirror::PendingSlot> mirror;
  widgets::text_field::TextField search{.max_chars = 48};
  std::vector<kv_core::item::ItemId> tab_items;  // what the catalog grid shows
  std::optional<ItemsKey> items_key;             // none: tab_items must be found again
  std::optional<kv_core::item::ItemStack> carried;
  std::optional<cx::Rect> carried_origin;     // the cell the carried stack last came from or went to
  widgets::keyboard::KeyboardState keyboard;  // the search field's on-screen keyboard
  bool carried_from_catalog = false;          // belongs to nobody: closing drops it
  bool search_keyboard = false;               // pad mode: the search field's on-screen keyboard is open
  bool opened = false;                        // "ui.open" has played

 private:
  void survival_page(cx::Cx& cx);
  void creative_page(cx::Cx& cx);
  // The search field, the catalog grid and why it is empty, on a catalog tab.
  void catalog_tab(cx::Cx& cx, const creative::Layout& layout, std::uint64_t position, const mirror::Slots& slots);
  // Drops the carried stack, or with shift empties every slot of the player.
  void trash(cx::Cx& cx, cx::Rect rect, bool touch_or_pad);
  // The end of a catalog drag: dropped on a hotbar cell, or gone.
  void catalog_drop(cx::Cx& cx, float hotbar_x, float hotbar_y, float cell);
};

// The widget id of the catalog's search field.
state::WidgetId search_field_id();

// The pass's event is the inventory key: the character bound to the
// "inventory" action, typed or pressed, while no text field takes text.
bool inventory_key_pressed(const cx::Cx& cx);

}  // namespace kv_ui::inventory
