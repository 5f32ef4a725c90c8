/*
 * Tests the character atlas and the glyph rasterizer. The helpers build atlas bytes: a 12-byte
 * header with magic, version, row count and character count, then, for each character, a 4-byte
 * head and an 18-row bitmap. install_atlas replaces an atlas shared by the whole process, so a
 * fixture installs an empty one after each test. rasterize asks the atlas or a Rasterizer first
 * depending on its switch, and the two test rasterizers draw either everything or nothing. The
 * last tests use the installed system fonts and skip when none of them has the character.
 */
#include "kv_core/system_font.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

namespace sf = kv_core::system_font;
using namespace std::string_literals;
using kv_core::Color;

std::string le(std::uint32_t value, int bytes) {
  std::string out;
  // Writes the low `bytes` bytes of value, least significant first.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

std::string header(std::uint32_t count, std::uint8_t rows = 18) {
  // rows defaults to 18, the only count the reader accepts.
  return "KLCJ" + le(1, 1) + le(rows, 1) + le(0, 2) + le(count, 4);
}

// A record with an empty bitmap, or `bitmap` when given.
std::string record(std::uint32_t code, std::uint8_t width, std::string bitmap = {}) {
  // Each bitmap row takes the width rounded up to whole bytes: 1 byte for widths 1 to 8 and 2 for
  // widths 9 to 16, times 18 rows.
  if (bitmap.empty()) bitmap.assign(18 * ((width + 7) / 8), '\0');
  // The code point is split into its low 16 bits and a third byte for the rest, so characters past
  // 0xFFFF, such as 0x20001, fit.
  return le(code & 0xFFFF, 2) + le(code >> 16, 1) + le(width, 1) + bitmap;
}

// A stand-in for the system's fonts that draws everything 10 pixels wide.
class TenWide final : public sf::Rasterizer {
 public:
  std::optional<sf::SystemGlyph> draw(char32_t) const override {
    // Draws a glyph 10 pixels wide and 18 rows high, all clear, not in colour.
    return sf::SystemGlyph{std::vector<Color>(10 * 18), 10, 6, false};
  }
};

class NoGlyphs final : public sf::Rasterizer {
 public:
  std::optional<sf::SystemGlyph> draw(char32_t) const override { return std::nullopt; }
};

// The atlas belongs to the process: each test leaves it empty.
class AtlasTest : public testing::Test {
 protected:
  // Installing an empty atlas clears whatever the test left, and a failure here fails the test.
  void TearDown() override { ASSERT_TRUE(sf::install_atlas(header(0))); }
};

struct BadAtlas {
  const char* name;
  std::string bytes;
  const char* error;
};

void PrintTo(const BadAtlas& c, std::ostream* out) { *out << c.name; }

class BadAtlasTest : public AtlasTest, public testing::WithParamInterface<BadAtlas> {};

TEST_P(BadAtlasTest, IsRefusedAndTheAtlasStaysAsItWas) {
  // A good atlas holding U+4E00 goes in first, so the test can see that the refused bytes leave it
  // in place.
  ASSERT_TRUE(sf::install_atlas(header(1) + record(0x4E00, 8)));
  const auto installed = sf::install_atlas(GetParam().bytes);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), GetParam().error);
  // With NoGlyphs, the character can only come from the atlas that was kept.
  EXPECT_TRUE(sf::rasterize(0x4E00, NoGlyphs(), true));
}

