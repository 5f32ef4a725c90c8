/*
 * Gives the starting rule values as integers, with switches as 1 or 0. get returns 0 for a name
 * not in the map, the same as a switch that is off.
 */
#include "kv_core/player.hpp"

namespace kv_core::player {

GameRules GameRules::defaults() {
  return {RuleMap{
      {"doDaylightCycle", 1},
      {"doWeatherCycle", 1},
      {"doMobSpawning", 1},
      {"mobGriefing", 1},
      {"keepInventory", 1},
      {"doFireTick", 0},
      {"commandBlockOutput", 1},
      {"sendCommandFeedback", 1},
      {"randomTickSpeed", 3},
      {"doTileDrops", 1},
      {"fallDamage", 1},
      {"maxCommandChainLength", 65536},
      {"tntExplodes", 1},
      {"pvp", 0},
      {"commandBlocksEnabled", 1},
      {"doBlockTicks", 1},
      {"doEntityAI", 1},
      {"doStalker", 1},
  }};
}

std::int64_t GameRules::get(std::string_view name) const {
  const auto found = rules.find(name);
  return found == rules.end() ? 0 : found->second;
}

}  // namespace kv_core::player
