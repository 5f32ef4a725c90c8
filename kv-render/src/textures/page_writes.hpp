#pragma once

// One upload into the block pages, shared by loading and animation.

#include "kv_core/color.hpp"
#include "kv_gpu/device.hpp"
#include "kv_render/textures/mips.hpp"

#include <cstdint>
#include <span>

namespace kv_render::textures::blocks::detail {

// Writes mip level `level` of `layers` layers from `first_layer` on, the
// layers' texels one after another.
inline void write_level(const kv_gpu::Queue& queue, const kv_gpu::Texture& page, std::uint32_t level,
                        std::uint32_t first_layer, std::uint32_t layers, std::span<const kv_core::Color> texels) {
  const std::uint32_t side = mips::texture_side >> level;
  queue.write_texture({.texture = &page, .mip_level = level, .origin = {0, 0, first_layer}}, std::as_bytes(texels),
                      {0, 4 * side, side}, {side, side, layers});
}

}  // namespace kv_render::textures::blocks::detail
