/*
 * The window-free half of the launcher app: it keeps the UI, its options, the registry, the model
 * and the art folder taken from the started launcher. It feeds input events to the UI and draws
 * frames through the renderer. Both paths work out the GUI scale from the window's pixel size and
 * build the same host view, so events and drawing agree on the logical size. The UI's actions are
 * taken and dropped after each call.
 */
#include "kelvarn_launcher/app/app.hpp"

#include "kv_render/renderer.hpp"

#include <utility>

namespace kelvarn_launcher::app {

namespace {

// What the UI is told of the host: a window of that size and nothing of a game.
kv_ui::GameView host_view(const kv_core::registry::Registry& registry, std::uint32_t scale, std::uint32_t width,
                          std::uint32_t height, double clock) {
  // The logical size is the pixel size divided by the scale: 1520x1040 pixels at scale 2 give a
  // 760x520 view, with one pixel 0.5 units.
  const float gui = static_cast<float>(scale);
  return {.registry = registry,
          .clock = clock,
          .size = {static_cast<float>(width) / gui, static_cast<float>(height) / gui},
          .pixel = 1 / gui};
}

}  // namespace

AppCore::AppCore(Started started)
    : ui(std::move(started.ui.ui)),
      options(std::move(started.ui.options)),
      registry(std::move(started.ui.registry)),
      model(std::move(started.model)),
      art_folder(std::move(started.art_folder)) {}

void AppCore::feed(const kv_core::ui2d::UiEvent& event, std::uint32_t width, std::uint32_t height, double clock) {
  const std::uint32_t scale = kv_ui::Ui::scale_for(options, width, height);
  (void)ui.event(event, host_view(*registry, scale, width, height, clock), options);
  (void)ui.take_actions();
}

kv_core::Status AppCore::draw(kv_render::renderer::Renderer& renderer, std::uint32_t width, std::uint32_t height,
                              double clock) {
  const std::uint32_t scale = kv_ui::Ui::scale_for(options, width, height);
  const kv_core::ui2d::DrawList& list = ui.draw(host_view(*registry, scale, width, height, clock), options);
  (void)ui.take_actions();
  auto rendered = renderer.render({.options = options, .draw_list = list, .time = clock, .gui_scale = scale});
  // A renderer failure comes back as its error's text.
  if (!rendered) return kv_core::fail(rendered.error().text());
  return {};
}

}  // namespace kelvarn_launcher::app
