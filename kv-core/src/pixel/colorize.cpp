/*
 * Recolours an image by mapping each opaque pixel's brightness onto a colour ramp. A first pass
 * finds the darkest and lightest luminance over the opaque pixels of all frames, so every frame
 * shares one scale. A second pass stretches each pixel into 0..1 and blends the two neighbouring
 * ramp entries. Alpha is kept, and fully transparent pixels are left alone.
 */
#include "kv_core/pixel/palette.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

// Single-precision arithmetic in exactly the order written, and no fused
// multiply-add (the build turns contraction off), so that every machine
// paints the same colours.

namespace kv_core::pixel {
namespace {

float luminance(Color c) { return (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.0f; }

std::uint8_t blend(std::uint8_t lower, std::uint8_t upper, float f) {
  // Rounds to nearest and caps at 255, so rounding can never wrap the byte.
  return static_cast<std::uint8_t>(std::min(std::round(lower * (1.0f - f) + upper * f), 255.0f));
}

}  // namespace

PxImage colorize(const PxImage& image, std::span<const Color> ramp) {
  PxImage out = image;
  if (ramp.empty() || image.frames.empty()) return out;

  float darkest = 1.0f;
  float lightest = 0.0f;
  for (const auto& frame : image.frames)
    for (const Color pixel : frame)
      if (pixel.a != 0) {
        darkest = std::min(darkest, luminance(pixel));
        lightest = std::max(lightest, luminance(pixel));
      }

  // The floor keeps the division finite when all opaque pixels share one brightness, or when none
  // are opaque. In that case every pixel maps to ramp[0].
  const float range = std::max(lightest - darkest, 0.001f);
  const std::size_t last = ramp.size() - 1;
  for (auto& frame : out.frames)
    for (Color& pixel : frame) {
      if (pixel.a == 0) continue;
      const float t = std::clamp((luminance(pixel) - darkest) / range, 0.0f, 1.0f);
      // For example, a ramp of 5 with t 0.6 gives d 2.4, so low 2, high 3 and f 0.4. At t 1, low
      // and high are both the last entry.
      const float d = static_cast<float>(last) * t;
      const std::size_t low = std::min(static_cast<std::size_t>(std::floor(d)), last);
      const std::size_t high = std::min(low + 1, last);
      const float f = d - static_cast<float>(low);
      pixel = Color::rgba(blend(ramp[low].r, ramp[high].r, f), blend(ramp[low].g, ramp[high].g, f),
                          blend(ramp[low].b, ramp[high].b, f), pixel.a);
    }
  return out;
}

}  // namespace kv_core::pixel
