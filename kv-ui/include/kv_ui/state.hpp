#pragma once

// The pointer and focus state that outlives a pass: which widget has the
// focus, which text field takes typed text, which pointers are down and what
// they pressed. The Ui feeds it every event before the pass; widgets read and
// change it through their Cx.

#include "kv_core/ui2d.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv_ui::state {

using WidgetId = std::uint64_t;
using kv_core::ui2d::Rect;

// A pointer that is down: the mouse (id 0) or a finger.
struct Pointer {
  std::optional<WidgetId> captured;  // the widget that took the press
  std::uint64_t id = 0;
  std::array<float, 2> start{};
  std::array<float, 2> position{};
  double down_time = 0;  // the view's clock at the press
  bool touch = false;
  bool moved = false;       // has once gone past the drag threshold
  bool long_press = false;  // held still long enough
  bool stale = false;       // its release activates nothing and it no longer counts as held
  std::uint8_t button = 0;  // 0 primary, 1 secondary, 2 middle
};

// A widget that can take the focus, as a pass registered it.
struct FocusItem {
  std::optional<WidgetId> group;
  WidgetId id = 0;
  Rect rect;
  bool keeps_left_right = false;  // Left and Right adjust the widget rather than move the focus
  bool visible = true;            // more than half a pixel of it inside the clip

  friend bool operator==(const FocusItem&, const FocusItem&) = default;
};

namespace direction {
inline constexpr std::uint8_t up = 0, down = 1, left = 2, right = 3;
}

// A long press: a finger held still this long on what it pressed.
inline constexpr double long_press_seconds = 0.45;
inline constexpr float mouse_drag_threshold = 3;

struct UiState {
  std::optional<WidgetId> focus;
  std::optional<WidgetId> text_entry;  // the text field taking typed text; keys do not navigate then
  std::optional<WidgetId> nav_target;  // last focused by navigation, for its list to scroll into view
  std::vector<Pointer> pointers;       // in press order, one per id
  std::string preedit;                 // the input method's composition
  std::vector<FocusItem> previous_items;
  std::array<float, 2> last_pointer{};
  std::optional<std::array<float, 2>> hover;  // the mouse; none after a touch
  std::optional<Rect> caret_area;
  bool focus_shown = false;  // keyboard or pad navigation is in use
  bool shift = false;
  bool command = false;

  // Follows one event before the pass that carries it; `touch_threshold` is
  // a finger's drag threshold in GUI pixels.
  void track_event(const kv_core::ui2d::UiEvent& event, double now, float touch_threshold);
  // Tab and Shift+Tab.
  void focus_next(bool reverse);
  // Arrow keys and pad directions: the nearest item that way, or around.
  void focus_direction(std::uint8_t direction);
  // Shows the focus without moving it while its widget is still listed.
  void show_focus();

  Pointer* pointer(std::uint64_t id);
  void remove_pointer(std::uint64_t id);
  // Marks fingers held still on what they pressed for a long press.
  void mark_long_presses(double now);
  // After the screen stack changed: presses and focus belong to no widget.
  void reset_for_stack_change();

 private:
  void fall_back_focus();
  void move_focus(WidgetId id);
};

}  // namespace kv_ui::state
