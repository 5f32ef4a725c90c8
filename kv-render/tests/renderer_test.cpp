/*
 * Tests how a Renderer is created and resized. The headless tests cover the offscreen size rules,
 * ownership of the mesher threads (counted through /proc), and an assets error when the font is
 * missing. On the test's own X server through SDL, they cover a window renderer's surface setup,
 * its pause at zero area and its clamping to the largest texture size. The Headless fixture writes
 * the test font into a temporary assets folder before each test, and it fails the test if anything
 * was logged under "kv_gpu". Window additionally needs start_windows to succeed.
 */
#include "kv_render/renderer.hpp"

#include "renderer_fixture.hpp"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kv_render_test {
namespace {

using kv_render::renderer::OffscreenTarget;
using kv_render::renderer::Renderer;
using kv_render::renderer::WindowTarget;

std::shared_ptr<const kv_core::registry::Registry> test_registry() {
  // Each call builds a fresh registry from a default builder and hands it out as a shared const
  // pointer.
  return std::make_shared<const kv_core::registry::Registry>(kv_test::RegistryBuilder().registry());
}

class Headless : public ::testing::Test {
 protected:
  // Renderer creation reads the font from the assets folder, so it must exist before every test.
  // AMissingFontIsAnAssetsError shows the error when it does not.
  void SetUp() override { write_test_font(assets.path()); }
  void TearDown() override { EXPECT_EQ(log.messages("kv_gpu"), std::vector<std::string>{}); }

  kv_core::log::Capture log;
  kv_test::TempDir assets;
};

TEST_F(Headless, AZeroSizeIsOnePixelAndAResizeReplacesTheTexture) {
  // A requested size of 0×0 must come out as a 1×1 offscreen texture in rgba8_unorm.
  auto renderer = Renderer::headless(0, 0, test_registry(), assets.path());
  ASSERT_TRUE(renderer) << renderer.error().text();
  const auto& offscreen = std::get<OffscreenTarget>(renderer->target);
  EXPECT_EQ(offscreen.width, 1u);
  EXPECT_EQ(offscreen.height, 1u);
  EXPECT_EQ(offscreen.texture.size().width, 1u);
  EXPECT_EQ(renderer->format, kv_gpu::TextureFormat::rgba8_unorm);

  // Resizing to 0×5 raises the zero width to 1 again and replaces the texture with one 5 pixels
  // high.
  renderer->resize(0, 5);
  const auto& resized = std::get<OffscreenTarget>(renderer->target);
  EXPECT_EQ(resized.width, 1u);
  EXPECT_EQ(resized.height, 5u);
  EXPECT_EQ(resized.texture.size().height, 5u);
  // A headless renderer asks for its device with the adapter's full array-layer limit.
  EXPECT_EQ(renderer->device.limits().max_texture_array_layers, renderer->adapter.limits().max_texture_array_layers);
}

// The threads of this process whose name starts with "mesher ".
std::size_t mesher_threads() {
  std::size_t count = 0;
  // Each entry under /proc/self/task is one thread of this process, and its comm file holds the
  // thread's name. This is Linux-only.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    // The bool adds 1 for each name that starts with "mesher " and 0 otherwise.
    count += name.starts_with("mesher ");
  }
  return count;
}

TEST_F(Headless, OwnsTheMesherThreadsUntilItGoes) {
  ASSERT_EQ(mesher_threads(), 0u);
  {
    auto renderer = Renderer::headless(4, 4, test_registry(), assets.path());
    ASSERT_TRUE(renderer) << renderer.error().text();
    EXPECT_EQ(renderer->world.mesher, renderer->mesher);
    // The expected thread count comes from planned_threads over the reported hardware threads. The
    // pool and the named threads must both match it.
    const std::uint32_t planned = kv_render::world::workers::planned_threads(
        kv_render::world::workers::Options::reported_hardware_threads());
    EXPECT_EQ(renderer->world.workers.thread_count(), planned);
    EXPECT_EQ(mesher_threads(), planned);
  }
  // After the renderer leaves scope, no mesher thread may remain.
  EXPECT_EQ(mesher_threads(), 0u);
}

TEST_F(Headless, AMissingFontIsAnAssetsError) {
  kv_test::TempDir empty;
  // An empty folder has no font file, so creation must fail with kind `assets` and text starting
  // "assets: ".
  auto renderer = Renderer::headless(4, 4, test_registry(), empty.path());
  ASSERT_FALSE(renderer);
  EXPECT_EQ(renderer.error().kind(), kv_render::error::RenderError::Kind::assets);
  EXPECT_THAT(renderer.error().text(), ::testing::StartsWith("assets: "));
}

// On the test program's own X server.
class Window : public Headless {
 protected:
  void SetUp() override {
    Headless::SetUp();
    // ASSERT inside SetUp stops the test before its body runs when no window can be opened.
    ASSERT_TRUE(start_windows());
  }

  std::shared_ptr<SDL_Window> open(int width, int height) {
    SDL_Window* window = SDL_CreateWindow("kv-render test", 0, 0, width, height, SDL_WINDOW_OPENGL);
    EXPECT_TRUE(window) << SDL_GetError();
    // The window is owned by a shared_ptr whose deleter is SDL_DestroyWindow.
    return {window, SDL_DestroyWindow};
  }

};

TEST_F(Window, IsConfiguredAtTheDrawableSizeAndPausesWithoutArea) {
  auto renderer = Renderer::create(open(64, 48), test_registry(), assets.path());
  ASSERT_TRUE(renderer) << renderer.error().text();
  auto& window = std::get<WindowTarget>(renderer->target);
  EXPECT_EQ(window.config.width, 64u);
  EXPECT_EQ(window.config.height, 48u);
  EXPECT_EQ(window.config.present_mode, kv_gpu::PresentMode::fifo);
  EXPECT_FALSE(window.paused);
  // A texture can be taken from the surface only once it has been configured at 64×48.
  EXPECT_TRUE(window.surface.get_current_texture()) << "configured";

  // A zero width pauses the window and stores 0×30 as pending, while the surface keeps its
  // 64-pixel configuration.
  renderer->resize(0, 30);
  EXPECT_TRUE(window.paused);
  EXPECT_EQ(window.pending_width, 0u);
  EXPECT_EQ(window.pending_height, 30u);
  EXPECT_EQ(window.config.width, 64u) << "the surface is left as it was";
  EXPECT_EQ(window.surface.get_current_texture()->texture.size().width, 64u);

  const std::uint32_t largest = renderer->device.limits().max_texture_dimension_2d;
  // A width past the device's max_texture_dimension_2d is clamped to that maximum, and a non-zero
  // area unpauses the window.
  renderer->resize(largest + 10, 40);
  EXPECT_FALSE(window.paused);
  EXPECT_EQ(window.config.width, largest);
  EXPECT_EQ(window.surface.get_current_texture()->texture.size().width, largest);
}

}  // namespace
}  // namespace kv_render_test
