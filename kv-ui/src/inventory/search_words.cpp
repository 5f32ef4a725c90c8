/*
 * Splits a search query into lowercase words. The query is trimmed and lowered, then cut at every
 * whitespace character, and runs of whitespace give no empty words; for example, " Oak  Log" gives
 * "oak" and "log".
 */
#include "kv_ui/inventory/search_words.hpp"

#include "kv_core/unicode.hpp"

namespace kv_ui::inventory {

std::vector<std::string> search_words(std::string_view query) {
  const std::string text = kv_core::unicode::to_lower(kv_core::unicode::trim(query));
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t before = at;
    if (!kv_core::unicode::is_whitespace(kv_core::unicode::next(text, at))) continue;
    if (before > start) words.push_back(text.substr(start, before - start));
    start = at;
  }
  if (start < text.size()) words.push_back(text.substr(start));
  return words;
}

}  // namespace kv_ui::inventory
