/*
 * Turns SDL events into the library's WindowEvent values: each call to translate handles one SDL
 * event and returns zero or more events in the order they apply. The Adapter remembers the
 * modifier state it last reported, the last cursor position and whether composition is allowed.
 * Key events send modifier changes only when they differ from that memory, and text and
 * composition events are filtered by it. Window sizes, modifier polling, the kind of touch device
 * and composition clearing all come from the Platform object it holds. Mouse events made from
 * touches are dropped, and fingers arrive as Touch events in pixels.
 */
#include "kv_input/sdl.hpp"

#include "keys.hpp"
#include "kv_core/unicode.hpp"

#include <SDL2/SDL.h>

#include <cstring>
#include <string>
#include <string_view>

namespace kv_input::sdl {
namespace {

// What the layout makes of the key: SDL gives printable keys their
// character (letters in lower case), other keys codes with the scancode bit.
LogicalKey logical_key(SDL_Keycode sym, std::uint16_t mod) {
  // Enter keys and Backspace map to named keys whatever the layout; the keypad 0 is text only
  // while Num Lock is on and is NamedKey::other otherwise.
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return NamedKey::enter;
    case SDLK_BACKSPACE: return NamedKey::backspace;
    case SDLK_KP_0: return (mod & KMOD_NUM) ? LogicalKey("0") : NamedKey::other;
    default: break;
  }
  // SDL's keypad digit keycodes are consecutive, so the offset from SDLK_KP_1 gives the digit:
  // SDLK_KP_5 is 4 past it and yields '1' + 4, the string "5".
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
    return (mod & KMOD_NUM) ? LogicalKey(std::string(1, static_cast<char>('1' + (sym - SDLK_KP_1)))) : NamedKey::other;
  const auto c = static_cast<std::uint32_t>(sym);
  // Keycodes carrying the scancode bit, C0 controls below 0x20, DEL and the C1 range up to 0x9F
  // are not text.
  const bool printable = (c & SDLK_SCANCODE_MASK) == 0 && c >= 0x20 && !(c >= 0x7F && c <= 0x9F);
  // is_scalar_value also turns away surrogates and values beyond the Unicode range before the
  // character is encoded as a string.
  if (printable && kv_core::unicode::is_scalar_value(c)) return kv_core::unicode::encode(static_cast<char32_t>(c));
  return NamedKey::other;
}

// SDL's two extra buttons become back and forward; any higher button number is other.
MouseButton mouse_button_of(std::uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::left;
    case SDL_BUTTON_RIGHT: return MouseButton::right;
    case SDL_BUTTON_MIDDLE: return MouseButton::middle;
    case SDL_BUTTON_X1: return MouseButton::back;
    case SDL_BUTTON_X2: return MouseButton::forward;
    default: return MouseButton::other;
  }
}

// The text of a fixed-size field, which SDL ends with a zero byte when it is shorter.
template <std::size_t N>
std::string text_of(const char (&field)[N]) {
  // strnlen stops at N when no zero byte is present, so a field filled to its end is taken whole.
  return std::string(field, strnlen(field, N));
}

// One id per finger of every device.
std::uint64_t touch_id(SDL_TouchID device, SDL_FingerID finger) {
  // The device id is scrambled before the finger id is XORed in; the same device and finger pair
  // always gives the same id.
  std::uint64_t z = static_cast<std::uint64_t>(device) + 0x9E3779B97F4A7C15u;  // SplitMix64's output function
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return (z ^ (z >> 31)) ^ static_cast<std::uint64_t>(finger);
}

}  // namespace

// Event types not listed give an empty vector, as do the listed ones whose filters reject them.
std::vector<WindowEvent> Adapter::translate(const SDL_Event& event) {
  std::vector<WindowEvent> out;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      // On focus gain the polled modifiers are reported even if they equal the stored ones, so the
      // receiver resyncs right after the Focus event.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        out.emplace_back(WindowEvent::Focus{true});
        // Modifiers pressed or let go elsewhere sent no key events here.
        modifiers_ = platform_.modifiers();
        out.emplace_back(modifiers_);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        out.emplace_back(WindowEvent::Focus{false});
        modifiers_ = {};  // the input state lets go of everything
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(event, out); break;
    case SDL_TEXTINPUT:
      // Command shortcuts type nothing.
      if (!modifiers_.control && !modifiers_.super)
        out.emplace_back(WindowEvent::InputMethod{WindowEvent::InputMethod::commit, text_of(event.text.text)});
      break;
    case SDL_TEXTEDITING:
      if (composition_allowed_)
        out.emplace_back(WindowEvent::InputMethod{WindowEvent::InputMethod::composition, text_of(event.edit.text)});
      break;
    case SDL_TEXTEDITING_EXT:
      // The extended event carries a heap string that the application must release with SDL_free,
      // so it is freed whether or not composition is allowed; each such event must go through
      // translate exactly once.
      if (composition_allowed_ && event.editExt.text)
        out.emplace_back(WindowEvent::InputMethod{WindowEvent::InputMethod::composition, event.editExt.text});
      SDL_free(event.editExt.text);
      break;
    case SDL_MOUSEMOTION:
      // Mouse events SDL makes from touches carry SDL_TOUCH_MOUSEID and are skipped here, for
      // buttons and for the wheel.
      if (event.motion.which != SDL_TOUCH_MOUSEID) move_cursor({event.motion.x, event.motion.y}, out);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: mouse_button(event, out); break;
    case SDL_MOUSEWHEEL:
      // The values already follow the system's natural-scrolling setting.
      if (event.wheel.which != SDL_TOUCH_MOUSEID)
        out.emplace_back(WindowEvent::Wheel{WindowEvent::Wheel::lines, event.wheel.preciseY});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: finger(event, out); break;
    default: break;
  }
  return out;
}

