#pragma once

// A Ui on the test font and a registry holding the interface pictures at
// their real sizes, a screen whose behaviour the test gives, and helpers to
// send input and look at the paints of a frame.

#include "kv_ui/cx.hpp"
#include "screen_kit.hpp"

#include "kv_test/font.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv_ui_test {

// A screen that runs what the test gives it.
class TestScreen final : public kv_ui::screen::Screen {
 public:
  std::function<void(kv_ui::cx::Cx&)> on_run = [](kv_ui::cx::Cx&) {};
  std::function<void(kv_ui::cx::Cx&)> on_back;  // none: the default, which closes the screen
  kv_ui::screen::ScreenFlags screen_flags;
  std::string name;

  void run(kv_ui::cx::Cx& cx) override { on_run(cx); }
  void back(kv_ui::cx::Cx& cx) override {
    if (on_back)
      on_back(cx);
    else
      Screen::back(cx);
  }
  kv_ui::screen::ScreenFlags flags() const override { return screen_flags; }
};

// A test screen, not yet pushed, that runs `run`.
inline std::unique_ptr<TestScreen> running(std::function<void(kv_ui::cx::Cx&)> run) {
  auto screen = std::make_unique<TestScreen>();
  screen->on_run = std::move(run);
  return screen;
}

class Harness {
 public:
  Harness();

  kv_test::RegistryBuilder registry;
  std::shared_ptr<const kv_core::font::Font> font;
  kv_ui::Ui ui;
  kv_core::options::Options options;

  // What view() gives.
  const kv_ui::InWorld* world = nullptr;
  double clock = 10;
  std::array<float, 2> size{320, 240};
  std::array<float, 4> insets{};
  std::uint8_t input_mode = kv_ui::input_mode::mouse;
  float pixel = 0.5f;
  std::optional<std::string_view> status;
  std::optional<kv_ui::Connecting> connecting;

  kv_ui::GameView view();

  // Pushes a test screen and draws it once, so it takes keys at once.
  TestScreen& open(std::function<void(kv_ui::cx::Cx&)> run = {});

  const DrawList& draw() { return ui.draw(view(), options); }
  // The frame of a screen that runs `run`.
  const DrawList& paint(std::function<void(kv_ui::cx::Cx&)> run) {
    open(std::move(run));
    return draw();
  }
  bool send(const UiEvent& event) { return ui.event(event, view(), options); }
  bool down(float x, float y, std::uint8_t button = 0, bool touch = false, std::uint64_t pointer = 0);
  bool move(float x, float y, bool touch = false, std::uint64_t pointer = 0);
  bool up(float x, float y, std::uint8_t button = 0, bool touch = false, std::uint64_t pointer = 0);
  // Down and up at the same place.
  bool click(float x, float y, std::uint8_t button = 0);
  bool key(UiKey key, bool shift = false, bool repeat = false);
  bool key(UiKey::Code code, bool shift = false, bool repeat = false) { return key(UiKey{code}, shift, repeat); }
  bool pad(std::uint8_t button) { return send(UiEvent::PadButton{button}); }
  bool text(std::string_view text) { return send(UiEvent::Text{std::string(text)}); }

  std::vector<kv_ui::UiAction> actions() { return ui.take_actions(); }
};

// The paints of one kind in a list, in order.
template <class Kind>
std::vector<Kind> paints_of(const DrawList& list) {
  std::vector<Kind> found;
  for (const Paint& paint : list.paints())
    if (const auto* kind = std::get_if<Kind>(&paint.kind)) found.push_back(*kind);
  return found;
}

std::vector<std::string_view> texts(const DrawList& list);
std::vector<std::string_view> image_names(const DrawList& list);

kv_ui::UiAction sound(std::string_view name);

}  // namespace kv_ui_test
