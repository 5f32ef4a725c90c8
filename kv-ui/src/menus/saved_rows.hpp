#pragma once

// What the world list and the backups list share: the calendar second their
// texts are measured against, and their list of two-line rows.

#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kv_ui::menus {

// The wall clock in whole seconds since 1970; 0 before.
std::uint64_t now_second(const cx::Cx& cx);

// A list of `count` rows over `rect`, or with none its frame and the `empty`
// note centred in it; `draw_row(cx, index, rect)` draws each row.
template <class DrawRow>
void saved_list(cx::Cx& cx, cx::WidgetId id, kv_core::ui2d::Rect rect, std::size_t count,
                widgets::scroll::Scroll& scroll, std::span<const std::string_view> empty, DrawRow&& draw_row) {
  if (count == 0) {
    cx.nine("ui_field", rect, 2);
    cx.empty_note(rect, empty);
    return;
  }
  cx.row_list(id, rect, count, scroll, draw_row, row_height(cx.view));
}

// A row shown as a button, "on" when `selected`, with `first` over `second`
// (each translated and fitted to the row); with `right`, the first line
// leaves room for it at its right end, where it is drawn when not empty. A
// row hardly inside the clip is only a focus item. Gives its primary
// activation, after the click feedback.
std::optional<cx::Activation> two_line_row(cx::Cx& cx, cx::WidgetId id, kv_core::ui2d::Rect rect, bool selected,
                                           std::string_view first, std::string_view second,
                                           std::optional<std::string_view> right = std::nullopt);

}  // namespace kv_ui::menus
