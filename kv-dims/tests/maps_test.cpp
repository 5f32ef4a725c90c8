/*
 * Checks the map lookup and how choose and MapRules::apply rewrite a WorldOptions. Each case
 * starts from the same edited world and builds the expected world by overwriting only the fields
 * the map may change. Whole structs are compared, so any stray write to name, seed, commands or
 * hills also fails. The last test checks MapRules equality at compile time.
 */
#include "kv_dims/maps.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace kv_dims::maps;
using kv_core::player::RuleMap;

TEST(Maps, FindTakesTheExactId) {
  ASSERT_NE(find("delve"), nullptr);
  EXPECT_EQ(find("delve")->title, "The Delve");
  EXPECT_EQ(find("delve")->pack, "delve");
  ASSERT_NE(find("tutorial"), nullptr);
  EXPECT_EQ(find("tutorial")->pack, std::nullopt);
  // Lookup is exact and case-sensitive: the empty id and a differently cased id both miss.
  for (const std::string_view id : {"", "Jade", "nowhere"}) EXPECT_EQ(find(id), nullptr) << '"' << id << '"';
}

// A world being edited: a map already picked, overrides, hardcore on and
// fields that picking a map must not touch.
WorldOptions edited() {
  WorldOptions options = WorldOptions::fresh();
  options.name = "Edited";
  options.seed = -7;
  options.map = "sakura";
  options.rules = {{"pvp", 1}, {"doFireTick", 1}};
  options.hardcore = true;
  options.commands = false;
  options.mode = 3;
  options.difficulty = 3;
  options.creatures = false;
  options.villagers = false;
  options.start_time = 18000;
  options.hills = 2.5f;
  return options;
}

TEST(Maps, ChooseWritesTheMapAndItsRules) {
  struct Case {
    std::optional<std::string_view> id;
    std::optional<std::string> map;
    std::uint8_t mode, difficulty;
    bool creatures, villagers;
    std::uint32_t start_time;
    RuleMap rules;
    bool hardcore;
  };
  const RuleMap tutorial_rules{{"keepInventory", 1}, {"doWeatherCycle", 0}, {"mobGriefing", 0},
                               {"doFireTick", 0}, {"commandBlockOutput", 0}};
  const RuleMap delve_rules{{"mobGriefing", 0}, {"doFireTick", 0}, {"commandBlockOutput", 0}};
  // Columns follow Case: id, stored map, mode, difficulty, creatures, villagers, start_time,
  // rules, hardcore. Unknown ids, including "Jade", fall back to fresh values (mode 1, difficulty
  // 2, creatures and villagers on, time 1000) and keep hardcore on, while a known map turns
  // hardcore off.
  const Case cases[] = {
      {"jade", "jade", 1, 1, true, true, 1000, {}, false},
      {"tutorial", "tutorial", 1, 0, false, true, 1000, tutorial_rules, false},
      {"delve", "delve", 1, 2, true, false, 6000, delve_rules, false},
      {"frost", "frost", 1, 1, true, false, 3000, {}, false},
      {"skyblock", "skyblock", 1, 2, true, false, 1000, {}, false},
      {"Jade", std::nullopt, 1, 2, true, true, 1000, {}, true},
      {"nowhere", std::nullopt, 1, 2, true, true, 1000, {}, true},
      {std::nullopt, std::nullopt, 1, 2, true, true, 1000, {}, true},
  };
  for (const Case& c : cases) {
    WorldOptions options = edited();
    choose(options, c.id);

    WorldOptions expected = edited();
    expected.map = c.map;
    expected.mode = c.mode;
    expected.difficulty = c.difficulty;
    expected.creatures = c.creatures;
    expected.villagers = c.villagers;
    expected.start_time = c.start_time;
    // Rules are replaced, not merged: for delve, the pvp override from edited() is gone and
    // doFireTick goes from 1 to 0.
    expected.rules = c.rules;
    expected.hardcore = c.hardcore;
    EXPECT_EQ(options, expected) << c.id.value_or("(none)");
  }
}

TEST(Maps, ApplyLeavesTheMapAndOtherFieldsAlone) {
  WorldOptions options = edited();
  // Applied directly, the rules leave map at "sakura"; only choose records the map id.
  DELVE_RULES.apply(options);

  WorldOptions expected = edited();
  expected.mode = 1;
  expected.difficulty = 2;
  expected.creatures = true;
  expected.villagers = false;
  expected.start_time = 6000;
  expected.hardcore = false;
  expected.rules = {{"mobGriefing", 0}, {"doFireTick", 0}, {"commandBlockOutput", 0}};
  EXPECT_EQ(options, expected);
}

TEST(Maps, RulesCompareByWhatTheyHold) {
  static constexpr RuleOverride same[] = {{"mobGriefing", 0}, {"doFireTick", 0}, {"commandBlockOutput", 0}};
  static constexpr RuleOverride other[] = {{"mobGriefing", 0}, {"doFireTick", 1}, {"commandBlockOutput", 0}};
  // MapRules compares the overrides by content, so an equal array at another address matches
  // DELVE_RULES, while changing one value or the second member does not.
  static_assert(MapRules{same, 0, 6000, 1, 2, true, false} == DELVE_RULES);
  static_assert(MapRules{other, 0, 6000, 1, 2, true, false} != DELVE_RULES);
  static_assert(MapRules{same, 1, 6000, 1, 2, true, false} != DELVE_RULES);
  static_assert(DEFAULT_RULES != FROST_RULES);
}

}  // namespace
