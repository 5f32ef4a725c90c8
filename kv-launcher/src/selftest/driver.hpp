#pragma once

// What the self-test's script is made of: frames drawn off screen at a fixed
// window size, events made as a user's, waits on the model and pictures.
// Each step fails with a text that ends the run.

#include "kelvarn_launcher/app/app.hpp"
#include "kelvarn_launcher/model.hpp"
#include "kv_core/result.hpp"
#include "kv_core/ui2d.hpp"
#include "kv_render/renderer.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace kelvarn_launcher::selftest {

// The window every frame and event pretends to, in physical pixels.
inline constexpr std::uint32_t window_width = 1140;
inline constexpr std::uint32_t window_height = 780;

struct Driver {
  app::AppCore app;
  kv_render::renderer::Renderer renderer;
  std::filesystem::path folder;  // where pictures go
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();  // the frame clock's origin

  model::Model& model() { return *app.model; }
};

// Starts the launcher as the window run does, with an off-screen renderer.
kv_core::Result<Driver> start(std::filesystem::path folder);

// Polls the model and draws one frame.
kv_core::Status frame(Driver& driver);
// Hands one event to the UI, then polls and draws.
kv_core::Status send(Driver& driver, kv_core::ui2d::UiEvent event);
kv_core::Status type(Driver& driver, std::string_view text);
// A press of the key, without shift, command or repeat.
kv_core::Status key(Driver& driver, kv_core::ui2d::UiKey::Code code);
// The mouse moves to the rectangle's centre and clicks there.
kv_core::Status click(Driver& driver, model::Rect rect);

// Clicks the main button the screen drew last.
kv_core::Status press_main(Driver& driver);

using Condition = std::function<bool(const model::Model&)>;

// Draws frames, `sleep` apart, until the condition holds on the model; after
// `limit` fails with "timed out waiting to be {name}: {stage}, {message}".
kv_core::Status wait_until(Driver& driver, std::string_view name, const Condition& condition,
                           std::chrono::milliseconds limit = std::chrono::seconds(30),
                           std::chrono::milliseconds sleep = std::chrono::milliseconds(20));

// Reads the next frame back into folder/name as a PNG and prints the state line.
kv_core::Status picture(Driver& driver, std::string_view name);

}  // namespace kelvarn_launcher::selftest
