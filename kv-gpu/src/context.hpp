#pragma once

// An OpenGL context: the headless EGL one or an SDL window's. GL calls need
// their context current on the calling thread; make_current switches only
// when another context is current.

#include "kv_core/result.hpp"

#include <cstdint>
#include <memory>
#include <utility>

struct SDL_Window;

namespace kv_gpu::detail {

class Context {
 public:
  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  virtual ~Context() = default;

  // False when the context can no longer be used (its window is gone).
  bool make_current();

 protected:
  // Leaves the thread without a current context. EGL and GLX contexts cannot
  // both be current on one thread, so switching releases the old one first.
  static void release_current();

  virtual bool activate() = 0;
  virtual void deactivate() = 0;
  // Releases the context if it is current; called when it stops being usable
  // or goes away.
  void forget();
};

kv_core::Result<std::shared_ptr<Context>> create_headless_context();

// The OpenGL context of an SDL window, with what the surface does with it.
class WindowContext : public Context {
 public:
  static kv_core::Result<std::shared_ptr<WindowContext>> create(SDL_Window* window);
  ~WindowContext() override;

  std::pair<std::uint32_t, std::uint32_t> drawable_size() const;
  void set_swap_interval(int interval);
  void swap();
  // The surface went: the window may go too, so the context is never made
  // current again; its objects are released with it.
  void detach_window();

 private:
  WindowContext(SDL_Window* window, void* context) : window_(window), context_(context) {}
  bool activate() override;
  void deactivate() override;

  SDL_Window* window_;
  void* context_;
};

}  // namespace kv_gpu::detail
