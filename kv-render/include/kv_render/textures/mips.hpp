#pragma once

// The mip levels of the 16 × 16 block textures, made on the CPU: colours
// averaged as light (gamma 2) and weighted by alpha, and cut-out textures
// keeping their share of opaque texels at every level instead of fading.

#include "kv_core/color.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kv_render::textures::mips {

// How a texture lets light through; the mesher picks its terrain pass by it.
enum class Alpha : std::uint8_t { opaque = 0, cutout = 1, translucent = 2 };

inline constexpr std::uint32_t texture_side = 16;
inline constexpr std::uint32_t mip_levels = 5;  // 16, 8, 4, 2 and 1 texels on a side

// Levels 0 to 4 of one frame.
using MipChain = std::array<std::vector<kv_core::Color>, mip_levels>;

// Translucent when any alpha lies in 9..246, else cutout when any is below 9,
// else opaque.
Alpha alpha_class(std::span<const std::vector<kv_core::Color>> frames);

// `pixels` holds one 16 × 16 frame.
MipChain mip_chain(std::span<const kv_core::Color> pixels, Alpha alpha);

// Averages each factor × factor block of a side × side picture.
std::vector<kv_core::Color> downsample(std::span<const kv_core::Color> pixels, std::uint32_t side,
                                       std::uint32_t factor);

// Makes every alpha 0 or 255 at the threshold that keeps the share of opaque
// pixels closest to `coverage`.
void keep_coverage(std::span<kv_core::Color> pixels, float coverage);

}  // namespace kv_render::textures::mips
