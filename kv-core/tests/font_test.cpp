/*
 * Tests the bitmap font reader and the text measuring built on it. Font::parse turns glyph text
 * into a font or returns the text of its first error, while Font::load reads a file, prefixes the
 * path only when the file cannot be read, and adds system glyphs for characters the font lacks.
 * Widths are checked for plain text, for formatting codes that set colour and bold, for the boxes
 * drawn for missing characters and for translated text. One test has eight threads share a font to
 * show that each system glyph is requested once. The atlas tests depend on a switch read once per
 * process, so they skip when another test read it first.
 */
#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/log.hpp"

#include "lang_catalogs.hpp"

#include "kv_test/files.hpp"
#include "kv_test/font.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace {

namespace font = kv_core::font;
namespace sf = kv_core::system_font;
using font::Font;
using font::Style;
using kv_core::Color;
using kv_test::glyph_text;

// Bit i of a row is column i from the left, so the first and third columns set give 0b101.
const std::string five = "#.#..";  // mask 0b101

// A case succeeds when error is null: the text must parse and hold glyph c with the given width
// and first row. Otherwise parsing must fail with exactly that message.
struct ParseCase {
  const char* name;
  std::string text;
  // On success: the character and width of a glyph read, and its first row.
  char32_t c = 0;
  std::uint8_t width = 0;
  std::uint16_t first_row = 0;
  const char* error = nullptr;
};

// Lets gtest show a case by its name instead of its bytes in failure output.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class FontFileTest : public testing::TestWithParam<ParseCase> {};

TEST_P(FontFileTest, ReadsGlyphsOrFailsWithItsText) {
  const ParseCase& c = GetParam();
  const auto parsed = Font::parse(c.text);
  if (c.error != nullptr) {
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error(), c.error);
    return;
  }
  ASSERT_TRUE(parsed) << parsed.error();
  const std::vector<char32_t> chars = parsed->chars();
  // The character must be among those the font lists, because glyph() answers even for characters
  // the font lacks.
  ASSERT_NE(std::find(chars.begin(), chars.end(), c.c), chars.end());
  EXPECT_EQ(parsed->glyph(c.c).width, c.width);
  EXPECT_EQ(parsed->glyph(c.c).rows[0], c.first_row);
  // A glyph's advance is its width plus one spacing column, so the five-column A advances 6.
  EXPECT_EQ(parsed->advance(c.c), c.width + 1U);
}

