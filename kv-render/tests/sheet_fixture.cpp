/*
 * Builds the sheet fixture's font from a small text description, attaches the stub system
 * rasterizer to it, and creates the sprite sheet on demand. Because make_sheet reads the registry
 * and the assets folder at the moment it is called, tests set both up before calling it.
 */
#include "sheet_fixture.hpp"

#include <string>
#include <string_view>

namespace kv_render_test {

namespace {

// Writes a header line and then nine copies of one row, so each test glyph is nine pixels tall and
// as wide as the row. For example, "#.#" is three wide, with ink in its first and last columns.
std::string glyph(std::string_view name, std::string_view row) {
  std::string text = "glyph " + std::string(name) + "\n";
  for (int i = 0; i < 9; ++i) text += std::string(row) + "\n";
  return text;
}

kv_core::font::Font test_font(std::shared_ptr<const kv_core::system_font::Rasterizer> system) {
  const std::string text = glyph("U+0020", "...") + glyph("!", "#") + glyph("b", "#.#") + glyph("x", "#..#") +
                           glyph("a", "#...#") + glyph("c", "#...#") + glyph("d", "#...#") + glyph("e", "#...#") +
                           glyph("é", "#...#") + glyph("U+E000", "#.....#") + glyph("~", "#......#") +
                           glyph("W", "#.......#");
  auto font = kv_core::font::Font::parse(text);
  EXPECT_TRUE(font) << font.error();
  return kv_core::font::Font::with_system_glyphs(std::move(*font), std::move(system));
}

}  // namespace

// Every call is counted, misses included, so a test can tell whether a glyph was served again
// without drawing it a second time. U+4E01 comes back as 6 × 18 pixels of one colour, and U+0101
// as a glyph with no pixels.
std::optional<kv_core::system_font::SystemGlyph> StubSystemGlyphs::draw(char32_t c) const {
  ++calls;
  if (c == U'\u4E01') return kv_core::system_font::SystemGlyph{std::vector(6 * 18, kv_core::Color::rgba(9, 9, 9)), 6, 4};
  if (c == U'\u0101') return kv_core::system_font::SystemGlyph{{}, 0, 0};
  return std::nullopt;
}

// system is declared before font, so it already exists when test_font receives it here.
SheetTest::SheetTest() : font(test_font(system)) {}

// emplace replaces any sheet built earlier, so each call reflects the current registry and files.
const kv_render::textures::sheet::SpriteSheet& SheetTest::make_sheet() {
  sheet.emplace(device, queue, builder.registry(), font, assets.path());
  return *sheet;
}

}  // namespace kv_render_test