// Returns an enabled or disabled event only when the setting changes; repeating the current value
// yields nothing, and turning it off clears the platform's composition before reporting.
std::vector<WindowEvent> Adapter::allow_composition(bool allowed) {
  std::vector<WindowEvent> out;
  if (allowed == composition_allowed_) return out;
  composition_allowed_ = allowed;
  if (allowed) {
    out.emplace_back(WindowEvent::InputMethod{WindowEvent::InputMethod::enabled, {}});
  } else {
    platform_.clear_composition();
    out.emplace_back(WindowEvent::InputMethod{WindowEvent::InputMethod::disabled, {}});
  }
  return out;
}

void Adapter::key(const SDL_Event& event, std::vector<WindowEvent>& out) {
  const SDL_Keysym& keysym = event.key.keysym;
  // Modifier changes carried by the key event go out before the key itself, so a Shift press shows
  // the new modifier state and then the Shift key event.
  send_modifiers(modifiers_of(keysym.mod), out);
  WindowEvent::Keyboard key;
  key.pressed = event.type == SDL_KEYDOWN;
  // key_code gives no code for scancodes it does not know, so the event's code may be empty.
  key.code = key_code(keysym.scancode);
  key.logical = logical_key(keysym.sym, keysym.mod);
  key.repeat = event.key.repeat != 0;
  // The typed text comes as SDL_TEXTINPUT; SDL has no synthetic presses.
  out.emplace_back(std::move(key));
}

void Adapter::mouse_button(const SDL_Event& event, std::vector<WindowEvent>& out) {
  const SDL_MouseButtonEvent& button = event.button;
  if (button.which == SDL_TOUCH_MOUSEID) return;
  // If the button comes at a position the last motion did not report, a cursor move is emitted
  // first so the press lands where it happened.
  if (cursor_ != std::array{button.x, button.y}) move_cursor({button.x, button.y}, out);
  out.emplace_back(WindowEvent::Mouse{button.state == SDL_PRESSED, mouse_button_of(button.button)});
}

void Adapter::finger(const SDL_Event& event, std::vector<WindowEvent>& out) {
  const SDL_TouchFingerEvent& finger = event.tfinger;
  // Only direct touch screens are handled; fingers on other devices are ignored.
  if (!platform_.is_touch_screen(finger.touchId)) return;
  const auto [width, height] = platform_.size_in_pixels();
  const WindowEvent::Touch::Phase phase = event.type == SDL_FINGERDOWN ? WindowEvent::Touch::started
                                          : event.type == SDL_FINGERUP ? WindowEvent::Touch::ended
                                                                       : WindowEvent::Touch::moved;
  // SDL's finger coordinates are normalised to the window, so scaling by the pixel size gives
  // pixels: x 0.5 in a window 1920 pixels wide becomes 960.
  out.emplace_back(WindowEvent::Touch{phase,
                                      {finger.x * static_cast<float>(width), finger.y * static_cast<float>(height)},
                                      touch_id(finger.touchId, finger.fingerId)});
}

void Adapter::send_modifiers(WindowEvent::Modifiers modifiers, std::vector<WindowEvent>& out) {
  // Emits only on change, so repeated key events with the same modifiers add nothing.
  if (modifiers == modifiers_) return;
  modifiers_ = modifiers;
  out.emplace_back(modifiers);
}

void Adapter::move_cursor(std::array<int, 2> position, std::vector<WindowEvent>& out) {
  cursor_ = position;
  // SDL reports the mouse in points, the input state wants physical pixels.
  const int points = platform_.size()[0];
  const int pixels = platform_.size_in_pixels()[0];
  // The ratio comes from the widths alone and is applied to both axes: a window 800 points and
  // 1600 pixels wide gives 2, so (10, 20) becomes (20, 40); a zero width gives 1.
  const float ratio = points > 0 && pixels > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
  out.emplace_back(
      WindowEvent::CursorMoved{{static_cast<float>(position[0]) * ratio, static_cast<float>(position[1]) * ratio}});
}

}  // namespace kv_input::sdl
