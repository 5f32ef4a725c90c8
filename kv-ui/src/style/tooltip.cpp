/*
 * Records at most one tooltip per frame, since each tooltip call replaces the pending one, and
 * paints it later. tooltip_follows decides whether to show it: hovered widgets follow the pointer,
 * while long presses and pad focus anchor it to the widget. paint_tooltip sizes the box, keeps it
 * inside the view's insets, draws it, and moves its lines into shared.tooltip_lines.
 */
#include "kv_ui/cx.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::cx {

std::optional<bool> Cx::tooltip_follows(WidgetId id, const Response& response) {
  // A long press marks every pointer captured by this widget stale.
  if (response.long_pressed) {
    // The tooltip was what the finger wanted: its release must not click.
    for (state::Pointer& p : ui.pointers)
      if (p.captured == id) p.stale = true;
    return false;
  }
  // A widget focused in pad mode gets its tooltip anchored to the widget.
  if (response.focused && view.input_mode == input_mode::pad) return false;
  if (response.hovered) return true;
  // nullopt shows no tooltip and leaves any pending one in place.
  return std::nullopt;
}

void Cx::tooltip(WidgetId id, Rect anchor, const Response& response, std::span<const std::string_view> lines) {
  if (const std::optional<bool> follows = tooltip_follows(id, response))
    pending_tooltip = Tooltip{{lines.begin(), lines.end()}, anchor, *follows};
}

void Cx::tooltip(WidgetId id, Rect anchor, const Response& response, std::vector<std::string> lines) {
  if (const std::optional<bool> follows = tooltip_follows(id, response))
    pending_tooltip = Tooltip{std::move(lines), anchor, *follows};
}

void Cx::paint_tooltip() {
  std::optional<Tooltip> tip = std::exchange(pending_tooltip, std::nullopt);
  if (!tip) return;

  const auto n = static_cast<float>(tip->lines.size());
  float widest = 0;
  for (const std::string& line : tip->lines) widest = std::max(widest, text_width(line));
  const float w = 10 + widest;
  // Each line is 10 high, plus 7, plus 2 for the title gap once there are two lines or more: 3
  // lines give 39.
  const float h = 10 * n + 7 + (n >= 2 ? 2 : 0);

  const auto [inset_left, inset_top, inset_right, inset_bottom] = view.insets;
  const float left = inset_left, top = inset_top;
  const float usable_w = std::max(view.size[0] - inset_left - inset_right, 1.0f);
  const float usable_h = std::max(view.size[1] - inset_top - inset_bottom, 1.0f);

  float x, y;
  if (tip->follows_pointer) {
    x = ui.last_pointer[0] + 12;
    if (x + w > left + usable_w) x = ui.last_pointer[0] - 8 - w;  // flips to the pointer's left
    y = ui.last_pointer[1] - 12;
  } else {
    x = tip->anchor.x + (tip->anchor.w - w) / 2;
    y = tip->anchor.y - h - 4;
    if (y < top) y = tip->anchor.y + tip->anchor.h + 4;  // below the widget
  }
  // Kept 2 px inside the usable area. A box wider than the area stays at the left edge, because
  // the max is applied last.
  x = std::floor(std::max(std::min(x, left + usable_w - w - 2), left + 2));
  y = std::floor(std::max(std::min(y, top + usable_h - h - 2), top + 2));

  nine("ui_tooltip", {x, y, w, h}, 3);
  for (std::size_t i = 0; i < tip->lines.size(); ++i) {
    // The first line stands apart as a title.
    const float line_y = i == 0 ? y + 5 : y + 5 + 10 * static_cast<float>(i) + 2;
    out.push(kv_core::ui2d::Paint::Text{tip->lines[i], {std::round(x + 5), std::round(line_y)}, style::white, 1, true});
  }
  // The lines are handed to the shared state after painting, leaving the tooltip's own list moved
  // from.
  shared.tooltip_lines = std::move(tip->lines);
}

}  // namespace kv_ui::cx
