/*
 * Checks texture copy regions and buffer layouts. region_problem tests whether a mip level and box
 * fit the texture, and data_problem tests whether a row and image layout fits the bytes available.
 * Each returns an empty string when there is no problem.
 */
#include "commands.hpp"

#include <algorithm>

namespace kv_gpu::detail {

std::string region_problem(const TextureState& texture, std::uint32_t mip_level, Origin3d origin, Extent3d size) {
  if (mip_level >= texture.mip_level_count)
    return fmt::format("mip level {} of a texture with {}", mip_level, texture.mip_level_count);
  // Each level halves the size, never below 1: a width of 100 at level 3 gives 12, and at level 7
  // gives 1. Depth or layers do not shrink.
  const auto width = std::max(texture.size.width >> mip_level, 1u);
  const auto height = std::max(texture.size.height >> mip_level, 1u);
  // The sums are 64-bit, so an origin plus a size cannot wrap past the bounds check.
  const auto x_end = std::uint64_t{origin.x} + size.width;
  const auto y_end = std::uint64_t{origin.y} + size.height;
  const auto z_end = std::uint64_t{origin.z} + size.depth_or_array_layers;
  if (x_end > width || y_end > height || z_end > texture.size.depth_or_array_layers)
    return fmt::format("the region reaches past the texture's {} x {} x {} at level {}", width, height,
                       texture.size.depth_or_array_layers, mip_level);
  return {};
}

std::uint32_t rows_per_image(const ImageDataLayout& layout, Extent3d size) {
  return layout.rows_per_image ? layout.rows_per_image : size.height;
}

std::string data_problem(const ImageDataLayout& layout, Extent3d size, std::uint32_t texel_size, std::uint64_t available) {
  const std::uint64_t row = std::uint64_t{size.width} * texel_size;
  // Rows must hold a whole number of texels and at least one full row of the copy.
  if (layout.bytes_per_row < row || layout.bytes_per_row % texel_size)
    return fmt::format("{} bytes per row do not hold {} texels", layout.bytes_per_row, size.width);
  if (rows_per_image(layout, size) < size.height)
    return fmt::format("{} rows per image are fewer than the height {}", layout.rows_per_image, size.height);
  // Empty copies need no bytes, and returning here keeps the unsigned minus-one terms below from
  // wrapping.
  if (size.width == 0 || size.height == 0 || size.depth_or_array_layers == 0) return {};
  const std::uint64_t image = std::uint64_t{layout.bytes_per_row} * rows_per_image(layout, size);
  // The last image and its last row need only their texels, not the padding: a width of 4 with
  // 4-byte texels gives a 16-byte row, and with 256 bytes per row, a height of 2, one layer and
  // offset 0 the copy needs 256 + 16 = 272 bytes.
  const std::uint64_t needed = layout.offset + image * (size.depth_or_array_layers - 1) +
                               std::uint64_t{layout.bytes_per_row} * (size.height - 1) + row;
  if (needed > available) return fmt::format("the copy needs {} bytes but has {}", needed, available);
  return {};
}

}  // namespace kv_gpu::detail
