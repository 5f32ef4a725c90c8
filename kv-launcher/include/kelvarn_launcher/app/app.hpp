#pragma once

// The launcher's application. `AppCore` is the part of it that needs no
// window: the UI with the launcher screen, its options, the registry and the
// model. The window run drives it from its event loop; the self-test drives
// it with events of its own and a headless renderer:
//
//   kv_core::Result<app::Started> started = app::start();
//   app::AppCore app(std::move(*started));
//   app.feed(event, 760, 520, clock);
//   kv_core::Status drawn = app.draw(renderer, 760, 520, clock);

#include "kelvarn_launcher/app/start.hpp"
#include "kelvarn_launcher/model.hpp"
#include "kv_core/options.hpp"
#include "kv_core/result.hpp"
#include "kv_core/ui2d.hpp"
#include "kv_ui/ui.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace kv_core::registry {
struct Registry;
}
namespace kv_render::renderer {
class Renderer;
}

namespace kelvarn_launcher::app {

struct AppCore {
  explicit AppCore(Started started);

  // Width and height are the window's in physical pixels, the clock is in
  // seconds. The UI's requests to the host are dropped: the launcher screen
  // asks the model itself.

  // Hands one event to the UI.
  void feed(const kv_core::ui2d::UiEvent& event, std::uint32_t width, std::uint32_t height, double clock);
  // Runs the UI's draw pass and renders it; fails with the renderer's text.
  kv_core::Status draw(kv_render::renderer::Renderer& renderer, std::uint32_t width, std::uint32_t height,
                       double clock);

  kv_ui::Ui ui;
  kv_core::options::Options options;
  std::shared_ptr<const kv_core::registry::Registry> registry;
  std::shared_ptr<model::Model> model;
  std::filesystem::path art_folder;
};

// Starts the launcher and runs its window until the window is closed. Fails
// with the start-up's failure, or with "The Kelvarn launcher could not open a
// window: {}" when no display answers or the window or its renderer cannot
// be made. Without SDL_VIDEODRIVER only drivers that show a window are tried.
kv_core::Status run();

}  // namespace kelvarn_launcher::app