// U+ followed by hex digits gives a code point, but U+41 with two digits is read as a plain name
// whose first character is U. Eight and ten rows fail while the uneven case writes nine. Sixteen
// columns fill the 16-bit row and seventeen fail. In the CRLF case, cutting eight characters drops
// the y header so its rows complete glyph x, and the .#. row before any glyph is skipped. Error
// texts escape a combining mark, a private-use character and the quote, and parsing stops at the
// first bad glyph.
INSTANTIATE_TEST_SUITE_P(
    Font, FontFileTest,
    testing::Values(
        ParseCase{"one_glyph", glyph_text("A", five), 'A', 5, 0b101},
        ParseCase{"accented_name", glyph_text("é", "##"), U'é', 2, 0b11},
        ParseCase{"short_hex_is_a_character", glyph_text("U+41", "#"), 'U', 1, 1},
        ParseCase{"hex_name", glyph_text("U+0041", "#"), 'A', 1, 1},
        ParseCase{"hex_in_small_letters", glyph_text("U+00e9", "#"), U'é', 1, 1},
        ParseCase{"long_name_is_its_first_character", glyph_text("heart", "#"), 'h', 1, 1},
        ParseCase{"sixteen_columns", glyph_text("W", std::string(16, '#')), 'W', 16, 0xFFFF},
        ParseCase{"crlf_comments_blank_lines_and_trailing_blanks",
                  "// a font\r\n.#.\r\nglyph x\r\n#..  \r\n// between rows\r\n\r\n" +
                      glyph_text("y", "#..\r", 8).substr(8),
                  'x', 3, 1},
        ParseCase{"leading_blanks_are_columns", glyph_text("i", " #"), 'i', 2, 0b10},
        ParseCase{"a_later_glyph_replaces", glyph_text("A", "#") + glyph_text("A", "###"), 'A', 3, 7},
        ParseCase{"bad_hex", glyph_text("U+00G1", "#"), 0, 0, 0, "bad glyph name U+00G1"},
        ParseCase{"surrogate", glyph_text("U+D800", "#"), 0, 0, 0, "bad glyph name U+D800"},
        ParseCase{"past_unicode", glyph_text("U+110000", "#"), 0, 0, 0, "bad glyph name U+110000"},
        ParseCase{"eight_rows", glyph_text("A", "#", 8), 0, 0, 0, "glyph 'A': 8 rows"},
        ParseCase{"ten_rows", glyph_text("A", "#", 10), 0, 0, 0, "glyph 'A': 10 rows"},
        ParseCase{"seventeen_columns", glyph_text("A", std::string(17, '.')), 0, 0, 0, "glyph 'A': width 17"},
        ParseCase{"uneven_rows", "glyph A\n##\n###\n##\n##\n##\n##\n##\n##\n##\n", 0, 0, 0, "glyph 'A': uneven rows"},
        ParseCase{"combining_mark_escaped", glyph_text("U+0301", "#", 2), 0, 0, 0, "glyph '\\u{301}': 2 rows"},
        ParseCase{"private_use_escaped", glyph_text("U+E000", "#", 0), 0, 0, 0, "glyph '\\u{e000}': 0 rows"},
        ParseCase{"quote_escaped", glyph_text("'", "#", 1), 0, 0, 0, "glyph '\\'': 1 rows"},
        ParseCase{"first_error_ends_the_file", glyph_text("A", "#", 1) + glyph_text("B", "#", 2), 0, 0, 0,
                  "glyph 'A': 1 rows"},
        ParseCase{"only_comments", "// nothing\n// here\n", 0, 0, 0, "no glyphs"},
        ParseCase{"rows_without_glyph", "#..\n#..\n", 0, 0, 0, "no glyphs"},
        ParseCase{"empty", "", 0, 0, 0, "no glyphs"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Font, LoadNamesTheFileWhenItCannotBeRead) {
  kv_test::TempDir dir;
  // A file that cannot be opened gives its path followed by the system's error text.
  const auto missing = Font::load(dir / "default.txt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), (dir / "default.txt").string() + ": No such file or directory");

  // A file that opens but does not parse gives the parser's message with no path.
  kv_test::write_file(dir / "bad.txt", glyph_text("A", "#", 8));
  const auto bad = Font::load(dir / "bad.txt");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "glyph 'A': 8 rows");

  kv_test::write_file(dir / "good.txt", kv_test::ascii_font_text());
  const auto good = Font::load(dir / "good.txt");
  ASSERT_TRUE(good) << good.error();
  EXPECT_EQ(good->chars().size(), 95U);
  // Unlike parse, load adds system glyphs, so the zero-width space U+200B has one here.
  EXPECT_TRUE(good->system_glyph(0x200B));  // it has system glyphs
}

TEST(Font, WidthsOfPlainText) {
  const Font font = kv_test::ascii_font();
  EXPECT_EQ(font.width(""), 0U);
  EXPECT_EQ(font.width("A"), 5U);
  // The last character's spacing column is not counted: A at 6 plus B at 5 is 11. For hello world,
  // ten letters at 6 and a space at 4 make 64, less 1 is 63.
  EXPECT_EQ(font.width("AB"), 11U);
  EXPECT_EQ(font.width("hello world"), 63U);
  // U+2060 takes no room.
  EXPECT_EQ(font.width("\u2060A"), 5U);
}

TEST(Font, FormattingCodesTakeNoRoomAndBoldAddsOne) {
  const Font font = kv_test::ascii_font();
  // A section sign and the character after it form one formatting code that draws nothing.
  EXPECT_EQ(font.width("\u00A7c"), 0U);
  EXPECT_EQ(font.width("\u00A7\u2060\u00A7r"), 0U);
  EXPECT_EQ(font.width("\u00A7lA"), 6U);
  // L counts as l, and bold adds a column to each advance: A at 7 plus B at 6 gives 13.
  EXPECT_EQ(font.width("\u00A7LAB"), 13U);
  // A sign at the very end has no code and is dropped, and an unknown code such as z is still
  // consumed.
  EXPECT_EQ(font.width("A\u00A7"), 5U);
  EXPECT_EQ(font.width("\u00A7zA"), 5U);
  EXPECT_EQ(font.width("\u00A7l\u00A7aAB"), 11U);  // a colour turns bold off
  EXPECT_EQ(font.width("\u00A7l\u00A7rAB"), 11U);
  EXPECT_EQ(font.width("\u00A7\u00A7lA"), 11U);  // the second sign is the first one's code
}

TEST(Font, CharactersItLacksTakeTheSystemGlyphOrTheMissingBox) {
  const Font font = kv_test::ascii_font();
  // ascii_font carries system glyphs, so the wide character advances 9 and bold makes it 10.
  EXPECT_EQ(font.advance(0x4E00), 9U);
  EXPECT_EQ(font.advance(0x4E00, 1), 10U);
  EXPECT_EQ(font.advance(0x0100), 6U);  // nobody draws it: the narrow box
  EXPECT_EQ(font.advance(0x0100, 1), 7U);
  EXPECT_EQ(font.advance(0x200B, 1), 0U);  // zero width, bold or not
  EXPECT_EQ(font.width("A\u200BB"), 11U);
  // glyph() only looks in the font itself, so a character it lacks gets the shared missing_glyph.
  EXPECT_EQ(&font.glyph(0x4E00), &font::missing_glyph);

  // A parsed font has no system glyphs, so characters it lacks fall back to the wide or the narrow
  // box.
  const auto plain = Font::parse(kv_test::ascii_font_text());
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->system_glyph(0x4E00));
  EXPECT_EQ(plain->advance(0x4E00), 9U);  // the wide box
  EXPECT_EQ(plain->advance(0xFF01, 1), 10U);
  EXPECT_EQ(plain->advance(0x0100), 6U);
  // Bold still widens the box to an advance of 10, and dropping the last spacing column leaves 9.
  EXPECT_EQ(plain->width("\u00A7l\u4E00"), 9U);
}

TEST(Font, EachSystemGlyphIsDrawnOncePerFont) {
  const auto system = std::make_shared<kv_test::WideGlyphs>();
  const Font font = kv_test::ascii_font(system);
  std::vector<std::thread> threads;
  // Eight threads measure the same two system characters at once: 9 for U+4E00, 6 for the U+0100
  // box and 5 for A.
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      for (int k = 0; k < 100; ++k) {
        EXPECT_EQ(font.width("\u4E00\u0100A"), 9U + 6 + 5);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(system->calls.load(), 2);  // U+4E00 and U+0100, whose failure is kept too
  // Asking again returns the same cached pointer and makes no further call to the source.
  EXPECT_EQ(font.system_glyph(0x4E00), font.system_glyph(0x4E00));
  EXPECT_FALSE(font.system_glyph('A'));  // the font has it
  EXPECT_EQ(system->calls.load(), 2);

  const Font fresh = Font::with_system_glyphs(kv_test::ascii_font(system));
  EXPECT_NE(fresh.system_glyph(0x200B), nullptr);
}

TEST(Font, MeasuresTheTranslatedText) {
  namespace lang = kv_core::lang;
  // With a catalog installed, width measures the translation, so Play counts as Play now. A
  // leading U+2060 keeps the text as written: four letters at 6, less 1, is 23.
  lang::install(lang::Lang::ja, make_catalog({{"Play", "Play now"}}));
  const Font font = kv_test::ascii_font();
  EXPECT_EQ(font.width("Play"), font.width("\u2060Play now"));
  EXPECT_EQ(font.width("\u2060Play"), 23U);
  // Back in en with an empty catalog, Play is measured as written.
  lang::install(lang::Lang::en, {});
  EXPECT_EQ(font.width("Play"), 23U);
}

struct StyleCase {
  const char* codes;
  Style style;
};

TEST(Style, CodesChangeTheStyle) {
  const Color red = Color::hex("#ff5555");
  // Codes ignore case, and a colour code clears any bold set before it, while bold after a colour
  // keeps the colour. The code r resets everything, and z or a second sign leave the style
  // unchanged.
  const StyleCase cases[] = {
      {"c", {red}},
      {"C", {red}},
      {"0", {Color::hex("#000000")}},
      {"6", {Color::hex("#ffaa00")}},
      {"f", {Color::hex("#ffffff")}},
      {"l", {std::nullopt, true}},
      {"Lo", {std::nullopt, true, true}},
      {"nmk", {std::nullopt, false, false, true, true, true}},
      {"cl", {red, true}},
      {"lc", {red}},
      {"clr", {}},
      {"clz", {red, true}},
      {"c§", {red}},
  };
  for (const StyleCase& c : cases) {
    Style style;
    // Each code character is applied in turn to a fresh default style.
    for (const char32_t code : kv_core::unicode::chars(c.codes)) style.apply(code);
    EXPECT_EQ(style, c.style) << c.codes;
  }
}

TEST(Style, VisibleCharsYieldEachDrawnCharacterWithItsStyle) {
  std::vector<std::pair<char32_t, Style>> seen;
  // U+2060 and each code pair are skipped, and the trailing lone sign draws nothing. Each
  // character comes with the style in force where it stands.
  for (const font::VisibleChar v : font::visible_chars("a\u2060\u00A7cb\u00A7lc\u00A7")) seen.emplace_back(v.c, v.style);
  const Color red = Color::hex("#ff5555");
  const std::vector<std::pair<char32_t, Style>> expected = {{'a', {}}, {'b', {red}}, {'c', {red, true}}};
  EXPECT_EQ(seen, expected);
  // strip_codes drops the same things, and a doubled sign is a single code, leaving an empty
  // string.
  EXPECT_EQ(font::strip_codes("\u00A7cHello\u2060 \u00A7lworld\u00A7"), "Hello world");
  EXPECT_EQ(font::strip_codes("\u00A7\u00A7"), "");
}

TEST(Font, ControllerButtonsAreLifted) {
  EXPECT_EQ(font::lift(font::pad::a).raise, 1.0f);
  EXPECT_EQ(font::lift(font::pad::ls).raise, 1.0f);
  EXPECT_EQ(font::lift(0xE00C).raise, 0.0f);
  EXPECT_EQ(font::lift('A').raise, 0.0f);
  EXPECT_EQ(font::lift(font::pad::menu).scale, 1.0f);
}

// The atlas switch is read once per process, so these run only when the test
// is the first to read it (as it is when ctest runs each test on its own).
std::optional<std::string> switch_mismatch(bool wanted) {
  // Returns nothing when the switch already reads as wanted, so the test runs; otherwise it
  // returns the reason to skip.
  if (sf::atlas_first() == wanted) return std::nullopt;
  return std::string("the atlas switch was read before this test");
}

TEST(AtlasSwitch, OnLoadReadsTheAtlasBesideTheFontAndOnlyWarnsWhenItIsDamaged) {
  kv_test::ScopedEnv env;
  env.set("ULVER_CJK", "atlas");
  if (const auto skip = switch_mismatch(true)) GTEST_SKIP() << *skip;

  kv_test::TempDir dir;
  kv_test::write_file(dir / "font/default.txt", kv_test::ascii_font_text());
  // Each block captures the font log for one load only, so each expects just its own message, and
  // the load succeeds in all three.
  const std::string atlas_path = (dir / "font/cjk.bin").string();
  {
    const kv_core::log::Capture capture;
    // With no atlas beside the font, load still succeeds and only logs the missing file.
    EXPECT_TRUE(Font::load(dir / "font/default.txt"));
    EXPECT_EQ(capture.messages("kv_core::font"),
              std::vector<std::string>{atlas_path + ": No such file or directory"});
  }
  {
    kv_test::write_file(dir / "font/cjk.bin", "KLCJ");
    const kv_core::log::Capture capture;
    EXPECT_TRUE(Font::load(dir / "font/default.txt"));
    EXPECT_EQ(capture.messages("kv_core::font"), std::vector<std::string>{atlas_path + ": too short"});
  }
  {
    // One character, U+2FFFF, 16 pixels wide: no installed font has it.
    kv_test::write_file(dir / "font/cjk.bin",
                        std::string("KLCJ\x01\x12\0\0\x01\0\0\0\xFF\xFF\x02\x10", 16) + std::string(36, '\xFF'));
    const kv_core::log::Capture capture;
    const auto font = Font::load(dir / "font/default.txt");
    ASSERT_TRUE(font);
    EXPECT_EQ(capture.messages("kv_core::font"), std::vector<std::string>{"1 characters from " + atlas_path});
    // The atlas character reaches the font through its system glyphs, with the wide advance of 9.
    EXPECT_EQ(font->advance(0x2FFFF), 9U);
  }
  EXPECT_TRUE(sf::install_atlas(std::string("KLCJ\x01\x12\0\0\0\0\0\0", 12)));
}

TEST(AtlasSwitch, OffLeavesTheAtlasBesideTheFontUnread) {
  kv_test::ScopedEnv env;
  // With the switch unset, the same atlas bytes stay unread: the character gets no system glyph
  // and nothing is logged.
  env.unset("ULVER_CJK");
  if (const auto skip = switch_mismatch(false)) GTEST_SKIP() << *skip;

  kv_test::TempDir dir;
  kv_test::write_file(dir / "default.txt", kv_test::ascii_font_text());
  kv_test::write_file(dir / "cjk.bin",
                      std::string("KLCJ\x01\x12\0\0\x01\0\0\0\xFF\xFF\x02\x10", 16) + std::string(36, '\xFF'));
  const kv_core::log::Capture capture;
  const auto font = Font::load(dir / "default.txt");
  ASSERT_TRUE(font);
  EXPECT_FALSE(font->system_glyph(0x2FFFF));
  EXPECT_TRUE(capture.messages("kv_core::font").empty());
}

}  // namespace
