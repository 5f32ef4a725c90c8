/*
 * Checks is_gun for a gun-table item, the grapple gun, a plain item, a gun stack of count 0, and
 * no stack at all.
 */
#include "kv_render/arms.hpp"

#include "kv_test/scene_registry.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

struct GunCase {
  std::optional<std::string_view> item;  // none: no stack at all
  std::uint8_t count;
  bool gun;
};

TEST(ArmsIsGun, GunTableItemsAndTheGrappleGunOnly) {
  const auto registry = kv_test::scene_registry();
  // A gun stack with count 0 does not count as a gun.
  const GunCase cases[] = {
      {"gun_pistol", 1, true}, {"grapple_gun", 1, true}, {"stick", 1, false},
      {"gun_pistol", 0, false}, {std::nullopt, 0, false},
  };
  for (const auto& c : cases) {
    std::optional<kv_core::item::ItemStack> stack;
    if (c.item) stack = kv_core::item::ItemStack{registry->item_id(*c.item).value(), c.count, {}};
    EXPECT_EQ(kv_render::arms::is_gun(*registry, stack), c.gun) << c.item.value_or("none") << " x" << int(c.count);
  }
}

}  // namespace
