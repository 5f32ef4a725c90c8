#pragma once

// What the host tells the input state: the window as it is now, the player's
// settings, and the flags a game sets while it runs.

#include <array>
#include <cstddef>

namespace kv_core::options {
struct Options;
}

namespace kv_input {

// The window as the host last described it.
struct View {
  // Insets (the safe area) and size, in GUI pixels.
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  float width = 0;
  float height = 0;
  float gui_scale = 0;     // physical pixels per GUI pixel
  float scale_factor = 0;  // physical pixels per point
};

// The player's control settings, each within its range.
struct Settings {
  float mouse_look = 1;           // 0.05 to 5
  float touch_look = 1;           // 0.1 to 5
  float button_size = 1;          // of the touch buttons, 0.7 to 1.6
  float pad_look = 1;             // 0.1 to 5
  float stick_dead_zone = 0.18f;  // 0.02 to 0.6
  bool crosshair = false;         // touch aims with a crosshair and buttons instead of taps
  bool left_handed = false;       // the movement pad and the buttons change sides

  // Out-of-range values are clamped, values that are not numbers reset.
  static Settings from(const kv_core::options::Options& options);
};

// Flags a game host sets for the touch controls, all off at first.
namespace host_flag {
// Either of the first two makes the sneak button one to hold rather than tap.
inline constexpr std::size_t hold_sneak = 0;
inline constexpr std::size_t hold_sneak_also = 3;
inline constexpr std::size_t tool_settings = 4;  // shows the tool settings button
inline constexpr std::size_t fighting = 5;       // shows the attack, use and tool settings buttons
}  // namespace host_flag
using HostFlags = std::array<bool, 6>;

}  // namespace kv_input
