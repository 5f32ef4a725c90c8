/*
 * Works out the creative screen's geometry from the view's usable area and slot cell size. Desktop
 * uses fixed sizes and 10 columns. On touch, the columns, tab widths and text scale follow the
 * cell size and the room available. The panel, grid and hotbar are centred in the area.
 */
#include "kv_ui/game_view.hpp"
#include "kv_ui/inventory/creative.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::inventory::creative {

Layout layout(const GameView& view, bool search_keyboard) {
  const bool touch = menus::touch(view);
  const kv_core::ui2d::Rect area = menus::usable_area(view);
  const float c = menus::slot_cell(view);

  Layout l;
  l.cell = c;
  l.title_height = touch ? c + 4 : 17;
  l.tab_height = touch ? c : 26;
  l.text_scale = touch && c >= 36 ? 2 : 1;
  // On touch the grid takes the whole cells left after the margins and the scrollbar column, kept
  // between 6 and 12. For a 600 wide area and 40 unit cells, floor(542 / 40) is 13, which is
  // clamped to 12.
  l.columns = touch ? static_cast<std::size_t>(std::clamp(std::floor((area.w - 14 - (c + 4)) / c), 6.0f, 12.0f)) : 10;
  l.one_tab_row = touch && std::floor((area.w - 14) / 20) >= std::max(0.7f * c, 24.0f);

  const float per_row = l.one_tab_row ? 20 : 10;
  const float strip = l.one_tab_row ? l.tab_height : 2 * l.tab_height;
  l.tab_width = std::min(touch ? c : 21, std::floor((area.w - 14) / per_row));
  const float cols = static_cast<float>(l.columns);
  const float width = std::max(cols * c + 4 + c + 14, per_row * l.tab_width + 14);
  const float room = std::floor((area.h - (l.title_height + strip + 5 + c + 7) - 4) / c);
  const bool pad_typing = search_keyboard && view.input_mode == input_mode::pad;
  // Rows fit between the title, the tab strip and the hotbar row, held to 3 to 5. Typing with the
  // pad keyboard forces 2, which leaves room for the keys below the grid.
  l.rows = pad_typing ? 2 : static_cast<std::size_t>(std::clamp(room, 3.0f, 5.0f));
  const float height = l.title_height + static_cast<float>(l.rows) * c + 5 + c + 7;

  const float x = std::floor(area.x + (area.w - width) / 2);
  // The body and its tab strip are centred together, with one tab row above the body.
  const float y = std::floor(area.y + (area.h - (strip + height)) / 2) + l.tab_height;
  l.body = {x, y, width, height};
  const float grid_x = x + std::floor((width - cols * c - c - 4) / 2);
  l.grid = {grid_x, y + l.title_height, cols * c, static_cast<float>(l.rows) * c};
  l.hotbar_y = y + height - 7 - c;
  l.hotbar_x = grid_x + std::floor((cols * c - 9 * c) / 2);
  return l;
}

}  // namespace kv_ui::inventory::creative
