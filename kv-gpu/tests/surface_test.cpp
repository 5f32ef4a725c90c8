// A window surface on an X server of the test's own: configure, draw,
// present, read back, and the acquire failures the renderer must handle.

#include "gpu_test.hpp"
#include "kv_gpu/test_hooks.hpp"
#include "kv_test/virtual_display.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kv_gpu_test {
namespace {

using namespace kv_gpu;

constexpr std::uint32_t width = 64, height = 48;

// One X server and SDL video for all window tests of the program. SDL is
// not shut down: that closes the display, which unloads Mesa's driver and
// turns the memory it still holds into leaks for the leak checker.
class Window : public ::testing::Test {
 protected:
  // The display is made once per suite; SDL video starts only when the server runs, and a server
  // that failed is caught by each test's SetUp.
  static void SetUpTestSuite() {
    display = new kv_test::VirtualDisplay;
    if (display->running() && SDL_Init(SDL_INIT_VIDEO) != 0) ADD_FAILURE() << SDL_GetError();
  }

  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(display->running());
    window = SDL_CreateWindow("kv-gpu test", 0, 0, width, height, SDL_WINDOW_OPENGL);
    ASSERT_TRUE(window) << SDL_GetError();
    // Until the server shows the window its pixels cannot be read back.
    SDL_Event event;
    // Waits at most 10 seconds in 100 ms steps and stops at the first expose event; on timeout the
    // test goes on without a failure.
    const auto deadline = SDL_GetTicks64() + 10000;
    while (SDL_GetTicks64() < deadline)
      if (SDL_WaitEventTimeout(&event, 100) && event.type == SDL_WINDOWEVENT &&
          event.window.event == SDL_WINDOWEVENT_EXPOSED)
        break;
  }

  void TearDown() override {
    if (window) SDL_DestroyWindow(window);
  }

  // The adapter and device of the window's surface.
  std::pair<Adapter, Device> device_for(const Surface& surface) {
    // The adapter is requested with the surface so that it can present to it; the device asks for
    // exactly the adapter's limits.
    auto adapter = instance.request_adapter({&surface});
    EXPECT_TRUE(adapter) << adapter.error();
    auto device = adapter->request_device({"window device", adapter->limits()});
    EXPECT_TRUE(device) << device.error();
    return {std::move(*adapter), std::move(*device)};
  }

  static inline kv_test::VirtualDisplay* display = nullptr;
  SDL_Window* window = nullptr;
  Instance instance;
};

