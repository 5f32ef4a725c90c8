/*
 * Fixes a one-byte key code for every SDL scancode at compile time and looks it up at run time.
 * Keys in the named table take the code that actions::parse_key gives their name, so bindings
 * written by name match the physical key. All other keys SDL defines get codes that do not clash
 * with those. Scancodes outside the known ranges have no code.
 */
#include "keys.hpp"

#include "kv_input/actions.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace kv_input::sdl {
namespace {

// The bindable keys. SDL tells the key next to Enter apart on ANSI and ISO
// boards; both are the backslash key.
constexpr std::array<std::pair<SDL_Scancode, std::string_view>, 114> named_keys{{
    {SDL_SCANCODE_A, "KeyA"},
    {SDL_SCANCODE_B, "KeyB"},
    {SDL_SCANCODE_C, "KeyC"},
    {SDL_SCANCODE_D, "KeyD"},
    {SDL_SCANCODE_E, "KeyE"},
    {SDL_SCANCODE_F, "KeyF"},
    {SDL_SCANCODE_G, "KeyG"},
    {SDL_SCANCODE_H, "KeyH"},
    {SDL_SCANCODE_I, "KeyI"},
    {SDL_SCANCODE_J, "KeyJ"},
    {SDL_SCANCODE_K, "KeyK"},
    {SDL_SCANCODE_L, "KeyL"},
    {SDL_SCANCODE_M, "KeyM"},
    {SDL_SCANCODE_N, "KeyN"},
    {SDL_SCANCODE_O, "KeyO"},
    {SDL_SCANCODE_P, "KeyP"},
    {SDL_SCANCODE_Q, "KeyQ"},
    {SDL_SCANCODE_R, "KeyR"},
    {SDL_SCANCODE_S, "KeyS"},
    {SDL_SCANCODE_T, "KeyT"},
    {SDL_SCANCODE_U, "KeyU"},
    {SDL_SCANCODE_V, "KeyV"},
    {SDL_SCANCODE_W, "KeyW"},
    {SDL_SCANCODE_X, "KeyX"},
    {SDL_SCANCODE_Y, "KeyY"},
    {SDL_SCANCODE_Z, "KeyZ"},
    {SDL_SCANCODE_0, "Digit0"},
    {SDL_SCANCODE_1, "Digit1"},
    {SDL_SCANCODE_2, "Digit2"},
    {SDL_SCANCODE_3, "Digit3"},
    {SDL_SCANCODE_4, "Digit4"},
    {SDL_SCANCODE_5, "Digit5"},
    {SDL_SCANCODE_6, "Digit6"},
    {SDL_SCANCODE_7, "Digit7"},
    {SDL_SCANCODE_8, "Digit8"},
    {SDL_SCANCODE_9, "Digit9"},
    {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},
    {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},
    {SDL_SCANCODE_F11, "F11"},
    {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_F13, "F13"},
    {SDL_SCANCODE_F14, "F14"},
    {SDL_SCANCODE_F15, "F15"},
    {SDL_SCANCODE_F16, "F16"},
    {SDL_SCANCODE_F17, "F17"},
    {SDL_SCANCODE_F18, "F18"},
    {SDL_SCANCODE_F19, "F19"},
    {SDL_SCANCODE_F20, "F20"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
    {SDL_SCANCODE_LSHIFT, "ShiftLeft"},
    {SDL_SCANCODE_RSHIFT, "ShiftRight"},
    {SDL_SCANCODE_LCTRL, "ControlLeft"},
    {SDL_SCANCODE_RCTRL, "ControlRight"},
    {SDL_SCANCODE_LALT, "AltLeft"},
    {SDL_SCANCODE_RALT, "AltRight"},
    {SDL_SCANCODE_LGUI, "SuperLeft"},
    {SDL_SCANCODE_RGUI, "SuperRight"},
    {SDL_SCANCODE_UP, "ArrowUp"},
    {SDL_SCANCODE_DOWN, "ArrowDown"},
    {SDL_SCANCODE_LEFT, "ArrowLeft"},
    {SDL_SCANCODE_RIGHT, "ArrowRight"},
    {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_GRAVE, "Backquote"},
    {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, "Equal"},
    {SDL_SCANCODE_LEFTBRACKET, "BracketLeft"},
    {SDL_SCANCODE_RIGHTBRACKET, "BracketRight"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_NONUSHASH, "Backslash"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "Quote"},
    {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, "Period"},
    {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
    {SDL_SCANCODE_INTERNATIONAL1, "IntlRo"},
    {SDL_SCANCODE_INTERNATIONAL3, "IntlYen"},
    {SDL_SCANCODE_LANG1, "Lang1"},
    {SDL_SCANCODE_LANG2, "Lang2"},
    {SDL_SCANCODE_KP_0, "Numpad0"},
    {SDL_SCANCODE_KP_1, "Numpad1"},
    {SDL_SCANCODE_KP_2, "Numpad2"},
    {SDL_SCANCODE_KP_3, "Numpad3"},
    {SDL_SCANCODE_KP_4, "Numpad4"},
    {SDL_SCANCODE_KP_5, "Numpad5"},
    {SDL_SCANCODE_KP_6, "Numpad6"},
    {SDL_SCANCODE_KP_7, "Numpad7"},
    {SDL_SCANCODE_KP_8, "Numpad8"},
    {SDL_SCANCODE_KP_9, "Numpad9"},
    {SDL_SCANCODE_KP_PLUS, "NumpadAdd"},
    {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
    {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"},
    {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {SDL_SCANCODE_KP_EQUALS, "NumpadEqual"},
}};

// The numbers SDL gives keys; the rest of its scancodes are unused.
struct Range {
  // Both bounds are inclusive.
  SDL_Scancode first;
  SDL_Scancode last;
};
// The ranges are walked in this order, and that order decides which code each unnamed key gets.
constexpr std::array<Range, 5> known_scancodes{{
    {SDL_SCANCODE_A, SDL_SCANCODE_VOLUMEDOWN},
    {SDL_SCANCODE_KP_COMMA, SDL_SCANCODE_EXSEL},
    {SDL_SCANCODE_KP_00, SDL_SCANCODE_KP_HEXADECIMAL},
    {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RGUI},
    {SDL_SCANCODE_MODE, SDL_SCANCODE_ENDCALL},
}};

// Marks scancodes without a key; it cannot clash with a real code, which is always 0 to 255.
constexpr int no_code = -1;

// Key codes by scancode: the named keys first, then every other key in
// scancode order on the lowest code still free.
constexpr std::array<int, SDL_NUM_SCANCODES> build_key_codes() {
  std::array<int, SDL_NUM_SCANCODES> codes{};
  codes.fill(no_code);
  // One flag for each possible one-byte code.
  std::array<bool, 256> taken{};
  for (const auto& [scancode, name] : named_keys) {
    const std::uint8_t code = actions::parse_key(name).code;
    // Two scancodes with the same name, as with Backslash, share one code; marking it taken twice
    // changes nothing.
    codes[scancode] = code;
    taken[code] = true;
  }
  std::size_t free = 0;
  for (const Range& range : known_scancodes)
    for (int scancode = range.first; scancode <= range.last; ++scancode) {
      // Named keys inside a range keep the code they were given.
      if (codes[scancode] != no_code) continue;
      while (taken[free]) ++free;  // past the end when the codes run out: not a constant expression
      // Example: if named keys took codes 0 and 1 and 2 is free, the first unnamed scancode gets
      // 2; free only moves forward, so later ones get 3 or above.
      codes[scancode] = static_cast<int>(free);
      taken[free] = true;
    }
  return codes;
}

// Built at compile time, so having more keys than 256 codes fails the build.
constexpr std::array<int, SDL_NUM_SCANCODES> key_codes = build_key_codes();

}  // namespace

std::optional<std::uint8_t> key_code(SDL_Scancode scancode) {
  // Negative values and those past the table are checked before indexing, as are entries left at
  // no_code such as SDL_SCANCODE_UNKNOWN, which lies before the first range.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES || key_codes[scancode] == no_code) return std::nullopt;
  return static_cast<std::uint8_t>(key_codes[scancode]);
}

}  // namespace kv_input::sdl
