/*
 * Carries out the self-test's steps on a Driver that holds the app core, a headless renderer at
 * the fixed window size, and the picture folder. Each step ends by polling the model and drawing a
 * frame, so the next step reads the state just drawn. Events and frames are stamped with the
 * seconds since the driver was made. A step returns the first failing status it meets, and nothing
 * after that runs.
 */
#include "selftest/driver.hpp"

#include "kv_core/png.hpp"
#include "selftest/debug_form.hpp"

#include <fmt/core.h>

#include <cstdio>
#include <thread>
#include <utility>

namespace kelvarn_launcher::selftest {
namespace {

using kv_core::ui2d::UiEvent;

// Seconds since the driver started, as a double, passed as the clock to every frame and event.
double clock_of(const Driver& driver) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - driver.started).count();
}

}  // namespace

kv_core::Result<Driver> start(std::filesystem::path folder) {
  kv_core::Result<app::Started> started = app::start();
  if (!started) return kv_core::fail(std::move(started.error()));
  // The headless renderer is built from the startup's registry and art folder, so it draws the
  // same art as the window would.
  auto renderer = kv_render::renderer::Renderer::headless(window_width, window_height, started->ui.registry,
                                                          started->art_folder);
  if (!renderer) return kv_core::fail(renderer.error().text());
  return Driver{app::AppCore(std::move(*started)), std::move(*renderer), std::move(folder)};
}

kv_core::Status frame(Driver& driver) {
  // Polling before drawing lets the frame show the model as just updated.
  driver.model().poll();
  return driver.app.draw(driver.renderer, window_width, window_height, clock_of(driver));
}

kv_core::Status send(Driver& driver, UiEvent event) {
  driver.app.feed(event, window_width, window_height, clock_of(driver));
  return frame(driver);
}

kv_core::Status type(Driver& driver, std::string_view text) { return send(driver, UiEvent::Text{std::string(text)}); }

kv_core::Status key(Driver& driver, kv_core::ui2d::UiKey::Code code) {
  return send(driver, UiEvent::Key{.pressed = true, .key = {code}});
}

kv_core::Status click(Driver& driver, model::Rect rect) {
  // Clicks land at the centre: a rectangle at (460, 68) sized 108 by 20 is clicked at (514, 78).
  const std::array<float, 2> centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
  // The pointer moves first, then presses and releases at the same spot, each event followed by
  // its own frame, as a user's click would arrive.
  if (auto moved = send(driver, UiEvent::PointerMove{.position = centre}); !moved) return moved;
  if (auto down = send(driver, UiEvent::PointerDown{.position = centre}); !down) return down;
  return send(driver, UiEvent::PointerUp{.position = centre});
}

kv_core::Status press_main(Driver& driver) {
  // Draws first so that main_button holds the button on the current screen rather than one from an
  // earlier frame.
  if (auto drawn = frame(driver); !drawn) return drawn;
  const std::optional<model::Rect> main = driver.model().main_button;
  if (!main) return kv_core::fail("there is no main button on this screen");
  return click(driver, *main);
}

kv_core::Status wait_until(Driver& driver, std::string_view name, const Condition& condition,
                           std::chrono::milliseconds limit, std::chrono::milliseconds sleep) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (auto drawn = frame(driver); !drawn) return drawn;
    const model::Model& model = driver.model();
    if (condition(model)) return {};
    // The deadline is checked only after the condition, so a condition that first holds on the
    // last frame still passes.
    if (std::chrono::steady_clock::now() > deadline) {
      return kv_core::fail(
          fmt::format("timed out waiting to be {}: {}, {}", name, stage_name(model.stage), debug_form(model.message)));
    }
    std::this_thread::sleep_for(sleep);
  }
}

kv_core::Status picture(Driver& driver, std::string_view name) {
  if (auto drawn = frame(driver); !drawn) return drawn;
  // A requested picture is taken on the next frame: the first frame brings the screen up to date,
  // and the second is read back.
  driver.renderer.want_picture = true;
  if (auto drawn = frame(driver); !drawn) return drawn;
  // Taking the picture out leaves none behind for a later call to reuse.
  std::optional<kv_render::renderer::Picture> taken = std::exchange(driver.renderer.picture, std::nullopt);
  if (!taken) return kv_core::fail("no picture was taken");
  if (auto written = kv_core::png::write(driver.folder / name, taken->width, taken->height, taken->bytes); !written)
    return written;
  fmt::print("{}\n", state_line(name, driver.model()));
  // Flushed at once so each state line appears as soon as its picture is written.
  std::fflush(stdout);
  return {};
}

}  // namespace kelvarn_launcher::selftest
