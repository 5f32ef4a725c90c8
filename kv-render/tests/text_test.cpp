/*
 * Checks text layout glyph by glyph. Each case runs a string through lay_out, or lay_out_shadowed
 * when marked shadowed, with a fixed run colour and seed. Every emitted glyph is mapped back to
 * the sheet character whose rectangle its texture coordinates cover, so the expectations read as
 * characters with position, size, slant and colour. Format codes after the section sign U+00A7
 * switch colour and styles mid-string. The sheet comes from the SheetTest fixture, and texture
 * coordinates are scaled by 1024 to compare with its pixel rectangles.
 */
#include "kv_render/text.hpp"

#include "sheet_fixture.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_render::text::Glyph;
using kv_render::text::lay_out;
using kv_render::text::lay_out_shadowed;
using kv_render::text::TextRun;
using kv_render::textures::sheet::AtlasRect;

// A laid-out glyph with the character whose sheet rectangle it shows: 0 for
// the white block of bars, U+FFFF for the missing glyph.
struct Laid {
  // The character whose rectangle matched, not the input character, so scrambled text shows up as
  // other letters.
  char32_t c;
  float x, y, w, h;
  // Horizontal lean; the italic case expects 1.5.
  float slant;
  Color color;

  // Memberwise equality, so EXPECT_EQ can compare whole expected and laid vectors.
  friend bool operator==(const Laid&, const Laid&) = default;
};

// gtest prints a Laid through this on a failed comparison; the character is shown in hex and the
// colour as four integers.
void PrintTo(const Laid& laid, std::ostream* out) {
  *out << "U+" << std::hex << static_cast<std::uint32_t>(laid.c) << std::dec << " at " << laid.x << ", " << laid.y
       << " size " << laid.w << " x " << laid.h << " slant " << laid.slant << " colour " << int{laid.color.r} << ", "
       << int{laid.color.g} << ", " << int{laid.color.b} << ", " << int{laid.color.a};
}

// Every run is laid out in this colour; its alpha of 200 is carried through to every expected
// glyph and bar.
constexpr Color run_colour = Color::rgba(255, 255, 255, 200);
// The colour the cases expect after the code 'c', whether written in lower or upper case.
constexpr Color red_12 = Color::rgba(255, 85, 85, 200);
// The colour the shadowed case expects on its shadow copies, with the run's alpha kept.
constexpr Color shade = Color::rgba(63, 63, 63, 200);

struct LayoutCase {
  std::string name;
  std::string text;
  std::uint32_t seed;
  bool shadowed;  // through lay_out_shadowed with its shadow
  std::vector<Laid> expected;
};

// Combines the sheet fixture with one LayoutCase per instance.
class Layout : public SheetTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, GivesTheGlyphs) {
  const LayoutCase& c = GetParam();
  const auto& sheet = make_sheet();
  std::vector<Glyph> glyphs;
  if (c.shadowed)
    lay_out_shadowed(font, sheet, {c.text, run_colour, c.seed}, true, glyphs);
  else
    lay_out(font, sheet, {c.text, run_colour, c.seed}, false, glyphs, 0);

  // Compared exactly. Multiplying by 1024, a power of two, adds no rounding of its own.
  auto shows = [](const Glyph& glyph, AtlasRect rect) {
    return glyph.tex_left * 1024 == rect.x && glyph.tex_top * 1024 == rect.y &&
           glyph.tex_right * 1024 == rect.x + rect.width && glyph.tex_bottom * 1024 == rect.y + rect.height;
  };
  // Candidates are every sheet glyph, then 0 for the white block, U+FFFF for the missing glyph,
  // and U+4E01 fetched through sheet.glyph. Later entries win on an equal rectangle.
  std::vector<std::pair<char32_t, AtlasRect>> known(sheet.glyphs.begin(), sheet.glyphs.end());
  known.insert(known.end(), {{0, sheet.white}, {0xFFFF, sheet.missing_glyph}});
  known.emplace_back(U'\u4E01', sheet.glyph(font, U'\u4E01').rect);
  std::vector<Laid> laid;
  for (const Glyph& glyph : glyphs) {
    // A glyph matching no known rectangle stays '?', which no expectation contains, so the case
    // fails.
    char32_t shown = U'?';
    for (const auto& [character, rect] : known)
      if (shows(glyph, rect)) shown = character;
    laid.push_back({shown, glyph.x, glyph.y, glyph.w, glyph.h, glyph.slant, glyph.color});
  }
  EXPECT_EQ(laid, c.expected);
}

