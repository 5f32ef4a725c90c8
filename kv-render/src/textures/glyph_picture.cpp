/*
 * Draws a font glyph as a picture glyph.width wide: bit x of row y set makes pixel (x, y) white;
 * every other pixel stays blank.
 */
#include "kv_render/textures/sheet.hpp"

namespace kv_render::textures::sheet {

kv_core::pixel::PxImage glyph_picture(const kv_core::font::Glyph& glyph) {
  auto picture = kv_core::pixel::PxImage::blank(glyph.width, kv_core::font::glyph_rows);
  for (std::uint32_t y = 0; y < kv_core::font::glyph_rows; ++y)
    for (std::uint32_t x = 0; x < glyph.width; ++x)
      if (glyph.rows[y] >> x & 1) picture.frames[0][y * glyph.width + x] = kv_core::Color::rgba(255, 255, 255);
  return picture;
}

}  // namespace kv_render::textures::sheet
