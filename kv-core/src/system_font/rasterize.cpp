/*
 * Chooses where a character's picture comes from. Zero-width characters get a blank glyph with no
 * advance, never-drawn ones get none, and the rest try the system rasterizer and the installed
 * atlas in an order set by the ULVER_CJK environment variable, falling back to the other source
 * when the first draws nothing.
 */
#include "system_font/atlas.hpp"

#include <cstdlib>
#include <string_view>

namespace kv_core::system_font {
namespace {

bool is_zero_width(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || (c >= 0xE0100 && c <= 0xE01EF);
}

// Controls, private use and the planes from U+F0000 up are never drawn.
bool is_never_drawn(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// One column of glyph_rows default pixels and an advance of 0.
SystemGlyph invisible() { return {std::vector<Color>(glyph_rows), 1, 0, false}; }

}  // namespace

bool atlas_first() {
  // Read once per process, so later changes to the variable are not seen; only the exact value
  // "atlas" turns it on.
  static const bool on = [] {
    const char* value = std::getenv("ULVER_CJK");
    return value != nullptr && std::string_view(value) == "atlas";
  }();
  return on;
}

std::optional<SystemGlyph> rasterize(char32_t c) { return rasterize(c, *system_rasterizer(), atlas_first()); }

std::optional<SystemGlyph> rasterize(char32_t c, const Rasterizer& system, bool atlas_first) {
  if (is_zero_width(c)) return invisible();
  if (is_never_drawn(c)) return std::nullopt;
  if (atlas_first) {
    if (auto glyph = from_atlas(c)) return glyph;
    return system.draw(c);
  }
  if (auto glyph = system.draw(c)) return glyph;
  return from_atlas(c);
}

}  // namespace kv_core::system_font
