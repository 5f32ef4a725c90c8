/*
 * Lays out and frames lists. grid_layout packs items with column spans into rows. The frame
 * helpers work out the visible view, the scroll step, the content height and whether a scrollbar
 * is needed, narrowing the view to make room for it. Widget ids for button rows and keyed items
 * come from FNV-1a hashes of strings, and button_row_of draws equal-width buttons and returns the
 * index that was clicked.
 */
#include "kv_core/hash.hpp"
#include "kv_ui/cx.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::widgets {

// Items flow left to right; an item that does not fit in the rest of the row starts a new row
// below that row's tallest item. With width 100 and 3 columns, cell = floor((100 - 8) / 3) = 30;
// two items of span 2 become 64-wide rects, and the second wraps to x 0 on the next row.
GridLayout grid_layout(std::uint32_t columns, std::span<const GridItem> items, float width) {
  constexpr float gap = 4;
  const std::uint32_t n = std::max(columns, 1u);
  const float cell = std::floor((width - gap * static_cast<float>(n - 1)) / static_cast<float>(n));

  GridLayout layout;
  layout.rects.reserve(items.size());
  float row_top = 0;
  float row_height = 0;
  std::uint32_t next_column = 0;
  for (const GridItem& item : items) {
    // Spans are clamped to 1..n, so a zero or oversized span still gets placed.
    const std::uint32_t span = std::clamp(item.span, 1u, n);
    std::uint32_t start = next_column;
    if (next_column + span > n) {
      row_top += row_height + gap;
      row_height = 0;
      start = 0;
    }
    // A full-width item takes the exact width, absorbing the rounding that floor left in cell.
    const float w = span == n ? width : static_cast<float>(span) * cell + gap * static_cast<float>(span - 1);
    layout.rects.push_back({static_cast<float>(start) * (cell + gap), row_top, w, item.height});
    next_column = start + span;
    row_height = std::max(row_height, item.height);
  }
  layout.height = row_top + row_height;
  return layout;
}

}  // namespace kv_ui::widgets

namespace kv_ui::cx {

namespace {

constexpr float bar_width = 8;

}  // namespace

WidgetId button_row_id(std::string_view key, std::size_t index) {
  return widget_id(kv_core::hash::fnv1a64(key), index);
}

WidgetId keyed_id(std::string_view key, std::string_view name) {
  return widget_id(kv_core::hash::fnv1a64(key), kv_core::hash::fnv1a64(name));
}

// The view is the rect inset by 3 on each side. Rows step by row_height plus a 2-pixel gap, with
// no gap after the last row. When the content is taller than the view, an 8-pixel bar sits at the
// view's right edge and the view loses 10 pixels of width.
Cx::ListFrame Cx::row_list_frame(Rect rect, std::size_t rows, float row_height) {
  nine("ui_field", rect, 2);
  ListFrame frame;
  frame.view = {rect.x + 3, rect.y + 3, std::max(rect.w - 6, 0.0f), std::max(rect.h - 6, 0.0f)};
  frame.step = row_height + 2;
  frame.content_height = std::max(frame.step * static_cast<float>(rows) - 2, 0.0f);
  if (frame.content_height > frame.view.h) {
    frame.bar = Rect{frame.view.x + frame.view.w - bar_width, frame.view.y, bar_width, frame.view.h};
    frame.view.w -= bar_width + 2;
  }
  return frame;
}

Cx::GridFrame Cx::grid_list_frame(Rect rect, std::uint32_t columns, std::span<const widgets::GridItem> items) const {
  // The cards lie in `rect`; the scrolling area reaches 3 pixels past each side.
  const float inner_width = std::max(rect.w, 0.0f);
  const float inner_height = std::max(rect.h - 6, 0.0f);
  GridFrame frame;
  frame.list.view = {rect.x - 3, rect.y, rect.w + 6, rect.h};
  frame.grid = widgets::grid_layout(columns, items, inner_width);
  // Only a grid that overflows is laid out again, 10 pixels narrower, to make room for the bar.
  if (frame.grid.height > inner_height) {
    frame.grid = widgets::grid_layout(columns, items, inner_width - 10);
    frame.list.view.w = rect.w - 3;
    frame.list.bar = Rect{rect.x + rect.w - 5, rect.y, bar_width, rect.h};
  }
  // The scroll step is the first item's height plus 4, or 24 when there are no items.
  frame.list.step = items.empty() ? 24 : items.front().height + 4;
  frame.list.content_height = frame.grid.height + 6;
  return frame;
}

std::optional<std::size_t> Cx::button_row_of(std::string_view key, Rect rect,
                                             std::span<const std::optional<widgets::ButtonEntry>> entries) {
  constexpr float gap = 4;
  const auto n = static_cast<float>(entries.size());
  // The spacing counts every entry, empty or not, so an empty entry leaves a gap where its button
  // would be.
  const float usable = rect.w - gap * (n - 1);
  std::optional<std::size_t> clicked;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (!entries[k]) continue;
    // Rounding the edges rather than the widths leaves no gap at the end.
    const auto f = static_cast<float>(k);
    const float left = std::floor(usable * f / n);
    // With width 100 and 3 entries, usable is 92, the edges are 0, 30, 61 and 92, and the widths
    // are 30, 31 and 31.
    const Rect button{rect.x + left + gap * f, rect.y, std::floor(usable * (f + 1) / n) - left, rect.h};
    // If more than one button reports a click, the last index wins.
    if (button_if(button_row_id(key, k), button, entries[k]->label, entries[k]->enabled)) clicked = k;
  }
  return clicked;
}

}  // namespace kv_ui::cx
