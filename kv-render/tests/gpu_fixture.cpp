/*
 * Implements GpuTest's adapter, device and queue setup, its check that no GPU messages were
 * logged, and read-back of one texture level and layer into a Picture through a mapped staging
 * buffer.
 */
#include "gpu_fixture.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace kv_render_test {

void GpuTest::SetUp() {
  auto requested = instance.request_adapter();
  if (!requested) {
    const char* ci = std::getenv("CI");
    // With no adapter, the test is skipped, except when CI is "true", where it fails. FAIL()
    // returns, so the skip is not reached.
    if (ci && std::string_view(ci) == "true") FAIL() << "no adapter: " << requested.error();
    GTEST_SKIP() << "no adapter: " << requested.error();
  }
  adapter = std::move(*requested);
  // The device asks for the adapter's own limits.
  auto made = adapter.request_device({"test device", adapter.limits()});
  ASSERT_TRUE(made) << made.error();
  device = std::move(*made);
  queue = device.queue();
}

// Any message logged on the "kv_gpu" channel during the test fails it.
void GpuTest::TearDown() { EXPECT_EQ(log.messages("kv_gpu"), std::vector<std::string>{}); }

Picture read_back(const kv_gpu::Device& device, const kv_gpu::Queue& queue, const kv_gpu::Texture& texture,
                  std::uint32_t level, std::uint32_t layer) {
  // Each mip level halves the size but never below 1, so level 3 of a 4-wide texture is 1 wide.
  const std::uint32_t width = std::max(texture.size().width >> level, 1u);
  const std::uint32_t height = std::max(texture.size().height >> level, 1u);
  // Rows are padded to multiples of 256 bytes, as texture-to-buffer copies require. A width of 10
  // needs 40 bytes and gets 256; a width of 100 needs 400 and gets 512.
  const std::uint32_t row = (width * 4 + 255) / 256 * 256;
  auto staging = device.create_buffer(
      {"read back", std::uint64_t{row} * height, kv_gpu::BufferUsage::map_read | kv_gpu::BufferUsage::copy_dst});
  auto encoder = device.create_command_encoder("read back");
  encoder.copy_texture_to_buffer({.texture = &texture, .mip_level = level, .origin = {0, 0, layer}},
                                 {&staging, {0, row, height}}, {width, height, 1});
  queue.submit(encoder.finish());
  bool mapped = false;
  // The callback runs during poll() and sets `mapped` only when mapping succeeded.
  staging.map_read([&](kv_core::Status status) { mapped = status.has_value(); });
  EXPECT_TRUE(device.poll());
  EXPECT_TRUE(mapped);
  Picture picture{width, height, std::vector<kv_core::Color>(std::size_t{width} * height)};
  const auto range = staging.mapped_range();
  // A mapped range that is too short returns the zero-filled picture.
  if (range.size() < std::size_t{row} * height) return picture;
  // Each row copies width × 4 bytes and skips the padding.
  for (std::uint32_t y = 0; y < height; ++y)
    std::memcpy(&picture.pixels[std::size_t{y} * width], &range[std::size_t{y} * row], std::size_t{width} * 4);
  staging.unmap();
  return picture;
}

}  // namespace kv_render_test
