/*
 * Draws one creative-catalog item cell and handles what the player does to it. A pointer can drag
 * a full stack out of it, a typed digit 1–9 sends a stack to that hotbar slot, and clicks or taps
 * change the carried stack or send it to the hotbar. Each activation also moves the item to the
 * front of the recent list. `refresh_tab_items` rebuilds `screen.tab_items` from the catalog in
 * `CreativeMemory` for a tab position and the search text. These functions share state through
 * `InventoryScreen` and `CreativeMemory`.
 */
#include "kv_core/options.hpp"
#include "kv_core/player.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/inventory/catalog.hpp"
#include "kv_ui/inventory/creative.hpp"
#include "kv_ui/inventory/screen.hpp"

#include <algorithm>
#include <utility>

namespace kv_ui::inventory::creative {

using kv_core::item::ItemId;
using kv_core::item::ItemStack;

namespace {

// The recent list keeps at most this many items.
constexpr std::size_t recent_limit = 18;
// The tab value that marks the search tab in `catalog_cell`; cells there get a line naming the
// item's own tab.
constexpr std::uint8_t search_value = 19;

// More than half a pixel of the cell lies inside the clip.
bool shown(const cx::Cx& cx, cx::Rect rect) {
  // With no clip, every cell counts as shown.
  if (!cx.clip) return true;
  const cx::Rect& c = *cx.clip;
  // The overlap of the cell and the clip on each axis; it is negative when they do not meet.
  const float w = std::min(rect.x + rect.w, c.x + c.w) - std::max(rect.x, c.x);
  const float h = std::min(rect.y + rect.h, c.y + c.h) - std::max(rect.y, c.y);
  return w > 0.5f && h > 0.5f;
}

// A stack of `id` leaves the cell with the pointer that pressed it: a finger
// held on it, or the mouse's primary button moved off it.
void start_drag(InventoryScreen& screen, cx::Cx& cx, state::WidgetId cell, ItemId id, cx::Rect rect) {
  // Only the pointer that captured this cell can start a drag.
  const auto presser = std::ranges::find(cx.ui.pointers, std::optional(cell), &state::Pointer::captured);
  if (presser == cx.ui.pointers.end()) return;
  const bool finger = presser->touch && presser->long_press;
  // A mouse drag needs the primary button, a pointer that is not stale, and the pointer already
  // outside the cell.
  const bool mouse = !presser->touch && presser->button == 0 && !presser->stale && !cx::inside(rect, presser->position);
  if (!finger && !mouse) return;
  screen.catalog_drag = InventoryScreen::CatalogDrag{presser->id, rect};
  // A drag always carries a full stack.
  screen.carried = ItemStack{id, max_stack(cx.view.registry, id), std::nullopt};
  screen.carried_from_catalog = true;
  // Marking the cell's pointers stale stops the mouse check above from firing again for the same
  // press.
  for (state::Pointer& p : cx.ui.pointers)
    if (p.captured == cell) p.stale = true;
  cx.sound("ui.pop");
  if (cx.options.vibration && presser->touch) cx.send({UiActionKind::Haptic});
}

// The hotbar slot that takes a shift-clicked item: the first empty one, else
// the selected one.
std::uint16_t shift_target(const cx::Cx& cx, const mirror::Slots& slots) {
  // The first nine slots are the hotbar.
  const auto empty = std::find(slots.begin(), slots.begin() + 9, std::nullopt);
  if (empty != slots.begin() + 9) return static_cast<std::uint16_t>(empty - slots.begin());
  const kv_core::player::Inventory* inventory = cx.view.world ? cx.view.world->inventory : nullptr;
  // With no world or no inventory the target is slot 0; a selected index above 8 is capped to 8.
  return inventory ? std::min<std::uint16_t>(inventory->selected, 8) : 0;
}

// A click with the mouse: the middle button takes a full stack, the others
// take one more or one less of the item carried.
void mouse_take(std::optional<ItemStack>& carried, ItemId id, std::uint8_t button, std::uint8_t max) {
  if (button == 2) {
    carried = ItemStack{id, max, std::nullopt};
  } else if (!carried) {
    carried = ItemStack{id, 1, std::nullopt};
  } else if (carried->item != id || carried->data) {
    carried.reset();
  } else if (button == 0) {
    if (carried->count < max) ++carried->count;
  } else if (--carried->count == 0) {
    carried.reset();
  }
}

}  // namespace

state::WidgetId catalog_cell_id(ItemId id) {
  constexpr state::WidgetId item_key = 0x696e'762e'6974'656d;  // "inv.item" in ASCII
  // The fixed key mixed with the item id gives each item's cell the same id in every tab.
  return cx::widget_id(item_key, id);
}

std::optional<std::uint16_t> hotbar_key(const cx::Cx& cx, const cx::Response& response) {
  const kv_core::ui2d::UiEvent* event = cx.event();
  const auto* typed = event ? std::get_if<kv_core::ui2d::UiEvent::Text>(&event->kind) : nullptr;
  // Only a typed digit counts, and only while the cell is hovered or focused and no text entry is
  // active. '1' maps to slot 0 and '9' to slot 8.
  if (!typed || !(response.hovered || response.focused) || cx.ui.text_entry || typed->text.empty() ||
      typed->text[0] < '1' || typed->text[0] > '9')
    return std::nullopt;
  return static_cast<std::uint16_t>(typed->text[0] - '1');
}

void refresh_tab_items(InventoryScreen& screen, cx::Cx& cx, std::uint64_t position) {
  const catalog::CreativeMemory& memory = cx.memory<catalog::CreativeMemory>();
  const std::string_view query = screen.search.text;
  screen.tab_items.clear();
  // On the search tab with a blank query, recent items come first, followed by the catalog's
  // results that are not already recent.
  if (memory.catalog && position == search_tab && kv_core::unicode::trim(query).empty()) {
    screen.tab_items = memory.recent;
    for (const ItemId id : memory.catalog->search(query))
      if (std::ranges::find(memory.recent, id) == memory.recent.end()) screen.tab_items.push_back(id);
  } else if (memory.catalog && position == search_tab) {
    screen.tab_items = memory.catalog->search(query);
  } else if (memory.catalog && position < inventory_tab) {
    screen.tab_items = memory.catalog->search_tab(tab_value(position), query);
  }
  // Records the position and query this list was built for.
  screen.items_key = InventoryScreen::ItemsKey{position, std::string(query)};
}

void catalog_cell(InventoryScreen& screen, cx::Cx& cx, ItemId id, cx::Rect rect, std::uint8_t tab,
                  const mirror::Slots& slots) {
  const state::WidgetId cell = catalog_cell_id(id);
  // A cell outside the clip is still registered for focus but is not drawn and takes no input.
  if (!shown(cx, rect)) {
    cx.add_focus_item(cell, rect, false);
    return;
  }
  const kv_core::registry::Registry& registry = cx.view.registry;
  const std::uint8_t max = max_stack(registry, id);
  std::optional<std::string_view> own_tab;
  if (tab == search_value && id < registry.items.size()) {
    const std::string_view line = tab_line(static_cast<std::uint8_t>(registry.items[id].tab));
    if (!line.empty()) own_tab = line;
  }
  // The cell always pictures a single item; the stack size is chosen when the item is taken.
  const cx::Response response = cx.item_slot(cell, rect, ItemStack{id, 1, std::nullopt}, own_tab);

  // Only one catalog drag runs at a time.
  if (!screen.catalog_drag) start_drag(screen, cx, cell, id, rect);

  if (const std::optional<std::uint16_t> k = hotbar_key(cx, response)) {
    // A digit key puts a full stack in that hotbar slot, marks the event consumed and skips click
    // handling.
    cx.send(mirror::set_slot(screen.mirror, *k, ItemStack{id, max, std::nullopt}, cx.view.clock));
    cx.consumed = true;
    return;
  }

  if (!response.activation) return;
  const cx::Activation& activation = *response.activation;
  screen.carried_origin = rect;
  // Each activation moves the item to the front of the recent list, with no duplicates, and trims
  // the list to 18.
  std::vector<ItemId>& recent = cx.memory<catalog::CreativeMemory>().recent;
  std::erase(recent, id);
  recent.insert(recent.begin(), id);
  if (recent.size() > recent_limit) recent.resize(recent_limit);

  std::optional<ItemStack>& carried = screen.carried;
  // A shift-click, or pad button 1, sends a full stack straight to the hotbar and leaves the
  // carried stack as it was.
  if (activation.shift || (activation.source == cx::source::pad && activation.button == 1)) {
    cx.send(mirror::set_slot(screen.mirror, shift_target(cx, slots), ItemStack{id, max, std::nullopt},
                             cx.view.clock));
  } else {
    if (activation.source != cx::source::mouse) {
      // A second tap puts the item back.
      const bool same_pick = carried && screen.carried_from_catalog && carried->item == id && !carried->data;
      carried = same_pick ? std::nullopt : std::optional(ItemStack{id, max, std::nullopt});
    } else {
      mouse_take(carried, id, activation.button, max);
    }
    screen.carried_from_catalog = true;
    // If the search keyboard was opened, the flag is cleared and the text entry is closed with it.
    if (std::exchange(screen.search_keyboard, false)) cx.ui.text_entry.reset();
  }
  cx.sound("ui.pop");
  // Vibration is sent only for touch or pad input, and only when the option is on.
  if (cx.options.vibration && activation.source != cx::source::mouse) cx.send({UiActionKind::Haptic});
}

}  // namespace kv_ui::inventory::creative
