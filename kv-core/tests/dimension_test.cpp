/*
 * Checks the starting values of a new world: the eighteen default game rules, the default and
 * fresh WorldOptions, and lookups of rules and biomes by name or index. It also covers what comes
 * back for unknown names and out-of-range indexes.
 */
#include "kv_core/dimension.hpp"
#include "kv_core/player.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using kv_core::Color;
using kv_core::dimension::biome;
using kv_core::dimension::biome_id;
using kv_core::dimension::FlatLayer;
using kv_core::dimension::Weather;
using kv_core::dimension::WorldOptions;
using kv_core::player::GameRules;
using kv_core::player::RuleMap;

TEST(GameRules, DefaultsAreTheEighteenRulesOfANewWorld) {
  const RuleMap expected{
      {"doDaylightCycle", 1},      {"doWeatherCycle", 1},        {"doMobSpawning", 1},
      {"mobGriefing", 1},          {"keepInventory", 1},         {"doFireTick", 0},
      {"commandBlockOutput", 1},   {"sendCommandFeedback", 1},   {"randomTickSpeed", 3},
      {"doTileDrops", 1},          {"fallDamage", 1},            {"maxCommandChainLength", 65536},
      {"tntExplodes", 1},          {"pvp", 0},                   {"commandBlocksEnabled", 1},
      {"doBlockTicks", 1},         {"doEntityAI", 1},            {"doStalker", 1},
  };
  // On/off rules are stored as 1 and 0 in the same integer map as numeric rules such as
  // randomTickSpeed.
  EXPECT_EQ(GameRules::defaults().rules, expected);
  // Checking the size of the literal itself means a duplicated key in it cannot shrink the map
  // unnoticed.
  EXPECT_EQ(expected.size(), 18u);
}

TEST(WorldOptions, DefaultsAreThoseOfANewWorld) {
  const WorldOptions options = WorldOptions::defaults();
  EXPECT_EQ(options.name, "New World");
  EXPECT_EQ(options.layers, (std::vector<FlatLayer>{{"bedrock", 1}, {"dirt", 2}, {"grass_block", 1}}));
  EXPECT_EQ(options.biome, "meadow");
  EXPECT_TRUE(options.biomes.empty());
  EXPECT_EQ(options.map, std::nullopt);
  EXPECT_EQ(options.seed, 0);
  EXPECT_TRUE(options.rules.empty());

  // Each dial is reached through a member pointer, so one loop checks all twelve floats.
  for (const float WorldOptions::*dial :
       {&WorldOptions::hills, &WorldOptions::biome_size, &WorldOptions::trees, &WorldOptions::caves,
        &WorldOptions::mountains, &WorldOptions::oceans, &WorldOptions::rivers, &WorldOptions::flowers,
        &WorldOptions::ores, &WorldOptions::villages, &WorldOptions::ruins, &WorldOptions::animals})
    EXPECT_EQ(options.*dial, 1.0f);
  EXPECT_EQ(options.sea_level, 64);
  EXPECT_EQ(options.start_time, 1000u);

  struct Switch {
    bool WorldOptions::*field;
    bool on;
  };
  for (const Switch s : {Switch{&WorldOptions::structures, true}, Switch{&WorldOptions::creatures, true},
                         Switch{&WorldOptions::villagers, true}, Switch{&WorldOptions::commands, true},
                         Switch{&WorldOptions::starter_cottage, true}, Switch{&WorldOptions::hardcore, false}})
    EXPECT_EQ(options.*s.field, s.on);
  for (const std::uint8_t WorldOptions::*small :
       {&WorldOptions::land, &WorldOptions::mode, &WorldOptions::difficulty, &WorldOptions::world_type})
    EXPECT_EQ(options.*small, 0);

  // defaults() equals a value-initialized WorldOptions, so the member initializers are the
  // defaults.
  EXPECT_EQ(options, WorldOptions{});
}

// Resetting the three fields where fresh() differs gives back the defaults, so no other field
// differs.
TEST(WorldOptions, FreshDiffersOnlyInCottageModeAndDifficulty) {
  WorldOptions fresh = WorldOptions::fresh();
  EXPECT_FALSE(fresh.starter_cottage);
  EXPECT_EQ(fresh.mode, 1);
  EXPECT_EQ(fresh.difficulty, 2);
  EXPECT_NE(fresh, WorldOptions::defaults());

  fresh.starter_cottage = true;
  fresh.mode = 0;
  fresh.difficulty = 0;
  EXPECT_EQ(fresh, WorldOptions::defaults());
}

TEST(Lookups, RulesAndBiomesAreFoundByExactName) {
  const GameRules rules = GameRules::defaults();
  struct Rule {
    const char* name;
    std::int64_t value;
  };
  // Rule lookups are case-sensitive. An unknown or empty name gives 0, which cannot be told apart
  // from a rule set to 0.
  for (const Rule r : {Rule{"randomTickSpeed", 3}, Rule{"maxCommandChainLength", 65536}, Rule{"pvp", 0},
                       Rule{"dodaylightcycle", 0}, Rule{"", 0}})
    EXPECT_EQ(rules.get(r.name), r.value) << '"' << r.name << '"';

  struct Id {
    const char* id;
    std::optional<std::uint8_t> index;
  };
  // biome_id gives the row index only for an exact id. Any other string, including a display name,
  // gives nullopt.
  for (const Id i : {Id{"meadow", 0}, Id{"tide_larder", 20}, Id{"rift", 26}, Id{"Meadow", std::nullopt},
                     Id{"Tide Pantry", std::nullopt}, Id{"", std::nullopt}})
    EXPECT_EQ(biome_id(i.id), i.index) << '"' << i.id << '"';

  struct Row {
    std::uint8_t index;
    const char* id;
    const char* name;
  };
  // Indexes past the last row, 26, fall back to row 0 (meadow) rather than failing.
  for (const Row r : {Row{0, "meadow", "Meadow"}, Row{25, "void", "The Void"}, Row{26, "rift", "Rift"},
                      Row{27, "meadow", "Meadow"}, Row{255, "meadow", "Meadow"}}) {
    EXPECT_EQ(biome(r.index).id, r.id) << int{r.index};
    EXPECT_EQ(biome(r.index).name, r.name) << int{r.index};
  }
}

TEST(Biomes, RowsHoldTheirTintsAndWeather) {
  // biome(255) falls back to the meadow row, so its water tint is that row's.
  const auto& rift = biome(26);
  EXPECT_EQ(rift.grass, Color::rgba(96, 108, 92));
  EXPECT_EQ(rift.foliage, Color::rgba(86, 98, 84));
  EXPECT_EQ(rift.water, Color::rgba(60, 82, 100));
  EXPECT_EQ(rift.weather, Weather::rain);
  EXPECT_EQ(biome(6).weather, Weather::snow);
  EXPECT_EQ(biome(10).weather, Weather::none);
  EXPECT_EQ(biome(255).water, Color::rgba(74, 143, 214));
}

}  // namespace
