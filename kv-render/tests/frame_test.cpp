/*
 * Checks Renderer frames: headless renders of a DrawList read back as pictures, the unpad_picture
 * and frame_step helpers, and, on a window of the tests' own X server, surface acquire failures,
 * zero-area sizes and vsync changes. The Frame fixture writes a font, a palette and two tiny .px
 * pictures into a temporary asset directory, loads a registry from it with no warnings, and fails
 * any test that leaves a kv_gpu log message. A picture is asked for by setting want_picture before
 * render, and is then read from renderer.picture.
 */
#include "kv_core/registry.hpp"
#include "kv_gpu/test_hooks.hpp"
#include "kv_render/renderer.hpp"
#include "kv_test/files.hpp"
#include "renderer_fixture.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::ui2d::DrawList;
using kv_core::ui2d::Paint;
using kv_core::ui2d::Rect;
using kv_render::renderer::FrameInput;
using kv_render::renderer::FrameStats;
using kv_render::renderer::Renderer;

// The clear colour every picture shows where nothing was drawn.
const Color background = Color::rgba(23, 31, 23);

// A 4 × 2 picture: red, green, blue, yellow over yellow, blue, green, red.
constexpr std::string_view four_colours =
    "size 4 2\nr #ff0000\ng #00ff00\nb #0000ff\ny #ffff00\n---\nrgby\nybgr\n";

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    // Assets must be on disk before Registry::load reads the directory.
    write_test_font(assets.path());
    kv_test::write_file(assets / "textures" / "palette.toml", kv_test::test_palette());
    kv_test::write_file(assets / "textures" / "gui" / "four.px", four_colours);
    kv_test::write_file(assets / "textures" / "gui" / "dot.px", "size 1 1\nw #ffffff\n---\nw\n");
    auto loaded = kv_core::registry::Registry::load(assets.path());
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->warnings, std::vector<std::string>{});
    registry = std::make_shared<const kv_core::registry::Registry>(std::move(*loaded));
  }
  // Any message logged under kv_gpu during a test fails it.
  void TearDown() override { EXPECT_EQ(log.messages("kv_gpu"), std::vector<std::string>{}); }

  Renderer headless(std::uint32_t width, std::uint32_t height) {
    // A renderer drawing into an offscreen target of the given size rather than a window.
    auto renderer = Renderer::headless(width, height, registry, assets.path());
    EXPECT_TRUE(renderer) << renderer.error().text();
    return std::move(renderer).value();
  }

  // Draws a frame asking for its picture.
  Picture frame(Renderer& renderer, const DrawList& list, std::uint32_t gui_scale = 1) {
    renderer.want_picture = true;
    // Frame input: no world view, the fixture's options, the list, time 1.0 and the GUI scale;
    // render clears want_picture once it has read the picture back.
    auto stats = renderer.render({nullptr, options, list, 1.0, gui_scale});
    EXPECT_TRUE(stats) << stats.error().text();
    EXPECT_FALSE(renderer.want_picture);
    if (!renderer.picture) return {};
    const auto& [bytes, width, height] = *renderer.picture;
    // The read-back bytes are RGBA rows without padding, copied straight into Colors.
    Picture picture{width, height, std::vector<Color>(std::size_t{width} * height)};
    std::memcpy(picture.pixels.data(), bytes.data(), bytes.size());
    return picture;
  }

  kv_core::log::Capture log;
  kv_test::TempDir assets;
  std::shared_ptr<const kv_core::registry::Registry> registry;
  kv_core::options::Options options;
};

