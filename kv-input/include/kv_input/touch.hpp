#pragma once

// The fingers on a touch screen, each tracked from touch-down to lift.

#include <array>
#include <cstdint>

namespace kv_input::touch {

// What a finger landed on; fixed at touch-down.
enum class Role : std::uint8_t {
  tap_button = 0,
  hold_button = 1,
  pad = 2,
  free_area = 4,
  ui_pointer = 5,
  spare = 6,  // a second finger on a pad or button that already has one
};

// Fingers on the free area and UI pointers send pointer events to the UI.
constexpr bool is_ui_pointer(Role role) { return role == Role::free_area || role == Role::ui_pointer; }

struct Finger {
  std::uint64_t touch_id = 0;  // the window's id of the touch
  std::uint64_t pointer = 0;   // the id of its UI pointer events
  std::array<float, 2> start{};
  std::array<float, 2> last{};
  Role role = Role::ui_pointer;
};

}  // namespace kv_input::touch
