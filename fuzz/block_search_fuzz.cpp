// Reads the input as the block picker's search text. Every candidate kept
// must match; a candidate named by the whole query always matches it; the
// kept ones stay in order.

#include "kv_core/unicode.hpp"
#include "kv_ui/inventory/search_words.hpp"
#include "kv_ui/menus/flat.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using kv_ui::menus::flat::Candidate;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view query(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> words = kv_ui::inventory::search_words(query);

  const std::vector<Candidate> candidates = {
      {"water", "water"},
      {"grass_block", "grass block"},
      {"oak_log", "oak log"},
      {std::string(query), kv_core::unicode::to_lower(query)},
      {"", kv_core::unicode::to_lower(kv_core::unicode::trim(query))},
  };
  if (!kv_ui::menus::flat::matches(candidates.back(), words)) __builtin_trap();

  const std::vector<Candidate> kept = kv_ui::menus::flat::filter_candidates(candidates, query);
  if (words.empty() && kept.size() != candidates.size()) __builtin_trap();
  auto next = candidates.begin();
  for (const Candidate& candidate : kept) {
    if (!kv_ui::menus::flat::matches(candidate, words)) __builtin_trap();
    next = std::find(next, candidates.end(), candidate);
    if (next == candidates.end()) __builtin_trap();
    ++next;
  }
  return 0;
}