// Each case breaks one rule. Eleven bytes is short of the 12-byte header. The magic and the
// version must match, and rows must be 18. Ten records cannot fit in 28 bytes. Widths run from 1
// to 16. A record's bitmap (here 21 of the record's 22 bytes) or its 4-byte head (here 3 bytes)
// may be cut off.
INSTANTIATE_TEST_SUITE_P(
    Atlas, BadAtlasTest,
    testing::Values(BadAtlas{"eleven_bytes", header(0).substr(0, 11), "too short"},
                    BadAtlas{"wrong_magic", "KLCX" + header(0).substr(4), "not a character atlas this game can read"},
                    BadAtlas{"version_2", "KLCJ\x02" + header(0).substr(5), "not a character atlas this game can read"},
                    BadAtlas{"sixteen_rows", header(0, 16), "16 rows to a character, not 18"},
                    BadAtlas{"count_past_the_file", header(10) + std::string(28, '\0'),
                             "more characters than the file can hold"},
                    BadAtlas{"width_17", header(1) + record('A', 17), "a character 17 pixels wide"},
                    BadAtlas{"width_0", header(1) + record('A', 0, "x"), "a character 0 pixels wide"},
                    BadAtlas{"bitmap_past_the_end", header(2) + record('A', 8) + record('B', 8).substr(0, 21),
                             "cut short"},
                    BadAtlas{"head_past_the_end", header(2) + record('A', 8) + "\x42\0\0"s, "cut short"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtlasTest, CountsDistinctCharactersSkipsSurrogatesAndKeepsTheLaterRecord) {
  EXPECT_EQ(*sf::install_atlas(header(0)), 0U);
  // Four records: a surrogate, which is skipped, then U+20001, then U+4E00 twice, which leaves two
  // distinct characters.
  const std::string bytes = header(4) + record(0xD800, 8) + record(0x20001, 4) + record(0x4E00, 3) + record(0x4E00, 16);
  EXPECT_EQ(*sf::install_atlas(bytes), 2U);
  EXPECT_FALSE(sf::rasterize(0xD800, NoGlyphs(), true));
  EXPECT_EQ(sf::rasterize(0x20001, NoGlyphs(), true)->width, 4U);
  // The later record for U+4E00, 16 wide, replaces the earlier 3-wide one.
  EXPECT_EQ(sf::rasterize(0x4E00, NoGlyphs(), true)->width, 16U);
}

TEST_F(AtlasTest, PicturesBecomeWhiteInkWithAdvancesFromTheirWidth) {
  // Width 9: two bytes a row; row 0 inks columns 0 and 8, row 17 column 1.
  std::string bitmap(36, '\0');
  // Bits are read low bit first from the left, so bit 0 of byte 0 inks column 0 and bit 0 of byte
  // 1 inks column 8.
  bitmap[0] = 0x01;
  bitmap[1] = 0x01;
  // Byte 34 is row 17's first byte, and its bit 1 is column 1.
  bitmap[34] = 0x02;
  ASSERT_TRUE(sf::install_atlas(header(3) + record('x', 9, bitmap) + record('y', 16) + record('z', 1)));

  const auto glyph = sf::rasterize('x', NoGlyphs(), true);
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->width, 9U);
  // Widths 9, 16 and 1 give advances 6, 9 and 2; each is half the width, rounded up, plus one.
  EXPECT_EQ(glyph->advance, 6U);
  // Atlas glyphs are white ink on clear, not colour.
  EXPECT_FALSE(glyph->colour);
  ASSERT_EQ(glyph->pixels.size(), 9U * 18);
  const Color ink = Color::rgba(255, 255, 255);
  for (std::uint32_t y = 0; y < 18; ++y) {
    for (std::uint32_t x = 0; x < 9; ++x) {
      const bool inked = (y == 0 && (x == 0 || x == 8)) || (y == 17 && x == 1);
      EXPECT_EQ(glyph->pixels[y * 9 + x], inked ? ink : Color()) << x << "," << y;
    }
  }
  EXPECT_EQ(sf::rasterize('y', NoGlyphs(), true)->advance, 9U);
  EXPECT_EQ(sf::rasterize('z', NoGlyphs(), true)->advance, 2U);
}

TEST_F(AtlasTest, TheSwitchPicksWhichSourceIsAskedFirst) {
  ASSERT_TRUE(sf::install_atlas(header(1) + record(0x4E00, 3)));
  // With the switch on, the atlas answers first. With it off, the rasterizer answers first and the
  // atlas answers only when the rasterizer gives nothing.
  EXPECT_EQ(sf::rasterize(0x4E00, TenWide(), true)->width, 3U);
  EXPECT_EQ(sf::rasterize(0x4E00, TenWide(), false)->width, 10U);
  EXPECT_EQ(sf::rasterize(0x4E00, NoGlyphs(), false)->width, 3U);
  // A character in neither source gives no glyph.
  EXPECT_FALSE(sf::rasterize(0x4E01, NoGlyphs(), true));
}

TEST(Rasterize, ZeroWidthCharactersAreInvisibleAndTakeNoRoom) {
  // TenWide would draw these 10 wide, but each comes back as one clear column with no advance.
  for (const char32_t c : {0x200B, 0x202E, 0x2060, 0xFE0F, 0xFEFF, 0xE0100}) {
    const auto glyph = sf::rasterize(c, TenWide(), false);
    ASSERT_TRUE(glyph) << std::hex << static_cast<std::uint32_t>(c);
    EXPECT_EQ(glyph->width, 1U);
    EXPECT_EQ(glyph->advance, 0U);
    EXPECT_EQ(glyph->pixels, std::vector<Color>(18));
    EXPECT_FALSE(glyph->colour);
  }
}

TEST(Rasterize, ControlsPrivateUseAndTheLastPlanesAreNeverDrawn) {
  // Control characters, private-use code points and the last two planes give no glyph, even from a
  // rasterizer that draws everything, while 0x20 and 0xA0 are drawn.
  for (const char32_t c : {0x00, 0x1F, 0x7F, 0x9F, 0xE001, 0xF8FF, 0xF0000, 0x10FFFF}) {
    EXPECT_FALSE(sf::rasterize(c, TenWide(), false)) << std::hex << static_cast<std::uint32_t>(c);
  }
  EXPECT_TRUE(sf::rasterize(0x20, TenWide(), false));
  EXPECT_TRUE(sf::rasterize(0xA0, TenWide(), false));
}

// The system's fonts: whatever is installed; the test needs one that has the character.
void expect_plain_glyph_of(char32_t c, bool may_descend) {
  const auto glyph = sf::system_rasterizer()->draw(c);
  // GTEST_SKIP returns only from this helper; the calling tests end straight after it anyway.
  if (!glyph) GTEST_SKIP() << "no installed font has U+" << std::hex << static_cast<std::uint32_t>(c);
  ASSERT_GE(glyph->width, 1U);
  // System glyph widths must stay between 1 and 36 pixels.
  ASSERT_LE(glyph->width, 36U);
  EXPECT_EQ(glyph->advance, sf::advance_of(glyph->width));
  EXPECT_FALSE(glyph->colour);
  ASSERT_EQ(glyph->pixels.size(), glyph->width * 18);
  std::uint32_t ink_above = 0;
  std::uint32_t ink_below = 0;
  for (std::uint32_t i = 0; i < glyph->pixels.size(); ++i) {
    const Color p = glyph->pixels[i];
    ASSERT_TRUE(p == Color() || p == Color::rgba(255, 255, 255)) << "pixel " << i;
    // Rows 0 to 13 count as above the baseline and rows 14 to 17 as below it.
    if (p != Color()) (i / glyph->width < 14 ? ink_above : ink_below) += 1;
  }
  EXPECT_GT(ink_above, 10U);
  // A letter must stay within rows 0 to 13, while an ideograph may reach below them.
  if (!may_descend) {
    EXPECT_EQ(ink_below, 0U);
  }
}

TEST(SystemRasterizer, DrawsALetterOnTheBaseline) { expect_plain_glyph_of(U'Ж', false); }

TEST(SystemRasterizer, DrawsAnIdeographWhenAFontHasIt) { expect_plain_glyph_of(U'日', true); }

TEST(SystemRasterizer, GivesNoneForACharacterNoFontHas) { EXPECT_FALSE(sf::system_rasterizer()->draw(0x2FFFF)); }

}  // namespace
