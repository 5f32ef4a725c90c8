/*
 * Checks how surface_config turns a surface's offered formats, present modes and usages, a window
 * size and a vsync flag into a surface configuration, and that it reports the offered present
 * modes unchanged.
 */
#include "kv_render/gpu.hpp"

#include <gtest/gtest.h>

namespace kv_render_test {
namespace {

using kv_gpu::PresentMode;
using kv_gpu::SurfaceCapabilities;
using kv_gpu::TextureFormat;
using kv_gpu::TextureUsage;
using kv_render::gpu::surface_config;

// The usage expected whenever the surface offers copying as well as rendering.
constexpr TextureUsage both = TextureUsage::render_attachment | TextureUsage::copy_src;

// A colour format is preferred even when it is not offered first. With only non-colour formats,
// the first offered is taken, and an empty list is an error.
TEST(SurfaceConfig, PicksAPlainColourFormatFirstElseTheFirstOffered) {
  const struct {
    std::vector<TextureFormat> offered;
    TextureFormat chosen;
  } cases[] = {
      {{TextureFormat::bgra8_unorm, TextureFormat::rgba8_unorm}, TextureFormat::bgra8_unorm},
      {{TextureFormat::depth32_float, TextureFormat::rgba8_unorm}, TextureFormat::rgba8_unorm},
      {{TextureFormat::depth32_float}, TextureFormat::depth32_float},
  };
  for (const auto& [offered, chosen] : cases) {
    auto setup = surface_config({offered, {PresentMode::fifo}, both}, 10, 20, true);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->config.format, chosen);
  }
  auto none = surface_config({{}, {PresentMode::fifo}, both}, 10, 20, true);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text(), "window surface: the surface offers no colour format");
}

TEST(SurfaceConfig, CopiesWhenOfferedAndIsNeverSmallerThanOnePixel) {
  // A width of 0 is raised to 1. An empty present-mode list still yields a configuration.
  auto setup = surface_config({{TextureFormat::rgba8_unorm}, {}, both}, 0, 7, true);
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->config.usage, both);
  EXPECT_EQ(setup->config.width, 1u);
  EXPECT_EQ(setup->config.height, 7u);
  // Without copy_src on offer, the usage is render_attachment alone.
  auto plain = surface_config({{TextureFormat::rgba8_unorm}, {}, TextureUsage::render_attachment}, 5, 6, true);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->config.usage, TextureUsage::render_attachment);
}

// Vsync always gives fifo, even when fifo is not offered. Without vsync, the order of preference
// is immediate, then mailbox, then fifo.
TEST(SurfaceConfig, PresentModesFollowVsync) {
  const struct {
    std::vector<PresentMode> offered;
    bool vsync;
    PresentMode chosen;
  } cases[] = {
      {{PresentMode::fifo, PresentMode::immediate}, true, PresentMode::fifo},
      {{PresentMode::fifo, PresentMode::immediate}, false, PresentMode::immediate},
      {{PresentMode::mailbox, PresentMode::fifo}, false, PresentMode::mailbox},
      {{PresentMode::mailbox, PresentMode::immediate}, false, PresentMode::immediate},
      {{PresentMode::fifo}, false, PresentMode::fifo},
      {{PresentMode::immediate}, true, PresentMode::fifo},
  };
  for (const auto& [offered, vsync, chosen] : cases) {
    auto setup = surface_config({{TextureFormat::rgba8_unorm}, offered, both}, 4, 4, vsync);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->config.present_mode, chosen) << vsync;
    EXPECT_EQ(setup->present_modes, offered);
  }
}

}  // namespace
}  // namespace kv_render_test
