/*
 * Draws the key-binding screen: a scrolling list of group headings and actions, where each action
 * row shows its current key with controls to capture a new key, unbind it, or restore the default.
 * Only overrides are kept in options.key_bindings, because set_binding erases an entry when the
 * default key is chosen. Capturing takes two steps: a left click on a key box sets capturing_ and
 * sends CaptureKey, and a later run call takes cx.shared.captured_key and writes it to that
 * action. While a capture is active, the footer offers only Cancel and back() ends the capture
 * instead of leaving the screen. The pause action's key is drawn disabled and never changes.
 */
#include "kv_ui/menus/keys.hpp"

#include "kv_core/options.hpp"
#include "kv_input/actions.hpp"
#include "kv_ui/menus/confirm.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <utility>
#include <vector>

namespace kv_ui::menus::options::keys {

using cx::Rect;
using cx::WidgetId;
using kv_input::actions::Action;
using kv_input::actions::action_table;

namespace {

// "keys" in ASCII, then the part.
constexpr WidgetId list_id = 0x6b65'7973'0001;
constexpr WidgetId key_id = 0x6b65'7973'0002;    // + the action
constexpr WidgetId reset_id = 0x6b65'7973'0003;  // + the action

// The pause action's index. set_binding ignores it and binding_row draws its box disabled, so its
// key stays fixed.
constexpr std::size_t pause = static_cast<std::size_t>(Action::pause);
constexpr std::string_view group_headings[] = {"Movement", "Building", "Hotbar", "Menus and chat", "View"};

// A list row: a group's heading or an action.
struct ListRow {
  // True when index points into action_table, and false when it points into group_headings.
  bool action = false;
  std::size_t index = 0;  // of the heading or the action
};

// Each heading followed by its actions, in the table's order.
constexpr auto list_rows = [] {
  // Sized for every heading plus every action, so that all of them fit when each action belongs to
  // one of the groups.
  std::array<ListRow, std::size(group_headings) + kv_input::actions::action_count> rows{};
  std::size_t n = 0;
  // Built at compile time by the immediately invoked lambda. Each group's heading is followed by
  // that group's actions, scanned in table order.
  for (std::size_t group = 0; group < std::size(group_headings); ++group) {
    rows[n++] = {false, group};
    for (std::size_t a = 0; a < action_table.size(); ++a)
      if (action_table[a].group == group) rows[n++] = {true, a};
  }
  return rows;
}();

}  // namespace

// Stores a binding only when it differs from the action's default, so the map holds overrides
// alone, keyed by the action's id. Choosing the default key erases the entry. Clearing the map
// therefore restores every default, and an empty map disables "Reset All...".
void set_binding(kv_core::options::Options& options, std::size_t action, std::string_view key) {
  if (action == pause) return;
  const kv_input::actions::ActionInfo& info = action_table[action];
  if (key == info.default_key)
    options.key_bindings.erase(std::string(info.id));
  else
    options.key_bindings.insert_or_assign(std::string(info.id), std::string(key));
}

// std::exchange clears capturing_ and returns the old value, so StopCapture is sent only when a
// capture was actually running.
void KeyBindings::stop_capture(cx::Cx& cx) {
  if (std::exchange(capturing_, std::nullopt)) cx.action({UiActionKind::StopCapture});
}

// When a capture is running, the first back cancels it. Only a back with no capture running pops
// the screen.
void KeyBindings::back(cx::Cx& cx) {
  if (capturing_)
    stop_capture(cx);
  else
    cx.shared.commands.push_back({screen::Command::Pop});
}

// The captured key is consumed before anything is drawn, so the new binding shows in the same
// frame.
void KeyBindings::run(cx::Cx& cx) {
  // A key arriving with nothing being captured is dropped.
  if (const std::optional<std::string> key = std::exchange(cx.shared.captured_key, std::nullopt)) {
    // Clearing capturing_ here ends the capture without sending StopCapture.
    if (const std::optional<std::size_t> action = std::exchange(capturing_, std::nullopt)) {
      set_binding(cx.options, *action, *key);
      cx.action({UiActionKind::OptionsChanged});
      cx.click_feedback();
    }
  }

  auto [body, footer] = cx.screen_panel("Key Bindings", 340, 330);
  // Recomputed every frame from the current options, so markers follow each edit at once.
  const std::vector<std::pair<Action, Action>> conflicts = kv_input::actions::conflicts(cx.options);
  const std::string_view note = capturing_          ? "Press a key or mouse button. Escape cancels."
                                : conflicts.empty() ? std::string_view()
                                                    : "! marks keys that do two things.";
  // Takes 12 units from the bottom of the list for the note, keeping at least 1. For example, a
  // body height of 300 leaves a 288-high list, and the note is drawn at body.y + 291.
  if (!note.empty()) {
    body.h = std::max(body.h - 12, 1.0f);
    cx.wrapped_text(note, body.x + 1, body.y + body.h + 3, body.w, panel_text);
  }

  // True when the action is on either side of any conflicting pair. This is a linear scan, run
  // once per drawn row.
  const auto in_conflict = [&](std::size_t action) {
    return std::ranges::any_of(conflicts, [&](const std::pair<Action, Action>& pair) {
      return static_cast<std::size_t>(pair.first) == action || static_cast<std::size_t>(pair.second) == action;
    });
  };
  // Turns a list index into either a heading label or a full binding row.
  const auto draw_row = [&](cx::Cx& cx, std::size_t i, Rect rect) {
    const ListRow row = list_rows[i];
    if (row.action)
      binding_row(cx, rect, row.index, in_conflict(row.index));
    else
      cx.label(rect, group_headings[row.index], style::highlight);
  };
  cx.row_list(list_id, body, list_rows.size(), scroll_, draw_row, button_height(cx.view));

  // While capturing, Done and "Reset All..." are hidden, so the only footer control is Cancel.
  if (capturing_) {
    if (cx.button_row("keys_cancel", footer, widgets::ButtonEntry{"Cancel"})) stop_capture(cx);
    return;
  }
  // Index 1 is the Done button in the two-button row below.
  cx.default_focus(cx::button_row_id("keys_done", 1));
  // "Reset All..." is enabled only when at least one override is stored.
  const std::optional<std::size_t> pressed = cx.button_row<2>(
      "keys_done", footer,
      {widgets::ButtonEntry{"Reset All...", !cx.options.key_bindings.empty()}, widgets::ButtonEntry{"Done"}});
  if (pressed == 1) cx.shared.commands.push_back({screen::Command::Pop});
  if (pressed == 0) {
    // The confirmation dialog clears every override, which returns all actions to their default
    // keys.
    cx.push(std::make_unique<confirm::Confirm>(
        "Every key and mouse button goes back to how it started.", "Reset All Keys?", "Reset",
        [](cx::Cx& cx) {
          cx.options.key_bindings.clear();
          cx.action({UiActionKind::OptionsChanged});
        },
        in_world_));
  }
}

// Lays out the label on the left, a key box of width k, and a square reset button of side h at the
// right edge. For example, with w = 300 and h = 20, k = min(114, 120) = 114, the reset button sits
// at x + 280, the box at x + 162, and the label is fitted to 154.
void KeyBindings::binding_row(cx::Cx& cx, Rect rect, std::size_t action, bool conflict) {
  const auto [x, y, w, h] = rect;
  const kv_input::actions::ActionInfo& info = action_table[action];
  const float k = std::min(std::floor(w * 0.38f), 120.0f);
  const Rect reset{x + w - h, y, h, h};
  const Rect box{x + w - h - 4 - k, y, k, h};
  cx.text(cx.fit(info.label, box.x - x - 8), {std::round(x + 3), std::round(y + h * 0.5f - 3.5f)}, style::white, 1,
          true);

  // The key in effect, override or default. Comparing it with default_key decides whether the
  // reset button appears.
  const std::string_view bound = kv_input::actions::binding_of(cx.options, static_cast<Action>(action));
  const bool captured_here = capturing_ == action;
  const std::string key_text = captured_here ? std::string("> press <")
                               : conflict    ? fmt::format("\u00A7c! {}", kv_input::actions::key_label(bound))
                                             : kv_input::actions::key_label(bound);
  const WidgetId id = cx::widget_id(key_id, action);

  // The pause box still takes focus and draws a focus ring, but offers no capture or unbind.
  if (action == pause) {
    const cx::Response response = cx.interact(id, box);
    cx.nine("ui_button_off", box, 3);
    if (response.focused) cx.focus_ring(box);
    cx.label(box, key_text, style::disabled);
  } else if (!cx.visible(box)) {
    cx.add_focus_item(id, box, false);
  } else {
    const cx::ButtonFace face = cx.button_face(id, box, true, captured_here);
    const bool lit = face.hovered || face.focused || captured_here;
    cx.label({box.x, box.y + face.press_offset, box.w, box.h}, key_text, lit ? style::highlight : style::white);
    const std::string pad_tip = fmt::format("Press {} to unbind", "\uE002");
    const std::string_view tip[] = {cx.view.input_mode == input_mode::pad ? std::string_view(pad_tip)
                                                                          : "Right click to unbind"};
    cx.tooltip(id, box, face, tip);
    // Button 0 starts a capture. Any stale captured_key is cleared first, so only a key that
    // arrives after this click is taken.
    if (face.activation && face.activation->button == 0) {
      cx.click_feedback();
      cx.shared.captured_key.reset();
      capturing_ = action;
      cx.action({UiActionKind::CaptureKey});
    } else if (face.activation && face.activation->button == 1) {
      cx.click_feedback();
      stop_capture(cx);
      set_binding(cx.options, action, kv_input::actions::unbound);
      cx.action({UiActionKind::OptionsChanged});
    }
  }

  // The reset button appears only while the key differs from the default. Setting the default
  // through set_binding erases the override.
  if (bound != info.default_key &&
      cx.icon_button(cx::widget_id(reset_id, action), reset, "ui_icon_reset", "Use the default")) {
    stop_capture(cx);
    set_binding(cx.options, action, info.default_key);
    cx.action({UiActionKind::OptionsChanged});
  }
}

}  // namespace kv_ui::menus::options::keys
