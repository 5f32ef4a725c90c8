// Reading the font file: glyphs of nine rows drawn with "#" for ink,
// each opened by a line "glyph <character>" or "glyph U+<hex>".

#include "kv_core/font.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/core.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <optional>

namespace kv_core::font {
namespace {

constexpr std::string_view glyph_prefix = "glyph ";
// Rows are stored as 16-bit masks with one bit per column, so no row can be wider than 16.
constexpr std::size_t max_width = 16;

// The character in single quotes, with characters that do not print written
// as their code point: 'A', '\u{301}'.
std::string quoted(char32_t c) {
  std::string out = "'";
  switch (c) {
    case '\0': out += "\\0"; break;
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\'': out += "\\'"; break;
    case '\\': out += "\\\\"; break;
    default: {
      const auto code = static_cast<UChar32>(c);
      // Combining marks are escaped even when printable, because inside the quotes they would
      // merge with the quote mark.
      if (u_isprint(code) && !u_hasBinaryProperty(code, UCHAR_GRAPHEME_EXTEND)) {
        unicode::append(out, c);
      } else {
        out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
      }
    }
  }
  return out + "'";
}

// Keeps everything up to the end of the last non-whitespace character: "ab \r" becomes "ab", and a
// line of only whitespace becomes empty.
std::string_view trim_end(std::string_view line) {
  std::size_t end = 0;
  for (std::size_t pos = 0; pos < line.size();) {
    if (!unicode::is_whitespace(unicode::next(line, pos))) end = pos;
  }
  return line.substr(0, end);
}

// The character a glyph line names.
Result<char32_t> glyph_name(std::string_view rest) {
  // A hex name needs at least four characters after "U+": "U+0041" names 'A', but "U+41" is too
  // short and names the character 'U'. Trailing non-hex text, surrogates and values past the
  // Unicode range are errors.
  if (rest.size() >= 6 && rest.starts_with("U+")) {
    const std::string_view digits = rest.substr(2);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc{} || end != digits.data() + digits.size() || !unicode::is_scalar_value(value)) {
      return fail(fmt::format("bad glyph name {}", rest));
    }
    return static_cast<char32_t>(value);
  }
  std::size_t pos = 0;
  // Otherwise the first character names the glyph and the rest is ignored; an empty name gives
  // U+FFFD.
  return rest.empty() ? U'\uFFFD' : unicode::next(rest, pos);
}

// The glyph being read.
struct OpenGlyph {
  char32_t c = 0;
  std::array<std::uint16_t, glyph_rows> masks{};
  std::size_t rows = 0;
  std::size_t width = 0;  // bytes in the first row
  bool uneven = false;

  void add_row(std::string_view row) {
    // Width is counted in bytes, so each byte of a non-ASCII character in a row counts toward it.
    if (rows == 0) width = row.size();
    uneven |= row.size() != width;
    // Rows past glyph_rows set no bits but are still counted, so finish can report the real number
    // of rows.
    if (rows < glyph_rows) {
      // Bit x stands for column x, so the leftmost column is the lowest bit; any character other
      // than '#' is blank.
      for (std::size_t x = 0; x < std::min(row.size(), max_width); ++x) {
        if (row[x] == '#') masks[rows] |= static_cast<std::uint16_t>(1U << x);
      }
    }
    ++rows;
  }

  Result<Glyph> finish() const {
    // The checks run in this order, and only the first one that fails is reported.
    if (rows != glyph_rows) return fail(fmt::format("glyph {}: {} rows", quoted(c), rows));
    if (width < 1 || width > max_width) return fail(fmt::format("glyph {}: width {}", quoted(c), width));
    if (uneven) return fail(fmt::format("glyph {}: uneven rows", quoted(c)));
    return Glyph{masks, static_cast<std::uint8_t>(width)};
  }
};

}  // namespace

Result<Font> Font::parse(std::string_view text) {
  std::unordered_map<char32_t, Glyph> glyphs;
  std::optional<OpenGlyph> open;
  // Closes the open glyph, if there is one; a later glyph for the same character replaces an
  // earlier one.
  const auto finish = [&]() -> Status {
    if (!open) return {};
    auto glyph = open->finish();
    if (!glyph) return fail(std::move(glyph).error());
    glyphs.insert_or_assign(open->c, *glyph);
    return {};
  };

  while (!text.empty()) {
    // Taking the minimum turns npos into the text's end when the last line has no line feed.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    line = trim_end(line);  // a carriage return before the line feed too

    // Blank lines are skipped even inside a glyph, so an empty row must be drawn with some
    // character that is neither whitespace nor '#'.
    if (line.empty() || line.starts_with("//")) continue;
    if (line.starts_with(glyph_prefix)) {
      if (auto done = finish(); !done) return fail(std::move(done).error());
      auto c = glyph_name(line.substr(glyph_prefix.size()));
      if (!c) return fail(std::move(c).error());
      open = OpenGlyph{*c};
    } else if (open) {
      open->add_row(line);
    }
  }
  // The last glyph has no following header to close it.
  if (auto done = finish(); !done) return fail(std::move(done).error());
  if (glyphs.empty()) return fail("no glyphs");
  return Font(std::move(glyphs));
}

}  // namespace kv_core::font