// At GUI scale 2 each GUI pixel covers 2 × 2 physical pixels: the red fill {10, 10, 20, 10} covers
// x 20..59 and y 20..39, and the yellow fill drawn later covers 20..29 over it.
TEST_F(Frame, TheFirstPictureOfADrawList) {
  Renderer renderer = headless(640, 480);
  const Color red = Color::rgba(255, 0, 0), blue = Color::rgba(0, 0, 255), white = Color::rgba(255, 255, 255);
  DrawList list;
  list.fill({10, 10, 20, 10}, red);
  list.push(Paint::Gradient{{40, 10, 20, 20}, white, Color::rgba(0, 0, 0)});
  // The 4 × 2 picture drawn 8 × 4 GUI pixels at x 70, so each texel is 2 GUI or 4 physical pixels;
  // the next image shows only its texels 1..2 of both rows at x 90.
  list.push(Paint::Image{std::string_view("four"), {70, 10, 8, 4}, std::nullopt});
  list.push(Paint::Image{std::string_view("four"), {90, 10, 4, 4}, Rect{1, 0, 2, 2}});
  // Texture 0 over 16 × 16 GUI pixels at x 110, physically 220..251, checked against the
  // registry's missing picture.
  list.push(Paint::Texture{{110, 10, 16, 16}, white, 0});
  // The text with a shadow, which appears 1 GUI pixel right and down.
  list.push(Paint::Text{"A", {10, 40}, white, 1, true});
  // The clip {200, 100, 10, 10} is x 400..419 and y 200..219 physically; clearing it leaves the
  // last fill unclipped.
  list.clip(Rect{200, 100, 10, 10});
  list.fill({195, 95, 30, 30}, blue);
  list.clip(std::nullopt);
  list.fill({10, 10, 5, 5}, Color::rgba(255, 255, 0));
  const Picture picture = frame(renderer, list, 2);
  keep(picture, "first-picture.png");
  ASSERT_EQ(picture.width, 640u);
  ASSERT_EQ(picture.height, 480u);

  // Every pixel is opaque, whatever was drawn there.
  for (const Color pixel : picture.pixels) ASSERT_EQ(pixel.a, 255);
  EXPECT_EQ(picture.at(0, 0), background);
  EXPECT_EQ(picture.at(639, 479), background);
  // The fill on exact physical pixels, the later fill over it.
  EXPECT_EQ(picture.at(59, 39), red);
  EXPECT_EQ(picture.at(60, 30), background);
  EXPECT_EQ(picture.at(40, 40), background);
  EXPECT_EQ(picture.at(20, 20), Color::rgba(255, 255, 0));
  EXPECT_EQ(picture.at(30, 30), red);
  // The gradient's top and bottom rows.
  EXPECT_TRUE(near(picture.at(100, 20), white, 4));
  EXPECT_TRUE(near(picture.at(100, 59), Color::rgba(0, 0, 0), 4));
  EXPECT_EQ(picture.at(100, 60), background);
  // The picture's texels, each 4 × 4 physical pixels; then its middle part.
  EXPECT_EQ(picture.at(141, 21), red);
  EXPECT_EQ(picture.at(145, 21), Color::rgba(0, 255, 0));
  EXPECT_EQ(picture.at(149, 25), Color::rgba(0, 255, 0));
  EXPECT_EQ(picture.at(155, 27), red);
  EXPECT_EQ(picture.at(181, 21), Color::rgba(0, 255, 0));
  EXPECT_EQ(picture.at(185, 21), blue);
  EXPECT_EQ(picture.at(181, 25), blue);
  // The missing picture of texture 0, each texel 2 × 2.
  const auto& missing = registry->textures.pictures[0].frames[0];
  EXPECT_EQ(picture.at(221, 21), missing[0]);
  EXPECT_EQ(picture.at(251, 51), missing[255]);
  // The glyph's ink over its shadow, one GUI pixel right and down.
  const Color shadow = Color::rgba(63, 63, 63);
  EXPECT_EQ(picture.at(21, 81), white);
  EXPECT_EQ(picture.at(29, 81), white);
  EXPECT_EQ(picture.at(31, 83), shadow);
  EXPECT_EQ(picture.at(23, 85), shadow);
  EXPECT_EQ(picture.at(21, 85), white);
  EXPECT_EQ(picture.at(25, 85), background);
  // The clip cuts the later fill.
  EXPECT_EQ(picture.at(400, 200), blue);
  EXPECT_EQ(picture.at(419, 219), blue);
  EXPECT_EQ(picture.at(399, 205), background);
  EXPECT_EQ(picture.at(420, 205), background);
  EXPECT_EQ(picture.at(405, 199), background);
}

// An empty list still draws a full frame of background.
TEST_F(Frame, AnEmptyDrawListIsThePlainBackground) {
  Renderer renderer = headless(16, 8);
  const Picture picture = frame(renderer, {});
  for (const Color pixel : picture.pixels) ASSERT_EQ(pixel, background);
}

