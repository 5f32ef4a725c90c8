/*
 * Draws the creative inventory screen each frame and handles its input in the same pass.
 * creative_page lays out the screen and settles which tab is shown, from pad paging, a tab click
 * or a missing item list. It then draws either the player's own slots with the armour column and
 * figure or, through catalog_tab, a tab's searchable item grid, followed by the hotbar, trash slot
 * and close button. Slot edits go out as mirror set_slot messages. The carried stack, catalog
 * drag, search text, keyboard flag and scroll live on InventoryScreen, and the chosen tab lives in
 * CreativeMemory.
 */
#include "inventory/pages.hpp"
#include "kv_core/options.hpp"
#include "kv_core/player.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/inventory/catalog.hpp"
#include "kv_ui/inventory/creative.hpp"
#include "kv_ui/inventory/screen.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace kv_ui::inventory {

using creative::inventory_tab;
using creative::search_tab;
using kv_core::Color;
using kv_core::item::ItemId;
using kv_core::item::ItemStack;
using kv_core::ui2d::UiEvent;

namespace {

// Widget ids: their names in ASCII.
constexpr state::WidgetId outside_id = 0x6372'2e6f'7574'0000;  // "cr.out"
constexpr state::WidgetId body_id = 0x6372'2e62'6f64'7900;     // "cr.body"
constexpr state::WidgetId tab_key = 0x6372'2e74'6162'0000;     // "cr.tab"
constexpr state::WidgetId grid_id = 0x6372'2e67'7269'6400;     // "cr.grid"
constexpr state::WidgetId done_id = 0x6372'2e64'6f6e'6500;     // "cr.done"
constexpr state::WidgetId trash_id = 0x6372'2e74'7261'7368;    // "cr.trash"
constexpr state::WidgetId close_id = 0x6372'2e63'6c6f'7365;    // "cr.close"
constexpr state::WidgetId drag_id = 0x6372'2e64'7261'6700;     // "cr.drag"

constexpr Color tab_lit = Color::rgb(0xFFFBE8, 50);
constexpr Color empty_bar = Color::rgb(0x241E2E);

// Falls back to a static empty inventory when there is no world or no inventory, so callers always
// have something to read.
const kv_core::player::Inventory& inventory_of(const GameView& view) {
  static const kv_core::player::Inventory nothing;
  return view.world && view.world->inventory ? *view.world->inventory : nothing;
}

// Pad buttons 6 and 7 page through the tabs; gives the tab they reach.
std::optional<std::uint64_t> pad_tab(cx::Cx& cx, std::uint64_t selected) {
  const UiEvent* event = cx.event();
  const auto* pad = event ? std::get_if<UiEvent::PadButton>(&event->kind) : nullptr;
  if (!pad || (pad->button != 6 && pad->button != 7)) return std::nullopt;
  cx.consumed = true;
  cx.ui.focus.reset();
  // Adding inventory_tab modulo inventory_tab + 1 steps back one with wrap-around. Button 6 from
  // tab 0 reaches inventory_tab, and button 7 from inventory_tab reaches 0. The event is consumed
  // and focus dropped, so the press acts on nothing else.
  return (selected + (pad->button == 7 ? 1 : inventory_tab)) % (inventory_tab + 1);
}

// The tabs of the strip, either the unselected ones or the selected one;
// gives the unselected tab activated.
std::optional<std::uint64_t> tab_strip(cx::Cx& cx, const creative::Layout& l, std::uint64_t selected,
                                       bool selected_one, const catalog::Catalog* catalog) {
  const cx::Rect body = l.body;
  const float tw = l.tab_width, th = l.tab_height;
  std::optional<std::uint64_t> chosen;
  for (std::uint64_t i = 0; i <= inventory_tab; ++i) {
    const bool is_selected = i == selected;
    if (is_selected != selected_one) continue;
    const auto n = static_cast<float>(i);
    // With one row every tab sits above the body. With two rows, tabs from 10 on go in a row below
    // it.
    const bool top = l.one_tab_row || i < 10;
    float x;
    // The inventory tab takes the rightmost place, and on a single row the search tab sits one
    // width in from it. Other tabs below 9 take column i. From 9 on they take i - 1 on one row, so
    // tab 10 lands in column 9, or i - 10 on two rows, so tab 10 opens the lower row.
    if (i == search_tab)
      x = body.x + body.w - (l.one_tab_row ? 2 : 1) * tw;
    else if (i == inventory_tab)
      x = body.x + body.w - tw;
    else
      x = body.x + (i < 9 ? n : n - (l.one_tab_row ? 1 : 10)) * tw;
    const float y = top ? body.y - th : body.y + body.h;
    const cx::Rect tab{x, y, tw, th};

    // The selected tab reaches 2 higher and 4 into the body, and unselected ones reach 3 into it.
    // Lower-row sprites grow upward into the body instead.
    const float e = is_selected ? 2 : 0, h = is_selected ? 4 : 3;
    if (top)
      cx.nine(is_selected ? "ui_tab_active" : "ui_tab", {x, y - e, tw, th + h + e}, 4);
    else
      cx.nine(is_selected ? "ui_tab_active_low" : "ui_tab_low", {x, y - h, tw, th + h + e}, 4);

    const state::WidgetId id = cx::widget_id(tab_key, i);
    const cx::Response response = cx.interact(id, tab);
    // Icons sit 1 lower, or 1 higher on a selected top tab, and drop 1 more while pressed.
    const float shift = (top && is_selected ? -1.0f : 1.0f) + (response.held ? 1 : 0);
    const cx::Rect icon_area{x, y + shift, tw, th};
    if (i == search_tab || i == inventory_tab) {
      cx.icon(i == search_tab ? "ui_icon_search" : "ui_icon_satchel", icon_area, tw >= 36 ? 2 : 1);
    } else if (const std::optional<ItemId> icon = catalog ? catalog->icon(creative::tab_value(i)) : std::nullopt) {
      const float size = menus::icon_size(tw - 4);
      cx.out.push(kv_core::ui2d::Paint::Item{
          std::nullopt,
          {std::floor(x + (tw - size) / 2), std::floor(icon_area.y + (th - size) / 2), size, size},
          *icon});
    }
    if (!is_selected && response.hovered) cx.fill({x + 3, y + 3, tw - 6, th - 6}, tab_lit);
    if (response.focused) cx.focus_ring(tab);
    const std::string_view tip[] = {creative::tab_name(i)};
    cx.tooltip(id, tab, response, tip);
    // If more than one unselected tab reports a click in one pass, the last one wins.
    if (!is_selected && response.clicked()) chosen = i;
  }
  return chosen;
}

// The worn slots, the off hand and the figure beside the main rows.
struct Column {
  // All rects are relative to the column's top left; creative_page offsets them with moved.
  cx::Rect offhand, figure;
  cx::Rect worn[4];
  float width = 0;
};

Column armour_column(float c, float height) {
  Column col;
  // The figure is 65% of the column height, kept between min(c, 24) and two cells.
  const float fw = std::clamp(std::floor(0.65f * height), std::min(c, 24.0f), 2 * c);
  // Two rows fit: worn slots 0 and 1 go left of the figure, 2 and 3 go right of it, and the off
  // hand sits beside the lower left one, with the block centred by m. For c = 18 and height 54, fw
  // is floor(35.1) = 35, m is 9 and the width is 54 + 35 + 16 = 105.
  if (height >= 2 * c) {
    const float m = std::floor((height - 2 * c) / 2);
    col.offhand = {0, m + c, c, c};
    col.worn[0] = {c + 4, m, c, c};
    col.worn[1] = {c + 4, m + c, c, c};
    col.figure = {2 * c + 6, 0, fw, height};
    col.worn[2] = {2 * c + fw + 8, m, c, c};
    col.worn[3] = {2 * c + fw + 8, m + c, c, c};
    col.width = 3 * c + fw + 16;
  } else {
    // Otherwise everything lines up along the bottom: the off hand, then the figure, then the four
    // worn slots in a row.
    col.offhand = {0, height - c, c, c};
    col.figure = {c + 4, 0, fw, height};
    for (std::size_t w = 0; w < 4; ++w)
      col.worn[w] = {c + fw + 6 + static_cast<float>(w) * c, height - c, c, c};
    col.width = 5 * c + fw + 14;
  }
  return col;
}

std::string_view touch_hint_text(const InventoryScreen& screen, bool inventory_shown) {
  // A catalog drag takes precedence over a carried stack, which takes precedence over the default
  // hint for the kind of tab.
  if (screen.catalog_drag) return "Let go on the hotbar";
  if (screen.carried) return "Hold a slot: place one";
  return inventory_shown ? "Hold a stack: take half" : "Hold an item: drag it";
}

}  // namespace

