/*
 * Checks the UTF-8 helpers against shared expectations: a table of byte strings drives lossy
 * decoding and validity checks, and separate tests cover the offset-reporting character range,
 * full case mapping, the white-space and alphanumeric classes, trimming and wide characters. Each
 * decode row is checked three ways against the same expected code points, so `decode`, `is_valid`
 * and `to_valid` must agree on where input goes bad.
 */
#include "kv_core/unicode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace unicode = kv_core::unicode;

// One decode row. `chars` holds the decoder's output, with U+FFFD wherever bytes are rejected, and
// `valid` says whether the whole input is well formed.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string chars;
  bool valid;
  // Makes a failing row print as its name rather than as raw bytes.
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class Decode : public testing::TestWithParam<DecodeCase> {};

// Replacement counts differ by kind of error. A cut-off sequence such as "\xE6\x97" becomes one
// U+FFFD, while each byte of an overlong, surrogate or out-of-range sequence gets its own
// replacement.
TEST_P(Decode, LossyDecodingReplacesEachMaximalBadSequenceOnce) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(unicode::decode(c.bytes), c.chars);
  EXPECT_EQ(unicode::is_valid(c.bytes), c.valid);
  // Comparing with `encode(c.chars)` rather than a literal means valid rows also require
  // `to_valid` to hand back their bytes unchanged, as "ab" encodes back to "ab".
  EXPECT_EQ(unicode::to_valid(c.bytes), unicode::encode(c.chars));
}

constexpr char32_t fffd = unicode::replacement_character;

