/*
 * Tests charm words in item data, effect clocks and names, experience progress, and armour points.
 * charms::parse reads one "name=level" word, charms::read splits a "charm:" string into such
 * words, and charms::level finds a charm on a stack. armour_points adds worn items' protection
 * from a registry, built by kv_test::RegistryBuilder, to what their warding charms give.
 */
#include "kv_core/registry.hpp"
#include "kv_core/survival.hpp"
#include "kv_test/registry.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

namespace charms = kv_core::survival::charms;
using charms::Charm;
using kv_core::item::ItemStack;
using testing::ElementsAre;
using testing::IsEmpty;

// Charm indices.
constexpr std::uint8_t keen = 0, warding = 3, hearthwarm = 7, stormcall = 14;

TEST(Charms, ReadsTheWordsInOrder) {
  EXPECT_THAT(charms::read("charm:keen=2,warding=1"), ElementsAre(Charm{keen, 2}, Charm{warding, 1}));
  // Empty words between commas are skipped, and a level above the charm's limit is lowered to it,
  // so 9 becomes 3.
  EXPECT_THAT(charms::read("charm:keen=2,,warding=9"), ElementsAre(Charm{keen, 2}, Charm{warding, 3}));
  // Repeated charms are kept in order, not merged.
  EXPECT_THAT(charms::read("charm:keen=1,keen=3"), ElementsAre(Charm{keen, 1}, Charm{keen, 3}));
  EXPECT_THAT(charms::read("charm:stormcall=1,"), ElementsAre(Charm{stormcall, 1}));
  // The prefix must be exactly "charm:", lowercase and at the very start; anything else reads as
  // no charms.
  for (const char* none : {"charm:", "Charm:keen=1", "charm", " charm:keen=1", "weave:keen=1"})
    EXPECT_THAT(charms::read(none), IsEmpty()) << none;
  EXPECT_THAT(charms::read(std::nullopt), IsEmpty());
}

TEST(Charms, ParsesOneWord) {
  // A level of 0 becomes 1. One leading '+' and leading zeros are allowed, and any level that fits
  // a byte is lowered to the charm's limit: 3 for keen, 2 for hearthwarm and stormcall. 256 fails,
  // as do a minus, a second plus, spaces, a second '=', a different case or a missing part.
  const std::pair<const char*, std::optional<Charm>> cases[] = {
      {"keen=0", Charm{keen, 1}},
      {"keen=+2", Charm{keen, 2}},
      {"keen=003", Charm{keen, 3}},
      {"keen=255", Charm{keen, 3}},
      {"hearthwarm=3", Charm{hearthwarm, 2}},
      {"stormcall=3", Charm{stormcall, 2}},
      {"soft_landing=1", Charm{4, 1}},
      {"keen=-1", std::nullopt},
      {"keen=", std::nullopt},
      {"keen=+", std::nullopt},
      {"keen=++1", std::nullopt},
      {"keen=256", std::nullopt},
      {"keen=1=2", std::nullopt},
      {"keen= 1", std::nullopt},
      {"keen =1", std::nullopt},
      {"Keen=1", std::nullopt},
      {"keen", std::nullopt},
      {"", std::nullopt},
      {"softlanding=1", std::nullopt},
  };
  for (const auto& [word, charm] : cases) EXPECT_EQ(charms::parse(word), charm) << word;
}

TEST(Charms, LevelOnAStackCountsTheFirstMention) {
  const ItemStack sword{5, 1, "charm:keen=1,warding=2,keen=3"};
  // Only the first keen word counts, so the level is 1 rather than 3.
  EXPECT_EQ(charms::level(sword, keen), 1);
  EXPECT_EQ(charms::level(sword, warding), 2);
  EXPECT_EQ(charms::level(sword, hearthwarm), 0);
  // A stack with count 0, item 0, no data, or no stack at all reads as level 0.
  EXPECT_EQ(charms::level(ItemStack{5, 0, sword.data}, keen), 0);
  EXPECT_EQ(charms::level(ItemStack{0, 1, sword.data}, keen), 0);
  EXPECT_EQ(charms::level(ItemStack{5, 1, std::nullopt}, keen), 0);
  EXPECT_EQ(charms::level(std::nullopt, keen), 0);
}