void InventoryScreen::creative_page(cx::Cx& cx) {
  const GameView& view = cx.view;
  const bool touch = menus::touch(view), pad = view.input_mode == input_mode::pad;
  catalog::CreativeMemory& memory = cx.memory<catalog::CreativeMemory>();

  // The layout, and the tab shown.
  const std::uint64_t selected = std::min(memory.tab, inventory_tab);
  // The keyboard only stays open with a pad on a catalog tab. This check comes before layout,
  // because layout shrinks the grid to 2 rows while the keyboard is open.
  if (!(pad && selected < inventory_tab)) search_keyboard = false;
  const creative::Layout l = creative::layout(view, search_keyboard);
  const float c = l.cell, s = l.text_scale;
  const cx::Rect body = l.body, grid = l.grid;
  const float hx = l.hotbar_x, hy = l.hotbar_y;

  // A click that nothing else takes drops the carried stack: it was the screen's own.
  if (cx.region(outside_id, {0, 0, view.size[0], view.size[1]}).activation) carried.reset();

  // Pad paging is off while the keyboard is open.
  const std::optional<std::uint64_t> paged = search_keyboard ? std::nullopt : pad_tab(cx, selected);
  const catalog::Catalog* catalog = memory.catalog.get();
  // Unselected tabs are drawn before the panel and the selected one after it, so only the selected
  // tab paints over the panel's edge.
  const std::optional<std::uint64_t> clicked = tab_strip(cx, l, selected, false, catalog);
  cx.region(body_id, body);
  cx.panel(body);
  tab_strip(cx, l, selected, true, catalog);

  // The tab is reset when paged, clicked or when no item list exists yet. A click beats paging,
  // and the page sound plays only when the tab actually changes.
  if (paged || clicked || !items_key) {
    const std::uint64_t p = clicked ? *clicked : paged.value_or(selected);
    if (p != selected) cx.sound("ui.page");
    memory.tab = p;
    search_keyboard = false;
    catalog_scroll = {};
    creative::refresh_tab_items(*this, cx, p);
    // Only a mouse on the search tab starts typing at once; touch and pad must open the field
    // first.
    if (p == search_tab && view.input_mode == input_mode::mouse)
      cx.ui.text_entry = search_field_id();
    else
      cx.ui.text_entry.reset();
  }
  // Read again, because the block above may have changed memory.tab.
  const std::uint64_t p = std::min(memory.tab, inventory_tab);
  // A snapshot of the mirrored slots at this clock, which every slot widget below reads.
  const mirror::Slots slots = mirror::view(mirror, inventory_of(view), view.clock);
  const float grid_right = grid.x + grid.w;

  if (p == inventory_tab) {
    // The 27 main slots, indices 9 to 35, fill three rows that end 5 above the hotbar.
    const float main_top = hy - 5 - 3 * c;
    for (std::uint16_t i = 0; i < 27; ++i)
      creative::creative_slot(*this, cx, slots, static_cast<std::uint16_t>(9 + i),
                              {hx + static_cast<float>(i % 9) * c, main_top + static_cast<float>(i / 9) * c, c, c},
                              true);
    cx.default_focus(slot_id(0));

    float top = body.y + 5, bottom = main_top - 4;
    // Below two cells the armour column falls back to its one-row form. Borrowing 3 above and 2
    // below can restore the two-row form: with c = 18, a gap of 32 grows to 37.
    if (bottom - top < 2 * c) {
      top = body.y + 2;
      bottom += 2;
    }
    const Column col = armour_column(c, bottom - top);
    // The figure is drawn only when the column is at least 24 tall, while its slots are always
    // placed.
    if (bottom - top >= 24) cx.player_figure(moved(col.figure, hx, top), figure);
    creative::creative_slot(*this, cx, slots, offhand_slot, moved(col.offhand, hx, top), true);
    for (std::uint16_t w = 0; w < 4; ++w)
      creative::creative_slot(*this, cx, slots, static_cast<std::uint16_t>(head_slot + w),
                              moved(col.worn[w], hx, top), true);

    const float column_right = hx + col.width;
    // The title is fitted to the space between the column and the grid's right edge, measured in
    // unscaled units since it is drawn at scale s.
    const style::Fitted title = cx.fit("Inventory", (grid_right - column_right) / s);
    cx.text(title, {std::round(column_right), std::round(body.y + 15 - 3.5f * s)}, menus::panel_text, s, false);
    const float hint_x = column_right + s * cx.text_width("Inventory") + 12;
    cx.touch_hint(touch_hint_text(*this, true), cx::Rect{hint_x, body.y + 15 - 3.5f, grid_right - hint_x, 7}, body);
  } else {
    catalog_tab(cx, l, p, slots);
  }

  // The hotbar row with the selection, and the trash slot.
  if (!search_keyboard) {
    for (std::uint16_t j = 0; j < 9; ++j)
      creative::creative_slot(*this, cx, slots, j, {hx + static_cast<float>(j) * c, hy, c, c}, p == inventory_tab);
    // The selected index is capped at 8 so the frame always lands on a hotbar cell.
    const std::uint16_t k = std::min<std::uint16_t>(inventory_of(view).selected, 8);
    const cx::Rect chosen_cell{hx + static_cast<float>(k) * c, hy, c, c};
    cx.nine("ui_select", {chosen_cell.x - 2, hy - 2, c + 4, c + 4}, 4);
    // The stack is drawn again over the selection frame so the frame does not cover it.
    if (slots[k]) cx.stack(chosen_cell, *slots[k]);
    trash(cx, {grid_right + 4, hy, c, c}, touch || pad);
  }

  // The close button exists only on touch. Returning after closing skips the drag and
  // carried-stack drawing.
  if (touch && cx.icon_button(close_id, {grid_right + 4, body.y + 2, c, c}, "ui_icon_close", "Close")) {
    close(cx);
    return;
  }

  // During a catalog drag, catalog_drop draws the stack, so the plain carried stack is drawn only
  // otherwise.
  if (catalog_drag) catalog_drop(cx, hx, hy, c);
  if (!catalog_drag && carried) cx.carried(c, *carried, carried_origin);
}

