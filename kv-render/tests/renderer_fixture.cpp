/*
 * Support for render tests. It provides a three-glyph font in the font text format and a Probe
 * that builds a real GPU device with the renderer's pipelines, block texture pages, sprite sheet,
 * skin store and bind groups over an 8×8 colour and depth target. It also has helpers that start a
 * virtual X display with SDL video, save pictures as PNG and compare colours. A test builds a
 * Probe, writes the globals with set_globals, then records draws through draw. draw binds groups 0
 * and 1, submits the work and reads the target back.
 */
#include "renderer_fixture.hpp"

#include "kv_core/png.hpp"
#include "kv_core/texture_set.hpp"
#include "kv_test/files.hpp"
#include "kv_test/virtual_display.hpp"
#include "pictures.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace kv_render_test {

namespace {

// Builds one glyph entry: a "glyph <name>" header, then first_row, then `row` eight more times,
// nine rows in all.
std::string glyph(std::string_view name, std::string_view row, std::string_view first_row) {
  std::string text = "glyph " + std::string(name) + "\n" + std::string(first_row) + "\n";
  for (int i = 1; i < 9; ++i) text += std::string(row) + "\n";
  return text;
}

}  // namespace

std::string test_font_text() {
  // The space has only '.' cells, '!' is one '#' wide, and 'A' is five wide with '#' down its left
  // and a full top row.
  return glyph("U+0020", "...", "...") + glyph("!", "#", "#") + glyph("A", "#....", "#####");
}

kv_core::font::Font test_font() {
  auto parsed = kv_core::font::Font::parse(test_font_text());
  EXPECT_TRUE(parsed) << parsed.error();
  return kv_core::font::Font::with_system_glyphs(std::move(*parsed));
}

void write_test_font(const std::filesystem::path& assets) {
  kv_test::write_file(assets / "font" / "default.txt", test_font_text());
}

// If no adapter or no device is available, the constructor records a failure and returns early,
// leaving the later members default-built, because every later step needs the device.
Probe::Probe(std::uint32_t max_layers, std::size_t textures) : font(test_font()) {
  auto requested = instance.request_adapter();
  if (!requested) {
    ADD_FAILURE() << "no adapter: " << requested.error();
    return;
  }
  adapter = std::move(*requested);
  kv_gpu::Limits limits = adapter.limits();
  // Zero keeps the adapter's own layer limit. Any other value replaces it, and the block pages
  // below are then built against that lower limit.
  if (max_layers != 0) limits.max_texture_array_layers = max_layers;
  auto made = adapter.request_device({"probe device", limits});
  if (!made) {
    ADD_FAILURE() << "no device: " << made.error();
    return;
  }
  device = std::move(*made);
  queue = device.queue();

  pipelines = std::make_unique<kv_render::pipelines::Pipelines>(device, kv_gpu::TextureFormat::rgba8_unorm);
  kv_core::registry::TextureSet set;
  // Texture id t becomes a solid picture of texture_colour(t), so a drawn pixel's colour tells
  // which texture it sampled.
  for (std::size_t id = 0; id < textures; ++id) set.pictures.push_back(solid(texture_colour(id)));
  // The pages are split according to the device's layer limit, which is max_layers when one was
  // given.
  pages = kv_render::textures::blocks::load(device, queue, set, device.limits().max_texture_array_layers);
  sheet = std::make_unique<kv_render::textures::sheet::SpriteSheet>(device, queue, builder.registry(), font,
                                                                     assets.path());
  skins = std::make_unique<kv_render::entity::skins::SkinStore>(device);
  binds = kv_render::gpu::bind_groups(device, *pipelines, pages, *sheet, skins->atlas());
  // The colour target is also a copy source so that read_back can copy it out. The depth target is
  // only ever attached to a pass.
  target = device.create_texture({"probe target", {probe_side, probe_side, 1}, 1, kv_gpu::TextureFormat::rgba8_unorm,
                                  kv_gpu::TextureUsage::render_attachment | kv_gpu::TextureUsage::copy_src});
  depth_target = device.create_texture({"probe depth", {probe_side, probe_side, 1}, 1,
                                        kv_gpu::TextureFormat::depth32_float, kv_gpu::TextureUsage::render_attachment});
}

