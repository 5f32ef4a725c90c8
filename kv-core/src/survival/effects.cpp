#include "kv_core/survival.hpp"

#include <fmt/format.h>

namespace kv_core::survival::effects {

std::string_view Effect::name() const {
  constexpr std::array<std::string_view, 12> names{
      "Regeneration", "Poison",     "Bleeding",  "Burning",    "Swiftness",   "Slowness",
      "Strength",     "Weakness",   "Resistance", "Fire Ward", "Night Sight", "Leaping"};
  return value < names.size() ? names[value] : std::string_view();
}

std::string clock(std::uint32_t ticks) {
  // Rounded up without adding 19 first, which would wrap near the top.
  const std::uint32_t seconds = ticks / 20 + (ticks % 20 != 0 ? 1 : 0);
  return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

}  // namespace kv_core::survival::effects
