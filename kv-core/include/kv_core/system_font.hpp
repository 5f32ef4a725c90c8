#pragma once

// Pictures of the characters the bitmap font lacks. They come from the
// character atlas (`cjk.bin`, ready-made one-bit pictures) or from the
// system's own fonts, and are drawn at twice the font's resolution: 18 rows
// for the font's 9, of which rows 0 to 13 lie above the baseline.

#include "kv_core/color.hpp"
#include "kv_core/result.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kv_core::system_font {

inline constexpr std::uint32_t glyph_rows = 18;
// Rows of the picture below the baseline.
inline constexpr std::uint32_t descent_rows = 4;
inline constexpr std::uint32_t max_system_width = 36;
inline constexpr std::uint32_t max_atlas_width = 16;

// One character's picture, shared between a font's cache and the renderer.
struct SystemGlyph {
  // width × 18 pixels, rows from the top.
  std::vector<Color> pixels;
  std::uint32_t width = 0;    // in picture pixels
  std::uint32_t advance = 0;  // in font pixels; 0 for the zero-width characters
  // Drawn from a colour font (emoji): the pixels keep their own colours.
  // Otherwise every pixel is opaque white or fully transparent, for the text
  // colour to be applied.
  bool colour = false;
};

// The advance of a picture `width` pixels wide: half of it rounded up, plus 1.
constexpr std::uint32_t advance_of(std::uint32_t width) { return (width + 1) / 2 + 1; }

// One character of the atlas: 18 rows of ceil(width / 8) bytes, the lowest
// bit of a row's first byte being its leftmost column.
struct Picture {
  std::uint8_t width = 0;  // 1 to 16
  std::vector<std::uint8_t> bitmap;
};

// Something that draws characters: the system's fonts, or a stand-in with
// fixed pictures.
class Rasterizer {
 public:
  virtual ~Rasterizer() = default;
  // The character's picture, or none when it cannot be drawn.
  virtual std::optional<SystemGlyph> draw(char32_t c) const = 0;
};

// The system's fonts (FreeType and fontconfig): the first installed font that
// holds the character, 18 pixels to the em (16 from U+2E80 up).
std::shared_ptr<const Rasterizer> system_rasterizer();

// Reads an atlas file and makes it the process's atlas, replacing the one
// before. Returns how many characters it holds; on an error the atlas stays
// as it was.
Result<std::size_t> install_atlas(std::string_view bytes);

// Whether the atlas is asked before the system: the environment variable
// ULVER_CJK is exactly "atlas". Read once per process.
bool atlas_first();

// The picture of a character: an invisible one for the zero-width
// characters, none for controls, private use and the planes from U+F0000 up,
// otherwise from the atlas and the system in the order atlas_first() picks.
std::optional<SystemGlyph> rasterize(char32_t c);
// The same with another system rasteriser and an explicit order.
std::optional<SystemGlyph> rasterize(char32_t c, const Rasterizer& system, bool atlas_first);

}  // namespace kv_core::system_font
