#pragma once

// SDL2's events as window events, for the window loop:
//
//   kv_input::sdl::set_hints();                  // before SDL_Init
//   ...
//   const auto platform = kv_input::sdl::window_platform(window);
//   kv_input::sdl::Adapter adapter(*platform);
//   while (SDL_PollEvent(&event))
//     for (const auto& e : adapter.translate(event)) input.window_event(e);
//
// Text input stays started for the window's whole life (stopping it would
// stop typing too); input-method composition is switched by
// `Adapter::allow_composition` instead. Resizing, closing, showing and
// hiding the window are the window loop's own business.

#include "kv_input/window_event.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace kv_input::sdl {

// What the adapter asks of a running SDL and its window.
class Platform {
 public:
  virtual ~Platform() = default;

  // Whether a touch device is a screen, not a touch pad.
  virtual bool is_touch_screen(std::int64_t device) const = 0;
  // The modifier keys held now.
  virtual WindowEvent::Modifiers modifiers() const = 0;
  // The window's size in points, and in physical pixels.
  virtual std::array<int, 2> size() const = 0;
  virtual std::array<int, 2> size_in_pixels() const = 0;
  // Ends the input-method composition in progress.
  virtual void clear_composition() = 0;
};

// The platform of the running SDL and one of its windows.
std::unique_ptr<Platform> window_platform(SDL_Window* window);

// The hints the adapter relies on: touches make no mouse events, and long
// compositions arrive whole. Call before SDL_Init.
void set_hints();

class Adapter {
 public:
  explicit Adapter(Platform& platform) : platform_(platform) {}

  // The window events `event` stands for, in order; none for events that
  // are not input. Frees the text of an SDL_TEXTEDITING_EXT event.
  std::vector<WindowEvent> translate(const SDL_Event& event);

  // Allows or forbids input-method composition. Forbidding ends the
  // composition in progress and drops compositions until allowed again;
  // committed text still arrives.
  std::vector<WindowEvent> allow_composition(bool allowed);

 private:
  void key(const SDL_Event& event, std::vector<WindowEvent>& out);
  void mouse_button(const SDL_Event& event, std::vector<WindowEvent>& out);
  void finger(const SDL_Event& event, std::vector<WindowEvent>& out);
  void send_modifiers(WindowEvent::Modifiers modifiers, std::vector<WindowEvent>& out);
  void move_cursor(std::array<int, 2> position, std::vector<WindowEvent>& out);

  Platform& platform_;
  WindowEvent::Modifiers modifiers_;          // as last sent
  std::optional<std::array<int, 2>> cursor_;  // as last sent, in points
  bool composition_allowed_ = true;
};

}  // namespace kv_input::sdl
