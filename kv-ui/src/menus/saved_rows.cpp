/*
 * Helpers for list rows of saved items. now_second reads the wall clock in whole seconds, with any
 * negative time given as 0. two_line_row draws a selectable button with a first line, an optional
 * right-hand text on the same line, and a second line below. It returns an activation only on the
 * frame the row is clicked.
 */
#include "menus/saved_rows.hpp"

#include <cmath>

namespace kv_ui::menus {

std::uint64_t now_second(const cx::Cx& cx) {
  const WallTime now = cx.wall_time();
  return now.seconds < 0 ? 0 : static_cast<std::uint64_t>(now.seconds);
}

std::optional<cx::Activation> two_line_row(cx::Cx& cx, cx::WidgetId id, kv_core::ui2d::Rect rect, bool selected,
                                           std::string_view first, std::string_view second,
                                           std::optional<std::string_view> right) {
  // An off-screen row draws nothing, but stays in focus order so navigation can scroll to it.
  if (!cx.visible(rect)) {
    cx.add_focus_item(id, rect, false);
    return std::nullopt;
  }
  const cx::ButtonFace face = cx.button_face(id, rect, true, selected);
  const float width = rect.w - 10;
  const float x = std::round(rect.x + 5);
  const float centre = rect.y + rect.h / 2 + face.press_offset;
  const bool lit = selected || face.hovered || face.held || face.focused;
  const float right_width = right && !right->empty() ? cx.text_width(*right) : 0;
  // With w = 200 the lines get 190 px; a 40 px right text leaves 190 - 40 - 8 = 142 px for the
  // first line.
  const float first_width = right ? width - right_width - 8 : width;
  cx.text(cx.fit(first, first_width), {x, std::round(centre - 9)}, lit ? style::highlight : style::white, 1, true);
  if (right_width > 0)
    cx.text(cx.fit(*right, right_width), {std::round(rect.x + rect.w - 5 - right_width), std::round(centre - 9)},
            second_line, 1, true);
  cx.text(cx.fit(second, width), {x, std::round(centre + 2)}, second_line, 1, true);
  // Hover or focus alone returns nothing; only a click gives click feedback and returns the
  // activation.
  if (!face.clicked()) return std::nullopt;
  cx.click_feedback();
  return face.activation;
}

}  // namespace kv_ui::menus
