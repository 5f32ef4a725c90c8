/*
 * Builds the button widgets on Cx. button_face handles interaction and draws the nine-slice
 * background for the current state. The text, toggle, cycle and icon buttons draw a label or icon
 * on it, lowered by the press offset, and on a click they play click feedback and return true. A
 * disabled face is only a region, and its activation is cleared.
 */
#include "kv_ui/cx.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace kv_ui::cx {

namespace {

bool pad_pressed(const UiEvent* event, std::uint8_t button) {
  const auto* pad = event ? std::get_if<UiEvent::PadButton>(&event->kind) : nullptr;
  return pad && pad->button == button;
}

Rect lowered(Rect rect, float by) { return {rect.x, rect.y + by, rect.w, rect.h}; }

}  // namespace

// Pictures are chosen in this order: held, hovered or focused, selected, plain. A selected button
// under the pointer shows the hover picture but still sits 1 pixel lower, because press_offset
// also counts selected.
ButtonFace Cx::button_face(WidgetId id, Rect rect, bool enabled, bool selected) {
  ButtonFace face;
  if (enabled) {
    static_cast<Response&>(face) = interact(id, rect);
    const std::string_view picture = face.held                     ? "ui_button_down"
                                     : face.hovered || face.focused ? "ui_button_hover"
                                     : selected                     ? "ui_button_on"
                                                                    : "ui_button";
    nine(picture, rect, 3);
    face.press_offset = selected || face.held ? 1 : 0;
  } else {
    static_cast<Response&>(face) = region(id, rect);
    face.activation.reset();
    nine("ui_button_off", rect, 3);
  }
  if (face.focused) focus_ring(rect);
  return face;
}

bool Cx::button_if(WidgetId id, Rect rect, std::string_view text, bool enabled) {
  const ButtonFace face = button_face(id, rect, enabled, false);
  const kv_core::Color color = !enabled                                       ? style::disabled
                               : face.hovered || face.held || face.focused ? style::highlight
                                                                            : style::white;
  label(lowered(rect, face.press_offset), text, color);
  if (!face.clicked()) return false;
  click_feedback();
  return true;
}

bool Cx::toggle(WidgetId id, Rect rect, std::string_view text, bool& value) {
  // Flips value only on a click and reports whether it did; the label shows the value from before
  // the flip.
  if (!button(id, rect, fmt::format("{}: {}", text, value ? "On" : "Off"))) return false;
  value = !value;
  return true;
}

bool Cx::cycle(WidgetId id, Rect rect, std::string_view text, std::span<const std::string_view> choices,
               std::size_t& index) {
  const std::size_t n = choices.size();
  if (n == 0) return false;
  // A stale index past the end is clamped to the last choice before it is shown or stepped.
  index = std::min(index, n - 1);
  const std::string shown = text.empty() ? std::string(choices[index]) : fmt::format("{}: {}", text, choices[index]);

  const ButtonFace face = button_face(id, rect, true, false);
  // Pad left and right step the choices, so they must not also move the
  // focus to a neighbour (which would then step instead).
  focus_items.back().keeps_left_right = true;
  label(lowered(rect, face.press_offset), shown,
        face.hovered || face.held || face.focused ? style::highlight : style::white);

  bool back;
  // Pad buttons 2 and 3 step the choices only while the cycle has focus; button 2 steps back.
  if (face.focused && (pad_pressed(event(), 2) || pad_pressed(event(), 3))) {
    back = pad_pressed(event(), 2);  // the event is left for others
  } else if (face.activation) {
    // A pointer activation steps back for button 1 or with shift held. With 3 choices and index 0,
    // a back step gives (0 + 3 - 1) % 3 = 2 and a forward step gives 1.
    back = face.activation->button == 1 || face.activation->shift;
  } else {
    return false;
  }
  index = back ? (index + n - 1) % n : (index + 1) % n;
  click_feedback();
  return true;
}

bool Cx::icon_button(WidgetId id, Rect rect, std::string_view picture, std::string_view tip) {
  const ButtonFace face = button_face(id, rect, true, false);
  // The icon is drawn at scale 2 on buttons at least 36 wide, and at scale 1 otherwise.
  icon(picture, lowered(rect, face.press_offset), rect.w >= 36 ? 2 : 1);

  const std::string_view lines[] = {tip};
  tooltip(id, rect, face, lines);
  if (!face.clicked()) return false;
  click_feedback();
  return true;
}

}  // namespace kv_ui::cx
