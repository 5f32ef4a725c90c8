// The headless context: EGL on Mesa's surfaceless platform, no window and no
// default framebuffer (everything is drawn into framebuffer objects).

#include "context.hpp"

#include <epoxy/egl.h>
#include <fmt/core.h>

#include <cstring>
#include <mutex>
#include <string_view>

namespace kv_gpu::detail {

namespace {

// Whole-word match in a space-separated list: "EGL_KHR_ab" does not match "EGL_KHR_a". A null list
// holds nothing.
bool has_word(const char* list, std::string_view word) {
  if (!list) return false;
  for (std::string_view rest = list; !rest.empty();) {
    const auto space = rest.find(' ');
    if (rest.substr(0, space) == word) return true;
    // The last word has no trailing space, so the loop ends here.
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return false;
}

// eglGetError gives the thread's last EGL error, so this must run directly after the call that
// failed.
std::string egl_failure(std::string_view what) { return fmt::format("{} (EGL error 0x{:x})", what, eglGetError()); }

// Every headless context of the process shares one display, which stays
// for the life of the process: terminating it would end the other contexts,
// and unloading the driver each time costs more than keeping it.
kv_core::Result<EGLDisplay> shared_display() {
  // The mutex makes first-time creation run once across threads. Only a successful display is
  // stored, so a failure is retried on the next call.
  static std::mutex mutex;
  static EGLDisplay display = EGL_NO_DISPLAY;
  std::lock_guard lock(mutex);
  if (display != EGL_NO_DISPLAY) return display;

  // Without these the entry points below are missing and calling them aborts.
  const char* client_extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!has_word(client_extensions, "EGL_EXT_platform_base") ||
      !has_word(client_extensions, "EGL_MESA_platform_surfaceless"))
    return kv_core::fail(std::string("EGL offers no surfaceless platform (is Mesa's EGL installed?)"));
  EGLDisplay made = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (made == EGL_NO_DISPLAY) return kv_core::fail(egl_failure("no EGL display"));
  EGLint major = 0, minor = 0;
  // The reported version numbers are not used.
  if (!eglInitialize(made, &major, &minor)) return kv_core::fail(egl_failure("the EGL display does not start"));
  display = made;
  return display;
}

class HeadlessContext : public Context {
 public:
  HeadlessContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
  ~HeadlessContext() override {
    // Releasing first keeps the thread's current pointer from referring to a destroyed context.
    forget();
    eglDestroyContext(display_, context_);
  }

 private:
  // Made current with no draw or read surface, which the surfaceless extension checked at creation
  // allows.
  bool activate() override { return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }
  void deactivate() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

  EGLDisplay display_;
  EGLContext context_;
};

}  // namespace

kv_core::Result<std::shared_ptr<Context>> create_headless_context() {
  auto display = shared_display();
  if (!display) return kv_core::fail(std::move(display).error());
  EGLDisplay egl = *display;
  const char* extensions = eglQueryString(egl, EGL_EXTENSIONS);
  // This extension is what allows eglMakeCurrent with EGL_NO_SURFACE.
  if (!has_word(extensions, "EGL_KHR_surfaceless_context"))
    return kv_core::fail(std::string("the EGL display cannot run without a surface"));
  // eglBindAPI selects desktop OpenGL for this thread's eglCreateContext below.
  if (!eglBindAPI(EGL_OPENGL_API)) return kv_core::fail(egl_failure("EGL offers no OpenGL"));

  // With the no-config extension the context is created without a config; otherwise the first
  // config that can render OpenGL is taken.
  EGLConfig config = EGL_NO_CONFIG_KHR;
  if (!has_word(extensions, "EGL_KHR_no_config_context")) {
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(egl, wanted, &config, 1, &count) || count < 1)
      return kv_core::fail(egl_failure("EGL has no configuration for OpenGL"));
  }
  // Requests an OpenGL 3.3 core profile context.
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,       3,
                               EGL_CONTEXT_MINOR_VERSION,       3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  EGLContext context = eglCreateContext(egl, config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return kv_core::fail(egl_failure("no OpenGL 3.3 core context"));
  auto made = std::make_shared<HeadlessContext>(egl, context);
  // The context is made current straight away so the caller can issue GL calls; on failure the
  // shared pointer destroys it on return.
  if (!made->make_current()) return kv_core::fail(egl_failure("the OpenGL context cannot be made current"));
  return std::shared_ptr<Context>(std::move(made));
}

}  // namespace kv_gpu::detail
