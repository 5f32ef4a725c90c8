/*
 * Feeds each UI event into UiState. Pointer events keep the pointers list with each pointer's
 * start, position and moved flag. Keys and pad buttons drive focus navigation, and text and
 * preedit events keep the composing string. mark_long_presses and reset_for_stack_change are
 * separate calls. The second clears focus, text entry and the recorded items, and leaves every
 * pointer uncaptured and stale.
 */
#include "kv_ui/state.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

namespace kv_ui::state {

using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;

Pointer* UiState::pointer(std::uint64_t id) {
  const auto found = std::ranges::find(pointers, id, &Pointer::id);
  return found == pointers.end() ? nullptr : &*found;
}

// Erases every pointer with that id.
void UiState::remove_pointer(std::uint64_t id) { std::erase_if(pointers, [&](const Pointer& p) { return p.id == id; }); }

void UiState::track_event(const UiEvent& event, double now, float touch_threshold) {
  // A touch clears hover, while a mouse hovers where it is. Both update last_pointer.
  const auto pointer_at = [&](std::array<float, 2> position, bool touch) {
    last_pointer = position;
    if (touch)
      hover.reset();
    else
      hover = position;
  };

  if (const auto* down = std::get_if<UiEvent::PointerDown>(&event.kind)) {
    // A new press with an id already in the list replaces the old pointer.
    remove_pointer(down->pointer);
    pointers.push_back({.captured = std::nullopt,
                        .id = down->pointer,
                        .start = down->position,
                        .position = down->position,
                        .down_time = now,
                        .touch = down->touch,
                        .moved = false,
                        .long_press = false,
                        .stale = false,
                        .button = down->button});
    pointer_at(down->position, down->touch);
    // Any press hides the keyboard focus ring.
    focus_shown = false;
  } else if (const auto* move = std::get_if<UiEvent::PointerMove>(&event.kind)) {
    if (Pointer* p = pointer(move->pointer)) {
      p->position = move->position;
      const float threshold = move->touch ? touch_threshold : mouse_drag_threshold;
      // Set once either axis passes the threshold from the start point, and never cleared. With a
      // threshold of 4 and a start x of 10, a move to x 15 marks the pointer moved.
      if (std::abs(move->position[0] - p->start[0]) > threshold || std::abs(move->position[1] - p->start[1]) > threshold)
        p->moved = true;
    }
    // A mouse that really moves takes over from keyboard navigation.
    if (!move->touch && hover != move->position) focus_shown = false;
    pointer_at(move->position, move->touch);
  } else if (const auto* up = std::get_if<UiEvent::PointerUp>(&event.kind)) {
    // Release only updates the position. The pointer stays in the list until a cancel or a new
    // press with the same id.
    if (Pointer* p = pointer(up->pointer)) p->position = up->position;
    pointer_at(up->position, up->touch);
  } else if (const auto* cancel = std::get_if<UiEvent::PointerCancel>(&event.kind)) {
    remove_pointer(cancel->pointer);
  } else if (const auto* wheel = std::get_if<UiEvent::Wheel>(&event.kind)) {
    last_pointer = wheel->position;
    hover = wheel->position;
  } else if (const auto* key = std::get_if<UiEvent::Key>(&event.kind)) {
    // Modifiers are copied on releases too, before the early return below.
    shift = key->shift;
    command = key->command;
    // Releases, and any key while text entry is active, do not navigate.
    if (!key->pressed || text_entry) return;
    switch (key->key.code) {
      case UiKey::Tab: focus_next(key->shift); break;
      case UiKey::Left: focus_direction(direction::left); break;
      case UiKey::Right: focus_direction(direction::right); break;
      case UiKey::Up: focus_direction(direction::up); break;
      case UiKey::Down: focus_direction(direction::down); break;
      default: break;
    }
  } else if (std::holds_alternative<UiEvent::Text>(event.kind)) {
    preedit.clear();
  } else if (const auto* composing = std::get_if<UiEvent::Preedit>(&event.kind)) {
    preedit = composing->text;
  } else if (const auto* pad = std::get_if<UiEvent::PadButton>(&event.kind)) {
    // Pad buttons up to direction::right move focus the same way the arrows do. Buttons 4 and 8
    // only bring back a hidden focus.
    if (pad->button <= direction::right)
      focus_direction(pad->button);
    else if ((pad->button == 4 || pad->button == 8) && !focus_shown)
      show_focus();
  }
}

void UiState::mark_long_presses(double now) {
  for (Pointer& p : pointers)
    if (p.touch && p.captured && !p.moved && now - p.down_time >= long_press_seconds) p.long_press = true;
}

void UiState::reset_for_stack_change() {
  for (Pointer& p : pointers) {
    p.captured.reset();
    p.stale = true;
  }
  focus.reset();
  text_entry.reset();
  nav_target.reset();
  previous_items.clear();
}

}  // namespace kv_ui::state
