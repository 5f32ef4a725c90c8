/*
 * Implements the Platform interface on an SDL window, answering each query with a direct SDL call,
 * and sets the SDL hints the adapter relies on. The window pointer is stored, not owned, so the
 * window must outlive the platform.
 */
#include "kv_input/sdl.hpp"

#include "keys.hpp"

#include <SDL2/SDL.h>

namespace kv_input::sdl {
namespace {

class WindowPlatform final : public Platform {
 public:
  explicit WindowPlatform(SDL_Window* window) : window_(window) {}

  bool is_touch_screen(std::int64_t device) const override {
    // Indirect devices such as touchpads report false.
    return SDL_GetTouchDeviceType(device) == SDL_TOUCH_DEVICE_DIRECT;
  }

  WindowEvent::Modifiers modifiers() const override {
    return modifiers_of(static_cast<std::uint16_t>(SDL_GetModState()));
  }

  std::array<int, 2> size() const override {
    std::array<int, 2> size{};
    SDL_GetWindowSize(window_, &size[0], &size[1]);
    return size;
  }

  std::array<int, 2> size_in_pixels() const override {
    std::array<int, 2> size{};
    SDL_GetWindowSizeInPixels(window_, &size[0], &size[1]);
    return size;
  }

  void clear_composition() override { SDL_ClearComposition(); }

 private:
  SDL_Window* window_;
};

}  // namespace

std::unique_ptr<Platform> window_platform(SDL_Window* window) { return std::make_unique<WindowPlatform>(window); }

void set_hints() {
  // Touches are not turned into mouse events, so the adapter sees them only as finger events.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Long compositions then arrive as SDL_TEXTEDITING_EXT, whose string the adapter frees.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
}

}  // namespace kv_input::sdl
