#include "kv_render/textures/mips.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace kv_render::textures::mips {

using kv_core::Color;

namespace {

// (c / 255)², the light of each channel value under a gamma of 2.
const std::array<float, 256> light_of = [] {
  std::array<float, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) table[c] = (c / 255.0f) * (c / 255.0f);
  return table;
}();

}  // namespace

Alpha alpha_class(std::span<const std::vector<Color>> frames) {
  bool cutout = false;
  for (const auto& frame : frames) {
    for (const Color pixel : frame) {
      if (pixel.a >= 9 && pixel.a <= 246) return Alpha::translucent;
      cutout = cutout || pixel.a < 9;
    }
  }
  return cutout ? Alpha::cutout : Alpha::opaque;
}

MipChain mip_chain(std::span<const Color> pixels, Alpha alpha) {
  MipChain chain;
  chain[0].assign(pixels.begin(), pixels.end());
  const auto covered = std::count_if(pixels.begin(), pixels.end(), [](Color pixel) { return pixel.a >= 128; });
  const float coverage = static_cast<float>(covered) / static_cast<float>(std::max<std::size_t>(pixels.size(), 1));
  // Each level comes from level 0, not from the one before, so rounding does
  // not pile up.
  for (std::uint32_t level = 1; level < mip_levels; ++level) {
    chain[level] = downsample(pixels, texture_side, 1u << level);
    if (alpha == Alpha::cutout) keep_coverage(chain[level], coverage);
  }
  return chain;
}

std::vector<Color> downsample(std::span<const Color> pixels, std::uint32_t side, std::uint32_t factor) {
  const std::uint32_t out_side = side / factor;
  const float area = static_cast<float>(factor * factor);
  std::vector<Color> out;
  out.reserve(std::size_t{out_side} * out_side);
  for (std::uint32_t y = 0; y < out_side; ++y) {
    for (std::uint32_t x = 0; x < out_side; ++x) {
      float alpha_sum = 0;
      float light[3] = {};           // per channel: sum of v
      float weighted_light[3] = {};  // per channel: sum of v × alpha
      for (std::uint32_t j = 0; j < factor; ++j) {
        for (std::uint32_t i = 0; i < factor; ++i) {
          const Color texel = pixels[std::size_t{y * factor + j} * side + x * factor + i];
          const float alpha = texel.a;
          alpha_sum += alpha;
          const std::uint8_t channels[3] = {texel.r, texel.g, texel.b};
          for (int c = 0; c < 3; ++c) {
            const float v = light_of[channels[c]];
            light[c] += v;
            weighted_light[c] += v * alpha;
          }
        }
      }
      // Weighted by alpha, so that clear texels lend no colour.
      std::uint8_t channels[3];
      for (int c = 0; c < 3; ++c) {
        const float mean = alpha_sum > 0 ? weighted_light[c] / alpha_sum : light[c] / area;
        channels[c] = static_cast<std::uint8_t>(std::min(std::sqrt(std::max(mean, 0.0f)) * 255.0f + 0.5f, 255.0f));
      }
      const auto alpha = static_cast<std::uint8_t>(std::min(alpha_sum / area + 0.5f, 255.0f));
      out.push_back(Color::rgba(channels[0], channels[1], channels[2], alpha));
    }
  }
  return out;
}

void keep_coverage(std::span<Color> pixels, float coverage) {
  std::vector<std::uint8_t> alphas;
  for (const Color pixel : pixels)
    if (pixel.a != 0) alphas.push_back(pixel.a);
  std::sort(alphas.begin(), alphas.end(), std::greater<>());

  // Try each distinct alpha as the threshold: the pixels at or above it stay.
  // The one whose count is nearest the target wins, the lower on a tie.
  const float target = coverage * static_cast<float>(pixels.size());
  int threshold = 256;
  float best_error = 0;
  for (std::size_t end = 0; end < alphas.size();) {
    const std::uint8_t value = alphas[end];
    while (end < alphas.size() && alphas[end] == value) ++end;
    const float error = std::abs(static_cast<float>(end) - target);
    if (threshold == 256 || error <= best_error) {
      threshold = value;
      best_error = error;
    }
  }
  for (Color& pixel : pixels) pixel.a = pixel.a >= threshold ? 255 : 0;
}

}  // namespace kv_render::textures::mips
