/*
 * Checks Font::wrap, which breaks text into lines no wider than a pixel limit. Words break at
 * spaces, and a word too long for a line is cut between characters. Japanese text breaks per
 * character but keeps characters that may not start or end a line next to their neighbours.
 * Formatting codes still in force are written again at the start of each new line, and a line
 * marked with U+2060 keeps its mark.
 */
#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"

#include "lang_catalogs.hpp"

#include "kv_test/font.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// In the test font a letter is 5 wide (advance 6), the space 3 (advance 4),
// a wide character 16 pixels (advance 9) and bold adds 1.
struct WrapCase {
  const char* name;
  const char* text;
  std::int32_t max_width;
  Lines lines;
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class WrapTest : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksIntoLines) {
  const kv_core::font::Font font = kv_test::ascii_font();
  EXPECT_EQ(font.wrap(GetParam().text, GetParam().max_width), GetParam().lines);
}

// hello world is 63 wide, so a limit of 62 breaks it. cdef is four letters at 6, less 1, so it
// fits in 23, and three wide characters make 3×9−1 = 26. An empty text still gives one empty line,
// even with a negative limit. A character wider than the limit gets a line of its own. At most
// three characters move down with one that may not start a line, and a line's first character
// stays put.
INSTANTIATE_TEST_SUITE_P(
    Font, WrapTest,
    testing::Values(
        WrapCase{"empty", "", 100, {""}},
        WrapCase{"empty_with_no_room", "", -1, {""}},
        WrapCase{"two_line_feeds", "\n\n", 100, {"", "", ""}},
        WrapCase{"exactly_fits", "hello world", 63, {"hello world"}},
        WrapCase{"one_pixel_short", "hello world", 62, {"hello", "world"}},
        WrapCase{"paragraphs", "ab cd\nef", 100, {"ab cd", "ef"}},
        WrapCase{"leading_spaces_dropped", "  hello", 100, {"hello"}},
        WrapCase{"inner_spaces_kept", "a  b", 100, {"a  b"}},
        WrapCase{"long_word_cut", "ab cdefgh", 23, {"ab", "cdef", "gh"}},
        WrapCase{"path_cut_between_characters", "/usr/share/fonts", 35, {"/usr/s", "hare/f", "onts"}},
        WrapCase{"character_wider_than_the_width", "ab", 0, {"a", "b"}},
        WrapCase{"japanese_fills_each_line", "あいうえおか", 26, {"あいう", "えおか"}},
        WrapCase{"no_line_start_pulls_one_down", "あいう。え", 26, {"あい", "う。え"}},
        WrapCase{"no_line_end_moves_down", "あい「う", 26, {"あい", "「う"}},
        WrapCase{"at_most_three_move_down", "「「「「う", 35, {"「", "「「「う"}},
        WrapCase{"the_first_character_stays", "「う", 8, {"「", "う"}},
        WrapCase{"wide_word_goes_on_after_a_space", "ab あいう", 30, {"ab あ", "いう"}},
        WrapCase{"narrow_word_starts_a_line", "ab cdef", 30, {"ab", "cdef"}},
        WrapCase{"codes_carry_over", "\u00A7c\u00A7lab cd ef", 13,
                 {"\u00A7c\u00A7lab", "\u00A7c\u00A7lcd", "\u00A7c\u00A7lef"}},
        WrapCase{"codes_carry_inside_a_word", "\u00A7cabcdef", 17, {"\u00A7cabc", "\u00A7cdef"}},
        WrapCase{"colour_clears_carried_style", "\u00A7lab \u00A7ccd ef", 13,
                 {"\u00A7lab", "\u00A7l\u00A7ccd", "\u00A7cef"}},
        WrapCase{"reset_carries_nothing", "\u00A7cab\u00A7r cd", 11, {"\u00A7cab\u00A7r", "cd"}},
        WrapCase{"capital_reset_too", "\u00A7lab\u00A7R cd", 13, {"\u00A7lab\u00A7R", "cd"}},
        WrapCase{"style_codes_carry_once_as_written", "\u00A7L\u00A7lab\u00A7ocd\u00A7z ef", 13,
                 {"\u00A7L\u00A7lab\u00A7o", "\u00A7L\u00A7ocd\u00A7z", "\u00A7L\u00A7oef"}},
        WrapCase{"codes_stay_in_their_paragraph", "\u00A7cab\ncd", 100, {"\u00A7cab", "cd"}},
        WrapCase{"code_pairs_are_not_split", "ab\u00A7lc", 11, {"ab\u00A7l", "\u00A7lc"}},
        WrapCase{"marked_lines_stay_marked", "\u2060aaa bbb ccc", 17,
                 {"\u2060aaa", "\u2060bbb", "\u2060ccc"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Wrap, WrapsTheTranslatedText) {
  namespace lang = kv_core::lang;
  lang::install(lang::Lang::ja, make_catalog({{"Play", "Play now"}}));
  const kv_core::font::Font font = kv_test::ascii_font();
  // wrap breaks the translation, Play now, while the marked text stays as written and fits in 30.
  EXPECT_EQ(font.wrap("Play", 30), (Lines{"Play", "now"}));
  EXPECT_EQ(font.wrap("\u2060Play", 30), (Lines{"\u2060Play"}));
  lang::install(lang::Lang::en, {});
}

TEST(Wrap, CarriedCodesDoNotPileUp) {
  // Underlined throughout, with a bold code in every word: each line starts
  // again with the two codes once, not once more per line.
  std::string text = "\u00A7n";
  // Each line after the first must begin with the carried underline and bold once, then the word's
  // own bold. The size bound fails if carried codes grow from line to line.
  for (int i = 0; i < 20000; ++i) text += "\u00A7labc ";
  text.pop_back();
  const kv_core::font::Font font = kv_test::ascii_font();
  const Lines lines = font.wrap(text, 100);
  ASSERT_GT(lines.size(), 1000U);
  std::size_t total = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    ASSERT_TRUE(lines[i].starts_with("\u00A7n\u00A7l\u00A7labc")) << lines[i];
    total += lines[i].size();
  }
  EXPECT_LT(total, 2 * text.size());
}

}  // namespace
