/*
 * Reads charms from an item's data text: a "charm:" prefix and then comma-separated words of the
 * form key=level. parse turns one word into a charm, for_each_charm walks the words and stops once
 * its callback returns false, and read and level are its callers, the first keeping every charm
 * and the second stopping at the first of one kind.
 */
#include "kv_core/numeric.hpp"
#include "kv_core/survival.hpp"

#include <algorithm>

namespace kv_core::survival::charms {
namespace {

constexpr std::string_view data_prefix = "charm:";

// Calls `each` with every accepted charm of the text in order until it
// returns false.
template <class Each>
void for_each_charm(std::optional<std::string_view> data, Each each) {
  // Text without the prefix holds no charms.
  if (!data || !data->starts_with(data_prefix)) return;
  std::string_view rest = data->substr(data_prefix.size());
  while (true) {
    const std::size_t comma = rest.find(',');
    // A word that does not parse, such as the empty word after a trailing comma, is skipped rather
    // than ending the walk.
    if (const std::optional<Charm> charm = parse(rest.substr(0, comma)); charm && !each(*charm)) return;
    if (comma == std::string_view::npos) return;
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace

std::optional<Charm> parse(std::string_view word) {
  const std::size_t equals = word.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  // The charm's index is the kind's place in kinds.
  const auto kind = std::ranges::find(kinds, word.substr(0, equals), &Kind::key);
  if (kind == kinds.end()) return std::nullopt;
  std::string_view digits = word.substr(equals + 1);
  // A leading '+' is allowed; the level is clamped, so 0 reads as 1 and, with a max of 5, "+9"
  // reads as 5.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  const std::optional<std::uint8_t> level = numeric::parse_decimal<std::uint8_t>(digits);
  if (!level) return std::nullopt;
  return Charm{static_cast<std::uint8_t>(kind - kinds.begin()),
               std::clamp<std::uint8_t>(*level, 1, kind->max_level)};
}

std::vector<Charm> read(std::optional<std::string_view> data) {
  std::vector<Charm> out;
  for_each_charm(data, [&](Charm charm) {
    out.push_back(charm);
    return true;
  });
  return out;
}

std::uint8_t level(const std::optional<item::ItemStack>& stack, std::uint8_t index) {
  // Empty or absent stacks count as level 0, as does a stack without the charm.
  if (!stack || stack->count == 0 || stack->item == 0) return 0;
  std::uint8_t found = 0;
  for_each_charm(stack->data, [&](Charm charm) {
    if (charm.index != index) return true;
    found = charm.level;
    return false;
  });
  return found;
}

}  // namespace kv_core::survival::charms