TEST(Effects, ClockRoundsUpToWholeSeconds) {
  using kv_core::survival::effects::clock;
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "0:00"},     {1, "0:01"},        {20, "0:01"}, {21, "0:02"}, {1200, "1:00"}, {1219, "1:01"},
      {72000, "60:00"}, {std::numeric_limits<std::uint32_t>::max(), "3579139:25"},
  };
  for (const auto& [ticks, text] : cases) EXPECT_EQ(clock(ticks), text) << ticks;
}

TEST(Effects, HarmfulKindsAndNames) {
  using kv_core::survival::effects::Effect;
  std::vector<std::uint8_t> harmful;
  for (std::uint8_t id = 0; id < 20; ++id)
    if (Effect{id}.harmful()) harmful.push_back(id);
  // Of ids 0 to 19, only these five are harmful.
  EXPECT_THAT(harmful, ElementsAre(1, 2, 3, 5, 7));
  EXPECT_EQ(Effect{9}.name(), "Fire Ward");
  EXPECT_EQ(Effect{11}.name(), "Leaping");
  // An id with no name gives an empty string, and id() returns any byte unchanged.
  EXPECT_EQ(Effect{12}.name(), "");
  EXPECT_EQ(Effect{200}.id(), 200);
}

TEST(Experience, ProgressThroughTheLevel) {
  using kv_core::survival::xp::progress;
  // Level L starts at L * L + 6 * L points and spans 2 * L + 7. So level 0 spans 7, level 1 starts
  // at 7 and spans 9, level 2 starts at 16 and spans 11, and 15 points is 8 of level 1's 9.
  const std::pair<std::uint32_t, std::pair<float, float>> cases[] = {
      {0, {0.0f, 7.0f}},  {6, {6.0f / 7.0f, 7.0f}}, {7, {0.0f, 9.0f}},
      {16, {0.0f, 11.0f}}, {15, {8.0f / 9.0f, 9.0f}}, {40, {0.0f, 15.0f}},
      // Level 65533 starts at 4294967287 points and spans 131073.
      {std::numeric_limits<std::uint32_t>::max(), {8.0f / 131073.0f, 131073.0f}},
  };
  for (const auto& [points, expected] : cases) {
    const auto [fraction, span] = progress(points);
    EXPECT_FLOAT_EQ(fraction, expected.first) << points;
    EXPECT_EQ(span, expected.second) << points;
  }
  // Just below each level's start the fraction stays under 1.
  for (std::uint32_t level = 1; level <= 65533; level += 997) {
    // Stays within 32 bits up to level 65533.
    const std::uint32_t start = level * level + 6 * level;
    EXPECT_LT(progress(start - 1).first, 1.0f) << level;
    EXPECT_EQ(progress(start).first, 0.0f) << level;
  }
}

TEST(Armour, WardingAddsToTheWornArmour) {
  kv_test::RegistryBuilder builder;
  builder.items("[[item]]\nid = 'helmet'\nkind = 'wear:head'\nprotect = 2\n"
                "[[item]]\nid = 'boots'\nkind = 'wear:feet'\nprotect = 1\n"
                "[[item]]\nid = 'stick'\n");
  const kv_core::registry::Registry& registry = builder.registry();
  const kv_core::item::ItemId helmet = *registry.item_id("helmet"), boots = *registry.item_id("boots"),
                              stick = *registry.item_id("stick");
  using kv_core::survival::record::armour_points;

  EXPECT_EQ(armour_points(registry, {}), 0u);
  // Empty slots count nothing, so the helmet's 2 plus the boots' 1 give 3.
  EXPECT_EQ(armour_points(registry, {ItemStack{helmet, 1, {}}, {}, {}, ItemStack{boots, 1, {}}}), 3u);
  const std::string warded = "charm:warding=3";
  // Warding 3 on all four stacks raises 3 to 15, so the twelve extra points come from the warded
  // stacks, the sticks included.
  EXPECT_EQ(armour_points(registry, {ItemStack{helmet, 1, warded}, ItemStack{stick, 1, warded},
                                     ItemStack{stick, 1, warded}, ItemStack{boots, 1, warded}}),
            15u);
  // A helmet with count 0 gives nothing, and a charm other than warding adds nothing.
  EXPECT_EQ(armour_points(registry, {ItemStack{helmet, 0, warded}, ItemStack{stick, 1, "charm:keen=3"}, {}, {}}), 0u);
}

}  // namespace
