/*
 * Turns touch events into touch-control state and UI pointer events. Each event rebuilds the
 * control layout. A new finger is then given a role by where it lands: UI pointer, button,
 * movement pad, free area that can steer the view, or spare that does nothing. Moves update pad
 * direction, button hover and steering, and lifts fire tap buttons and record taps. Roles are
 * shared across fingers: one finger at most holds each button and the pad, and look_finger names
 * the one finger steering the view, so every path that removes a finger clears it.
 */
#include "kv_input/input.hpp"

#include <algorithm>
#include <cmath>

namespace kv_input {

namespace {

using kv_core::ui2d::Rect;
using kv_core::ui2d::UiEvent;
using touch::Finger;
using touch::Role;
using touch::TouchButton;

constexpr float vibration_strength = 0.5f;

// Half-open: the left and top edges count as inside, the right and bottom edges do not.
bool hit(Rect r, std::array<float, 2> p) { return r.x <= p[0] && p[0] < r.x + r.w && r.y <= p[1] && p[1] < r.y + r.h; }

Rect grown(Rect r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// Action values must stay below 64 to fit the mask.
std::uint64_t bit(actions::Action action) { return std::uint64_t{1} << static_cast<unsigned>(action); }

}  // namespace

void Input::on(const WindowEvent::Touch& event) {
  const std::array<float, 2> position = gui_position(event.position);
  // Non-finite positions are dropped before touch mode is switched on.
  if (!std::isfinite(position[0]) || !std::isfinite(position[1])) return;
  touch_mode = true;

  const std::array<Rect, 2> estimate = touch::default_hud(view);
  // The layout is rebuilt for each event, from the host's HUD rectangles when given and from the
  // default estimate otherwise.
  const touch::TouchLayout layout = touch::layout(
      view, settings, host_flags, hud_rects ? std::span<const Rect>(*hud_rects) : std::span<const Rect>(estimate));

  auto finger = std::ranges::find(fingers, event.id, &Finger::touch_id);
  switch (event.phase) {
    case WindowEvent::Touch::started:
      // The same id again means its lift was lost: end that finger first, or
      // its UI pointer and the view it steered would wait for it forever.
      if (finger != fingers.end()) cancel_finger(finger);
      touch_down(layout, event.id, position);
      return;
    case WindowEvent::Touch::moved:
      if (finger != fingers.end()) touch_move(layout, *finger, position, true);
      return;
    case WindowEvent::Touch::ended:
      if (finger != fingers.end()) touch_up(layout, finger, position);
      return;
    case WindowEvent::Touch::cancelled:
      if (finger != fingers.end()) cancel_finger(finger);
      return;
  }
}

void Input::touch_down(const touch::TouchLayout& layout, std::uint64_t touch_id, std::array<float, 2> position) {
  // Fingers past the limit are ignored entirely, so their later moves and lifts find no entry and
  // do nothing.
  if (fingers.size() >= max_fingers) return;
  // touch_move measures its drag threshold with this stored scale.
  touch_scale = layout.k;
  Finger finger{touch_id, ++pointer_serial, position, position, Role::ui_pointer};
  // Only fingers routed through as_pointer send PointerDown; button, pad and spare fingers are
  // stored without one.
  const auto as_pointer = [&](Role role) {
    finger.role = role;
    events.emplace_back(UiEvent::PointerDown{0, true, position, finger.pointer});
    fingers.push_back(finger);
  };
  // With touch controls off, every finger is a plain UI pointer.
  if (!touch_controls) return as_pointer(Role::ui_pointer);

  // The first match wins: a button, the pad, the heads-up display, then the
  // margins that forgive a finger landing just outside a button or the pad.
  const auto on_button = [&](float margin) -> const std::pair<TouchButton, Rect>* {
    const auto found = std::ranges::find_if(
        layout.buttons, [&](const auto& entry) { return hit(grown(entry.second, margin), position); });
    return found == layout.buttons.end() ? nullptr : &*found;
  };
  const std::pair<TouchButton, Rect>* button = on_button(0);
  bool on_pad = !button && hit(layout.pad, position);
  if (!button && !on_pad) {
    if (std::ranges::any_of(layout.hud, [&](Rect r) { return hit(r, position); })) return as_pointer(Role::ui_pointer);
    // The margins grow with the layout scale: at k 2 a button forgives 8 units and the pad 28.
    button = on_button(4 * layout.k);
    on_pad = !button && hit(grown(layout.pad, 14 * layout.k), position);
    if (!button && !on_pad) return as_pointer(Role::free_area);
  }

  if (button) {
    const TouchButton pressed = button->first;
    // A button already held by another finger is not pressed twice; the second finger becomes a
    // spare.
    const bool taken = std::ranges::any_of(fingers, [&](const Finger& f) {
      return (f.role == Role::tap_button || f.role == Role::hold_button) &&
             f.detail == static_cast<std::int8_t>(pressed);
    });
    if (taken) {
      finger.role = Role::spare;
    } else {
      finger.state = 1;
      finger.detail = static_cast<std::int8_t>(pressed);
      const bool hold_sneak = host_flags[host_flag::hold_sneak] || host_flags[host_flag::hold_sneak_also];
      // Jump, attack, use and, when the host asks for it, sneak act on touch-down; the other
      // buttons fire on lift.
      const bool hold = pressed == TouchButton::jump || pressed == TouchButton::attack || pressed == TouchButton::use ||
                        (pressed == TouchButton::sneak && hold_sneak);
      finger.role = hold ? Role::hold_button : Role::tap_button;
      if (hold) press_touch_action(touch::action_of(pressed));
    }
  } else if (std::ranges::any_of(fingers, [](const Finger& f) { return f.role == Role::pad; })) {
    finger.role = Role::spare;
  } else {
    finger.role = Role::pad;
    const touch::PadDirection direction = touch::pad_direction(layout.pad, position);
    finger.state = direction.forward;
    finger.detail = direction.sideways;
    // Landing in the forward zone sets the forward bit at once.
    if (direction.forward == 1) touch_actions |= bit(actions::Action::forward);
  }
  fingers.push_back(finger);
}

void Input::touch_move(const touch::TouchLayout& layout, Finger& finger, std::array<float, 2> position, bool report) {
  const float distance = std::hypot(position[0] - finger.start[0], position[1] - finger.start[1]);
  // moved latches: once the finger has gone more than 10 scaled units from its start it stays
  // moved, even if it comes back.
  finger.moved = finger.moved || distance > 10 * touch_scale;
  const auto steer = [&] {
    // Steering adds the change since the last position, which is why last is updated only after
    // the switch.
    look_delta[0] += position[0] - finger.last[0];
    look_delta[1] += position[1] - finger.last[1];
  };

  switch (finger.role) {
    case Role::pad: {
      const touch::PadDirection direction = touch::pad_direction(layout.pad, position);
      // The forward bit is set only on entering the forward zone, not on every move inside it.
      if (direction.forward == 1 && finger.state != 1) touch_actions |= bit(actions::Action::forward);
      finger.state = direction.forward;
      finger.detail = direction.sideways;
      break;
    }
    case Role::tap_button:
    case Role::hold_button: {
      const Rect* button = layout.button(static_cast<TouchButton>(finger.detail));
      // state stays 1 while the finger is within the button grown by 10 scaled units; lifting
      // outside it cancels a tap.
      finger.state = button && hit(grown(*button, 10 * layout.k), position) ? 1 : 0;
      // A held button dragged far enough steers the view as well.
      if (finger.role == Role::hold_button && finger.moved && !look_finger) look_finger = finger.pointer;
      if (look_finger == finger.pointer) steer();
      break;
    }
    case Role::free_area:
      // The first free-area finger to move takes the view if no finger has it; any other moving
      // free finger becomes a drag.
      if (finger.state == touch::free_state::still && finger.moved) {
        if (!look_finger) {
          look_finger = finger.pointer;
          finger.state = touch::free_state::looking;
        } else {
          finger.state = touch::free_state::dragging;
        }
      }
      if (finger.state == touch::free_state::looking) steer();
      break;
    case Role::ui_pointer:
    case Role::spare:
      break;
  }
  finger.last = position;
  // report is false when touch_up calls this, so no PointerMove comes before the PointerUp.
  if (report && touch::is_ui_pointer(finger.role))
    events.emplace_back(UiEvent::PointerMove{true, position, finger.pointer});
}

void Input::touch_up(const touch::TouchLayout& layout, std::vector<Finger>::iterator finger,
                     std::array<float, 2> position) {
  // The lift position is applied as a last move, except for the pad, whose direction stays as it
  // was.
  if (finger->role != Role::pad && position != finger->last) touch_move(layout, *finger, position, false);
  const Finger lifted = *finger;
  fingers.erase(finger);
  // Clearing look_finger lets the next moving finger take the view.
  if (look_finger == lifted.pointer) look_finger.reset();

  if (lifted.role == Role::tap_button && lifted.state == 1)
    press_touch_action(touch::action_of(static_cast<TouchButton>(lifted.detail)));
  // A tap is recorded only for a free-area finger that never moved, and not while the crosshair is
  // on.
  if (lifted.role == Role::free_area && !lifted.moved && lifted.state == touch::free_state::still &&
      !settings.crosshair)
    taps.push_back({lifted.pointer, lifted.start});
  if (touch::is_ui_pointer(lifted.role)) events.emplace_back(UiEvent::PointerUp{0, true, position, lifted.pointer});
}

void Input::cancel_finger(std::vector<Finger>::iterator finger) {
  const Finger gone = *finger;
  // Cancelling fires no tap button and records no tap, unlike touch_up.
  fingers.erase(finger);
  if (look_finger == gone.pointer) look_finger.reset();
  if (touch::is_ui_pointer(gone.role)) events.emplace_back(UiEvent::PointerCancel{gone.pointer});
}

void Input::press_touch_action(actions::Action action) {
  touch_actions |= bit(action);
  // Each press sets vibration back to vibration_strength.
  vibration = vibration_strength;
}

}  // namespace kv_input
