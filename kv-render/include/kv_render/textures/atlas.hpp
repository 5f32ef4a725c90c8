#pragma once

// One square texture that small pictures are packed into at run time, each
// getting the rectangle it was placed at. Pictures go on shelves opened from
// the top down and filled from the left; every picture keeps a one-texel gap
// to its right and below it, so filtering never bleeds between neighbours.
//
//   Atlas sheet(device, "sprite sheet", 1024);
//   if (auto rect = sheet.insert(queue, 16, 16, pixels)) ...  // drawable at once

#include "kv_core/color.hpp"
#include "kv_gpu/device.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv_render::textures::atlas {

// Where a picture lies, in texels of the atlas; the gap is not included.
struct AtlasRect {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;

  friend bool operator==(const AtlasRect&, const AtlasRect&) = default;
};

struct AtlasShelf {
  std::uint32_t y = 0;
  std::uint32_t height = 0;  // the cell height it was opened with, gap row included
  std::uint32_t next_x = 0;  // everything left of it is taken
};

// Where pictures go, without the texture.
class ShelfPacker {
 public:
  explicit ShelfPacker(std::uint32_t side) : width_(side), height_(side) {}

  // Finds a place for a picture and takes it; none when the picture is empty,
  // too large or finds no room, and then nothing changes.
  std::optional<AtlasRect> place(std::uint32_t width, std::uint32_t height);
  // Forgets every placement.
  void clear();

  const std::vector<AtlasShelf>& shelves() const { return shelves_; }
  std::uint32_t bottom() const { return bottom_; }

 private:
  std::vector<AtlasShelf> shelves_;  // in the order opened, which is top to bottom
  std::uint32_t width_;
  std::uint32_t height_;
  std::uint32_t bottom_ = 0;  // where the next shelf would start
};

class Atlas {
 public:
  // A side × side RGBA8 texture, transparent black, with nothing placed.
  Atlas(const kv_gpu::Device& device, std::string label, std::uint32_t side);

  // Packs a picture of width × height pixels, rows from the top, and uploads
  // it. None when the pixel count is wrong or the picture does not fit. Safe
  // to call from any thread through a shared atlas; the upload happens after
  // the packer is released.
  std::optional<AtlasRect> insert(const kv_gpu::Queue& queue, std::uint32_t width, std::uint32_t height,
                                  std::span<const kv_core::Color> pixels) const;
  // Forgets every placement; the texture keeps its pixels until they are
  // overwritten, and every rectangle handed out before is no longer valid.
  void clear();

  const kv_gpu::Texture& texture() const { return texture_; }
  const kv_gpu::TextureView& view() const { return view_; }

 private:
  kv_gpu::Texture texture_;
  kv_gpu::TextureView view_;
  mutable std::mutex mutex_;  // guards only the packer
  mutable ShelfPacker packer_;
};

}  // namespace kv_render::textures::atlas
