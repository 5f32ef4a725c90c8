#pragma once

// The on-screen touch controls: a movement pad and buttons laid out from the
// window, the player's settings and the host's flags, and the fingers on a
// touch screen, each tracked from touch-down to lift. Input::window_event
// runs the fingers; the layout is rebuilt for every touch event.

#include "kv_core/ui2d.hpp"
#include "kv_input/actions.hpp"
#include "kv_input/host.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kv_input::touch {

using kv_core::ui2d::Rect;

enum class TouchButton : std::uint8_t { jump, sneak, attack, use, tool_menu, chat, emote, pause };

// The action a button presses.
actions::Action action_of(TouchButton button);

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

// What a free-area finger is doing, in Finger::state.
namespace free_state {
inline constexpr std::int8_t still = 0, looking = 1, dragging = 3;
}

struct Finger {
  std::uint64_t touch_id = 0;  // the window's id of the touch
  std::uint64_t pointer = 0;   // the id of its UI pointer events
  std::array<float, 2> start{};
  std::array<float, 2> last{};
  Role role = Role::ui_pointer;
  // Button: 1 while still over it. Pad: the forward value (1 forward, -1
  // back, 0 neither). Free area: a free_state.
  std::int8_t state = 0;
  // Button: its TouchButton. Pad: the sideways value (1 left, -1 right).
  std::int8_t detail = 0;
  bool moved = false;  // has once gone farther than 10 k from its start
};

struct TouchLayout {
  std::vector<std::pair<TouchButton, Rect>> buttons;  // in build order
  std::vector<Rect> hud;                              // the heads-up display's rectangles in use
  Rect pad;
  float k = 1;  // GUI pixels per point

  // The rectangle of a button; none when the layout lacks it.
  const Rect* button(TouchButton button) const;
};

// Where a game's hotbar and satchel button would be, when the host has not
// said: the hotbar, then the satchel button.
std::array<Rect, 2> default_hud(const View& view);

TouchLayout layout(const View& view, const Settings& settings, const HostFlags& flags, std::span<const Rect> hud);

struct PadDirection {
  std::int8_t forward = 0;   // 1 forward, -1 back
  std::int8_t sideways = 0;  // 1 left, -1 right
};

// The direction a finger at `position` points on the pad.
PadDirection pad_direction(Rect pad, std::array<float, 2> position);

}  // namespace kv_input::touch
