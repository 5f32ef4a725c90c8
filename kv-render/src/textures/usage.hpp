#pragma once

#include "kv_gpu/types.hpp"

namespace kv_render::textures {

// Textures filled from the CPU and sampled by the shaders; copy_src too, so
// that what was uploaded can be read back.
inline constexpr kv_gpu::TextureUsage uploaded_usage =
    kv_gpu::TextureUsage::copy_dst | kv_gpu::TextureUsage::texture_binding | kv_gpu::TextureUsage::copy_src;

}  // namespace kv_render::textures