void InventoryScreen::catalog_tab(cx::Cx& cx, const creative::Layout& l, std::uint64_t p, const mirror::Slots& slots) {
  const GameView& view = cx.view;
  const bool touch = menus::touch(view), pad = view.input_mode == input_mode::pad;
  const cx::Rect body = l.body, grid = l.grid;
  const float c = l.cell, th = l.title_height;
  // On touch the close button sits beyond the grid's right edge, so the header stops at the grid;
  // otherwise it runs to the body's inner edge.
  const float right = touch ? grid.x + grid.w : body.x + body.w - 7;
  // The search field starts here and keeps at least 30% of the grid width or 2.5 cells, whichever
  // is more. With a 180 wide grid and c = 18, that is 54.
  const float heading_limit = std::floor(right - std::max(0.3f * grid.w, 2.5f * c));

  const std::string_view name = creative::tab_name(p);
  // The search tab shows no heading, only its field.
  if (p != search_tab) cx.heading(name, grid.x + 1, body.y + th / 2 + 1, heading_limit - grid.x - 4);

  // The search field, and the pad's on-screen keyboard for it.
  float field_right = right;
  if (search_keyboard) {
    const float keys_top = grid.y + grid.h + 3;
    // Noting the focus list's size first lets the keyboard's first key be found and focused when
    // nothing holds focus.
    const std::size_t first_key = cx.focus_items.size();
    cx.keyboard(keyboard, {body.x + 4, keys_top, body.w - 8, body.y + body.h - 4 - keys_top}, search);
    if (!cx.ui.focus && cx.focus_items.size() > first_key) {
      cx.ui.focus = cx.focus_items[first_key].id;
      cx.ui.focus_shown = true;
    }
    cx.ui.text_entry = search_field_id();
    // The list is rebuilt whenever the search text and the query it was built from differ, which
    // catches edits typed on the keyboard.
    if (search.text != items_key->query) {
      catalog_scroll = {};
      creative::refresh_tab_items(*this, cx, p);
    }
    constexpr std::string_view done = "\uE001 Done";
    const float done_width = cx.text_width(done) + 8;
    // Done closes the keyboard and hands focus back to the search field.
    if (cx.button(done_id, {right - done_width, body.y + 3, done_width, th - 5}, done)) {
      search_keyboard = false;
      cx.ui.text_entry.reset();
      cx.ui.focus = search_field_id();
      cx.ui.focus_shown = true;
    }
    // The field shrinks to leave room for the Done button.
    field_right = right - done_width - 3;
  }
  const cx::Rect field{heading_limit, body.y + 3, field_right - heading_limit, touch ? th - 4 : th - 5};
  const widgets::text_field::TextFieldResult typed =
      cx.text_field(search_field_id(), field, search, p == search_tab ? "Type to search" : "Find");
  if (typed.changed) {
    catalog_scroll = {};
    creative::refresh_tab_items(*this, cx, p);
  }
  // On touch, submitting the field ends text entry.
  if (touch && typed.submitted) cx.ui.text_entry.reset();
  // With a pad, the field gaining text entry opens the on-screen keyboard.
  if (pad && !search_keyboard && cx.ui.text_entry == search_field_id()) {
    search_keyboard = true;
    cx.ui.focus.reset();  // the keyboard's first key takes it
    cx.ui.focus_shown = true;
  }

  const float hint_x = grid.x + 1 + l.text_scale * cx.text_width(name) + 12;
  cx.touch_hint(touch_hint_text(*this, false),
                cx::Rect{hint_x, body.y + th / 2 + 1 - 3.5f, heading_limit - 4 - hint_x, 7}, body);

  // Rebuilds the list when none exists or when it belongs to another tab.
  if (!items_key || items_key->tab != p) creative::refresh_tab_items(*this, cx, p);
  if (p == search_tab && pad)
    cx.default_focus(search_field_id());
  else if (!tab_items.empty())
    cx.default_focus(creative::catalog_cell_id(tab_items.front()));

  // The grid: empty frames only near the view, a cell call for every item.
  const std::size_t columns = l.columns, n = tab_items.size();
  // There are at least l.rows rows, so empty frames fill the view. For example, 23 items in 10
  // columns need 3 rows, raised to 5 when l.rows is 5.
  const std::size_t content_rows = std::max(l.rows, (n + columns - 1) / columns);
  // A 12 wide scrollbar is centred in the cell-wide column right of the grid.
  const cx::Rect bar{grid.x + grid.w + 4 + std::floor((c - 12) / 2), grid.y, 12, grid.h};
  const std::uint8_t tab = creative::tab_value(p);
  cx.scroll_area(grid_id, grid, bar, catalog_scroll, static_cast<float>(content_rows) * c, c, [&](cx::Cx& cx) {
    const float top = std::floor(grid.y - catalog_scroll.offset);
    const auto at = [&](std::size_t k) {
      return cx::Rect{grid.x + static_cast<float>(k % columns) * c, top + static_cast<float>(k / columns) * c, c, c};
    };
    // Empty frames are drawn only for cells past the last item. They run from one row above the
    // first visible row to l.rows + 4 rows past it. With an offset of 40 and c = 18, first_row is
    // 2 and frames start at row 1.
    const auto first_row = static_cast<std::size_t>(std::max(std::floor(catalog_scroll.offset / c), 0.0f));
    const std::size_t end_row = std::min(first_row + l.rows + 4, content_rows);
    for (std::size_t k = std::max((first_row > 0 ? first_row - 1 : 0) * columns, n); k < end_row * columns; ++k)
      cx.nine("ui_slot", at(k), 2);
    // Every item gets a catalog_cell call, whether visible or not.
    for (std::size_t k = 0; k < n; ++k) creative::catalog_cell(*this, cx, tab_items[k], at(k), tab, slots);
  });

  if (n == 0) {
    // The search tab, or any non-blank search text, counts as a search, which picks the message.
    const bool searched = p == search_tab || !kv_core::unicode::trim(search.text).empty();
    cx.fill({grid.x + 1, grid.y + 1, grid.w - 2, c - 2}, empty_bar);
    cx.label({grid.x, grid.y, grid.w, c}, searched ? "Nothing by that name" : "Nothing here yet", menus::grey_note);
  }
}

