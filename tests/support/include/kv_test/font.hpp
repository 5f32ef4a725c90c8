#pragma once

// A small bitmap font for tests: every printable ASCII character 5 columns
// wide (advance 6), the space 3 (advance 4), and a stand-in for the system's
// fonts that draws every wide character 16 pixels wide (advance 9) and
// nothing else.

#include "kv_core/font.hpp"
#include "kv_core/unicode.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace kv_test {

// "glyph <name>" and nine rows of `row`.
inline std::string glyph_text(std::string_view name, std::string_view row, int rows = 9) {
  std::string text = "glyph " + std::string(name) + "\n";
  for (int i = 0; i < rows; ++i) text += std::string(row) + "\n";
  return text;
}

inline std::string ascii_font_text() {
  std::string text = glyph_text("U+0020", "...");
  for (char c = '!'; c <= '~'; ++c) text += glyph_text(std::string(1, c), "#...#");
  return text;
}

class WideGlyphs final : public kv_core::system_font::Rasterizer {
 public:
  std::optional<kv_core::system_font::SystemGlyph> draw(char32_t c) const override {
    ++calls;
    if (!kv_core::unicode::is_wide(c)) return std::nullopt;
    return kv_core::system_font::SystemGlyph{std::vector<kv_core::Color>(16 * 18), 16, 9, false};
  }
  mutable std::atomic<int> calls = 0;
};

inline kv_core::font::Font ascii_font(std::shared_ptr<const kv_core::system_font::Rasterizer> system =
                                          std::make_shared<WideGlyphs>()) {
  auto font = kv_core::font::Font::parse(ascii_font_text());
  EXPECT_TRUE(font) << font.error();
  return kv_core::font::Font::with_system_glyphs(std::move(*font), std::move(system));
}

}  // namespace kv_test
