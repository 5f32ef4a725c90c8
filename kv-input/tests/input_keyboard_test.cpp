/*
 * Drives Input::window_event with keyboard, modifier and input method events. It checks what Input
 * queues for the UI (read back with take_events), which keys it keeps in held, the records in
 * presses, key capture for rebinding, and touch mode. The key helper builds a press from a
 * physical key name, and released and repeated each change one flag of a copy. Modifiers arrive as
 * their own event and apply to the key events that follow them.
 */
#include "kv_input/input.hpp"
#include "ui_events.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kv_input::Capture;
using kv_input::Input;
using kv_input::LogicalKey;
using kv_input::NamedKey;
using kv_input::WindowEvent;
using kv_input::keyboard::Held;
using kv_input::keyboard::Kind;
using kv_input::keyboard::Press;
using kv_input_test::take_events;
using Events = std::vector<std::string>;

// A name that does not parse to a key fails the test but still returns whatever code the binding
// holds.
std::uint8_t code_of(std::string_view name) {
  const auto binding = kv_input::actions::parse_key(name);
  EXPECT_EQ(binding.kind, kv_input::actions::Binding::key) << name;
  return binding.code;
}

// A key event on the physical key `name` ("" for one the window could not tell).
WindowEvent::Keyboard key(std::string_view name, LogicalKey logical = NamedKey::other, std::string text = {}) {
  WindowEvent::Keyboard event;
  event.pressed = true;
  // An empty name leaves code empty, which is the case of a key the window could not identify.
  if (!name.empty()) event.code = code_of(name);
  event.logical = std::move(logical);
  event.text = std::move(text);
  return event;
}

WindowEvent::Keyboard released(WindowEvent::Keyboard event) {
  event.pressed = false;
  return event;
}

WindowEvent::Keyboard repeated(WindowEvent::Keyboard event) {
  event.repeat = true;
  return event;
}

