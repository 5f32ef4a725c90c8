// The launcher's window: SDL's event loop paces the frames and hands the
// window's input to the launcher screen.

#include "app/composition.hpp"
#include "app/pace.hpp"
#include "app/paste_key.hpp"
#include "kelvarn_launcher/app/app.hpp"
#include "kelvarn_launcher/system.hpp"
#include "kv_core/log.hpp"
#include "kv_input/input.hpp"
#include "kv_input/sdl.hpp"
#include "kv_render/renderer.hpp"

#include <SDL2/SDL.h>
#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvarn_launcher::app {

namespace {

constexpr kv_core::log::Logger logger{"kelvarn_launcher::app"};

constexpr int window_width = 760, window_height = 520;
constexpr int min_width = 640, min_height = 480;

// The video drivers that show a window, in SDL's own order of preference.
// Left to itself SDL would fall back to drawing off screen, where nobody
// sees the window and nothing ever ends the launcher.
constexpr const char* shown_drivers = "x11,wayland";

kv_core::Failure<std::string> window_failure(std::string_view cause) {
  return kv_core::fail(fmt::format("The Kelvarn launcher could not open a window: {}", cause));
}

// Starts SDL's video on a driver the user names in SDL_VIDEODRIVER, else on
// one that shows a window.
kv_core::Status start_video() {
  if (const char* named = std::getenv("SDL_VIDEODRIVER"); !named || !*named)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, shown_drivers, SDL_HINT_OVERRIDE);
  kv_input::sdl::set_hints();
  if (SDL_Init(SDL_INIT_VIDEO) == 0) return {};
  return window_failure(fmt::format(
      "no display to show it on ({}). Without one, run it in a virtual X server: xvfb-run -a ./run.sh", SDL_GetError()));
}

// The open window with its renderer, and the input adapter over it.
struct Window {
  std::shared_ptr<SDL_Window> window;
  kv_render::renderer::Renderer renderer;
  std::unique_ptr<kv_input::sdl::Platform> platform;
  kv_input::sdl::Adapter adapter;  // over *platform
};

// Milliseconds from now until `instant`, for SDL_WaitEventTimeout; rounded
// up so that the loop never wakes just before it is due.
int wait_until(Clock::time_point instant) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(instant - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// The window application: the window-free part, the window's input state,
// the window once open, and the frame clock.
class App {
 public:
  explicit App(AppCore core) : core_(std::move(core)), start_(Clock::now()), next_frame_(start_) {}

  // Opens the window and runs SDL's event loop until the window is closed.
  kv_core::Status run() {
    if (kv_core::Status opened = open_window(); !opened) return window_failure(opened.error());
    for (;;) {
      SDL_Event event;
      while (SDL_PollEvent(&event))
        if (!on_event(event)) return {};
      if (std::exchange(redraw_, false)) frame();
      const Pace paced = pace(core_.model->stage, Clock::now(), next_frame_);
      next_frame_ = paced.next_frame;
      redraw_ = redraw_ || paced.redraw;
      // Without an event argument the event stays queued for the next turn.
      SDL_WaitEventTimeout(nullptr, redraw_ ? 0 : wait_until(next_frame_));
    }
  }

 private:
  kv_core::Status open_window() {
    SDL_Window* made = SDL_CreateWindow("Kelvarn Launcher", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        window_width, window_height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!made) return kv_core::fail(std::string(SDL_GetError()));
    std::shared_ptr<SDL_Window> window(made, SDL_DestroyWindow);
    SDL_SetWindowMinimumSize(made, min_width, min_height);

    auto renderer = kv_render::renderer::Renderer::create(window, core_.registry, core_.art_folder);
    if (!renderer) return kv_core::fail(renderer.error().text());
    std::unique_ptr<kv_input::sdl::Platform> platform = kv_input::sdl::window_platform(made);
    kv_input::sdl::Platform& over = *platform;
    window_.emplace(Window{std::move(window), std::move(*renderer), std::move(platform), kv_input::sdl::Adapter(over)});

    // Text input stays on for good: stopping it would stop typing too. The
    // adapter starts with composition allowed and the switch with it
    // forbidden; this makes them agree.
    SDL_StartTextInput();
    give(window_->adapter.allow_composition(false));
    occluded_ = false;
    return {};
  }

  // False when the event ends the loop. Every event asks for a redraw.
  bool on_event(const SDL_Event& event) {
    give(window_->adapter.translate(event));
    redraw_ = true;
    if (event.type == SDL_QUIT) return false;
    if (event.type != SDL_WINDOWEVENT) return true;
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        const auto [width, height] = size_in_pixels();
        window_->renderer.resize(width, height);
        break;
      }
      case SDL_WINDOWEVENT_CLOSE:
        return false;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        occluded_ = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
        occluded_ = false;
        break;
      default:
        break;
    }
    return true;
  }

  void frame() {
    const auto [width, height] = size_in_pixels();
    if (width == 0 || height == 0 || occluded_) return;
    const double clock = std::chrono::duration<double>(Clock::now() - start_).count();
    const std::uint32_t scale = kv_ui::Ui::scale_for(core_.options, width, height);
    int points = 0;
    SDL_GetWindowSize(window_->window.get(), &points, nullptr);
    const float gui = static_cast<float>(scale);
    input_.view = {.width = static_cast<float>(width) / gui,
                   .height = static_cast<float>(height) / gui,
                   .gui_scale = gui,
                   .scale_factor = points > 0 ? static_cast<float>(width) / static_cast<float>(points) : 1};

    (void)core_.model->poll();
    for (const kv_core::ui2d::UiEvent& event : std::exchange(input_.events, {}))
      if (std::optional<kv_core::ui2d::UiEvent> fed = rewrite_paste(event, system::paste))
        core_.feed(*fed, width, height, clock);
    if (kv_core::Status drawn = core_.draw(window_->renderer, width, height, clock); !drawn)
      logger.error("drawing: {}", drawn.error());

    const FrameFocus focus{core_.ui.text_entry().has_value(), core_.ui.screen_open(), core_.ui.keyboard_shown(),
                           core_.model->password_focus};
    if (std::optional<bool> allowed = composition_.update(focus)) give(window_->adapter.allow_composition(*allowed));
  }

  std::array<std::uint32_t, 2> size_in_pixels() const {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_->window.get(), &width, &height);
    return {static_cast<std::uint32_t>(std::max(width, 0)), static_cast<std::uint32_t>(std::max(height, 0))};
  }

  void give(const std::vector<kv_input::WindowEvent>& events) {
    for (const kv_input::WindowEvent& event : events) input_.window_event(event);
  }

  AppCore core_;
  kv_input::Input input_;
  std::optional<Window> window_;
  Clock::time_point start_;       // the frame clock's origin
  Clock::time_point next_frame_;  // when the next frame is due
  CompositionSwitch composition_;
  bool occluded_ = false;
  bool redraw_ = false;
};

}  // namespace

kv_core::Status run() {
  kv_core::Result<Started> started = start();
  if (!started) return kv_core::fail(std::move(started.error()));
  if (kv_core::Status video = start_video(); !video) return video;
  // SDL is left running at the end: the process ends right after, and
  // shutting it down would unload the GL driver while it still holds memory.
  return App(AppCore(std::move(*started))).run();
}

}  // namespace kelvarn_launcher::app
