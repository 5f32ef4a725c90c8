#pragma once

// The window's input events as the input state reads them, whichever window
// library delivered them (kv_input/sdl.hpp turns SDL2's into these).
// Positions are in physical pixels.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace kv_input {

// The key as the keyboard layout reads it, when it is not a character.
enum class NamedKey : std::uint8_t {
  enter,
  backspace,
  other,  // any other named key, a dead key or an unidentified one
};

// A named key, or the character text the layout gives the key.
using LogicalKey = std::variant<NamedKey, std::string>;

enum class MouseButton : std::uint8_t { left, right, middle, back, forward, other };

struct WindowEvent {
  struct Focus {
    bool gained = false;
  };
  struct Keyboard {
    bool pressed = false;
    std::optional<std::uint8_t> code;  // the physical key; none when the window could not tell
    LogicalKey logical = NamedKey::other;
    std::string text;  // what the key typed, if anything
    bool repeat = false;
    // Reported for keys already down when the window gains focus.
    bool synthetic = false;
  };
  struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;

    friend bool operator==(const Modifiers&, const Modifiers&) = default;
  };
  struct InputMethod {
    enum Kind : std::uint8_t { enabled, composition, commit, disabled };
    Kind kind = enabled;
    std::string text;  // the composition so far, or the committed text
  };
  struct CursorMoved {
    std::array<float, 2> position{};
  };
  // Only the vertical part is read; positive scrolls up.
  struct Wheel {
    enum Unit : std::uint8_t { lines, pixels };
    Unit unit = lines;
    float y = 0;
  };
  struct Mouse {
    bool pressed = false;
    MouseButton button = MouseButton::left;
  };
  struct Touch {
    enum Phase : std::uint8_t { started, moved, ended, cancelled };
    Phase phase = started;
    std::array<float, 2> position{};
    std::uint64_t id = 0;
  };

  using Kind = std::variant<Focus, Keyboard, Modifiers, InputMethod, CursorMoved, Wheel, Mouse, Touch>;
  Kind kind;

  template <class K>
  requires std::is_constructible_v<Kind, K&&> WindowEvent(K&& event) : kind(std::forward<K>(event)) {}
};

}  // namespace kv_input