TEST_F(Window, SurfaceDrawsPresentsAndReadsBack) {
  kv_core::log::Capture log;
  auto surface = instance.create_surface(window);
  ASSERT_TRUE(surface) << surface.error();
  auto [adapter, device] = device_for(*surface);

  const auto capabilities = surface->capabilities(adapter);
  EXPECT_EQ(capabilities.formats, std::vector<TextureFormat>{TextureFormat::rgba8_unorm});
  EXPECT_EQ(capabilities.present_modes, (std::vector<PresentMode>{PresentMode::fifo, PresentMode::immediate}));
  EXPECT_EQ(capabilities.usages, TextureUsage::render_attachment | TextureUsage::copy_src);
  surface->configure(device, {TextureUsage::render_attachment | TextureUsage::copy_src, TextureFormat::rgba8_unorm,
                              width, height, PresentMode::fifo});

  // Acquiring a frame needs the configure call above; before it the acquire reports outdated, as
  // the next test checks.
  auto frame = surface->get_current_texture();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->texture.size().width, width);
  // Red, with the top half green.
  auto empty = device.create_pipeline_layout({"empty", {}});
  auto module = device.create_shader_module({"plain", plain_source()});
  auto pipeline = device.create_render_pipeline(
      {.label = "plain",
       .layout = &empty,
       .vertex = {&module, "vertex", {position_only}},
       .fragment = {&module, "fragment"}});
  // Two triangles spanning y from 1 down to 0 cover the upper half of the target, so pixel (5, 5)
  // is drawn green and pixel (5, 43) keeps the red clear.
  const std::vector<float> top_half{-1, 1, 1, 1, 1, 0, -1, 1, 1, 0, -1, 0};
  auto vertices = device.create_buffer_init({"top half", bytes_of(top_half), BufferUsage::vertex});
  auto view = frame->texture.create_view();
  auto encoder = device.create_command_encoder("frame");
  {
    auto pass = encoder.begin_render_pass({.label = "frame", .color = {.view = &view, .clear_value = {1, 0, 0, 1}}});
    pass.set_pipeline(pipeline);
    pass.set_vertex_buffer(0, vertices);
    pass.draw(6);
  }
  device.queue().submit(encoder.finish());

  // A row pitch of 256 bytes holds exactly one 64-pixel row at 4 bytes a pixel, so the staging
  // buffer is 256 * 48 = 12288 bytes.
  const std::uint32_t row = 256;
  auto staging = device.create_buffer({"screenshot", row * height, BufferUsage::copy_dst | BufferUsage::map_read});
  auto copy = device.create_command_encoder("screenshot");
  // The frame's texture is copied before present, while the surface still hands it to this frame;
  // copy_src was configured for this.
  copy.copy_texture_to_buffer({.texture = &frame->texture}, {&staging, {0, row, height}}, {width, height, 1});
  device.queue().submit(copy.finish());
  // The mapping finishes only while the device is polled, so mapped_range is read after poll and
  // released by unmap before the frame is presented.
  staging.map_read([](const auto& mapped) { EXPECT_TRUE(mapped); });
  ASSERT_TRUE(device.poll());
  const auto bytes = staging.mapped_range();
  auto read = [&](std::uint32_t x, std::uint32_t y) {
    // Pixel (5, 5) starts at byte 5 * 256 + 5 * 4 = 1300 of the staging buffer.
    const auto* pixel = &bytes[y * row + x * 4];
    return Rgba{std::to_integer<std::uint8_t>(pixel[0]), std::to_integer<std::uint8_t>(pixel[1]),
                std::to_integer<std::uint8_t>(pixel[2]), std::to_integer<std::uint8_t>(pixel[3])};
  };
  EXPECT_EQ(read(5, 5), green);
  EXPECT_EQ(read(5, height - 5), red);
  staging.unmap();

  frame->present();
  // What the X server shows, rows from the top.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info)) << SDL_GetError();
  ::Display* x = info.info.x11.display;
  // XSync waits until the server has handled every request sent so far, so the image taken next
  // includes the presented frame.
  XSync(x, False);
  XImage* shown = XGetImage(x, info.info.x11.window, 0, 0, width, height, AllPlanes, ZPixmap);
  ASSERT_TRUE(shown);
  // The X pixel value carries no alpha and holds red, green and blue from the high byte down, so
  // green reads 0x00FF00.
  EXPECT_EQ(XGetPixel(shown, 5, 5), 0x00FF00u);
  EXPECT_EQ(XGetPixel(shown, 5, height - 5), 0xFF0000u);
  XDestroyImage(shown);
  EXPECT_EQ(gpu_log(log), std::vector<std::string>{});
}

TEST_F(Window, AcquireFailuresCanBeMadeForTests) {
  auto surface = instance.create_surface(window);
  ASSERT_TRUE(surface) << surface.error();
  auto [adapter, device] = device_for(*surface);
  EXPECT_EQ(surface->get_current_texture().error(), SurfaceError::outdated) << "not configured yet";
  surface->configure(device, {TextureUsage::render_attachment, TextureFormat::rgba8_unorm, width, height,
                              PresentMode::immediate});
  for (auto error : {SurfaceError::timeout, SurfaceError::outdated, SurfaceError::lost, SurfaceError::out_of_memory}) {
    // The hook fails only the next acquire with the given error; the acquire after it succeeds
    // again.
    test_hooks::fail_next_acquire(*surface, error);
    EXPECT_EQ(surface->get_current_texture().error(), error);
    EXPECT_TRUE(surface->get_current_texture()) << "only once";
    EXPECT_FALSE(to_string(error).empty());
  }
  // A count of 2 fails two acquires in a row before the third succeeds.
  test_hooks::fail_next_acquire(*surface, SurfaceError::lost, 2);
  EXPECT_EQ(surface->get_current_texture().error(), SurfaceError::lost);
  EXPECT_EQ(surface->get_current_texture().error(), SurfaceError::lost);
  EXPECT_TRUE(surface->get_current_texture());
}

TEST_F(Window, SurfacesWantTheirOwnDeviceAndAnOpenGlWindow) {
  auto surface = instance.create_surface(window);
  ASSERT_TRUE(surface) << surface.error();
  Gpu headless;
  // The error scope catches the validation error that configure raises for a device not requested
  // with this surface's adapter.
  headless.device.push_error_scope(ErrorFilter::validation);
  surface->configure(headless.device, {TextureUsage::render_attachment, TextureFormat::rgba8_unorm, width, height,
                                       PresentMode::fifo});
  EXPECT_EQ(headless.device.pop_error_scope()->message, "configure surface: the device was not made for this surface");

  // Without SDL_WINDOW_OPENGL the window cannot back a surface, so create_surface returns an
  // error.
  SDL_Window* plain = SDL_CreateWindow("no GL", 0, 0, 8, 8, 0);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(instance.create_surface(plain));
  SDL_DestroyWindow(plain);
}

}  // namespace
}  // namespace kv_gpu_test
