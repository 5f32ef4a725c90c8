/*
 * Holds the keyboard, mouse and touch state of the game window. `window_event` sends each event to
 * the `on` overload for its kind. Keys and mouse buttons share the `held` and `presses` records
 * through `hold`, `release` and `record_press`. UI events are queued in arrival order. An armed
 * key-binding capture takes the next key or button press and stops it from reaching those records.
 */
#include "kv_input/input.hpp"

#include "kv_core/numeric.hpp"
#include "kv_input/text.hpp"
#include "ui_key.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

namespace kv_input {
namespace {

using kv_core::ui2d::UiEvent;

// Worked out at compile time, so the capture can spot Escape without parsing each time.
constexpr std::uint8_t escape_code = actions::parse_key("Escape").code;

}  // namespace

Input::Input()
    : bindings(actions::resolve_bindings(kv_core::options::Options::defaults())),
      settings(Settings::from(kv_core::options::Options::defaults())) {}

void Input::window_event(const WindowEvent& event) {
  // Each alternative of the variant needs its own `on` overload, or this will not compile.
  std::visit([this](const auto& e) { on(e); }, event.kind);
}

void Input::on(const WindowEvent::Focus& event) {
  // Gaining focus changes nothing. Keys already down arrive as synthetic presses, and those are
  // ignored.
  if (event.gained) return;
  // Forget everything held, so that no key stays down while another window
  // has the keyboard.
  held.clear();
  presses.clear();
  wheel_steps = 0;
  wheel_remainder = 0;
  shift = control = super = false;
  // Pointer 0 is the mouse, so the UI drops any mouse drag in progress.
  events.emplace_back(UiEvent::PointerCancel{0});
  while (!fingers.empty()) cancel_finger(fingers.begin());
}

void Input::on(const WindowEvent::Keyboard& event) {
  // Synthetic releases still go through, so a key let go while the window was away is released
  // here.
  if (event.synthetic && event.pressed) return;
  if (event.pressed && !keep_touch_mode) touch_mode = false;

  if (event.code) {
    const std::uint8_t code = *event.code;
    // Releases are handled even while a capture is armed, so a key held before arming never stays
    // held.
    if (!event.pressed) {
      release(keyboard::Kind::key, code);
    } else if (!event.repeat && capture == Capture::armed) {
      // The capture takes the press whole; a key that cannot be bound
      // leaves it waiting.
      if (code == escape_code) {
        capture = Capture::done;
        captured.reset();
      } else if (const auto name = actions::key_name(code)) {
        capture = Capture::done;
        captured = name;
      }
      // Neither a UI event nor text comes from a press the capture saw, whether or not it bound
      // anything.
      return;
    } else {
      // A repeat adds a press flagged `repeat`, but does not touch the held record.
      if (!event.repeat) hold(keyboard::Kind::key, code);
      record_press(keyboard::Kind::key, code, event.repeat);
    }
  }

  // A key with no physical code still reaches the UI and can still type.
  const bool command = control || super;
  if (const auto key = ui_key(event))
    events.emplace_back(UiEvent::Key{event.pressed, shift, command, event.repeat, *key});
  // Command shortcuts type nothing.
  if (event.pressed && !command) queue_text(event.text);
}

// Alt is not kept.
void Input::on(const WindowEvent::Modifiers& event) {
  shift = event.shift;
  control = event.control;
  super = event.super;
}

void Input::on(const WindowEvent::InputMethod& event) {
  switch (event.kind) {
    case WindowEvent::InputMethod::enabled: break;
    case WindowEvent::InputMethod::composition: events.emplace_back(UiEvent::Preedit{filter_text(event.text)}); break;
    case WindowEvent::InputMethod::commit: queue_text(event.text); break;
    // An empty preedit tells the UI to drop any composition shown.
    case WindowEvent::InputMethod::disabled: events.emplace_back(UiEvent::Preedit{}); break;
  }
}

void Input::on(const WindowEvent::CursorMoved& event) {
  cursor = gui_position(event.position);
  // Cursor motion leaves `touch_mode` as it is.
  events.emplace_back(UiEvent::PointerMove{false, cursor, 0});
}

void Input::on(const WindowEvent::Wheel& event) {
  touch_mode = false;
  // A wheel that scrolls in pixels gives a step per 40 pixels, keeping the
  // rest for the next event unless the direction turns.
  constexpr float pixels_per_step = 40;
  const float y = event.y;
  float lines = y;
  std::int64_t steps = 0;
  if (event.unit == WindowEvent::Wheel::pixels) {
    lines = y / pixels_per_step;
    if (std::isfinite(y)) {
      // Example: remainder 10 with y -30 resets the remainder to 0, giving total -30, 0 steps, and
      // remainder -30.
      if ((wheel_remainder < 0 && y > 0) || (wheel_remainder > 0 && y < 0)) wheel_remainder = 0;
      const float total = std::clamp(y, -120.0f, 120.0f) + wheel_remainder;
      // Truncates toward zero. y 50 from remainder 0 gives 1 step and leaves 10; then y 35 gives
      // total 45, so 1 step and 5 left. The ±120 clamp limits one event to 3 steps.
      steps = static_cast<std::int64_t>(total / pixels_per_step);
      wheel_remainder = total - pixels_per_step * static_cast<float>(steps);
    }
  } else if (std::isfinite(y) && y != 0) {
    // Each line event counts 1 to 3 steps: y 0.2 gives 1, y 2.4 gives 2, y -5 gives -3.
    const auto notches = static_cast<std::int64_t>(std::clamp(std::round(std::abs(y)), 1.0f, 3.0f));
    steps = y < 0 ? -notches : notches;
  }
  // The host may never clear the steps: they stop at the limits.
  wheel_steps = kv_core::numeric::saturate_cast<std::int32_t>(wheel_steps + steps);
  // The UI gets the unclamped amount in lines, with pixels divided by 40.
  if (std::isfinite(lines) && lines != 0) events.emplace_back(UiEvent::Wheel{cursor, lines});
}

void Input::on(const WindowEvent::Mouse& event) {
  if (event.button == MouseButton::other) return;
  const auto button = static_cast<std::uint8_t>(event.button);
  // Back and forward only update held and press records. The UI sees only left, right and middle.
  const bool pointer_button = event.button <= MouseButton::middle;
  if (!event.pressed) {
    release(keyboard::Kind::mouse_button, button);
    if (pointer_button) events.emplace_back(UiEvent::PointerUp{button, false, cursor, 0});
    return;
  }

  touch_mode = false;
  if (capture == Capture::armed) {
    capture = Capture::done;
    // Any bindable button completes the capture. Only Escape cancels it.
    captured = actions::mouse_button_names[button];
    return;
  }
  hold(keyboard::Kind::mouse_button, button);
  record_press(keyboard::Kind::mouse_button, button, false);
  if (pointer_button) events.emplace_back(UiEvent::PointerDown{button, false, cursor, 0});
}

void Input::hold(keyboard::Kind kind, std::uint8_t code) {
  // A repeated press overwrites the record, so `super` reflects the latest press.
  const keyboard::Held record{kind, code, super};
  const auto same =
      std::ranges::find_if(held, [&](const keyboard::Held& h) { return h.kind == kind && h.code == code; });
  if (same == held.end())
    held.push_back(record);
  else
    *same = record;
}

void Input::release(keyboard::Kind kind, std::uint8_t code) {
  std::erase_if(held, [&](const keyboard::Held& h) { return h.kind == kind && h.code == code; });
}

void Input::record_press(keyboard::Kind kind, std::uint8_t code, bool repeat) {
  // Once 64 presses wait, further ones are dropped until the host clears them.
  if (presses.size() < max_presses) presses.push_back({kind, code, shift, control, super, repeat});
}

void Input::queue_text(std::string_view text) {
  std::string filtered = filter_text(text);
  if (!filtered.empty()) events.emplace_back(UiEvent::Text{std::move(filtered)});
}

std::array<float, 2> Input::gui_position(std::array<float, 2> physical) const {
  // A scale below 1, such as the default 0, counts as 1. At gui_scale 2, (200, 100) becomes (100,
  // 50).
  const float scale = std::fmax(view.gui_scale, 1.0f);
  return {physical[0] / scale, physical[1] / scale};
}

}  // namespace kv_input
