/*
 * Draws the recipe book: its toggle button, and a panel with a search field, a filter or Done row,
 * and a scrolling grid of result items. The open flag lives in BookMemory through cx.memory, while
 * filters, caches and pending state live on RecipeBook. panel groups the recipes once and
 * refreshes the entries whenever the query, the filter or the stock fingerprint changes. It then
 * lays out its rows and draws the grid through recipe_grid. A choice either sends a Craft request
 * or clears the crafting grid and leaves a pending recipe for the ghost code. back handles the
 * back action, closing the pad keyboard first and then a book that covers the panel.
 */
#include "kv_ui/inventory/recipe_book.hpp"

#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <variant>

namespace kv_ui::inventory::recipe_book {

namespace {

using cx::Rect;
using kv_core::Color;
using state::WidgetId;

// Widget ids: their names in ASCII.
constexpr WidgetId button_id = 0x6b62'2e62'7574'746f;  // "kb.butto"
constexpr WidgetId search_id = 0x6b62'2e73'6561'7263;  // "kb.searc"
constexpr WidgetId filter_id = 0x6b62'2e66'696c'7465;  // "kb.filte"
constexpr WidgetId close_id = 0x6b62'2e63'6c6f'7365;   // "kb.close"
constexpr WidgetId done_id = 0x6b62'2e64'6f6e'6500;    // "kb.done"
constexpr WidgetId panel_id = 0x6b62'2e70'616e'656c;   // "kb.panel"
constexpr WidgetId grid_id = 0x6b62'2e67'7269'6400;    // "kb.grid"
constexpr WidgetId cell_key = 0x6b62'2e63'656c'6c00;   // "kb.cell"

constexpr Color empty_bar = Color::rgb(0x241E2E);
constexpr Color empty_text = Color::rgb(0xA8A2AC);
// Drawn over cells whose group has no recipe craftable from the current stock.
constexpr Color not_craftable_veil = Color::rgb(0x8B848A, 160);

// Ids are keyed by result item rather than position, so a cell keeps its id and focus when the
// entries are filtered or reordered.
WidgetId cell_id(ItemId item) { return cx::widget_id(cell_key, item); }

// True only when the current event is pad button 6 or 7.
bool pad_page_pressed(const cx::Cx& cx) {
  const kv_core::ui2d::UiEvent* e = cx.event();
  const auto* pad = e ? std::get_if<kv_core::ui2d::UiEvent::PadButton>(&e->kind) : nullptr;
  return pad && (pad->button == 6 || pad->button == 7);
}

// Closing the book other than by its button keeps the pending recipe, so the
// uncovered grid shows its ghosts.
void close(RecipeBook& book, cx::Cx& cx) {
  cx.memory<BookMemory>().open = false;
  cx.ui.text_entry.reset();
  book.keyboard_open = book.covers = book.opened_by_pad = false;
}

// Hands focus back to the search field, so the pad user lands where they were typing.
void close_keyboard(RecipeBook& book, cx::Cx& cx) {
  book.keyboard_open = false;
  cx.ui.text_entry.reset();
  cx.ui.focus = search_id;
}

// Mixes one word per slot into a xor-then-multiply hash. Item 5 with count 3 and no data packs to
// 0x50301. An empty slot packs to 0, which differs from any stack because a stack always sets the
// low 1 or 2.
std::uint64_t fingerprint(Stock stock) {
  constexpr std::uint64_t prime = 0x100000001b3;
  std::uint64_t h = 0xcbf29ce484222325;
  for (const std::optional<ItemStack>& stack : stock) {
    const std::uint64_t word = stack ? (std::uint64_t{stack->item} << 16 | std::uint64_t{stack->count} << 8 |
                                        (stack->data ? 2 : 1))
                                     : 0;
    h = (h ^ word) * prime;
  }
  return h;
}

// The recipe of the group that the stock comes closest to making (the first on ties).
RecipeId closest(const Group& group, std::span<const Recipe> recipes, std::size_t width, const SupplyMap& counts) {
  // Takes the fewest missing cells with a strict less-than, so missing counts of 2, 0, 0 pick the
  // second recipe.
  RecipeId best = group.recipes.front();
  // A first recipe whose count is -1 leaves fewest negative, so the next recipe replaces it
  // unconditionally.
  int fewest = -1;
  for (const RecipeId id : group.recipes) {
    const int missing = missing_count(recipes, width, counts, id);
    if (fewest < 0 || (missing >= 0 && missing < fewest)) {
      best = id;
      fewest = missing;
    }
  }
  return best;
}

struct Chosen {
  std::size_t entry = 0;
  bool all = false;
};

// The cells of the entries, n to a row, scrolled; gives the entry chosen.
std::optional<Chosen> recipe_grid(RecipeBook& book, cx::Cx& cx, Rect view, std::size_t columns, float cell,
                                  std::size_t content_rows, const SupplyMap& counts, std::size_t width) {
  const kv_core::registry::Registry& registry = cx.view.registry;
  std::optional<Chosen> chosen;
  // Only whole rows count here; the partial rows at the edges are covered by the two extra rows
  // below.
  const auto rows_in_view = static_cast<std::size_t>(std::floor(view.h / cell));
  const Rect bar{view.x + view.w + 2, view.y, 12, view.h};
  cx.scroll_area(grid_id, view, bar, book.grid_scroll, static_cast<float>(content_rows) * cell, cell, [&](cx::Cx& cx) {
    // The content's top is truncated to whole pixels, so the cells do not shimmer while scrolling.
    const float top = std::trunc(view.y - book.grid_scroll.offset);
    const auto first_row = static_cast<std::size_t>(std::max(std::floor(book.grid_scroll.offset / cell), 0.0f));
    // Two rows beyond the whole rows in view cover partly shown rows at the top and bottom.
    const std::size_t end_row = std::min(first_row + rows_in_view + 2, content_rows);
    const auto at = [&](std::size_t k) {
      return Rect{view.x + static_cast<float>(k % columns) * cell, top + static_cast<float>(k / columns) * cell, cell,
                  cell};
    };
    // Empty slot backgrounds fill the visible rows past the last entry. Ten entries in 4 columns
    // leave cells 10 and 11 of row 2 empty.
    for (std::size_t k = std::max(first_row * columns, book.entries.size()); k < end_row * columns; ++k)
      cx.nine("ui_slot", at(k), 2);

    for (std::size_t k = 0; k < book.entries.size(); ++k) {
      const Entry& entry = book.entries[k];
      const Group& group = book.groups[entry.group];
      const Rect r = at(k);
      const std::size_t row = k / columns;
      if (row < first_row || row >= end_row) {
        // Cells outside the drawn rows are still registered as focus items, so pad navigation can
        // move to them.
        cx.add_focus_item(cell_id(group.item), r, false);
        continue;
      }
      const cx::Response response = cx.interact(cell_id(group.item), r);
      cx.nine("ui_slot", r, 2);
      cx.stack(r, ItemStack{group.item, 1, std::nullopt});
      const Rect inner{r.x + 1, r.y + 1, cell - 2, cell - 2};
      if (!entry.recipe) cx.fill(inner, not_craftable_veil);
      if (response.hovered || response.held || response.focused) cx.fill(inner, menus::cell_lit);
      if (response.focused) cx.focus_ring(r);

      // The lines are made only when the tooltip may show.
      if (response.hovered || response.focused || response.long_pressed) {
        // A craftable entry shows its own recipe. Otherwise the closest recipe is shown with the
        // supply counts, so its missing ingredients get marked.
        const RecipeId shown = entry.recipe ? *entry.recipe : closest(group, registry.recipes.recipes, width, counts);
        if (shown < registry.recipes.recipes.size()) {
          cx.tooltip(cell_id(group.item), r, response,
                     recipe_lines(registry, registry.recipes.recipes[shown], width, entry.recipe ? nullptr : &counts));
        }
      }
      if (response.activation && response.activation->button <= 1)
        chosen = Chosen{k, response.activation->shift || response.activation->button == 1};
    }
  });
  return chosen;
}

}  // namespace

void button(RecipeBook& book, cx::Cx& cx, Rect rect) {
  BookMemory& memory = cx.memory<BookMemory>();
  const cx::ButtonFace face = cx.button_face(button_id, rect, true, memory.open);
  // The icon is drawn at scale 2 when the button is at least 36 wide.
  cx.icon("ui_icon_recipes", {rect.x, rect.y + face.press_offset, rect.w, rect.h}, rect.w >= 36 ? 2 : 1);
  const std::string_view tip[] = {"Recipe Book"};
  cx.tooltip(button_id, rect, face, tip);

  // Pad page buttons are ignored while the on-screen keyboard is open.
  const bool by_pad = !book.keyboard_open && pad_page_pressed(cx);
  if (!(face.clicked() || by_pad)) return;
  if (by_pad) cx.consumed = true;

  memory.open = !memory.open;
  if (!memory.open) {
    close(book, cx);
    // Closing through the button also drops the pending recipe, unlike the other ways of closing.
    book.pending_state = pending::none;
  }
  if (by_pad) {
    cx.ui.focus.reset();
    // Opening by pad records this so that panel moves focus onto the first entry.
    book.opened_by_pad = memory.open;
  }
  cx.sound("ui.page");
  if (cx.options.vibration && cx.view.input_mode != input_mode::mouse) cx.send({UiActionKind::Haptic});
}

void keyboard(RecipeBook& book, cx::Cx& cx, Rect rect) {
  // The count taken before drawing marks where this keyboard's keys begin in the focus list.
  const std::size_t first_key = cx.focus_items.size();
  cx.keyboard(book.keyboard, rect, book.search);
  if (!cx.ui.focus && cx.focus_items.size() > first_key) {
    cx.ui.focus = cx.focus_items[first_key].id;
    cx.ui.focus_shown = cx.view.input_mode == input_mode::pad;
  }
  // Set every frame, so the search field keeps receiving text while the keyboard is drawn.
  cx.ui.text_entry = search_id;
}

void panel(RecipeBook& book, cx::Cx& cx, Rect rect, bool covers, Stock slots, Stock grid,
           std::uint16_t first_grid_slot, std::size_t width, float cell) {
  const kv_core::registry::Registry& registry = cx.view.registry;
  BookMemory& memory = cx.memory<BookMemory>();

  // 1. Pad buttons 6 and 7 close a book that covers the panel.
  book.covers = covers;
  if (covers && !book.keyboard_open && pad_page_pressed(cx)) {
    cx.consumed = true;
    cx.sound("ui.page");
    close(book, cx);
  }

  // 2. The groups, once.
  if (book.groups.empty()) {
    // Recipes that fit the grid width are grouped by result item, in the order each item first
    // appears.
    for (const Recipe& recipe : registry.recipes.recipes) {
      if (!recipe.fits(static_cast<unsigned>(width))) continue;
      auto group = std::ranges::find(book.groups, recipe.result.item, &Group::item);
      if (group == book.groups.end()) group = book.groups.insert(book.groups.end(), Group{recipe.result.item, {}});
      group->recipes.push_back(recipe.id);
    }
  }

  // 3. The book's stock: the player's slots, then the grid.
  std::vector<std::optional<ItemStack>> stock(player_slots(slots).begin(), player_slots(slots).end());
  stock.insert(stock.end(), grid.begin(), grid.end());
  // Trimming and lowercasing make the cache comparison and the matching ignore case and
  // surrounding spaces.
  std::string query = kv_core::unicode::to_lower(kv_core::unicode::trim(book.search.text));
  const std::uint8_t filter = memory.can_make_now ? 1 : 0;
  const std::uint64_t stock_print = fingerprint(stock);
  if (!book.cached_query || *book.cached_query != query || book.cached_filter != filter ||
      book.cached_stock != stock_print) {
    // Scroll resets only for a new query or filter; a stock change alone keeps the scroll
    // position.
    if (book.cached_query != query || book.cached_filter != filter) book.grid_scroll = {};
    book.refresh(registry, stock, width, std::move(query), filter, stock_print);
  }

  // 4. The plate, and rows that fill the height evenly.
  cx.region(panel_id, rect);
  cx.panel(rect);
  const Rect inner{rect.x + 7, rect.y + 7, std::max(rect.w - 14, 0.0f), std::max(rect.h - 14, 0.0f)};
  float row = menus::touch(cx.view) ? cell : 14;
  if (!book.touch_typing) {
    // Each row grows by half of the height left over after the two top rows, measured modulo the
    // cell size, and by at most 6. With an inner height of 200, a row of 14 and a cell of 18: 166
    // mod 18 is 4, so the row becomes 16.
    float spare = std::fmod(inner.h - 2 * (row + 3), cell);
    // fmod keeps the sign of its input, so a negative leftover is wrapped back into range.
    if (spare < 0) spare += cell;
    row += std::min(std::floor(spare / 2), 6.0f);
  }

  // 5. The close button over a covered panel, and the search field.
  float search_width = inner.w;
  if (covers) {
    if (cx.icon_button(close_id, {inner.x + inner.w - row, inner.y, row, row}, "ui_icon_close", "Back to the grid"))
      close(book, cx);
    // The search field gives up the close button's width plus a gap of 3.
    search_width = std::max(inner.w - row - 3, 0.0f);
  }
  if (cx.text_field(search_id, {inner.x, inner.y, search_width, row}, book.search, "Search recipes").submitted)
    cx.ui.text_entry.reset();

  // 6. The on-screen keyboards. The pad's opens when the search field takes
  // text, so that "Done", which leaves the pad focus on the field, closes it.
  if (cx.view.input_mode == input_mode::pad) {
    if (cx.ui.text_entry == search_id && !book.keyboard_open) {
      book.keyboard_open = true;
      cx.ui.focus.reset();  // the keyboard takes it
      cx.ui.focus_shown = true;
    }
  } else {
    book.keyboard_open = false;
  }
  // touch_typing is updated only while no pointer is down, so the layout does not jump under a
  // finger.
  if (cx.ui.pointers.empty()) book.touch_typing = menus::touch(cx.view) && cx.ui.text_entry == search_id;

  // 7. The row under the search: "Done" while the pad types, else the filter.
  float grid_top = inner.y + row + 3;
  if (!book.touch_typing) {
    const Rect below{inner.x, grid_top, inner.w, row};
    if (book.keyboard_open) {
      const cx::ButtonFace face = cx.button_face(done_id, below, true, false);
      cx.label({below.x, below.y + face.press_offset, below.w, below.h}, "Done",
               face.hovered || face.held || face.focused ? style::highlight : style::white);
      if (face.clicked()) {
        cx.click_feedback();
        close_keyboard(book, cx);
      }
    } else {
      bool can_make_now = memory.can_make_now;
      // The new value is written back only when the toggle reports a change.
      if (cx.toggle(filter_id, below, "Can make now", can_make_now)) memory.can_make_now = can_make_now;
    }
    grid_top += row + 3;
  }

  // 8. The grid, kept above the system keyboard while typing on touch.
  const auto columns = static_cast<std::size_t>(std::max(std::floor((inner.w - 14) / cell), 1.0f));
  float bottom = inner.y + inner.h;
  if (book.touch_typing) {
    const float height = cx.view.size[1], top_inset = cx.view.insets[1];
    const float usable = std::max(height - top_inset - cx.view.insets[3], 1.0f);
    const float keyboard = cx.keyboard_height() > 0 ? cx.keyboard_height() : 0.55f * height;
    const float m = std::max(menus::fingertip(cx.view), 20.0f);
    // The grid stops above the keyboard, using 55% of the screen when the keyboard's height is
    // unknown. It still keeps at least three fingertips below the top inset and stays within the
    // usable area. For example, a height of 800 with no inset, an unknown keyboard and m of 40
    // gives a bottom of 360.
    bottom = std::min(bottom, std::min(std::max(std::floor(height - keyboard), top_inset + 3 * m), top_inset + usable));
  }
  const auto rows = static_cast<std::size_t>(std::max(std::floor((bottom - grid_top) / cell), 1.0f));
  const float grid_width = static_cast<float>(columns) * cell;
  // The grid is centred in the space that is left after the scrollbar.
  const Rect view{inner.x + std::floor(std::max((inner.w - grid_width - 14) / 2, 0.0f)), grid_top, grid_width,
                  static_cast<float>(rows) * cell};
  // Content spans at least the visible rows, so an unfilled view still scrolls cleanly. Ten
  // entries in 4 columns need 3 rows.
  const std::size_t content_rows = std::max(rows, (book.entries.size() + columns - 1) / columns);

  // 9. The supply, and the pad focus of a book just opened.
  const SupplyMap counts = stock_counts(stock);
  // exchange clears the flag even when there are no entries, so focus is placed at most once per
  // opening.
  if (std::exchange(book.opened_by_pad, false) && !book.entries.empty()) {
    cx.ui.focus = cell_id(book.groups[book.entries.front().group].item);
    cx.ui.focus_shown = true;
  }

  // 10. The recipe grid, or why it is empty.
  const std::optional<Chosen> chosen = recipe_grid(book, cx, view, columns, cell, content_rows, counts, width);
  // refresh has already run above, so cached_query always holds a value here.
  if (book.entries.empty()) {
    const float shown = std::min(cell, view.h);
    cx.fill({view.x + 1, view.y + 1, std::max(grid_width - 2, 0.0f), std::max(shown - 2, 0.0f)}, empty_bar);
    cx.label({view.x, view.y, grid_width, shown},
             !book.cached_query->empty() ? "Nothing by that name"
             : filter                    ? "Nothing to make"
                                         : "Nothing here yet",
             empty_text);
  }

  // 11. A choice crafts, or sends the grid back and shows the recipe as ghosts.
  if (!chosen) return;
  const Entry& entry = book.entries[chosen->entry];
  if (entry.recipe) {
    book.pending_state = pending::none;
    // A craftable entry crafts at once and drops any pending ghosts.
    cx.send({UiActionKind::Craft, CraftRequest{*entry.recipe, chosen->all}});
  } else {
    book.pending_recipe = closest(book.groups[entry.group], registry.recipes.recipes, width, counts);
    bool sent = false;
    // Every occupied grid cell is shift-clicked back to the inventory, so the ghosts have an empty
    // grid to show in.
    for (std::size_t i = 0; i < grid.size(); ++i) {
      if (!grid[i]) continue;
      cx.send({UiActionKind::ClickSlot, SlotClick{static_cast<std::uint16_t>(first_grid_slot + i), 0, true}});
      sent = true;
    }
    // If nothing had to move, the ghosts show at once; otherwise update_ghosts waits for the grid
    // to empty.
    book.pending_state = sent ? pending::waiting_for_empty_grid : pending::shown;
  }
  cx.click_feedback();
  cx.ui.text_entry.reset();
  // A book covering the grid closes after a choice, so the result or the ghosts become visible.
  if (covers) close(book, cx);
}

// Returns true when the back action was used up. The keyboard takes priority over the book.
bool back(RecipeBook& book, cx::Cx& cx) {
  if (book.keyboard_open) {
    close_keyboard(book, cx);
    return true;
  }
  if (book.covers && cx.memory<BookMemory>().open) {
    close(book, cx);
    return true;
  }
  return false;
}

}  // namespace kv_ui::inventory::recipe_book