TEST_F(Frame, AReadBackHasNoRowPaddingAndIsKeptUntilAskedAgain) {
  Renderer renderer = headless(100, 10);
  DrawList list;
  list.fill({99, 0, 1, 10}, Color::rgba(255, 255, 255));
  const Picture picture = frame(renderer, list);
  // 100 × 10 pixels × 4 bytes: 400-byte rows with no padding between them.
  ASSERT_EQ(renderer.picture->bytes.size(), 4000u);
  for (std::uint32_t y = 0; y < 10; ++y) {
    EXPECT_EQ(picture.at(99, y), Color::rgba(255, 255, 255)) << y;
    EXPECT_EQ(picture.at(98, y), background) << y;
  }
  // Rendering again without asking for a picture leaves the same picture object and bytes in
  // place.
  const auto* kept = &*renderer.picture;
  ASSERT_TRUE(renderer.render({nullptr, options, {}, 2.0, 1}));
  EXPECT_EQ(&*renderer.picture, kept);
  EXPECT_EQ(renderer.picture->bytes, kept->bytes);
}

// Rows are 256 bytes apart but a 2-pixel row uses 8; the filler bytes are dropped, every fourth
// byte becomes 255, and for bgra8 the first and third bytes of each pixel swap. A height of 1
// reads only the first row.
TEST(UnpadPicture, DropsThePaddingSwapsBgraAndMakesEveryPixelOpaque) {
  std::vector<std::byte> rows(2 * 256, std::byte{9});
  for (std::size_t i = 0; i < 8; ++i) rows[i] = rows[256 + i] = std::byte(i + 1);
  const auto rgba = kv_render::renderer::unpad_picture(rows, 2, 2, 256, kv_gpu::TextureFormat::rgba8_unorm);
  EXPECT_EQ(rgba.bytes, (std::vector<std::uint8_t>{1, 2, 3, 255, 5, 6, 7, 255, 1, 2, 3, 255, 5, 6, 7, 255}));
  const auto bgra = kv_render::renderer::unpad_picture(rows, 2, 1, 256, kv_gpu::TextureFormat::bgra8_unorm);
  EXPECT_EQ(bgra.bytes, (std::vector<std::uint8_t>{3, 2, 1, 255, 7, 6, 5, 255}));
}

// A glitch above 0 in the world view runs the post pass, which keeps its own 32-pixel-wide
// picture; the stats stay empty.
TEST_F(Frame, AWorldViewWithAGlitchRunsThePostPass) {
  Renderer renderer = headless(32, 16);
  kv_render::paint::WorldView world;
  world.world_time = 6000;
  world.glitch = 1;
  DrawList list;
  list.fill({0, 0, 4, 4}, Color::rgba(255, 255, 255));
  renderer.want_picture = true;
  const auto stats = renderer.render({&world, options, list, 3.0, 1});
  ASSERT_TRUE(stats) << stats.error().text();
  EXPECT_EQ(*stats, FrameStats{});
  ASSERT_TRUE(renderer.post && renderer.post->picture);
  EXPECT_EQ(renderer.post->picture->width, 32u);
  ASSERT_TRUE(renderer.picture);
}

// The first call gives 0 and records the time; 0.05 s passes through, 3.95 s is held to 0.1, and a
// time that goes back, stays the same or is NaN gives 0. Each call updates previous.
TEST(FrameStep, FirstIsZeroThenClamped) {
  std::optional<double> previous;
  const struct {
    double time, step;
  } frames[] = {{5, 0}, {5.05, 0.05}, {9, 0.1}, {8, 0}, {8, 0}, {std::nan(""), 0}};
  for (const auto& [time, step] : frames) EXPECT_NEAR(kv_render::renderer::frame_step(previous, time), step, 1e-9) << time;
}

// Frames into a window on an X server of the tests' own.
class WindowFrame : public Frame {
 protected:
  void SetUp() override {
    Frame::SetUp();
    // The tests' own X server must be running before any window is made.
    ASSERT_TRUE(start_windows());
  }

  Renderer windowed() {
    // A 64 × 48 OpenGL window; the renderer receives it together with SDL_DestroyWindow as its
    // deleter.
    SDL_Window* window = SDL_CreateWindow("kv-render frame", 0, 0, 64, 48, SDL_WINDOW_OPENGL);
    EXPECT_TRUE(window) << SDL_GetError();
    auto renderer = Renderer::create({window, SDL_DestroyWindow}, registry, assets.path());
    EXPECT_TRUE(renderer) << renderer.error().text();
    return std::move(renderer).value();
  }

