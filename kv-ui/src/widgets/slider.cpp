/*
 * Draws a horizontal slider and edits `value` in place, returning true only when it differs from
 * its value on entry. Three inputs can move it in one call, in order: a pointer that has captured
 * the slider drags it, an activation jumps it to the last pointer x, and left/right keys or pad
 * buttons 2 and 3 step it while focused. Every new value passes through the same snapping and
 * clamping to [min, max]. The knob is then drawn at the value's fraction of the track, so the
 * picture always matches the stored value.
 */
#include "kv_ui/cx.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::cx {

bool Cx::slider(WidgetId id, Rect rect, std::string_view text, float& value, float min, float max, float step) {
  // Kept so the return value reports any change made by any of the three inputs below.
  const float start = value;
  add_focus_item(id, rect, true);
  const Response response = region(id, rect);
  // The track the knob's left edge can travel is the width less the knob; it is held at 1 or more
  // so value_at never divides by zero on a very narrow rect.
  const float knob_w = view.input_mode == input_mode::touch ? 14 : 8;
  const float travel = std::max(rect.w - knob_w, 1.0f);

  const auto snapped = [&](float v) {
    // A positive step rounds to the nearest multiple of step counted from min before clamping: min
    // 0, step 3, v 9.6 gives round(3.2) = 3, so 9.
    if (step > 0) v = min + step * std::round((v - min) / step);
    return std::clamp(v, min, max);
  };
  // Maps a pointer x so the knob's centre sits under it: rect.x 100, width 108, knob 8 gives
  // travel 100, and x 154 gives (154 - 100 - 4) / 100 = 0.5, so min + half the range, then
  // snapped.
  const auto value_at = [&](float x) {
    return snapped(min + (max - min) * std::clamp((x - rect.x - knob_w / 2) / travel, 0.0f, 1.0f));
  };

  bool active = false;
  // The pointer that captured this slider, if any; a stale one is ignored and does not mark the
  // slider active.
  const auto presser = std::ranges::find(ui.pointers, std::optional(id), &state::Pointer::captured);
  if (presser != ui.pointers.end() && !presser->stale) {
    active = true;
    // A finger moving mostly up or down is scrolling the list the slider is in.
    const bool sideways = std::abs(presser->position[0] - presser->start[0]) >=
                          std::abs(presser->position[1] - presser->start[1]);
    // A mouse drags at once, but a touch moves the value only after it has moved and mostly
    // sideways.
    if (!presser->touch || (presser->moved && sideways)) value = value_at(presser->position[0]);
  }

  // Only activations whose source orders at or before touch set the value from the last pointer
  // position.
  if (response.activation && response.activation->source <= source::touch) {
    value = value_at(ui.last_pointer[0]);
    click_feedback();
  }

  if (response.focused) {
    if (const UiEvent* e = event()) {
      int direction = 0;
      if (const auto* key = std::get_if<UiEvent::Key>(&e->kind); key && key->pressed) {
        if (key->key.code == UiKey::Left) direction = -1;
        if (key->key.code == UiKey::Right) direction = 1;
      } else if (const auto* pad = std::get_if<UiEvent::PadButton>(&e->kind)) {
        if (pad->button == 2) direction = -1;
        if (pad->button == 3) direction = 1;
      }
      if (direction != 0) {
        // With no step, each key press moves a twentieth of the range: 0..100 moves by 5.
        const float d = step > 0 ? step : (max - min) / 20;
        value = snapped(value + static_cast<float>(direction) * d);
        // Marks the event as used, so the key or button is not also handled elsewhere.
        consumed = true;
        sound("ui.tick");
      }
    }
  }

  const bool hot = response.hovered || response.focused || active;
  nine("ui_button_off", rect, 3);
  // The knob's fraction in 0..1; an empty range (max == min) puts it at the left end instead of
  // dividing by zero.
  const float p = max == min ? 0 : std::clamp((value - min) / (max - min), 0.0f, 1.0f);
  // The knob's offset is rounded so it lands on a whole pixel.
  const Rect knob{rect.x + std::round(travel * p), rect.y, knob_w, rect.h};
  nine(hot ? "ui_knob_hover" : "ui_knob", knob, 3);
  icon("ui_grip", knob, 1);
  if (response.focused) focus_ring(rect);
  label(rect, text, hot ? style::highlight : style::white);
  return value != start;
}

}  // namespace kv_ui::cx
