#pragma once

// The built-in maps: ready-made worlds a new world can start in, each with the
// world settings it needs. The world creation screen's map tab lists them and
// writes the picked one into the options of the world being made.

#include "kv_core/dimension.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kv_dims::maps {

using kv_core::dimension::WorldOptions;

struct BuiltinMap {
  std::string_view id;
  std::string_view title;
  std::string_view blurb;
  std::optional<std::string_view> pack;  // the id of the map's own texture pack
};

inline constexpr std::array<BuiltinMap, 6> builtin_maps{{
    {"tutorial", "Tutorial World", "Learn the basics one small room at a time.", std::nullopt},
    {"jade", "Jade Heavens",
     "A mountain realm of dragons, pagodas and immortals. Find the four jade seals and climb to the Heavenly Court.",
     "jade"},
    {"sakura", "Sakura Kingdom",
     "Cherry groves, torii gates and a castle above the town. Find three sacred lanterns and wake the spring festival.",
     "sakura"},
    {"delve", "The Delve", "A dungeon that is different on every floor and goes down for ever.", "delve"},
    {"skyblock", "Sky Islet", "A patch of grass and one tree in the open sky. Make it a world.", std::nullopt},
    {"frost", "Frost Isles", "Snowy islands on a frozen sea. Cross the ice, find shelter, keep warm.", std::nullopt},
}};

struct RuleOverride {
  std::string_view name;
  std::int64_t value = 0;

  friend constexpr bool operator==(const RuleOverride&, const RuleOverride&) = default;
};

// A constant list of overrides, compared by what it holds.
struct RuleOverrides : std::span<const RuleOverride> {
  using std::span<const RuleOverride>::span;

  friend constexpr bool operator==(RuleOverrides a, RuleOverrides b) { return std::ranges::equal(a, b); }
};

// The world settings a map needs.
struct MapRules {
  RuleOverrides rules;  // game-rule overrides, in the order they are written
  std::uint32_t extra = 0;  // kept with each map; nothing reads it
  std::uint32_t start_time = 1000;
  std::uint8_t mode = 1;
  std::uint8_t difficulty = 1;
  bool creatures = true;
  bool villagers = true;

  // Writes these settings into `options`, clearing hardcore and replacing the
  // game-rule overrides; the map and every other field stay as they were.
  void apply(WorldOptions& options) const;

  friend constexpr bool operator==(const MapRules&, const MapRules&) = default;
};

inline constexpr RuleOverride delve_overrides[] = {{"mobGriefing", 0}, {"doFireTick", 0}, {"commandBlockOutput", 0}};
inline constexpr RuleOverride tutorial_overrides[] = {
    {"keepInventory", 1}, {"doWeatherCycle", 0}, {"mobGriefing", 0}, {"doFireTick", 0}, {"commandBlockOutput", 0}};

inline constexpr MapRules DEFAULT_RULES{{}, 0, 1000, 1, 1, true, true};
inline constexpr MapRules FROST_RULES{{}, 400, 3000, 1, 1, true, false};
inline constexpr MapRules SKYBLOCK_RULES{{}, 256, 1000, 1, 2, true, false};
inline constexpr MapRules DELVE_RULES{delve_overrides, 0, 6000, 1, 2, true, false};
inline constexpr MapRules TUTORIAL_RULES{tutorial_overrides, 160, 1000, 1, 0, false, true};

// The built-in map whose id is exactly `id`, or null.
const BuiltinMap* find(std::string_view id);

// Starts the world in the built-in map `id` with its settings; with no id, or
// one that is no built-in map, starts it without a map on the settings of
// WorldOptions::fresh(), keeping hardcore as it was.
void choose(WorldOptions& options, std::optional<std::string_view> id);

}  // namespace kv_dims::maps
