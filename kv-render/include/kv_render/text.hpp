#pragma once

// Interface text laid out into glyph rectangles on the sprite sheet, in
// text-local GUI pixels. Formatting codes (a section sign and one character)
// pick colours, bold, italic, underline, strikethrough and scrambled text;
// the word joiner takes no room.
//
//   std::vector<Glyph> glyphs;
//   lay_out_shadowed(font, sheet, {text, colour}, true, glyphs);  // shadow first

#include "kv_core/color.hpp"
#include "kv_core/font.hpp"
#include "kv_render/textures/sheet.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kv_render::text {

struct Glyph {
  // Texture coordinates on the sprite sheet.
  float tex_left = 0;
  float tex_top = 0;
  float tex_right = 0;
  float tex_bottom = 0;
  // The top-left corner and the size.
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  float slant = 0;  // how far the top edge leans right
  kv_core::Color color;

  friend bool operator==(const Glyph&, const Glyph&) = default;
};

struct TextRun {
  std::string_view text;
  kv_core::Color color;
  std::uint32_t seed = 0;  // picks the characters of scrambled text
};

// Appends the run's glyphs, the line's top-left corner at (offset, offset).
// A shadow has its red, green and blue divided by 4.
void lay_out(const kv_core::font::Font& font, const textures::sheet::SpriteSheet& sheet, const TextRun& run,
             bool shadow, std::vector<Glyph>& glyphs, float offset);

// Translates the text, then appends its shadow one pixel right and down when
// asked, and the text itself over it.
void lay_out_shadowed(const kv_core::font::Font& font, const textures::sheet::SpriteSheet& sheet, const TextRun& run,
                      bool shadow, std::vector<Glyph>& glyphs);

}  // namespace kv_render::text
