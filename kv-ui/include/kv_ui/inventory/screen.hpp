#pragma once

// The inventory screen over a running world. In survival and adventure it
// shows the player, the worn slots, the off hand, the main slots, the hotbar
// and the crafting area, and sends every click to the game; in spectator
// mode it closes itself. It never changes the inventory itself.
//
//   cx.push(std::make_unique<kv_ui::inventory::InventoryScreen>());

#include "kv_core/item.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/inventory/gestures.hpp"
#include "kv_ui/inventory/mirror.hpp"
#include "kv_ui/inventory/work.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <optional>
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

  Gestures gestures;
  work::Crafting work;
  FigureTurn figure;
  std::optional<state::WidgetId> saved_focus;  // the pad focus at the end of the last pass
  std::vector<mirror::PendingSlot> mirror;
  widgets::text_field::TextField search{.max_chars = 48};
  std::optional<kv_core::item::ItemStack> carried;
  std::optional<cx::Rect> carried_origin;  // the cell the carried stack last came from or went to
  bool carried_from_catalog = false;       // belongs to nobody: closing drops it
  bool search_keyboard = false;            // pad mode: the search field's on-screen keyboard is open
  bool opened = false;                     // "ui.open" has played

 private:
  void survival_page(cx::Cx& cx);
};

// The widget id of the catalog's search field.
state::WidgetId search_field_id();

// The pass's event is the inventory key: the character bound to the
// "inventory" action, typed or pressed, while no text field takes text.
bool inventory_key_pressed(const cx::Cx& cx);

}  // namespace kv_ui::inventory