void InventoryScreen::trash(cx::Cx& cx, cx::Rect rect, bool touch_or_pad) {
  const std::string_view tip = carried         ? "Throw this away"
                               : touch_or_pad ? "Hold something, then tap here to remove it"
                                              : "Shift click to clear your whole inventory";
  const cx::Response response = cx.item_slot(trash_id, rect, std::nullopt, tip);
  const float size = menus::icon_size(rect.w);
  cx.out.push(kv_core::ui2d::Paint::Image{
      cx.out.keep("ui_icon_destroy"),
      {std::floor(rect.x + (rect.w - size) / 2), std::floor(rect.y + (rect.h - size) / 2), size, size},
      std::nullopt,
      style::white});
  // With nothing carried and no shift, the click does nothing and plays no sound.
  if (!response.activation) return;
  if (carried) {
    carried.reset();
  } else if (response.activation->shift) {
    const mirror::Slots slots = mirror::view(mirror, inventory_of(cx.view), cx.view.clock);
    for (std::uint16_t slot = 0; slot < mirror::slot_count; ++slot) {
      // Player slots are those up to offhand_slot and from head_slot on. Any slots in between are
      // skipped, and empty slots send nothing.
      const bool player_slot = slot <= offhand_slot || slot >= head_slot;
      if (player_slot && slots[slot]) cx.send(mirror::set_slot(mirror, slot, std::nullopt, cx.view.clock));
    }
  } else {
    return;
  }
  cx.sound("ui.pop");
}

