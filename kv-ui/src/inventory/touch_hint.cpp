/*
 * Draws a one-line hint for touch input only. It is right-aligned at the top of the given rect
 * when it fits there, otherwise centred under the panel, and skipped when fewer than 11 pixels
 * remain above the bottom inset.
 */
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv_ui::cx {

void Cx::touch_hint(std::string_view text_in_english, std::optional<Rect> rect, Rect panel) {
  if (view.input_mode != input_mode::touch) return;
  const style::Fitted shown = fit(text_in_english, std::numeric_limits<float>::infinity());
  if (rect && shown.width <= rect->w) {
    text(shown, {std::floor(rect->x + rect->w - shown.width), std::round(rect->y)}, menus::muted_text, 1, false);
    return;
  }
  const float bottom = panel.y + panel.h;
  const auto [inset_left, inset_top, inset_right, inset_bottom] = view.insets;
  // The usable height is taken as at least 1, even when the insets cover the whole view.
  const float usable_bottom = inset_top + std::max(view.size[1] - inset_top - inset_bottom, 1.0f);
  if (usable_bottom - bottom < 11) return;  // no room for a line under the panel
  text(shown, {std::floor(panel.x + (panel.w - shown.width) / 2), std::round(bottom + 2)}, style::white, 1, true);
}

}  // namespace kv_ui::cx
