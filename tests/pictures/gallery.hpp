#pragma once

// The game's screens drawn headless through the real renderer with the art
// the launcher carries, one picture per state, each looked over for what only
// a picture shows:
//
//   Gallery shots("worlds", medium);
//   shots.run.draw();  // the title screen
//   shots.press("Singleplayer");
//   shots.shoot("first");  // worlds-first-854x480.png in $KV_TEST_PICTURES
//
// A gallery drives one screen through its states with the screen's own
// input; the states of one gallery must all give different pictures.

#include "kv_core/font.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/ui2d.hpp"
#include "kv_render/paint.hpp"
#include "kv_render/renderer.hpp"
#include "screen_kit.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace kv_pictures {

// A window size in physical pixels.
struct Window {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

inline constexpr Window small{320, 240}, medium{854, 480}, large{1920, 1080};

// How a test names its window.
inline void PrintTo(const Window& window, std::ostream* out) { *out << window.width << "x" << window.height; }

// A test parameter's name: the window's width.
inline std::string window_name(const ::testing::TestParamInfo<Window>& info) {
  return std::to_string(info.param.width);
}

// The launcher's art as the launcher writes it, read into the registry of the
// scene's tests (its blocks, items, creatures and garments) with a few
// recipes over its items; the font of the art. Made once per process.
struct Art {
  std::filesystem::path folder;  // the "art" folder the renderer reads
  std::shared_ptr<const kv_core::registry::Registry> registry;
  std::shared_ptr<const kv_core::font::Font> font;
};
const Art& art();

// The process's one headless renderer over the art, at the window's size.
kv_render::renderer::Renderer& renderer_for(Window window);

class Gallery {
 public:
  // The runner's view holds a window of that size at the GUI scale the
  // options give, and the host's plausible lists (worlds, servers, packs,
  // mods).
  Gallery(std::string screen, Window window);

  // Draws the current state once through the renderer and looks it over;
  // keeps the picture as {screen}-{state}-{width}x{height}.png where
  // KV_TEST_PICTURES names a folder. `scrolled` are texts a field or list
  // scrolls within its clip, so they may be wider than it.
  const kv_render::renderer::Picture& shoot(std::string_view state,
                                           std::initializer_list<std::string_view> scrolled = {});

  // Clicks the middle of a text of the last frame, then draws the next, as a
  // player clicks what they see.
  void press(std::string_view label);
  // Clicks the middle of a picture of the last frame (an icon button), then draws.
  void press_picture(std::string_view picture);
  // Types the text, then draws.
  void type(std::string_view text);

  // Puts a world frame of `view` under the interface of the next shots;
  // none: the plain background of a frame without a world.
  void under(const kv_render::paint::WorldView* view) { world_ = view; }

  kv_ui_test::ScreenRunner run;
  const Window window;
  const std::uint32_t scale;  // GUI scale

 private:
  std::string screen_;
  const kv_render::paint::WorldView* world_ = nullptr;
  std::map<std::size_t, std::string> seen_;  // picture hash -> state
  kv_render::renderer::Picture picture_;
};

// The view's in-world part for a survival player: armour worn, half hearts,
// effects, a full hotbar, chat lines, a player list and a score.
void survival_player(kv_ui_test::WorldRows& world);

}  // namespace kv_pictures
