/*
 * Turns timestamps in seconds into short relative phrases, falls back to a calendar date for
 * anything a week old or more, and upper-cases the first character of a string.
 */
#include "kv_ui/menus/format.hpp"

#include "kv_core/unicode.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <fmt/format.h>

namespace kv_ui::menus::format {

namespace {

constexpr std::uint64_t minute = 60, hour = 60 * minute, day = 24 * hour, week = 7 * day;

// Later days are shown as this one, which keeps the calendar's year in range.
constexpr std::uint64_t last_day = 2'900'000;

constexpr std::array<std::string_view, 12> month_names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Singular only for exactly one: 1 gives "1 hour ago", 3 gives "3 hours ago".
std::string count_of(std::uint64_t count, std::string_view unit) {
  return count == 1 ? fmt::format("1 {} ago", unit) : fmt::format("{} {}s ago", count, unit);
}

std::string date(std::uint64_t seconds) {
  // Counts whole days from the chrono epoch, so 0 seconds reads "1 Jan 1970"; larger values are
  // held at last_day before the int32 cast.
  const auto days = static_cast<std::int32_t>(std::min(seconds / day, last_day));
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
  return fmt::format("{} {} {}", static_cast<unsigned>(ymd.day()),
                     month_names[static_cast<unsigned>(ymd.month()) - 1], static_cast<int>(ymd.year()));
}

}  // namespace

std::string ago(std::uint64_t then, std::uint64_t now) {
  // A time in the future counts as age 0, which reads "just now".
  const std::uint64_t age = now > then ? now - then : 0;
  if (age < minute) return "just now";
  if (age < hour) return count_of(age / minute, "minute");
  if (age < day) return count_of(age / hour, "hour");
  // Between 24 and 48 hours, for example 30 hours, reads "yesterday" rather than "1 day ago".
  if (age < 2 * day) return "yesterday";
  if (age < week) return count_of(age / day, "day");
  return date(then);
}

std::string capitalise(std::string_view text) {
  if (text.empty()) return {};
  std::size_t first_end = 0;
  // Moves first_end past the first code point, so a multibyte first character is upper-cased
  // whole; "hello" becomes "Hello".
  kv_core::unicode::next(text, first_end);
  return kv_core::unicode::to_upper(text.substr(0, first_end)).append(text.substr(first_end));
}

}  // namespace kv_ui::menus::format
