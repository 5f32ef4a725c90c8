/*
 * Holds a fixed table of biomes, each with an id, a display name, three colours and its weather.
 * Entries are looked up by the byte index that worlds store or by id. An entry's position in the
 * table is its stored byte, so biome_id gives that position and biome returns the entry found
 * there.
 */
#include "kv_core/dimension.hpp"

#include <algorithm>
#include <array>

namespace kv_core::dimension {
namespace {

// Shorthand for Color::rgba with only the three channels, which keeps the rows short.
constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color::rgba(r, g, b); }

// Short names for the weather kinds, for the same reason.
constexpr Weather none = Weather::none, rain = Weather::rain, snow = Weather::snow;

// Indexed by the biome bytes that worlds store: append only.
constexpr std::array<Biome, biome_count> biomes{
    Biome{"meadow", "Meadow", rgb(134, 184, 84), rgb(108, 165, 70), rgb(74, 143, 214), rain},
    Biome{"forest", "Forest", rgb(108, 160, 74), rgb(84, 144, 58), rgb(65, 128, 201), rain},
    Biome{"birch_grove", "Birch Grove", rgb(140, 189, 92), rgb(127, 177, 74), rgb(74, 144, 208), rain},
    Biome{"maple_woods", "Maple Woods", rgb(169, 165, 72), rgb(196, 120, 52), rgb(74, 130, 192), rain},
    Biome{"cherry_grove", "Cherry Grove", rgb(147, 196, 102), rgb(182, 219, 97), rgb(93, 183, 239), rain},
    Biome{"pine_taiga", "Pine Taiga", rgb(111, 156, 106), rgb(92, 138, 94), rgb(61, 112, 184), rain},
    Biome{"snowy_peaks", "Snowy Peaks", rgb(127, 174, 147), rgb(107, 160, 131), rgb(61, 99, 192), snow},
    Biome{"snow_plains", "Snow Plains", rgb(128, 180, 151), rgb(96, 161, 123), rgb(74, 111, 208), snow},
    Biome{"swamp", "Swamp", rgb(106, 112, 57), rgb(106, 112, 57), rgb(97, 123, 100), rain},
    Biome{"mushroom_fields", "Mushroom Fields", rgb(96, 190, 80), rgb(125, 187, 90), rgb(109, 143, 208), rain},
    Biome{"desert", "Desert", rgb(191, 183, 85), rgb(174, 164, 70), rgb(50, 165, 152), none},
    Biome{"savanna", "Savanna", rgb(191, 183, 85), rgb(174, 164, 62), rgb(68, 175, 245), none},
    Biome{"beach", "Beach", rgb(145, 189, 89), rgb(119, 171, 63), rgb(51, 150, 190), rain},
    Biome{"ocean", "Ocean", rgb(142, 185, 113), rgb(113, 167, 77), rgb(52, 108, 214), rain},
    Biome{"river", "River", rgb(142, 185, 113), rgb(113, 167, 77), rgb(63, 118, 228), rain},
    Biome{"mountains", "Mountains", rgb(138, 182, 137), rgb(109, 163, 107), rgb(63, 118, 228), rain},
    Biome{"flower_field", "Flower Field", rgb(150, 196, 92), rgb(119, 171, 63), rgb(68, 175, 245), rain},
    Biome{"willow_marsh", "Willow Marsh", rgb(122, 154, 84), rgb(109, 146, 69), rgb(78, 127, 119), rain},
    Biome{"clockroot_halls", "Clockroot Halls", rgb(176, 154, 74), rgb(184, 147, 59), rgb(200, 150, 46), none},
    Biome{"lost_attics", "Lost Attics", rgb(154, 143, 158), rgb(138, 127, 148), rgb(122, 136, 200), none},
    Biome{"tide_larder", "Tide Pantry", rgb(199, 178, 90), rgb(196, 167, 74), rgb(232, 140, 100), rain},
    Biome{"under_table", "Under the Table", rgb(127, 143, 79), rgb(111, 127, 69), rgb(90, 112, 144), none},
    Biome{"dream", "Dream", rgb(169, 143, 208), rgb(143, 176, 208), rgb(176, 143, 224), rain},
    Biome{"spilled_tea", "Spilled Tea", rgb(138, 140, 78), rgb(122, 122, 66), rgb(186, 117, 44), none},
    Biome{"hell", "Hell", rgb(117, 44, 34), rgb(117, 44, 34), rgb(215, 70, 32), none},
    Biome{"void", "The Void", rgb(92, 80, 112), rgb(92, 80, 112), rgb(72, 56, 120), none},
    Biome{"rift", "Rift", rgb(96, 108, 92), rgb(86, 98, 84), rgb(60, 82, 100), rain},
};

}  // namespace

// An index at or past the table's size falls back to entry 0, the meadow, so an unknown stored
// byte still yields a biome instead of a read outside the array.
const Biome& biome(std::uint8_t index) { return biomes[index < biomes.size() ? index : 0]; }

// A linear search that compares each entry's id exactly, so case and spelling must match; an
// unknown id gives nullopt. The position comes back as the byte a world would store, so "forest"
// gives 1.
std::optional<std::uint8_t> biome_id(std::string_view id) {
  const auto found = std::ranges::find(biomes, id, &Biome::id);
  if (found == biomes.end()) return std::nullopt;
  return static_cast<std::uint8_t>(found - biomes.begin());
}

}  // namespace kv_core::dimension