// The lambda turns each row's name into the test suffix, for example
// `Utf8/Decode.LossyDecodingReplacesEachMaximalBadSequenceOnce/overlong_two`.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Decode,
    testing::Values(
        DecodeCase{"ascii", "ab", U"ab", true},
        DecodeCase{"two_bytes", "\xC3\x9F", U"\u00DF", true},
        DecodeCase{"three_bytes", "\xE6\x97\xA5", U"\u65E5", true},
        DecodeCase{"four_bytes", "\xF0\x9F\x98\x80", U"\U0001F600", true},
        DecodeCase{"largest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", true},
        DecodeCase{"overlong_two", "\xC0\xAF", {fffd, fffd}, false},
        DecodeCase{"overlong_three", "\xE0\x80\xAF", {fffd, fffd, fffd}, false},
        DecodeCase{"overlong_four", "\xF0\x8F\xBF\xBF", {fffd, fffd, fffd, fffd}, false},
        DecodeCase{"surrogate", "\xED\xA0\x80", {fffd, fffd, fffd}, false},
        DecodeCase{"past_max", "\xF4\x90\x80\x80", {fffd, fffd, fffd, fffd}, false},
        DecodeCase{"truncated_three", "\xE6\x97", {fffd}, false},
        DecodeCase{"truncated_then_ascii", "\xE6\x97z", {fffd, U'z'}, false},
        DecodeCase{"truncated_four", "a\xF0\x9F\x98", {U'a', fffd}, false},
        DecodeCase{"lone_continuation", "\x80x", {fffd, U'x'}, false},
        DecodeCase{"invalid_lead", "\xFF\xFE", {fffd, fffd}, false},
        DecodeCase{"replacement_itself", "\xEF\xBF\xBD", {fffd}, true}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// `offset()` is the byte index where the current character starts, so a one-byte, a two-byte and a
// three-byte character sit at 0, 1 and 3.
TEST(Unicode, CharsGivesOffsets) {
  const std::string text = "a\xC3\x9F\xE6\x97\xA5";
  std::vector<std::pair<char32_t, std::size_t>> seen;
  const auto range = unicode::chars(text);
  for (auto it = range.begin(); it != range.end(); ++it) seen.emplace_back(*it, it.offset());
  const std::vector<std::pair<char32_t, std::size_t>> expected{{U'a', 0}, {U'\u00DF', 1}, {U'\u65E5', 3}};
  EXPECT_EQ(seen, expected);
}

TEST(Unicode, FullCaseMapping) {
  // Full mapping may change length: one two-byte character here becomes "SS", so the output is
  // longer than the input.
  EXPECT_EQ(unicode::to_upper("stra\xC3\x9F" "e"), "STRASSE");
  EXPECT_EQ(unicode::to_upper("\xCE\xB1\xCE\xB2\xCE\xB3"), "\xCE\x91\xCE\x92\xCE\x93");  // Greek
  EXPECT_EQ(unicode::to_lower("\xD0\x9F\xD0\xA0\xD0\x98"), "\xD0\xBF\xD1\x80\xD0\xB8");  // Cyrillic
  EXPECT_EQ(unicode::to_lower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(unicode::to_upper("\xE6\x97\xA5"), "\xE6\x97\xA5");  // no case
}

// The sets pin the property's edges. NEL U+0085, no-break, em and ideographic spaces count, while
// zero width space, word joiner and NUL do not.
TEST(Unicode, WhiteSpaceIsTheUnicodeProperty) {
  for (char32_t c : {U' ', U'\t', U'\n', U'\r', U'\u0085', U'\u00A0', U'\u2003', U'\u3000'})
    EXPECT_TRUE(unicode::is_whitespace(c)) << static_cast<unsigned>(c);
  for (char32_t c : {U'a', U'\u200B', U'\u2060', U'\0'}) EXPECT_FALSE(unicode::is_whitespace(c)) << static_cast<unsigned>(c);
}

TEST(Unicode, AlphanumericIsAlphabeticOrANumber) {
  // Letters, an ideograph, a vowel sign (Other_Alphabetic), decimal digits, a
  // Roman numeral (Nl), superscript two and a circled digit (No).
  for (char32_t c : {U'a', U'Z', U'é', U'字', U'\u093E', U'7', U'\u0663', U'\u216B', U'\u00B2', U'\u2460'})
    EXPECT_TRUE(unicode::is_alphanumeric(c)) << static_cast<unsigned>(c);
  // Underscore, hyphen, space, punctuation, a currency sign, a combining mark, NUL and the
  // replacement character all fall outside both classes.
  for (char32_t c : {U'_', U'-', U' ', U'!', U'\u20AC', U'\u0301', U'\0', U'\uFFFD'})
    EXPECT_FALSE(unicode::is_alphanumeric(c)) << static_cast<unsigned>(c);
}

// Trimming only strips whole white-space characters at the ends, and white space between other
// characters is kept.
TEST(Unicode, TrimTakesWhiteSpaceOffTheEnds) {
  // Ideographic spaces around, a no-break space and a tab inside.
  const std::string padded = "\xE3\x80\x80 \ta\xC2\xA0\tb\r\n\xE3\x80\x80";
  EXPECT_EQ(unicode::trim(padded), "a\xC2\xA0\tb");
  EXPECT_EQ(unicode::trim_start(padded), "a\xC2\xA0\tb\r\n\xE3\x80\x80");
  EXPECT_EQ(unicode::trim(" \xE2\x81\xA0 "), "\xE2\x81\xA0");  // the word joiner is not white space
  // Input that is all white space trims to empty, and empty input stays empty.
  EXPECT_EQ(unicode::trim(" \t "), "");
  EXPECT_EQ(unicode::trim_start(""), "");

  // U+3000 and U+0085 around, tab and NBSP inside.
  const std::string text = "\xE3\x80\x80 a\t\xC2\xA0" "b \r\n\xC2\x85";
  EXPECT_EQ(unicode::trim_end(text), "\xE3\x80\x80 a\t\xC2\xA0" "b");
  EXPECT_EQ(unicode::trim(text), "a\t\xC2\xA0" "b");
  EXPECT_EQ(unicode::trim(" \t\xE3\x80\x80 "), "");
  // Bytes that are not whole characters are not white space, even when they
  // end like one.
  EXPECT_EQ(unicode::trim_end("a\x85 "), "a\x85");
  // Lone continuation bytes form no character when read back from the end, so nothing is stripped.
  EXPECT_EQ(unicode::trim_end("\x80\x80\x80\x80"), "\x80\x80\x80\x80");
  // An incomplete three-byte lead is not white space, so the start is left alone even though a
  // space follows it.
  EXPECT_EQ(unicode::trim("\xE3\x80 a"), "\xE3\x80 a");
  EXPECT_EQ(unicode::trim("\u200Bx\u200B"), "\u200Bx\u200B");  // zero width space is not white space
}

// The true set lists range ends and the false set lists their neighbours, so the range boundaries
// are fixed on both sides.
TEST(Unicode, WideCharacters) {
  for (char32_t c : {U'\u3000', U'\u30FF', U'\u3400', U'\u9FFF', U'\uF900', U'\uFAFF', U'\uFF00', U'\uFF60'})
    EXPECT_TRUE(unicode::is_wide(c)) << static_cast<unsigned>(c);
  for (char32_t c : {U'a', U'\u2FFF', U'\u3100', U'\uA000', U'\uFF61', U'\uAC00'})
    EXPECT_FALSE(unicode::is_wide(c)) << static_cast<unsigned>(c);
}

}  // namespace
