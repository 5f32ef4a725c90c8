/*
 * Totals armour points: the registry's figure for the worn items plus the warding charm level of
 * each worn stack, empty slots adding zero.
 */
#include "kv_core/registry.hpp"
#include "kv_core/survival.hpp"

namespace kv_core::survival::record {

std::uint32_t armour_points(const registry::Registry& registry, const wear::Worn& worn) {
  std::uint32_t points = registry.armour(worn);
  for (const std::optional<item::ItemStack>& stack : worn) points += charms::level(stack, charms::warding);
  return points;
}

}  // namespace kv_core::survival::record