// Any message logged under "kv_gpu" during the Probe's life fails the test, and the comparison
// prints the messages.
Probe::~Probe() { EXPECT_EQ(log.messages("kv_gpu"), std::vector<std::string>{}); }

// Red is id·37 mod 256, green is 255 − (id mod 256), and blue is 200 for every full 256 ids, cut
// to 8 bits. For example, id 1 gives (37, 254, 0) and id 300 gives (92, 211, 200).
kv_core::Color Probe::texture_colour(std::size_t id) {
  return kv_core::Color::rgba(static_cast<std::uint8_t>(id * 37 % 256), static_cast<std::uint8_t>(255 - id % 256),
                              static_cast<std::uint8_t>(id / 256 * 200));
}

void Probe::set_globals(kv_render::pipelines::Globals globals, float scale) const {
  // The globals are taken by value, so only this copy gets the target's 8×8 size and the GUI
  // scale. The fourth component is 0.
  globals.screen = {static_cast<float>(probe_side), static_cast<float>(probe_side), scale, 0};
  // Uploads the one Globals struct as raw bytes at offset 0 of the world globals buffer.
  queue.write_buffer(binds.world_globals, 0, std::as_bytes(std::span(&globals, 1)));
}

Picture Probe::draw(const std::function<void(kv_gpu::RenderPass&)>& record, kv_gpu::Color clear, float depth) const {
  const kv_gpu::TextureView view = target.create_view();
  const kv_gpu::TextureView depth_view = depth_target.create_view();
  auto encoder = device.create_command_encoder("probe");
  {
    // The pass lives in its own block, so it is ended before encoder.finish() runs. Both
    // attachments are cleared to the given values at the start.
    auto pass = encoder.begin_render_pass(
        {.label = "probe",
         .color = {.view = &view, .clear_value = clear},
         .depth = kv_gpu::RenderPassDepthAttachment{.view = &depth_view, .clear_value = depth}});
    pass.set_bind_group(0, binds.world_frame);
    pass.set_bind_group(1, binds.textures);
    // The callback records its draws with groups 0 and 1 already bound, and it may bind further
    // groups itself.
    record(pass);
  }
  queue.submit(encoder.finish());
  return read_back(device, queue, target);
}

bool start_windows() {
  // SDL is never shut down: that closes the display, which unloads Mesa's
  // driver and turns the memory it still holds into leaks for the leak checker.
  static const bool started = [] {
    // The display is a function-local static, so it stays up across all tests and is destroyed
    // only when the program exits.
    static kv_test::VirtualDisplay display;
    if (!display.running()) return false;
    // SDL_Init returns 0 on success. On failure the error is recorded and false is cached in
    // `started`, so later calls report false without trying again.
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    ADD_FAILURE() << SDL_GetError();
    return false;
  }();
  return started;
}

void keep(const Picture& picture, std::string_view name) {
  const char* folder = std::getenv("KV_TEST_PICTURES");
  // With KV_TEST_PICTURES unset or empty, nothing is written.
  if (!folder || !*folder) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.pixels.data());
  // The byte span covers four bytes for each pixel, width × height pixels in all.
  const auto written = kv_core::png::write(std::filesystem::path(folder) / name, picture.width, picture.height,
                                           std::span(bytes, picture.pixels.size() * 4));
  EXPECT_TRUE(written) << written.error();
}

bool near(kv_core::Color a, kv_core::Color b, int tolerance) {
  // The channels are subtracted as ints before std::abs. Alpha counts too, so (10,10,10,255) and
  // (11,9,10,255) are near at tolerance 1, but (10,10,10,255) and (12,10,10,255) are not.
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

}  // namespace kv_render_test
