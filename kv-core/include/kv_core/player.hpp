#pragma once

// The player: a world's game rules (named integers, a switch being on when
// its value is not 0), the inventory the HUD reads and the characters a
// player or world name may hold.

#include "kv_core/item.hpp"
#include "kv_core/wear.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

struct Inventory {
  std::vector<std::optional<item::ItemStack>> slots;  // the hotbar first, slots 0 to 8
  std::uint8_t selected = 0;                          // the selected hotbar slot
  std::optional<item::ItemStack> offhand;
  wear::Worn worn;  // head, chest, legs, feet

  // The stack in the selected slot; none when that slot is past the list or
  // holds no item.
  std::optional<item::ItemStack> held() const;
};

// The character to put into a name for one typed or pasted: white space
// becomes "_"; control characters, the double quote, "@", "[", "]", "{", "}"
// and "§" give none, to be dropped; anything else is kept.
std::optional<char32_t> name_char(char32_t c);

}  // namespace kv_core::player
