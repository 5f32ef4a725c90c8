/*
 * Turns a map id into world settings. find looks the id up among the builtin maps, and rules_of
 * picks the rule set for it. choose then either records the map and applies its MapRules, or, for
 * no id or an unknown one, resets the same fields to WorldOptions::fresh(). Name, seed and the
 * other fields stay untouched in both branches.
 */
#include "kv_dims/maps.hpp"

#include <string>

namespace kv_dims::maps {
namespace {

const MapRules& rules_of(std::string_view id) {
  if (id == "tutorial") return TUTORIAL_RULES;
  if (id == "skyblock") return SKYBLOCK_RULES;
  if (id == "delve") return DELVE_RULES;
  if (id == "frost") return FROST_RULES;
  // Any id not listed above gets DEFAULT_RULES.
  return DEFAULT_RULES;
}

}  // namespace

void MapRules::apply(WorldOptions& options) const {
  options.mode = mode;
  options.difficulty = difficulty;
  options.creatures = creatures;
  options.villagers = villagers;
  options.start_time = start_time;
  options.hardcore = false;
  options.rules.clear();
  // Overrides replace the whole rule map; a name listed twice keeps its last value.
  for (const RuleOverride& rule : rules) options.rules.insert_or_assign(std::string(rule.name), rule.value);
}

const BuiltinMap* find(std::string_view id) {
  const auto found = std::ranges::find(builtin_maps, id, &BuiltinMap::id);
  return found == builtin_maps.end() ? nullptr : &*found;
}

void choose(WorldOptions& options, std::optional<std::string_view> id) {
  if (const BuiltinMap* map = id ? find(*id) : nullptr) {
    options.map = std::string(map->id);
    rules_of(map->id).apply(options);
    return;
  }
  const WorldOptions fresh = WorldOptions::fresh();
  options.map.reset();
  options.mode = fresh.mode;
  options.difficulty = fresh.difficulty;
  options.creatures = fresh.creatures;
  options.villagers = fresh.villagers;
  options.start_time = fresh.start_time;
  options.rules.clear();
}

}  // namespace kv_dims::maps
