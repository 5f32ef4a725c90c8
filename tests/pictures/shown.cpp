/*
 * Reads a rendered frame's pixels back and compares them with the art's own pixels for an image
 * paint, to find focus rings that later drawing covers. Art pixels are mapped from the picture's
 * source texels to GUI positions, and then, by the GUI scale, to physical pixels of the frame.
 */
#include "shown.hpp"

#include "gallery.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <variant>

namespace kv_pictures {

kv_core::Color pixel_at(const kv_render::renderer::Picture& frame, std::uint32_t x, std::uint32_t y) {
  // Four bytes a pixel, row by row, read as red, green, blue, alpha: (3, 2) in an 854-wide frame
  // starts at byte (2 × 854 + 3) × 4 = 6844. The call to at throws for a position past the bytes.
  const std::uint8_t* p = &frame.bytes.at((std::size_t{y} * frame.width + x) * 4);
  return kv_core::Color::rgba(p[0], p[1], p[2], p[3]);
}

std::string shown(kv_core::Color c) { return fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b); }

bool near(kv_core::Color a, kv_core::Color b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::vector<ArtPixel> art_pixels(const kv_render::renderer::Picture& frame, const kv_core::ui2d::Paint::Image& image,
                                 std::uint32_t scale) {
  std::vector<ArtPixel> pixels;
  const auto found = art().registry->gui.find(image.name_text());
  if (found == art().registry->gui.end()) return pixels;
  const kv_core::pixel::PxImage& picture = found->second;
  const kv_core::ui2d::Rect source = image.source.value_or(
      kv_core::ui2d::Rect{0, 0, static_cast<float>(picture.width), static_cast<float>(picture.height)});
  const float gui = static_cast<float>(scale);
  for (float v = 0; v < source.h; ++v) {
    for (float u = 0; u < source.w; ++u) {
      // Only the picture's first frame is read, and only its opaque texels are compared.
      const kv_core::Color colour = picture.frames[0][static_cast<std::size_t>(source.y + v) * picture.width +
                                                      static_cast<std::size_t>(source.x + u)];
      if (colour.a != 255) continue;
      // Each texel lands at the middle of its cell in the paint's rectangle: a 16-wide source in a
      // 32-wide rectangle puts texel 0 at rect.x + 1, which at scale 2 is physical x 2 × (rect.x +
      // 1).
      const float x = image.rect.x + (u + 0.5f) * image.rect.w / source.w;
      const float y = image.rect.y + (v + 0.5f) * image.rect.h / source.h;
      if (x < 0 || y < 0 || x * gui >= static_cast<float>(frame.width) || y * gui >= static_cast<float>(frame.height))
        continue;
      pixels.push_back(
          {colour, pixel_at(frame, static_cast<std::uint32_t>(x * gui), static_cast<std::uint32_t>(y * gui)), x, y});
    }
  }
  return pixels;
}

std::vector<std::string> hidden_focus_rings(const kv_render::renderer::Picture& frame,
                                            const kv_core::ui2d::DrawList& list, std::uint32_t scale) {
  std::vector<std::string> hidden;
  for (const kv_core::ui2d::Paint& paint : list.paints()) {
    const auto* image = std::get_if<kv_core::ui2d::Paint::Image>(&paint.kind);
    if (!image || image->name_text() != "ui_focus") continue;
    for (const ArtPixel& pixel : art_pixels(frame, *image, scale)) {
      if (near(pixel.seen, pixel.art, 2)) continue;
      hidden.push_back(fmt::format("the focus ring is hidden at ({}, {}): {} in place of {}", pixel.x, pixel.y,
                                   shown(pixel.seen), shown(pixel.art)));
      // One line per ring: the first differing pixel is enough to report it.
      break;
    }
  }
  return hidden;
}

const kv_core::ui2d::Paint::Image* first_image(const kv_core::ui2d::DrawList& list, std::string_view picture) {
  for (const kv_core::ui2d::Paint& paint : list.paints()) {
    const auto* image = std::get_if<kv_core::ui2d::Paint::Image>(&paint.kind);
    if (image && image->name_text() == picture) return image;
  }
  return nullptr;
}

}  // namespace kv_pictures
