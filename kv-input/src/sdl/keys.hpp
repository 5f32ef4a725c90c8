#pragma once

#include "kv_input/window_event.hpp"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <optional>

namespace kv_input::sdl {

// The key code of a physical key: the bindable keys by their names, every
// other key SDL knows by a code of its own outside them; none for
// SDL_SCANCODE_UNKNOWN and numbers SDL gives no key.
std::optional<std::uint8_t> key_code(SDL_Scancode scancode);

inline WindowEvent::Modifiers modifiers_of(std::uint16_t mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_GUI) != 0};
}

}  // namespace kv_input::sdl
