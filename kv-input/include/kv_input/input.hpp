#pragma once

// The keyboard, mouse and touch state of the game window.
//
// The window loop hands every window event, in arrival order, to
// `window_event`; the state keeps which keys and buttons are held, records
// presses, the modifiers, the cursor and the wheel, tracks the fingers, and
// queues the `UiEvent`s the UI needs. The host works on the fields directly,
// in the manner of a small immediate-mode IO record:
//
//   input.view = current_view;                        // every frame, before taking events
//   for (auto& event : std::exchange(input.events, {})) ui.event(event);
//   input.capture = Capture::armed;                   // when the key-binding menu asks
//
// Nothing here reads a clock, draws or owns a window, and nothing fails.

#include "kv_core/ui2d.hpp"
#include "kv_input/actions.hpp"
#include "kv_input/host.hpp"
#include "kv_input/keyboard.hpp"
#include "kv_input/touch.hpp"
#include "kv_input/window_event.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kv_input {

// The key-binding capture: the host arms it, the next key or mouse button
// press completes it, and the host reads `captured` and sets it back to idle.
enum class Capture : std::uint8_t { idle, armed, done };

// A short tap on the free area: the finger's pointer id and where it landed.
struct Tap {
  std::uint64_t pointer = 0;
  std::array<float, 2> position{};

  friend bool operator==(const Tap&, const Tap&) = default;
};

class Input {
 public:
  static constexpr std::size_t max_fingers = 12;
  static constexpr std::size_t max_presses = 64;

  // The state of a new window, with the default options' bindings.
  Input();

  void window_event(const WindowEvent& event);

  // The finger steering the view, by pointer id; at most one.
  std::optional<std::uint64_t> look_finger;
  std::vector<touch::Finger> fingers;  // in order of touch-down
  std::vector<Tap> taps;               // for the host to take
  std::optional<float> vibration;      // a touch button was pressed; for the host to take
  // Counts touch-downs; a finger's pointer id is the count after its own
  // (the first finger is 1; the mouse is always 0).
  std::uint64_t pointer_serial = 0;
  std::uint64_t touch_actions = 0;        // bit i: the touch controls pressed Action i; for the host to take
  std::array<float, 2> look_delta{};      // the look finger's movement; for the host to take
  float touch_scale = 0;                  // the layout's k at the last touch-down
  Capture capture = Capture::idle;
  // When done: the captured key or mouse button name, none when Escape
  // cancelled the capture.
  std::optional<std::string_view> captured;
  std::vector<keyboard::Held> held;
  std::vector<keyboard::Press> presses;  // since the host last cleared them
  std::int32_t wheel_steps = 0;          // whole steps since the host last cleared them
  float wheel_remainder = 0;             // pixel scrolling not yet worth a step
  bool shift = false;
  bool control = false;
  bool super = false;
  std::vector<kv_core::ui2d::UiEvent> events;  // for the UI, in order
  // The heads-up display's hit areas, when the host has them; else the
  // touch controls keep clear of where a hotbar would be.
  std::optional<std::vector<kv_core::ui2d::Rect>> hud_rects;
  actions::Bindings bindings;
  View view;
  std::array<float, 2> cursor{};  // GUI pixels
  Settings settings;
  HostFlags host_flags{};
  bool keep_touch_mode = false;   // set by the host: key presses leave touch mode on
  // Set by the host to show the touch controls; while clear every finger is
  // a plain UI pointer.
  bool touch_controls = false;
  bool touch_mode = false;        // the last input came from a finger

 private:
  void on(const WindowEvent::Focus& event);
  void on(const WindowEvent::Keyboard& event);
  void on(const WindowEvent::Modifiers& event);
  void on(const WindowEvent::InputMethod& event);
  void on(const WindowEvent::CursorMoved& event);
  void on(const WindowEvent::Wheel& event);
  void on(const WindowEvent::Mouse& event);
  void on(const WindowEvent::Touch& event);

  void hold(keyboard::Kind kind, std::uint8_t code);
  void release(keyboard::Kind kind, std::uint8_t code);
  void record_press(keyboard::Kind kind, std::uint8_t code, bool repeat);
  void queue_text(std::string_view text);
  void touch_down(const touch::TouchLayout& layout, std::uint64_t touch_id, std::array<float, 2> position);
  // Moves the finger; its pointer event, if it has one, is queued when `report`.
  void touch_move(const touch::TouchLayout& layout, touch::Finger& finger, std::array<float, 2> position,
                  bool report);
  void touch_up(const touch::TouchLayout& layout, std::vector<touch::Finger>::iterator finger,
                std::array<float, 2> position);
  // Removes the finger, lets go of the view if it steered it, and ends its
  // UI pointer, if it has one.
  void cancel_finger(std::vector<touch::Finger>::iterator finger);
  void press_touch_action(actions::Action action);
  // Physical pixels to GUI pixels.
  std::array<float, 2> gui_position(std::array<float, 2> physical) const;
};

}  // namespace kv_input
