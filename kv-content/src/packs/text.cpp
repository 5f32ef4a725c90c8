/*
 * Prepares pack texts for display: control characters are dropped and the rest is cut to a
 * character limit, then white space is trimmed from both ends. Because of that order, the limit
 * counts characters before the trim.
 */
#include "packs/text.hpp"

#include "kv_core/unicode.hpp"

#include <algorithm>
#include <iterator>

namespace kv_content::packs {

std::string strip_controls(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t count = 0;
  for (const char32_t c : kv_core::unicode::chars(text)) {
    if (is_control(c)) continue;
    // The count is compared before it goes up, so limit 3 keeps three characters and limit 0 keeps
    // none.
    if (count++ == limit) break;
    kv_core::unicode::append(out, c);
  }
  return out;
}

std::string_view trim(std::string_view text) {
  std::size_t begin = text.size();
  std::size_t end = 0;
  const auto characters = kv_core::unicode::chars(text);
  for (auto it = characters.begin(); it != characters.end(); ++it) {
    if (kv_core::unicode::is_whitespace(*it)) continue;
    begin = std::min(begin, it.offset());
    end = std::next(it).offset();
  }
  // Empty or all-white-space text leaves begin at the size and end at 0, which gives an empty
  // view.
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

std::string clean(std::string_view text, std::size_t limit) { return std::string(trim(strip_controls(text, limit))); }

}  // namespace kv_content::packs
