/*
 * Tests weapon lookup: `find` matches an item name exactly against the fixed `guns` table and
 * returns its row index with the row. `of` and `is_item` first resolve a held `ItemStack` through
 * a registry built by the fixture. Empty stacks, absent stacks and ids past the registry's item
 * list give nothing or false.
 */
#include "kv_core/registry.hpp"
#include "kv_core/weapons.hpp"
#include "kv_test/registry.hpp"

#include <gtest/gtest.h>

namespace {

namespace weapons = kv_core::weapons;
using kv_core::item::ItemStack;

// Only an exact, case-sensitive match counts: prefixes, longer names, other items' names and the
// empty string all miss.
TEST(Weapons, FindsGunsByExactName) {
  ASSERT_TRUE(weapons::find("gun_pistol"));
  EXPECT_EQ(weapons::find("gun_pistol")->index, 0u);
  EXPECT_EQ(weapons::find("gun_pistol")->gun.ammo, "ammo_light");
  const std::optional<weapons::Found> flare = weapons::find("gun_flare");
  ASSERT_TRUE(flare);
  EXPECT_EQ(flare->index, 8u);
  EXPECT_EQ(flare->gun.ammo, "ammo_flare");
  EXPECT_EQ(flare->gun.codes[1], 3);
  for (const char* near_miss : {"Gun_pistol", "gun_pisto", "gun_pistols", "ammo_light", ""})
    EXPECT_EQ(weapons::find(near_miss), std::nullopt) << near_miss;
  // The view is 11 bytes including a trailing NUL, so the match is by full length and not up to
  // the first NUL.
  EXPECT_EQ(weapons::find(std::string_view("gun_pistol\0", 11)), std::nullopt);
}

// Pins individual cells so that reordering or editing a row shows up here.
TEST(Weapons, TableHoldsTheRowsAsWritten) {
  EXPECT_EQ(weapons::guns[5].item, "gun_sniper");
  EXPECT_EQ(weapons::guns[5].numbers[3], 0.05f);
  EXPECT_EQ(weapons::guns[5].counts[1], 60);
  EXPECT_EQ(weapons::guns[3].flag, 1);
  EXPECT_EQ(weapons::guns[4].numbers[9], 1.15f);
}

class HeldWeapons : public testing::Test {
 protected:
  // The registry holds just these two items, loaded from a TOML-like text.
  HeldWeapons() { builder.items("[[item]]\nid = 'gun_rifle'\n[[item]]\nid = 'grapple_gun'\n"); }

  // Dereferences `item_id`, so `name` must be one of the two registered items.
  ItemStack stack(std::string_view name, std::uint8_t count) { return {*registry().item_id(name), count, {}}; }
  const kv_core::registry::Registry& registry() { return builder.registry(); }

  kv_test::RegistryBuilder builder;
};

TEST_F(HeldWeapons, OfAStack) {
  ASSERT_TRUE(weapons::of(registry(), stack("gun_rifle", 1)));
  EXPECT_EQ(weapons::of(registry(), stack("gun_rifle", 1))->index, 3u);
  // A count of zero is treated like holding nothing.
  EXPECT_EQ(weapons::of(registry(), stack("gun_rifle", 0)), std::nullopt);
  // A registered item that has no row in the gun table is not a weapon.
  EXPECT_EQ(weapons::of(registry(), stack("grapple_gun", 1)), std::nullopt);
  EXPECT_EQ(weapons::of(registry(), std::nullopt), std::nullopt);
  const auto past_the_end = static_cast<kv_core::item::ItemId>(registry().items.size());
  // The id one past the last registered item must be rejected.
  EXPECT_EQ(weapons::of(registry(), ItemStack{past_the_end, 1, {}}), std::nullopt);
}

TEST_F(HeldWeapons, IsItemNamesTheHeldItem) {
  EXPECT_TRUE(weapons::is_item(registry(), stack("grapple_gun", 1), "grapple_gun"));
  // An empty stack names no item, even when its id matches.
  EXPECT_FALSE(weapons::is_item(registry(), stack("grapple_gun", 0), "grapple_gun"));
  EXPECT_FALSE(weapons::is_item(registry(), stack("grapple_gun", 1), "grapple_gu"));
  EXPECT_FALSE(weapons::is_item(registry(), stack("gun_rifle", 1), "grapple_gun"));
  EXPECT_FALSE(weapons::is_item(registry(), ItemStack{0, 1, {}}, "nothing"));
  EXPECT_FALSE(weapons::is_item(registry(), std::nullopt, "grapple_gun"));
  const auto past_the_end = static_cast<kv_core::item::ItemId>(registry().items.size());
  EXPECT_FALSE(weapons::is_item(registry(), ItemStack{past_the_end, 1, {}}, "grapple_gun"));
}

}  // namespace