  // The renderer's target must hold a WindowTarget, or std::get throws.
  static const kv_gpu::Surface& surface(Renderer& renderer) {
    return std::get<kv_render::renderer::WindowTarget>(renderer.target).surface;
  }

  kv_core::Result<FrameStats, kv_render::error::RenderError> draw(Renderer& renderer) {
    return renderer.render({nullptr, options, list, 1.0, 1});
  }

  DrawList list;
};

TEST_F(WindowFrame, AcquireFailures) {
  Renderer renderer = windowed();
  list.fill({0, 0, 8, 8}, Color::rgba(255, 0, 0));
  ASSERT_TRUE(draw(renderer));

  // Two outdated acquires: the renderer reconfigures and tries once more, then skips the frame
  // with empty stats and logs "surface still not ready".
  kv_gpu::test_hooks::fail_next_acquire(surface(renderer), kv_gpu::SurfaceError::outdated, 2);
  auto outdated = draw(renderer);
  ASSERT_TRUE(outdated);
  EXPECT_EQ(*outdated, FrameStats{});
  EXPECT_EQ(log.messages("kv_render::gpu"),
            std::vector<std::string>{
                "surface still not ready: The underlying surface has changed, and therefore the swap chain must be "
                "updated"});
  // One lost acquire: the retry after configuring succeeds.
  kv_gpu::test_hooks::fail_next_acquire(surface(renderer), kv_gpu::SurfaceError::lost);
  EXPECT_TRUE(draw(renderer)) << "a second try after configuring";

  // Running out of memory is the only acquire failure here returned as an error.
  kv_gpu::test_hooks::fail_next_acquire(surface(renderer), kv_gpu::SurfaceError::out_of_memory);
  auto full = draw(renderer);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().text(), "graphics memory is full");

  // A timeout skips the frame, logged at debug level.
  kv_gpu::test_hooks::fail_next_acquire(surface(renderer), kv_gpu::SurfaceError::timeout);
  auto late = draw(renderer);
  ASSERT_TRUE(late);
  EXPECT_EQ(*late, FrameStats{});
  const auto records = log.records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().level, kv_core::log::Level::debug);
  EXPECT_EQ(records.back().message, "skipping frame: A timeout was encountered while trying to acquire the next frame");
}

TEST_F(WindowFrame, AWindowWithoutAreaDrawsNothingUntilResized) {
  Renderer renderer = windowed();
  list.fill({0, 0, 8, 8}, Color::rgba(255, 0, 0));
  // With zero width the frame is skipped without a picture, even though one was asked for; after
  // the resize the next frame reads back 40 pixels wide, its first byte red.
  renderer.resize(0, 48);
  renderer.want_picture = true;
  auto paused = draw(renderer);
  ASSERT_TRUE(paused);
  EXPECT_FALSE(renderer.picture);
  renderer.resize(40, 30);
  ASSERT_TRUE(draw(renderer));
  ASSERT_TRUE(renderer.picture);
  EXPECT_EQ(renderer.picture->width, 40u);
  EXPECT_EQ(renderer.picture->bytes[0], 255);
}

// A zero-area frame with a world view still empties the particle requests rather than keeping them
// for later.
TEST_F(WindowFrame, AFrameWithoutAreaDropsTheParticleRequests) {
  Renderer renderer = windowed();
  renderer.resize(64, 0);
  renderer.particle_requests.push_back({"smoke", {0.5, 64, 0.5}, 4, 0.25f});
  const kv_render::paint::WorldView world;
  auto stats = renderer.render({&world, options, list, 1.0, 1});
  ASSERT_TRUE(stats) << stats.error().text();
  EXPECT_EQ(*stats, FrameStats{});
  EXPECT_TRUE(renderer.particle_requests.empty());
}

// Each frame reads options.vsync: false configures the immediate present mode and true configures
// fifo.
TEST_F(WindowFrame, VsyncChangesReconfigureThePresentMode) {
  Renderer renderer = windowed();
  auto& window = std::get<kv_render::renderer::WindowTarget>(renderer.target);
  options.vsync = false;
  ASSERT_TRUE(draw(renderer));
  EXPECT_EQ(window.config.present_mode, kv_gpu::PresentMode::immediate);
  options.vsync = true;
  ASSERT_TRUE(draw(renderer));
  EXPECT_EQ(window.config.present_mode, kv_gpu::PresentMode::fifo);
}

}  // namespace
}  // namespace kv_render_test
