#pragma once

// A world's game rules: named integers, a switch being on when its value is
// not 0.

#include <cstdint>
#include <functional>
#include <map>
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

}  // namespace kv_core::player
