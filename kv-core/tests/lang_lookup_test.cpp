/*
 * Checks Catalog::get, which translates an English text through a ladder of steps and returns
 * nothing when no step finds a translation. The ladder tries the exact entry first. It then splits
 * off lines, surrounding codes, trailing dots, separators, "{}" patterns and a "Label:" prefix,
 * and translates each piece one level deeper. Deeper levels also accept a text whose first letter
 * or small words differ in case. At depth 3 the line and label steps give nothing, but an exact
 * entry still matches.
 */
#include "kv_core/lang.hpp"

#include "lang_catalogs.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

namespace lang = kv_core::lang;
using lang::Catalog;

// get never translates a text that opens with lang::mark, but inside a pattern blank such a text
// passes through unchanged.
const std::string marked_play = std::string(lang::mark) + "Play";

struct GetCase {
  const char* name;
  std::string text;
  // The ladder level the lookup starts at; at 0, the top, letter case must match the entry.
  unsigned depth;
  // nullopt when get must find no translation at all.
  std::optional<std::string> expected;
  friend void PrintTo(const GetCase& c, std::ostream* os) { *os << c.name; }
};

class Get : public testing::TestWithParam<GetCase> {
 protected:
  // Every case shares this catalog; "{} of {}" swaps its blanks, which shows which blank took
  // which part of the text.
  static inline const Catalog catalog = make_catalog({{"Play", "Jouer"},
                                                      {"Quit", "Quitter"},
                                                      {"Done", "Fini"},
                                                      {"Loading", "Chargement"},
                                                      {"Volume", "Le volume"},
                                                      {"Open World", "Ouvrir le monde"},
                                                      {"Speed", "Vitesse"},
                                                      {"A", "Lettre A"},
                                                      {"{} of {}", "{2} sur {1}"},
                                                      {"{} blocks", "{} blocs"},
                                                      {"Level {}", "Niveau {}"},
                                                      {"Say {}", "Dire {}"}});
};

TEST_P(Get, FollowsTheLadder) {
  const GetCase& c = GetParam();
  EXPECT_EQ(catalog.get(c.text, c.depth), c.expected);
}