void InventoryScreen::catalog_drop(cx::Cx& cx, float hotbar_x, float hotbar_y, float cell) {
  state::Pointer* pointer = cx.ui.pointer(catalog_drag->pointer);
  // If the dragging pointer is gone, the drag ends and the carried stack is dropped.
  if (!pointer) {
    catalog_drag.reset();
    carried.reset();
    return;
  }
  const auto [px, py] = pointer->position;
  std::optional<std::uint16_t> column;
  // column is set only while the pointer is over the hotbar row's nine cells.
  if (hotbar_y <= py && py < hotbar_y + cell && hotbar_x <= px && px < hotbar_x + 9 * cell)
    column = static_cast<std::uint16_t>(std::floor((px - hotbar_x) / cell));

  const UiEvent* event = cx.event();
  const auto* up = event ? std::get_if<UiEvent::PointerUp>(&event->kind) : nullptr;
  // Releasing this pointer ends the drag. carried is emptied either way, so a release off the
  // hotbar discards the stack.
  if (up && up->pointer == pointer->id) {
    catalog_drag.reset();
    std::optional<ItemStack> stack = std::exchange(carried, std::nullopt);
    if (column) {
      // The stack replaces whatever the hotbar slot held.
      cx.send(mirror::set_slot(mirror, *column, std::move(stack), cx.view.clock));
      carried_origin = cx::Rect{hotbar_x + *column * cell, hotbar_y, cell, cell};
      cx.sound("ui.pop");
      if (cx.options.vibration && pointer->touch) cx.send({UiActionKind::Haptic});
    }
    cx.consumed = true;
    return;
  }

  // The catalog cell no longer counts as pressed once the pointer has left it.
  if (!cx::inside(catalog_drag->origin, pointer->position)) pointer->captured = drag_id;
  // The hotbar cell under the pointer is lit where the stack would land.
  if (column) cx.fill({hotbar_x + *column * cell + 1, hotbar_y + 1, cell - 2, cell - 2}, menus::cell_lit);
  if (!carried) return;
  // The stack floats above the pointer: 1.25 cells on touch and half a cell otherwise. With c =
  // 18, a touch lifts it 22.5.
  const float lift = pointer->touch ? 1.25f * cell : 0.5f * cell;
  const cx::Rect at{std::floor(px - 0.5f * cell), std::floor(py - lift), cell, cell};
  cx.raise_tooltip(at);
  cx.stack(at, *carried);
}

}  // namespace kv_ui::inventory