TEST(InputKeys, UiKeysAndText) {
  using M = WindowEvent::Modifiers;
  struct Case {
    const char* name;
    M modifiers;
    WindowEvent::Keyboard event;
    Events expected;
  };
  // Control or Super turn a letter into a command and its text is not sent, while Alt still types.
  // The layout's single character wins over the physical cap, so KeyQ typing "A" is 'a'. KeyE
  // typing an accented letter falls back to its cap 'e', and Quote, which has no cap, gives only
  // text. Space is the character ' ', so its lines hold two spaces. Two characters give no UI key,
  // and the Enter, Escape and Tab control text is never passed on as text.
  const Case cases[] = {
      {"control_a", {.control = true}, key("KeyA", "a", "a"), {"key + command a"}},
      {"super_c", {.super = true}, key("KeyC", "c", "c"), {"key + command c"}},
      {"alt_types", {.alt = true}, key("KeyL", "@", "@"), {"key + l", "text @"}},
      {"release", {}, released(key("KeyA", "a")), {"key - a"}},
      {"accent_on_letter_key", {}, key("KeyE", "\xC3\xA9", "\xC3\xA9"), {"key + e", "text \xC3\xA9"}},
      {"accent_on_other_key", {}, key("Quote", "\xC3\xA4", "\xC3\xA4"), {"text \xC3\xA4"}},
      {"shifted_digit", {.shift = true}, key("Digit1", "!", "!"), {"key + shift 1", "text !"}},
      {"layout_letter", {}, key("KeyQ", "A", "A"), {"key + a", "text A"}},
      {"numpad_enter", {}, key("NumpadEnter", NamedKey::enter, "\r"), {"key + Enter"}},
      {"enter_by_layout", {}, key("", NamedKey::enter), {"key + Enter"}},
      {"carriage_return", {}, key("", "\r"), {"key + Enter"}},
      {"space", {}, key("Space", " ", " "), {"key +  ", "text  "}},
      {"f5", {}, key("F5"), {"key + F5"}},
      {"f13_has_no_ui_key", {}, key("F13"), {}},
      {"escape", {}, key("Escape", std::string("\x1B"), "\x1B"), {"key + Escape"}},
      {"two_characters", {}, key("KeyA", "ab", "ab"), {"text ab"}},
      {"dead_key", {}, key("Digit6"), {"key + 6"}},
      {"unknown_key_types", {}, key("", "x", "x"), {"key + x", "text x"}},
      {"tab_text_filtered", {}, key("Tab", NamedKey::other, "\t"), {"key + Tab"}},
      {"repeat", {}, repeated(key("Backspace", NamedKey::backspace)), {"key + repeat Backspace"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Input per case keeps modifiers and held keys from leaking into the next case.
    Input input;
    input.window_event(c.modifiers);
    input.window_event(c.event);
    EXPECT_EQ(take_events(input), c.expected);
  }
}

TEST(InputKeys, HeldKeysAndPresses) {
  Input input;
  input.window_event(WindowEvent::Modifiers{.shift = true, .super = true});
  input.window_event(key("KeyW", "w"));
  input.window_event(repeated(key("KeyW", "w")));
  input.window_event(WindowEvent::Modifiers{});
  input.window_event(key("", "x"));  // no physical key: neither held nor recorded
  // The repeat adds a second press record but no second held entry. The two records differ only in
  // their last flag, which the repeat sets.
  EXPECT_EQ(input.held, (std::vector<Held>{{Kind::key, code_of("KeyW"), true}}));
  EXPECT_EQ(input.presses, (std::vector<Press>{{Kind::key, code_of("KeyW"), true, false, true, false},
                                               {Kind::key, code_of("KeyW"), true, false, true, true}}));

  input.window_event(key("KeyW", "w"));  // pressed again: the record takes the flags of now
  // Pressing a key that is already held updates its held entry in place instead of adding one.
  EXPECT_EQ(input.held, (std::vector<Held>{{Kind::key, code_of("KeyW"), false}}));
  input.window_event(released(key("KeyW")));
  EXPECT_TRUE(input.held.empty());

  input.presses.clear();
  // presses never grows past Input::max_presses, however many repeats arrive.
  for (int i = 0; i < 70; ++i) input.window_event(repeated(key("KeyS", "s")));
  EXPECT_EQ(input.presses.size(), Input::max_presses);
}

TEST(InputKeys, SyntheticPressesAreIgnoredButReleasesCount) {
  Input input;
  auto press = key("KeyD", "d", "d");
  press.synthetic = true;
  // A synthetic press queues no events and records no press.
  input.window_event(press);
  EXPECT_TRUE(input.events.empty());
  EXPECT_TRUE(input.presses.empty());

  input.window_event(key("KeyD", "d"));
  input.events.clear();
  // A synthetic release still counts, so a held key is let go and the UI sees the release.
  auto release = released(key("KeyD", "d"));
  release.synthetic = true;
  input.window_event(release);
  EXPECT_TRUE(input.held.empty());
  EXPECT_EQ(take_events(input), Events{"key - d"});
}

TEST(InputKeys, CaptureTakesTheNextBindableKey) {
  Input input;
  input.capture = Capture::armed;
  input.window_event(key("", "x", "x"));  // no physical key: not captured, reaches the UI
  auto unbindable = key("");
  unbindable.code = 54;  // a real key without a name, such as the context menu key
  ASSERT_EQ(kv_input::actions::key_name(54), std::nullopt);
  // A code without a name cannot be bound, so it is passed over and capture stays armed.
  input.window_event(unbindable);
  EXPECT_EQ(input.capture, Capture::armed);
  EXPECT_EQ(take_events(input), (Events{"key + x", "text x"}));

  input.window_event(repeated(key("KeyK", "k", "k")));  // a repeat passes as an ordinary press
  EXPECT_EQ(input.capture, Capture::armed);
  EXPECT_EQ(take_events(input), (Events{"key + repeat k", "text k"}));
  ASSERT_EQ(input.presses.size(), 1u);
  EXPECT_TRUE(input.presses[0].repeat);

  // A bindable key, here a modifier key, ends the capture. Its name goes into captured, and
  // nothing is queued, held or recorded for it.
  input.window_event(key("ShiftRight"));
  EXPECT_EQ(input.capture, Capture::done);
  EXPECT_EQ(input.captured, "ShiftRight");
  EXPECT_TRUE(input.events.empty());
  EXPECT_TRUE(input.held.empty());
  EXPECT_EQ(input.presses.size(), 1u);
}

TEST(InputKeys, EscapeCancelsTheCaptureAndMouseButtonsAreCaptured) {
  Input input;
  input.capture = Capture::armed;
  input.captured = "KeyA";
  // Escape ends the capture without a key and clears even a name captured earlier.
  input.window_event(key("Escape", std::string("\x1B")));
  EXPECT_EQ(input.capture, Capture::done);
  EXPECT_EQ(input.captured, std::nullopt);
  EXPECT_TRUE(input.events.empty());

  input.capture = Capture::armed;
  // Mouse buttons are bound by name too, with back as "Mouse4". Even a left click is taken by the
  // capture instead of reaching the UI.
  input.window_event(WindowEvent::Mouse{true, kv_input::MouseButton::back});
  EXPECT_EQ(input.capture, Capture::done);
  EXPECT_EQ(input.captured, "Mouse4");
  EXPECT_TRUE(input.held.empty());
  EXPECT_TRUE(input.presses.empty());

  input.capture = Capture::armed;
  input.window_event(WindowEvent::Mouse{true, kv_input::MouseButton::left});
  EXPECT_EQ(input.captured, "MouseLeft");
  EXPECT_TRUE(input.events.empty());
}

TEST(InputKeys, InputMethod) {
  using IM = WindowEvent::InputMethod;
  Input input;
  // Control characters are dropped from the preedit, an empty composition clears it, and a commit
  // becomes text. Disabling sends an empty preedit, while enabling and a commit of only a newline
  // queue nothing.
  for (const IM& event : {IM{IM::enabled, {}}, IM{IM::composition, "ni\x01"}, IM{IM::composition, ""},
                          IM{IM::commit, "\xE4\xBD\xA0\xE5\xA5\xBD"}, IM{IM::commit, "\n"}, IM{IM::disabled, {}}})
    input.window_event(event);
  EXPECT_EQ(take_events(input), (Events{"preedit ni", "preedit ", "text \xE4\xBD\xA0\xE5\xA5\xBD", "preedit "}));
}

TEST(InputKeys, KeyPressesEndTouchModeUnlessKept) {
  Input input;
  input.touch_mode = true;
  // A release does not end touch mode. A press does, unless keep_touch_mode is set.
  input.window_event(released(key("KeyA")));
  EXPECT_TRUE(input.touch_mode);
  input.keep_touch_mode = true;
  input.window_event(key("KeyA"));
  EXPECT_TRUE(input.touch_mode);
  input.keep_touch_mode = false;
  input.window_event(key("KeyA"));
  EXPECT_FALSE(input.touch_mode);
}

}  // namespace
