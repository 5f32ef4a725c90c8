/*
 * A stack counts as a gun when weapons::of finds a weapon for it, or when it is the grapple_gun
 * item.
 */
#include "kv_render/arms.hpp"

#include "kv_core/weapons.hpp"

namespace kv_render::arms {

bool is_gun(const kv_core::registry::Registry& registry, const std::optional<kv_core::item::ItemStack>& stack) {
  return kv_core::weapons::of(registry, stack).has_value() || kv_core::weapons::is_item(registry, stack, "grapple_gun");
}

}  // namespace kv_render::arms
