/*
 * Strips control characters from text and caps it at max_text_chars code points.
 */
#include "kv_input/text.hpp"

#include "kv_core/unicode.hpp"

#include <algorithm>

namespace kv_input {
namespace {

constexpr bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::string filter_text(std::string_view text) {
  std::string out;
  // UTF-8 needs at most four bytes per code point.
  out.reserve(std::min(text.size(), 4 * max_text_chars));
  std::size_t kept = 0;
  // Dropped control characters do not count toward the limit; the loop relies on next to advance
  // pos.
  for (std::size_t pos = 0; pos < text.size() && kept < max_text_chars;) {
    const char32_t c = kv_core::unicode::next(text, pos);
    if (is_control(c)) continue;
    kv_core::unicode::append(out, c);
    ++kept;
  }
  return out;
}

}  // namespace kv_input
