// Parses the input as a .px picture and resolves it with a few ramps of the
// shipped palette; a base of any name is the picture itself, so base chains
// run to their limit.

#include "palette.hpp"

#include "kv_core/pixel/px.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pixel = kv_core::pixel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const pixel::Palette& palette = kv_fuzz::palette();
  const auto source = pixel::PxSource::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!source) return 0;
  const auto image = source->resolve(palette, [&](std::string_view) { return std::optional(*source); });
  if (!image) return 0;
  if (image->width == 0 || image->width > 512 || image->height == 0 || image->height > 512 || image->frame_time == 0)
    __builtin_trap();
  for (const auto& frame : image->frames)
    if (frame.size() != std::size_t{image->width} * image->height) __builtin_trap();
  if (pixel::colorize(*image, palette.ramps.find("water")->second).frames.size() != image->frames.size())
    __builtin_trap();
  return 0;
}
