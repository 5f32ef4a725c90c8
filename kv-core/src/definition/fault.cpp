// The wording and layout of reading errors.

#include "kv_core/definition.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <concepts>

namespace kv_core::definition {
namespace {

template <std::floating_point F>
std::string shortest_text(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Room for any double in fixed notation, whose longest forms run to a few hundred characters.
  char buffer[400];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
  std::string out(buffer, end);
  if (out.find('.') == std::string::npos) out += ".0";
  return out;
}

// What a value is, as "found" in an invalid-type message.
std::string found(const Value& value) {
  // One overload for each alternative of Value::data, so each kind reads as a noun plus its value
  // after "invalid type:", such as integer `7`.
  struct Describe {
    std::string operator()(const std::string& s) const { return "string " + unicode::debug_quoted(s); }
    std::string operator()(std::int64_t n) const { return fmt::format("integer `{}`", n); }
    std::string operator()(double d) const { return fmt::format("floating point `{}`", float_text(d)); }
    std::string operator()(bool b) const { return fmt::format("boolean `{}`", b); }
    // A date-time reads as a one-key table (see table_of).
    std::string operator()(const DateTime&) const { return "map"; }
    std::string operator()(const Array&) const { return "sequence"; }
    std::string operator()(const Table&) const { return "map"; }
  };
  return std::visit(Describe{}, value.data);
}

// Appends the key path on its own line, joined by dots, as in "in `server.port`"; a fault without
// keys adds nothing.
void append_keys(std::string& out, const Fault& fault) {
  if (fault.keys.empty()) return;
  out += "in `";
  for (std::size_t i = 0; i < fault.keys.size(); ++i) {
    if (i > 0) out += '.';
    out += fault.keys[i];
  }
  out += "`\n";
}

// Line `number` (from 1) of the text, without its line break.
std::string_view line_of(std::string_view text, std::uint32_t number) {
  // Skips number - 1 line breaks; a text with fewer lines gives an empty view instead of some
  // other line.
  for (std::uint32_t line = 1; line < number; ++line) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) return {};
    text.remove_prefix(newline + 1);
  }
  text = text.substr(0, text.find('\n'));
  // A CRLF file would otherwise print its carriage return inside the excerpt.
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

// Counts code points rather than UTF-8 bytes, so the caret count is in characters.
std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for ([[maybe_unused]] char32_t c : unicode::chars(text)) ++count;
  return count;
}

}  // namespace

std::string float_text(double value) { return shortest_text(value); }
std::string float_text(float value) { return shortest_text(value); }

// These builders leave keys and region empty; RecordShape::fill and fill_from_table add them as
// the fault passes outward.
Fault invalid_type(const Value& value, std::string_view expected) {
  return {fmt::format("invalid type: {}, expected {}", found(value), expected), {}, {}};
}

Fault invalid_value(std::int64_t value, std::string_view expected) {
  return {fmt::format("invalid value: integer `{}`, expected {}", value, expected), {}, {}};
}

Fault invalid_length(std::size_t length, std::string_view expected) {
  return {fmt::format("invalid length {}, expected {}", length, expected), {}, {}};
}

std::string render(const Fault& fault) {
  std::string out = fault.message + '\n';
  append_keys(out, fault);
  return out;
}

std::string render(const Fault& fault, std::string_view text) {
  // With no known region there is no line to show, so only the message and the key path are
  // printed.
  if (!fault.at.known()) return render(fault);
  const Position begin = fault.at.begin;
  const Position end = fault.at.end;
  const std::string_view line = line_of(text, begin.line);
  // Columns count from 1; this is the zero-based offset of the first caret.
  const std::size_t column = begin.column - 1;
  // Carets under the span as far as it lies on this line, at least one.
  const std::size_t rest = char_count(line) > column ? char_count(line) - column : 0;
  // Example: begin at column 7 and end at column 10 on a nine-character line give column 6, rest 3
  // and span 3, so three carets. A span that runs onto later lines is cut at this line's end, and
  // an empty span still gets one caret.
  const std::size_t span = end.line == begin.line && end.column > begin.column ? end.column - begin.column : rest;
  const std::size_t carets = std::max<std::size_t>(1, std::min(span, rest));

  // As wide as the line number plus one space, so the bars of the blank rows line up with the bar
  // in the "N | line" row.
  const std::string gutter(fmt::formatted_size("{}", begin.line) + 1, ' ');
  std::string out = fmt::format("TOML parse error at line {}, column {}\n", begin.line, begin.column);
  out += fmt::format("{}|\n", gutter);
  out += fmt::format("{} | {}\n", begin.line, line);
  // One space more than the column, matching the space after the bar in the excerpt row.
  out += fmt::format("{}|{}{}\n", gutter, std::string(column + 1, ' '), std::string(carets, '^'));
  out += fault.message + '\n';
  append_keys(out, fault);
  return out;
}

}  // namespace kv_core::definition