// Advances are glyph width plus one: 'a' is 5 wide, so 'b' starts at 6, and a space adds 4 more,
// putting 'b' at 10 after "a b". Bold draws the glyph again one pixel right and adds a pixel of
// advance. Bars start one pixel left at y 8 (y 3 for the second kind) and span the advance plus
// one: 7 under 'a', 5 under 'b'. Shadows come first, one pixel right and down. Each instance is
// named after its case.
INSTANTIATE_TEST_SUITE_P(
    Text, Layout,
    ::testing::Values(
        LayoutCase{"ColourCode",
                   "a\u00A7cb",
                   0,
                   false,
                   {{U'a', 0, 0, 5, 9, 0, run_colour}, {U'b', 6, 0, 3, 9, 0, red_12}}},
        LayoutCase{"CapitalColourCode",
                   "a\u00A7Cb",
                   0,
                   false,
                   {{U'a', 0, 0, 5, 9, 0, run_colour}, {U'b', 6, 0, 3, 9, 0, red_12}}},
        LayoutCase{"BoldTwiceOnePixelApartWithTheBoldAdvance",
                   "\u00A7lx\u00A7ra",
                   0,
                   false,
                   {{U'x', 0, 0, 4, 9, 0, run_colour},
                    {U'x', 1, 0, 4, 9, 0, run_colour},
                    {U'a', 6, 0, 5, 9, 0, run_colour}}},
        LayoutCase{"UnderlineABarPerCharacter",
                   "\u00A7nab",
                   0,
                   false,
                   {{U'a', 0, 0, 5, 9, 0, run_colour},
                    {0, -1, 8, 7, 1, 0, run_colour},
                    {U'b', 6, 0, 3, 9, 0, run_colour},
                    {0, 5, 8, 5, 1, 0, run_colour}}},
        LayoutCase{"BarsRunUnderSpacesUnderlineFirst",
                   "\u00A7m\u00A7n b",
                   0,
                   false,
                   {{0, -1, 8, 5, 1, 0, run_colour},
                    {0, -1, 3, 5, 1, 0, run_colour},
                    {U'b', 4, 0, 3, 9, 0, run_colour},
                    {0, 3, 8, 5, 1, 0, run_colour},
                    {0, 3, 3, 5, 1, 0, run_colour}}},
        LayoutCase{"SpacesAdvanceWithoutAGlyph",
                   "a b",
                   0,
                   false,
                   {{U'a', 0, 0, 5, 9, 0, run_colour}, {U'b', 10, 0, 3, 9, 0, run_colour}}},
        LayoutCase{"TheWordJoinerTakesNoRoom",
                   "a\u2060b",
                   0,
                   false,
                   {{U'a', 0, 0, 5, 9, 0, run_colour}, {U'b', 6, 0, 3, 9, 0, run_colour}}},
        LayoutCase{"ATrailingSectionSignEndsTheText", "a\u00A7", 0, false, {{U'a', 0, 0, 5, 9, 0, run_colour}}},
        LayoutCase{"PadButtonsSitOnePixelHigher",
                   "\uE000a",
                   0,
                   false,
                   {{U'\uE000', 0, -1, 7, 9, 0, run_colour}, {U'a', 8, 0, 5, 9, 0, run_colour}}},
        LayoutCase{"ItalicLeans", "\u00A7oa", 0, false, {{U'a', 0, 0, 5, 9, 1.5f, run_colour}}},
        LayoutCase{"SystemGlyphsAtHalfTheirSheetSize",
                   "\u4E01a",
                   0,
                   false,
                   {{U'\u4E01', 0, 0, 3, 9, 0, run_colour}, {U'a', 4, 0, 5, 9, 0, run_colour}}},
        LayoutCase{"UndrawableCharactersShowTheMissingGlyph",
                   "\u0100a",
                   0,
                   false,
                   {{0xFFFF, 0, 0, 5, 9, 0, run_colour}, {U'a', 6, 0, 5, 9, 0, run_colour}}},
        LayoutCase{"ScrambledAtSeed0",
                   "\u00A7kaaaa a",
                   0,
                   false,
                   {{U'a', 0, 0, 5, 9, 0, run_colour},
                    {U'e', 6, 0, 5, 9, 0, run_colour},
                    {U'd', 12, 0, 5, 9, 0, run_colour},
                    {U'c', 18, 0, 5, 9, 0, run_colour},
                    {U'e', 28, 0, 5, 9, 0, run_colour}}},
        LayoutCase{"ScrambledAtSeed1",
                   "\u00A7kaaaa a",
                   1,
                   false,
                   {{U'e', 0, 0, 5, 9, 0, run_colour},
                    {U'd', 6, 0, 5, 9, 0, run_colour},
                    {U'c', 12, 0, 5, 9, 0, run_colour},
                    {U'a', 18, 0, 5, 9, 0, run_colour},
                    {U'd', 28, 0, 5, 9, 0, run_colour}}},
        LayoutCase{"ShadowFirstOnePixelRightAndDown",
                   "ab",
                   0,
                   true,
                   {{U'a', 1, 1, 5, 9, 0, shade},
                    {U'b', 7, 1, 3, 9, 0, shade},
                    {U'a', 0, 0, 5, 9, 0, run_colour},
                    {U'b', 6, 0, 3, 9, 0, run_colour}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kv_render_test
