/*
 * Checks that the PNG writer produces a file that libpng reads back with the same RGBA pixels,
 * width and height. It also checks that the encoder and writer report errors as text: pixel counts
 * that do not match, a header libpng rejects, and a folder that does not exist.
 */
#include "kv_core/png.hpp"

#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Reads a PNG back with libpng's simplified interface.
std::vector<std::uint8_t> decode(const std::string& bytes, std::uint32_t& width, std::uint32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  image.format = PNG_FORMAT_RGBA;
  // PNG_IMAGE_SIZE depends on the format set just above, so the format must be set first: a 3×2
  // RGBA picture needs 3 × 2 × 4 = 24 bytes.
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  width = image.width;
  height = image.height;
  return pixels;
}

TEST(Png, RoundTripsRgbaPixels) {
  // 24 bytes is 3 × 2 pixels of 4 channels; alphas of 0, 128 and others show that alpha comes back
  // unchanged.
  const std::vector<std::uint8_t> pixels{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 1, 2, 3, 4, 5, 6, 7, 8};
  kv_test::TempDir dir;
  ASSERT_TRUE(kv_core::png::write(dir / "p.png", 3, 2, pixels));
  std::uint32_t width = 0, height = 0;
  EXPECT_EQ(decode(kv_test::read_file(dir / "p.png"), width, height), pixels);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(height, 2u);
}

TEST(Png, Failures) {
  const std::vector<std::uint8_t> pixels(16);
  // 16 bytes is 4 pixels, but 3 × 1 needs 12 bytes, so the size check fails first.
  EXPECT_EQ(kv_core::png::encode(3, 1, pixels).error(), "the picture's size does not match its pixels");
  // A 0 × 0 picture passes the size check (0 bytes for 0 pixels), so the error comes from libpng's
  // header check.
  EXPECT_EQ(kv_core::png::encode(0, 0, {}).error(), "Invalid IHDR data");
  EXPECT_EQ(kv_core::png::write("/nonexistent/p.png", 2, 2, pixels).error(), "No such file or directory");
}

}  // namespace
