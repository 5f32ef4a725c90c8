/*
 * Checks the menu text helpers: ago turns a pair of second counts since the epoch into a relative
 * phrase or a calendar date, and capitalise upper-cases the first character of a UTF-8 string.
 */
#include "kv_ui/menus/format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

namespace {

using kv_ui::menus::format::ago;
using kv_ui::menus::format::capitalise;

TEST(MenuFormat, AgoCountsWholeUnitsThenGivesTheDate) {
  constexpr std::uint64_t now = 2'000'000'000;
  constexpr std::uint64_t dec_10_2025 = 1'765'324'800;
  constexpr std::uint64_t week = 604'800;
  // Units are whole and rounded down: 119 s is still 1 minute, anything from 86,400 s to 172,799 s
  // reads yesterday, and a time after now reads just now. From one week on, the calendar date is
  // given instead.
  const struct {
    std::uint64_t then, now;
    std::string_view text;
  } cases[] = {
      {now + 1, now, "just now"},
      {now, now, "just now"},
      {now - 59, now, "just now"},
      {now - 60, now, "1 minute ago"},
      {now - 119, now, "1 minute ago"},
      {now - 120, now, "2 minutes ago"},
      {now - 3599, now, "59 minutes ago"},
      {now - 3600, now, "1 hour ago"},
      {now - 7199, now, "1 hour ago"},
      {now - 7200, now, "2 hours ago"},
      {now - 86'399, now, "23 hours ago"},
      {now - 86'400, now, "yesterday"},
      {now - 172'799, now, "yesterday"},
      {now - 172'800, now, "2 days ago"},
      {now - (week - 1), now, "6 days ago"},
      {dec_10_2025, dec_10_2025 + week, "10 Dec 2025"},
      {0, now, "1 Jan 1970"},
      {1'709'164'800, now, "29 Feb 2024"},
      {946'684'799, now, "31 Dec 1999"},
      // Far past every calendar: the last day shown, with no overflow on the way.
      {std::uint64_t{1} << 63, std::numeric_limits<std::uint64_t>::max(), "7 Dec 9909"},
  };
  for (const auto& c : cases) EXPECT_EQ(ago(c.then, c.now), c.text) << c.then << " " << c.now;
}

TEST(MenuFormat, CapitaliseMapsOnlyTheFirstCharacterInFull) {
  const struct {
    std::string_view text, capitalised;
  } cases[] = {{"survival", "Survival"}, {"\u00dfa", "SSa"}, {"\u00e9lan", "\u00c9lan"},
               {"", ""},                 {"a\u00df", "A\u00df"}, {"Peaceful", "Peaceful"}};
  // The first character gets its full upper-case mapping, which can be longer, as sharp s becomes
  // SS. The rest of the string is left as it is, and an empty string stays empty.
  for (const auto& c : cases) EXPECT_EQ(capitalise(c.text), c.capitalised) << c.text;
}

}  // namespace
