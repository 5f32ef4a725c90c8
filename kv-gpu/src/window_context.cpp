/*
 * Owns an SDL OpenGL 3.3 core context bound to one window and wraps the SDL calls made on it:
 * making it current, querying the drawable size, setting the swap interval and swapping. Once
 * detach_window clears the window, activate fails and deactivate, drawable_size and swap do
 * nothing. So after a surface's state is destroyed, its context can no longer draw to the window.
 */
#include "context.hpp"

#include <SDL2/SDL.h>

#include <string>

namespace kv_gpu::detail {

kv_core::Result<std::shared_ptr<WindowContext>> WindowContext::create(SDL_Window* window) {
  if (!window) return kv_core::fail(std::string("no window"));
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  release_current();  // creating makes the new context current
  SDL_GLContext context = SDL_GL_CreateContext(window);
  // Failures carry SDL's own error text.
  if (!context) return kv_core::fail(std::string(SDL_GetError()));
  auto made = std::shared_ptr<WindowContext>(new WindowContext(window, context));
  if (!made->make_current()) return kv_core::fail(std::string(SDL_GetError()));
  return made;
}

WindowContext::~WindowContext() {
  forget();
  SDL_GL_DeleteContext(context_);
}

bool WindowContext::activate() { return window_ && SDL_GL_MakeCurrent(window_, context_) == 0; }

void WindowContext::deactivate() {
  if (window_) SDL_GL_MakeCurrent(window_, nullptr);
}

std::pair<std::uint32_t, std::uint32_t> WindowContext::drawable_size() const {
  int width = 0, height = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
  // A detached window reports 0 x 0; otherwise this is SDL's drawable size in pixels.
  return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

void WindowContext::set_swap_interval(int interval) {
  // The interval applies to the current context, so it is set only once this context has become
  // current.
  if (make_current()) SDL_GL_SetSwapInterval(interval);
}

void WindowContext::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void WindowContext::detach_window() {
  forget();
  window_ = nullptr;
}

}  // namespace kv_gpu::detail
