#include "kv_input/input.hpp"

#include <algorithm>
#include <cmath>

namespace kv_input {

using kv_core::ui2d::UiEvent;

// Every finger is a UI pointer with an id of its own.
void Input::on(const WindowEvent::Touch& event) {
  const std::array<float, 2> position = gui_position(event.position);
  if (!std::isfinite(position[0]) || !std::isfinite(position[1])) return;
  touch_mode = true;

  auto finger = std::ranges::find(fingers, event.id, &touch::Finger::touch_id);
  switch (event.phase) {
    case WindowEvent::Touch::started: {
      // The same id again means its lift was lost: end that pointer first,
      // or the UI would wait for it forever.
      if (finger != fingers.end()) cancel_finger(finger);
      if (fingers.size() >= max_fingers) return;
      const std::uint64_t pointer = ++pointer_serial;
      fingers.push_back({event.id, pointer, position, position, touch::Role::ui_pointer});
      events.emplace_back(UiEvent::PointerDown{0, true, position, pointer});
      return;
    }
    case WindowEvent::Touch::moved:
      if (finger == fingers.end()) return;
      finger->last = position;
      if (touch::is_ui_pointer(finger->role))
        events.emplace_back(UiEvent::PointerMove{true, position, finger->pointer});
      return;
    case WindowEvent::Touch::ended: {
      if (finger == fingers.end()) return;
      const touch::Finger lifted = *finger;
      fingers.erase(finger);
      if (touch::is_ui_pointer(lifted.role)) events.emplace_back(UiEvent::PointerUp{0, true, position, lifted.pointer});
      return;
    }
    case WindowEvent::Touch::cancelled:
      if (finger != fingers.end()) cancel_finger(finger);
      return;
  }
}

void Input::cancel_finger(std::vector<touch::Finger>::iterator finger) {
  const touch::Finger gone = *finger;
  fingers.erase(finger);
  if (touch::is_ui_pointer(gone.role)) events.emplace_back(UiEvent::PointerCancel{gone.pointer});
}

}  // namespace kv_input
