/*
 * Turns a text run into textured quads on the sprite sheet. lay_out walks the visible characters
 * with a pen that moves by each character's advance, emitting one quad per glyph (two when bold)
 * and one-unit bars for underline and strikethrough cut from the sheet's white block. Scrambled
 * characters swap their sprite for another of the same width, but the advance still comes from the
 * real character. lay_out_shadowed translates the text, then lays out an optional darkened copy
 * offset by one before the normal pass.
 */
#include "kv_render/text.hpp"

#include "kv_core/lang.hpp"

#include <algorithm>

namespace kv_render::text {

namespace {

using kv_core::Color;
using textures::sheet::AtlasRect;

// Texture corners are the rect's texel bounds over sheet_side, so a rect at x 8 of width 4 spans
// 8/side to 12/side; the position and size pass through untouched.
Glyph on_sheet(const AtlasRect& rect, float x, float y, float w, float h, float slant, Color color) {
  constexpr float texel = 1.0f / textures::sheet::sheet_side;
  return {.tex_left = rect.x * texel,
          .tex_top = rect.y * texel,
          .tex_right = (rect.x + rect.width) * texel,
          .tex_bottom = (rect.y + rect.height) * texel,
          .x = x,
          .y = y,
          .w = w,
          .h = h,
          .slant = slant,
          .color = color};
}

// The character scrambled text shows at index i in place of c: one of the
// same width, or c itself.
char32_t scrambled(const kv_core::font::Font& font, const textures::sheet::SpriteSheet& sheet, char32_t c,
                   std::uint32_t seed, std::uint32_t i) {
  // Only characters that have a font sprite on the sheet can be swapped.
  if (c == ' ' || !sheet.glyphs.contains(c)) return c;
  // The buckets are filled by the SpriteSheet constructor with printable ASCII only, widths above
  // 8 sharing bucket 8, so the clamp here must match it.
  const auto& same_width = sheet.widths[std::min<std::size_t>(font.glyph(c).width, 8)];
  if (same_width.empty()) return c;
  // The pick depends only on seed and position: seed 2 at index 3 gives 62 + 21 = 83, which with 5
  // candidates picks entry 3.
  return same_width[(31 * seed + 7 * i) % same_width.size()];  // wraps at 32 bits
}

}  // namespace

void lay_out(const kv_core::font::Font& font, const textures::sheet::SpriteSheet& sheet, const TextRun& run,
             bool shadow, std::vector<Glyph>& glyphs, float offset) {
  float pen = offset;
  std::uint32_t index = 0;
  for (const auto [c, style] : kv_core::font::visible_chars(run.text)) {
    // Spaces count too, so every later character's pick moves with its place in the run.
    const std::uint32_t i = index++;
    // A per-character colour replaces the run's colour, but alpha always comes from the run.
    Color color = style.colour.value_or(run.color).with_alpha(run.color.a);
    // Integer quarters darken the shadow: a channel of 200 becomes 50, and alpha stays.
    if (shadow) color = Color::rgba(color.r / 4, color.g / 4, color.b / 4, color.a);

    const char32_t drawn = style.scrambled ? scrambled(font, sheet, c, run.seed, i) : c;
    // Density is 1 for font sprites and 2 for system-font sprites, so the latter are drawn at half
    // their texel size.
    const auto [rect, density] = sheet.glyph(font, drawn);
    const auto advance = static_cast<float>(font.advance(c, style.bold ? 1 : 0));
    if (c != ' ') {
      // The glyph's top sits at the run's offset minus the character's lift; italics shear by 1.5.
      Glyph glyph = on_sheet(rect, pen, offset - kv_core::font::lift(c).raise, static_cast<float>(rect.width) / density,
                             static_cast<float>(rect.height) / density, style.italic ? 1.5f : 0.0f, color);
      glyphs.push_back(glyph);
      if (style.bold) {
        // Bold repeats the same quad one unit to the right.
        glyph.x += 1;
        glyphs.push_back(glyph);
      }
    }
    // Bars run under spaces too, so lines stay unbroken.
    if (style.underline) glyphs.push_back(on_sheet(sheet.white, pen - 1, offset + 8, advance + 1, 1, 0, color));
    // Each bar starts one unit left and is one wider than the advance, so the bars of neighbouring
    // characters overlap.
    if (style.strikethrough) glyphs.push_back(on_sheet(sheet.white, pen - 1, offset + 3, advance + 1, 1, 0, color));
    pen += advance;
  }
}

void lay_out_shadowed(const kv_core::font::Font& font, const textures::sheet::SpriteSheet& sheet, const TextRun& run,
                      bool shadow, std::vector<Glyph>& glyphs) {
  // `translated` owns the text that `shown` views, so it must outlive both passes.
  const kv_core::lang::Text translated = kv_core::lang::tr(run.text);
  const TextRun shown{translated.view(), run.color, run.seed};
  // With offset 1 the pen and the baseline both move by one, and these quads come first in
  // `glyphs`, before the normal ones.
  if (shadow) lay_out(font, sheet, shown, true, glyphs, 1);
  lay_out(font, sheet, shown, false, glyphs, 0);
}

}  // namespace kv_render::text
