// Parses the input as a font file and measures and wraps a few texts with
// the font it gives (without system glyphs, so no system font is asked).

#include "kv_core/font.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace font = kv_core::font;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = font::Font::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  for (const char32_t c : parsed->chars()) {
    const font::Glyph& glyph = parsed->glyph(c);
    if (glyph.width == 0 || glyph.width > 16) __builtin_trap();
  }
  constexpr std::string_view texts[] = {"Hello \xC2\xA7lworld\xC2\xA7r, caf\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97",
                                        "\xE2\x81\xA0/a/long/path/without/any/spaces/in/it.zip", ""};
  for (const std::string_view text : texts) {
    (void)parsed->width(text);
    for (const std::int32_t width : {0, 7, 60}) (void)parsed->wrap(text, width);
  }
  return 0;
}
