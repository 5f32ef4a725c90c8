/*
 * Draws a row of equal-width tabs, one per label, and keeps `index` on the selected one. Pad
 * buttons 6 and 7 cycle the selection with wrap-around, then a click on any tab selects it, so a
 * click wins over a pad press in the same frame. Returns true and plays the page sound only when
 * the selection ended up different.
 */
#include "kv_ui/cx.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::cx {

bool Cx::tab_strip(WidgetId id, Rect rect, std::span<const std::string_view> labels, std::size_t& index) {
  const std::size_t n = labels.size();
  // With no labels nothing is drawn and `index` is left as it was.
  if (n == 0) return false;
  // An out-of-range index is pulled to the last tab first, so that clamp alone never counts as a
  // change.
  index = std::min(index, n - 1);
  const std::size_t before = index;

  if (const UiEvent* e = event()) {
    if (const auto* pad = std::get_if<UiEvent::PadButton>(&e->kind); pad && (pad->button == 6 || pad->button == 7)) {
      // Adding n - 1 steps back without unsigned underflow: n 3, index 0 gives 2.
      index = pad->button == 6 ? (index + n - 1) % n : (index + 1) % n;
      consumed = true;
    }
  }

  // Widths are floored to whole pixels, so a remainder stays uncovered at the right: width 100
  // over 3 tabs gives 33 each.
  const float width = std::floor(rect.w / static_cast<float>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const Rect tab{rect.x + width * static_cast<float>(i), rect.y, width, rect.h};
    const bool selected = i == index;
    // Each tab gets its own id derived from the strip's, so their hover and press states stay
    // apart.
    const ButtonFace face = button_face(widget_id(id, i), tab, true, selected);
    label({tab.x, tab.y + face.press_offset, tab.w, tab.h}, labels[i],
          selected || face.hovered ? style::highlight : style::white);
    if (face.clicked()) index = i;
  }

  if (index == before) return false;
  sound("ui.page");
  return true;
}

}  // namespace kv_ui::cx
