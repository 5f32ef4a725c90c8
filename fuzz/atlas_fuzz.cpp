// Installs the input as the character atlas and draws its first character
// from it. Every install replaces the whole atlas, so iterations stay apart.

#include "kv_core/system_font.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace system_font = kv_core::system_font;

namespace {

class NoSystem final : public system_font::Rasterizer {
 public:
  std::optional<system_font::SystemGlyph> draw(char32_t) const override { return std::nullopt; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto installed = system_font::install_atlas(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!installed || *installed == 0) return 0;
  // The first record's character: three bytes after the 12-byte header.
  const char32_t first = data[12] | data[13] << 8 | data[14] << 16;
  const auto glyph = system_font::rasterize(first, NoSystem(), true);
  if (glyph && glyph->pixels.size() != std::size_t{glyph->width} * system_font::glyph_rows) __builtin_trap();
  return 0;
}
