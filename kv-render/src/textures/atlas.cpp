/*
 * Packs pictures into one square GPU texture by shelves. ShelfPacker stacks rows from the top;
 * each picture takes a cell one texel wider and taller than itself, leaving a one-texel gap to its
 * neighbours. Atlas owns the texture, its view and the packer: insert reserves space under the
 * mutex and uploads outside it, and clear forgets all placements without erasing texels.
 */
#include "kv_render/textures/atlas.hpp"

#include "usage.hpp"

#include <utility>

namespace kv_render::textures::atlas {

std::optional<AtlasRect> ShelfPacker::place(std::uint32_t width, std::uint32_t height) {
  // 64-bit, so that a picture near 2^32 texels wide cannot wrap into a small cell.
  const std::uint64_t cell_width = std::uint64_t{width} + 1;
  const std::uint64_t cell_height = std::uint64_t{height} + 1;
  // Zero-sized pictures and cells larger than the atlas are refused.
  if (width == 0 || height == 0 || cell_width > width_ || cell_height > height_) return std::nullopt;

  // A shelf takes a picture whose cell is at least half its height, so short
  // pictures do not waste tall shelves; the lowest such shelf wins, the first
  // opened among equals.
  AtlasShelf* best = nullptr;
  for (AtlasShelf& shelf : shelves_) {
    // A picture 7 high has a cell of 8, so shelves 8 to 16 high take it if the row still has room.
    const bool fits =
        shelf.height >= cell_height && shelf.height <= 2 * cell_height && shelf.next_x + cell_width <= width_;
    if (fits && (!best || shelf.height < best->height)) best = &shelf;
  }
  if (best) {
    const AtlasRect rect{static_cast<std::uint16_t>(best->next_x), static_cast<std::uint16_t>(best->y),
                         static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
    best->next_x += static_cast<std::uint32_t>(cell_width);
    return rect;
  }
  // When no shelf fits and nothing is left below the last one, placement fails even if other rows
  // have free width.
  if (bottom_ + cell_height > height_) return std::nullopt;
  const std::uint32_t top = bottom_;
  // The new shelf is exactly as high as this cell, and its free space starts just past it.
  shelves_.push_back({top, static_cast<std::uint32_t>(cell_height), static_cast<std::uint32_t>(cell_width)});
  bottom_ += static_cast<std::uint32_t>(cell_height);
  return AtlasRect{0, static_cast<std::uint16_t>(top), static_cast<std::uint16_t>(width),
                   static_cast<std::uint16_t>(height)};
}

void ShelfPacker::clear() {
  shelves_.clear();
  bottom_ = 0;
}

Atlas::Atlas(const kv_gpu::Device& device, std::string label, std::uint32_t side)
    : texture_(device.create_texture(
          {std::move(label), {side, side, 1}, 1, kv_gpu::TextureFormat::rgba8_unorm, uploaded_usage})),
      view_(texture_.create_view()),
      packer_(side) {}

std::optional<AtlasRect> Atlas::insert(const kv_gpu::Queue& queue, std::uint32_t width, std::uint32_t height,
                                       std::span<const kv_core::Color> pixels) const {
  // The pixel count must equal width × height exactly.
  if (pixels.size() != std::size_t{width} * height) return std::nullopt;
  std::optional<AtlasRect> rect;
  {
    const std::lock_guard lock(mutex_);
    rect = packer_.place(width, height);
  }
  if (!rect) return std::nullopt;
  // Rows are tightly packed, 4 bytes per texel.
  queue.write_texture({.texture = &texture_, .origin = {rect->x, rect->y, 0}}, std::as_bytes(pixels),
                      {0, 4 * width, height}, {width, height, 1});
  return rect;
}

void Atlas::clear() {
  const std::lock_guard lock(mutex_);
  // Old texels stay until later inserts overwrite them.
  packer_.clear();
}

}  // namespace kv_render::textures::atlas
