#pragma once

// The block texture pages: every 16 × 16 picture of the registry's texture
// set is one layer of one of two array textures, with five mip levels. Id t
// is layer t of the first page when t < page_size, layer t - page_size of the
// second when t < 2 × page_size, and has no layer beyond. Pictures with
// several frames are animated in place by animate().

#include "kv_gpu/device.hpp"
#include "kv_render/textures/mips.hpp"

#include <cstdint>
#include <vector>

namespace kv_core::registry {
struct TextureSet;
}

namespace kv_render::textures::blocks {

using mips::Alpha;

// One picture with more than one frame.
struct Animation {
  std::vector<mips::MipChain> frames;
  // What the page layer holds now.
  std::uint32_t shown_frame = 0;
  std::uint32_t shown_step = 0;
  std::uint32_t texture = 0;     // the texture id
  std::uint32_t frame_time = 1;  // ticks a frame is shown, at least 1
  bool interpolate = false;      // blend towards the next frame tick by tick
};

struct BlockPages {
  // By texture id: the ids of the first page, and those of the second when
  // the first is full.
  std::vector<Alpha> alpha;
  std::vector<Animation> animations;  // in texture id order
  kv_gpu::Texture first;              // "block textures"
  kv_gpu::TextureView first_view;
  kv_gpu::Texture second;  // "block textures, second page"; at least two layers even when unused
  kv_gpu::TextureView second_view;
  std::uint32_t page_size = 0;  // layers a full page holds
};

// Uploads every texture of the set. Cannot fail: a picture without frames or
// with a frame that is not 16 × 16 shows the missing picture, and ids beyond
// what the two pages hold (warned about) show nothing.
BlockPages load(const kv_gpu::Device& device, const kv_gpu::Queue& queue, const kv_core::registry::TextureSet& set,
                std::uint32_t max_array_layers);

// Shows the frame (and blend step) each animation has at `ticks`
// (1/20 second each), rewriting only the layers that change.
void animate(BlockPages& pages, const kv_gpu::Queue& queue, double ticks);

}  // namespace kv_render::textures::blocks
