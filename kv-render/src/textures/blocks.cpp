/*
 * Builds the block textures as two mip-mapped array textures, or pages, where texture id n is
 * layer n of the first page or layer n minus page_size of the second. For each layer, the first
 * frame of its picture is mip-mapped on the CPU and appended to per-level buffers, so one write
 * per level uploads a whole page. Along the way it records one alpha class per id and an Animation
 * for each picture with more than one frame, which animate later rewrites.
 */
#include "kv_render/textures/blocks.hpp"

#include "kv_core/log.hpp"
#include "kv_core/texture_set.hpp"
#include "page_writes.hpp"
#include "usage.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace kv_render::textures::blocks {

namespace {

using kv_core::Color;
using kv_core::pixel::PxImage;

constexpr kv_core::log::Logger logger{"kv_render::textures::blocks"};

// Layers a page holds at most, whatever the device allows.
constexpr std::uint32_t max_page_size = 2048;

// levels[k] holds level k of every layer back to back, the layout write_level expects.
struct Page {
  kv_gpu::Texture texture;
  std::uint32_t first_id = 0;
  std::uint32_t layers = 0;
  // Each level of every layer, one layer after another.
  std::array<std::vector<Color>, mips::mip_levels> levels;
};

Page make_page(const kv_gpu::Device& device, std::string label, std::uint32_t first_id, std::uint32_t layers) {
  return {device.create_texture({std::move(label), {mips::texture_side, mips::texture_side, layers}, mips::mip_levels,
                                 kv_gpu::TextureFormat::rgba8_unorm, uploaded_usage}),
          first_id, layers, {}};
}

// The picture itself when every frame is a whole 16 × 16 texture.
const PxImage& usable(const PxImage& picture, const PxImage& missing) {
  // No frames, or any frame of the wrong size, means the missing picture.
  if (picture.frames.empty()) return missing;
  for (const auto& frame : picture.frames)
    if (frame.size() != mips::texture_side * mips::texture_side) return missing;
  return picture;
}

void fill(Page& page, const kv_core::registry::TextureSet& set, const PxImage& missing, BlockPages& pages) {
  for (std::uint32_t layer = 0; layer < page.layers; ++layer) {
    const std::uint32_t id = page.first_id + layer;
    // Ids past the set's pictures, used to pad a page, show the missing picture.
    const PxImage& picture = usable(id < set.pictures.size() ? set.pictures[id] : missing, missing);
    const Alpha alpha = mips::alpha_class(picture.frames);
    // Alpha gains one entry per consecutive id. When the first page holds fewer than page_size
    // layers, the second page's ids skip ahead and add none.
    if (id == pages.alpha.size()) pages.alpha.push_back(alpha);

    std::vector<mips::MipChain> chains;
    for (const auto& frame : picture.frames) chains.push_back(mips::mip_chain(frame, alpha));
    for (std::uint32_t level = 0; level < mips::mip_levels; ++level)
      page.levels[level].insert(page.levels[level].end(), chains[0][level].begin(), chains[0][level].end());
    if (chains.size() > 1)
      pages.animations.push_back(
          {std::move(chains), 0, 0, id, std::max<std::uint32_t>(picture.frame_time, 1), picture.interpolate});
  }
}

void upload(const Page& page, const kv_gpu::Queue& queue) {
  for (std::uint32_t level = 0; level < mips::mip_levels; ++level)
    detail::write_level(queue, page.texture, level, 0, page.layers, page.levels[level]);
}

}  // namespace

BlockPages load(const kv_gpu::Device& device, const kv_gpu::Queue& queue, const kv_core::registry::TextureSet& set,
                std::uint32_t max_array_layers) {
  // At least one picture is counted, even for an empty set.
  const std::size_t count = std::max<std::size_t>(set.pictures.size(), 1);
  BlockPages pages;
  // The page size is the device's layer limit clamped to 2..2048.
  pages.page_size = std::min(std::max(max_array_layers, 2u), max_page_size);
  const std::size_t page_size = pages.page_size;
  // With a page size of 2048, 3000 pictures give 2048 and 952 layers; a single picture gives 2 and
  // 2, since each page holds at least two layers.
  const auto first_layers = static_cast<std::uint32_t>(count < 2 ? 2 : std::min(count, page_size));
  const auto second_layers = static_cast<std::uint32_t>(
      std::max<std::size_t>(count > page_size ? std::min(count - page_size, page_size) : 0, 2));
  // Ids beyond two full pages get no layer at all.
  if (2 * page_size < count)
    logger.warn("{} textures but the device holds {}; the rest show as missing", count, 2 * page_size);

  Page first = make_page(device, "block textures", 0, first_layers);
  Page second = make_page(device, "block textures, second page", pages.page_size, second_layers);
  const PxImage missing = PxImage::missing();
  fill(first, set, missing, pages);
  fill(second, set, missing, pages);
  upload(first, queue);
  upload(second, queue);

  pages.first_view = first.texture.create_view({"block textures", kv_gpu::TextureViewDimension::d2_array});
  pages.second_view =
      second.texture.create_view({"block textures, second page", kv_gpu::TextureViewDimension::d2_array});
  // The textures are moved only after their views were made from them.
  pages.first = std::move(first.texture);
  pages.second = std::move(second.texture);
  return pages;
}

}  // namespace kv_render::textures::blocks
