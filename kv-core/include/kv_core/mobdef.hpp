#pragma once

// Creature definitions: one TOML file per creature in a data folder's `mobs`,
// built into the creature the game spawns and draws.

#include "kv_core/color.hpp"
#include "kv_core/pixel/palette.hpp"
#include "kv_core/result.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kv_core::mobdef {

struct Mob {
  std::string id;    // the key of the registry's creature map
  std::string name;  // shown to the player
  std::string habit;
  std::array<Color, 2> egg{};  // the spawn egg's base and spot colours
};

// One creature file as written.
struct RawMob {
  std::string id;
  std::string name;
  std::optional<std::array<std::string, 2>> egg;
  std::string habit;

  // Reads the whole text of a creature file.
  static Result<RawMob> parse(std::string_view text);

  // The creature, its colours looked up in `palette`; an error text names the
  // creature first.
  Result<Mob> build(const pixel::Palette& palette) const;
};

}  // namespace kv_core::mobdef
