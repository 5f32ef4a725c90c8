#pragma once

// The records of held keys and buttons and of presses that the input state
// keeps for a game host.

#include <cstdint>

namespace kv_input::keyboard {

enum class Kind : std::uint8_t { key, mouse_button };

// A key or mouse button being held; at most one record per kind and code.
struct Held {
  Kind kind = Kind::key;
  std::uint8_t code = 0;  // the key code, or the mouse button 0 to 4 (left, right, middle, back, forward)
  bool super = false;     // Command or Super was down when it was pressed

  friend bool operator==(const Held&, const Held&) = default;
};

// One press, with the modifiers down at the time.
struct Press {
  Kind kind = Kind::key;
  std::uint8_t code = 0;
  bool shift = false;
  bool control = false;
  bool super = false;
  bool repeat = false;  // an automatic repeat of a held key

  friend bool operator==(const Press&, const Press&) = default;
};

}  // namespace kv_input::keyboard
