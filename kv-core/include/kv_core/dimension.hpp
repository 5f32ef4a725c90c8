#pragma once

// The options of a world about to be created, and the biome table that every
// biome byte of a world indexes.

#include "kv_core/color.hpp"
#include "kv_core/player.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::dimension {

// One superflat layer.
struct FlatLayer {
  std::string block;         // block id
  std::uint16_t count = 0;  // thickness in blocks

  friend bool operator==(const FlatLayer&, const FlatLayer&) = default;
};

struct WorldOptions {
  std::string name = "New World";
  std::vector<FlatLayer> layers = {{"bedrock", 1}, {"dirt", 2}, {"grass_block", 1}};  // from the bottom up
  std::string biome = "meadow";      // the one biome of a single-biome world
  std::vector<std::string> biomes;   // the biomes the world may use; empty for all
  std::optional<std::string> map;    // the built-in map the world starts in
  std::int64_t seed = 0;
  player::RuleMap rules;             // only the game rules that differ from GameRules::defaults()

  // Terrain dials: factors on the generator's normal amount, but for the sea level.
  float hills = 1.0f;
  float biome_size = 1.0f;
  float trees = 1.0f;
  float caves = 1.0f;
  std::int32_t sea_level = 64;  // a block height
  float mountains = 1.0f;
  float oceans = 1.0f;
  float rivers = 1.0f;
  float flowers = 1.0f;
  float ores = 1.0f;
  float villages = 1.0f;
  float ruins = 1.0f;
  float animals = 1.0f;

  std::uint32_t start_time = 1000;  // time of day, on a day of 24000
  bool structures = true;
  bool creatures = true;
  bool villagers = true;
  bool commands = true;
  bool starter_cottage = true;
  bool hardcore = false;
  std::uint8_t land = 0;        // 0 continents, 1 sky islands, 2 caverns
  std::uint8_t mode = 0;        // 0 creative, 1 survival, 2 adventure, 3 spectator
  std::uint8_t difficulty = 0;  // 0 peaceful, 1 easy, 2 normal, 3 hard
  std::uint8_t world_type = 0;  // 0 default, 1 superflat, 2 large biomes, 3 amplified,
                                // 4 single biome, 5 floating islands, 6 caves, 7 custom

  // The defaults above, the same as WorldOptions{}.
  static WorldOptions defaults() { return {}; }
  // What the creation screens start a new world from: the defaults in
  // survival on normal, without the starter cottage.
  static WorldOptions fresh();

  friend bool operator==(const WorldOptions&, const WorldOptions&) = default;
};

enum class Weather : std::uint8_t { none, rain, snow };

struct Biome {
  std::string_view id;
  std::string_view name;  // shown to the player
  Color grass;
  Color foliage;
  Color water;
  Weather weather = Weather::none;
};

inline constexpr std::size_t biome_count = 27;

// The row of a biome byte; row 0 for a byte past the table.
const Biome& biome(std::uint8_t index);

// The row whose id is exactly `id`; none when no row has it.
std::optional<std::uint8_t> biome_id(std::string_view id);

}  // namespace kv_core::dimension
