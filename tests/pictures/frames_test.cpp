#include "gallery.hpp"
#include "shown.hpp"

#include "kv_core/color.hpp"
#include "kv_render/env/day.hpp"
#include "kv_test/scene_sky.hpp"
#include "kv_test/scene_world.hpp"
#include "kv_ui/inventory/screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <thread>

namespace kv_pictures {
namespace {

using kv_core::Color;
using kv_core::ui2d::Paint;

// A morning in the meadow of the scene's tests, looking east over the grass
// toward the sun, meshed before the first shot.
class Meadow {
 public:
  Meadow() {
    view.world = &scene_.world;
    view.dimension = &sky_;
    view.world_time = 1000;
    view.look.position = {9.5, 66.6, -10.5};
    view.look.yaw = -90;
    view.look.on_ground = 1;

    // Meshed through small frames: the shots draw at the window's size.
    options_.render_distance = 3;
    kv_render::renderer::Renderer& renderer = renderer_for({64, 48});
    const kv_core::ui2d::DrawList nothing;
    for (int frame = 0; frame < 500; ++frame) {
      const auto drawn = renderer.render({&view, options_, nothing, 1 + 0.01 * frame, 1});
      if (!drawn) ADD_FAILURE() << drawn.error().text();
      if (!drawn || (!drawn->meshing && drawn->visible_sections > 0)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // The day's sky colours, zenith and horizon, as 0..255 channels.
  std::array<kv_core::Color, 2> sky_colours() const {
    const kv_render::env::DaySky day = kv_render::env::day_cycle({view.world_time, &sky_, 0, 0, 0, 48});
    const auto colour = [](const kv_render::env::Rgb& c) {
      return Color::rgba(static_cast<std::uint8_t>(c[0] * 255), static_cast<std::uint8_t>(c[1] * 255),
                         static_cast<std::uint8_t>(c[2] * 255));
    };
    return {colour(day.sky), colour(day.horizon)};
  }

  kv_render::paint::WorldView view;

 private:
  kv_test::SceneWorld scene_;
  kv_render::env::DimensionSky sky_ = kv_test::scene_sky();
  kv_core::options::Options options_;
};

// Whether the frame shows the first opaque pixel of the picture's first image
// paint as the art has it.
::testing::AssertionResult shows_picture(const kv_render::renderer::Picture& frame, const kv_core::ui2d::DrawList& list,
                                         std::string_view name, std::uint32_t scale) {
  const Paint::Image* image = first_image(list, name);
  if (!image) return ::testing::AssertionFailure() << "no " << name << " drawn";
  const std::vector<ArtPixel> pixels = art_pixels(frame, *image, scale);
  if (pixels.empty()) return ::testing::AssertionFailure() << name << " has no opaque pixel in the art";
  if (near(pixels.front().seen, pixels.front().art, 2)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << " shows " << shown(pixels.front().seen) << " where the art has "
                                       << shown(pixels.front().art);
}

class Frames : public ::testing::TestWithParam<Window> {};

TEST_P(Frames, TheMeadowUnderTheHudAndUnderTheInventory) {
  Gallery shots("frame", GetParam());
  Meadow meadow;
  survival_player(shots.run.view.world.emplace());
  shots.run.options.render_distance = 3;
  shots.under(&meadow.view);

  // High on the left, where the display draws nothing: the sky.
  const auto sky_spot = [&](const kv_render::renderer::Picture& picture) {
    return pixel_at(picture, picture.width / 10, 4);
  };
  const kv_render::renderer::Picture hud = shots.shoot("hud");
  EXPECT_TRUE(shows_picture(hud, shots.run.frame(), "ui_hotbar_cell", shots.scale));
  const Color sky = sky_spot(hud);
  const auto [zenith, horizon] = meadow.sky_colours();
  for (const auto& [seen, low, high] : {std::tuple{sky.r, zenith.r, horizon.r}, std::tuple{sky.g, zenith.g, horizon.g},
                                        std::tuple{sky.b, zenith.b, horizon.b}}) {
    EXPECT_GE(seen + 4, std::min(low, high)) << shown(sky);
    EXPECT_LE(seen, std::max(low, high) + 4) << shown(sky);
  }

  shots.run.open(std::make_unique<kv_ui::inventory::InventoryScreen>());
  const kv_render::renderer::Picture& inventory = shots.shoot("inventory");
  EXPECT_TRUE(shows_picture(inventory, shots.run.frame(), "ui_panel", shots.scale));
  // The inventory dims the world: #120d18 at alpha 150 over the sky.
  const auto dimmed = [](std::uint8_t under, std::uint8_t over) {
    return static_cast<std::uint8_t>((under * 105 + over * 150 + 127) / 255);
  };
  EXPECT_TRUE(near(sky_spot(inventory), Color::rgba(dimmed(sky.r, 0x12), dimmed(sky.g, 0x0d), dimmed(sky.b, 0x18)), 3))
      << shown(sky_spot(inventory));
}

INSTANTIATE_TEST_SUITE_P(Windows, Frames, ::testing::Values(medium, large), window_name);

}  // namespace
}  // namespace kv_pictures
