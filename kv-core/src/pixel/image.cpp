/*
 * blank makes a single frame of default colours. missing makes a 16×16 checkerboard of 8×8
 * squares, dark in the top-left and bottom-right quarters and magenta in the others.
 */
#include "kv_core/pixel/image.hpp"

namespace kv_core::pixel {

PxImage PxImage::blank(std::uint32_t width, std::uint32_t height) {
  PxImage image;
  image.frames.emplace_back(std::size_t{width} * height);
  image.width = width;
  image.height = height;
  return image;
}

PxImage PxImage::missing() {
  constexpr Color dark = Color::rgba(16, 0, 16);
  constexpr Color magenta = Color::rgba(248, 0, 248);
  PxImage image = blank(16, 16);
  for (std::uint32_t y = 0; y < 16; ++y)
    for (std::uint32_t x = 0; x < 16; ++x) image.frames[0][y * 16 + x] = (x < 8) == (y < 8) ? dark : magenta;
  return image;
}

}  // namespace kv_core::pixel