// Worked example for blanks_shortest_from_the_left: "3 of 10 of 12" gives the first blank the
// shortest match, "3", and the second blank "10 of 12". That second blank is translated one level
// down to "12 sur 10", so "{2} sur {1}" yields "12 sur 10 sur 3". In lines_keep_carriage_returns
// the first line is "Done\r", which has no entry, so only the second line changes.
INSTANTIATE_TEST_SUITE_P(
    Ladder, Get,
    testing::Values(
        GetCase{"exact", "Play", 0, "Jouer"},
        GetCase{"exact_at_any_depth", "Play", 3, "Jouer"},
        GetCase{"one_byte", "A", 0, "Lettre A"},
        GetCase{"empty", "", 0, std::nullopt},
        GetCase{"marked", marked_play, 0, std::nullopt},
        GetCase{"marked_deeper", marked_play, 2, std::nullopt},
        GetCase{"unknown", "Unknown", 0, std::nullopt},
        GetCase{"small_letter_at_the_top", "volume", 0, std::nullopt},
        GetCase{"small_letter_deeper", "volume", 1, "Le volume"},
        GetCase{"small_words_deeper", "open world", 1, "Ouvrir le monde"},
        GetCase{"codes_around", "\xC2\xA7" "ePlay\xC2\xA7r", 0, "\xC2\xA7" "eJouer\xC2\xA7r"},
        GetCase{"two_leading_codes", "\xC2\xA7" "e\xC2\xA7lPlay", 0, "\xC2\xA7" "e\xC2\xA7lJouer"},
        GetCase{"code_of_a_wide_character", "\xC2\xA7\xE3\x81\x82Play", 0, "\xC2\xA7\xE3\x81\x82Jouer"},
        GetCase{"codes_around_unknown", "\xC2\xA7" "eUnknown\xC2\xA7r", 0, std::nullopt},
        GetCase{"codes_only", "\xC2\xA7" "e\xC2\xA7r", 0, std::nullopt},
        GetCase{"lines", "Done\nDone", 0, "Fini\nFini"},
        GetCase{"lines_partly", "Done\nUnknown\n", 0, "Fini\nUnknown\n"},
        GetCase{"lines_keep_carriage_returns", "Done\r\nDone", 0, "Done\r\nFini"},
        GetCase{"lines_none", "Unknown\nOther", 0, std::nullopt},
        GetCase{"lines_too_deep", "Done\nDone", 3, std::nullopt},
        GetCase{"dots", "Loading...", 0, "Chargement..."},
        GetCase{"ellipsis", "Loading\xE2\x80\xA6", 0, "Chargement\xE2\x80\xA6"},
        GetCase{"dots_alone", "...", 0, std::nullopt},
        GetCase{"dots_after_a_translatable_text", "play...", 0, "Jouer..."},
        GetCase{"separator", "Play  \xC2\xB7  Quit", 0, "Jouer  \xC2\xB7  Quitter"},
        GetCase{"separator_partly", "Play  \xC2\xB7  Unknown", 0, "Jouer  \xC2\xB7  Unknown"},
        GetCase{"pattern", "Level 5", 0, "Niveau 5"},
        GetCase{"blanks_shortest_from_the_left", "3 of 10 of 12", 0, "12 sur 10 sur 3"},
        GetCase{"blank_translated_deeper", "volume blocks", 0, "Le volume blocs"},
        GetCase{"blank_must_not_be_empty", " blocks", 0, std::nullopt},
        GetCase{"marked_blank_stays", "Say " + marked_play, 0, "Dire " + marked_play},
        GetCase{"label_and_value", "Speed: Play", 0, "Vitesse: Jouer"},
        GetCase{"label_only", "Speed: 10...", 0, "Vitesse: 10..."},
        GetCase{"value_only", "Unknown: Play", 0, "Unknown: Jouer"},
        GetCase{"label_too_deep", "Speed: 10", 3, std::nullopt}),
    [](const testing::TestParamInfo<GetCase>& info) { return std::string(info.param.name); });

// A label that has its own entry is translated as a label, so a pattern without a colon such as
// "{} {}" cannot claim "Speed: 10". A label with no entry falls through to the pattern, whose
// first blank then takes "Other:".
TEST(Get, ALabelWithItsOwnEntryKeepsPatternsWithoutAColonAway) {
  Catalog catalog = make_catalog({{"Speed", "Vitesse"}, {"Fast", "Rapide"}, {"{} {}", "<{2}|{1}>"}});
  EXPECT_EQ(catalog.get("Fast car"), "<car|Rapide>");
  EXPECT_EQ(catalog.get("Speed: 10"), "Vitesse: 10");
  EXPECT_EQ(catalog.get("Other: 10"), "<10|Other:>");  // no entry for the label: the pattern is used

  // The translation of "::" replaces the colon and the space after it between label and value, and
  // it takes effect without another index() call.
  ASSERT_TRUE(catalog.add("::", "\xEF\xBC\x9A"));
  EXPECT_EQ(catalog.get("Speed: 10"), "Vitesse\xEF\xBC\x9A" "10");

  // A new pattern is only seen after index(); once it is indexed, "{}: {}" holds the colon and
  // wins over the label step.
  ASSERT_TRUE(catalog.add("{}: {}", "[{}={}]"));
  catalog.index();
  EXPECT_EQ(catalog.get("Speed: 10"), "[Vitesse=10]");
}

// Patterns are tried by the length of their fixed text, longest first: "ab {} xy" has 6 fixed
// bytes and the other two have 4 each.
TEST(Get, LongerPatternsGoFirstAndOpenOnesTieBehind) {
  const Catalog catalog = make_catalog({{"{} one", "open"}, {"a b {}", "first"}, {"ab {} xy", "longest"}});
  EXPECT_EQ(catalog.get("ab c xy"), "longest");
  EXPECT_EQ(catalog.get("a b one"), "first");  // both are 4 bytes long: the one listed by its first character wins
  // "b one" cannot match "a b {}", so the pattern that opens with a blank finally gets its turn.
  EXPECT_EQ(catalog.get("b one"), "open");
}

}  // namespace
