#pragma once

// A world's game rules: named integers, a switch being on when its value is
// not 0; and what a player's name may hold.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kv_core::player {

// Rule name to value, in byte order of the names.
using RuleMap = std::map<std::string, std::int64_t, std::less<>>;

struct GameRules {
  RuleMap rules;

  // The 18 rules of a new world.
  static GameRules defaults();

  // The value of the rule named exactly `name`; 0, as for a rule that is off,
  // when there is none.
  std::int64_t get(std::string_view name) const;
};

// The character a player or world name takes for `c`: white space becomes
// "_"; control characters, the double quote, "@", "[", "]", "{", "}" and "§"
// are dropped (none); anything else is kept.
std::optional<char32_t> name_char(char32_t c);

}  // namespace kv_core::player
