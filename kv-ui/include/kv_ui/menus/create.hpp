#pragma once

// "Create New World": a form of three tabs over one options record. Game sets
// the mode, difficulty and switches; World the seed, the world type and what
// each type adds (opening the terrain, biome and superflat editors); Maps a
// built-in map. "Create World" asks the host for the world with a complete
// copy of the options:
//
//   cx.push(std::make_unique<create::CreateWorld>("New World"));

#include "kv_core/dimension.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/options_cell.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/wall_time.hpp"
#include "kv_ui/widgets/scroll.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv_ui::menus::create {

using kv_core::dimension::WorldOptions;

// The items of the Game and World tabs, numbered as their widget ids.
enum class Item : std::uint8_t {
  WorldName,
  Mode,
  Difficulty,
  ModeNote,
  StarterCottage,
  Commands,
  Hardcore,
  Seed,
  WorldType,
  TypeNote,
  FlatPreset,
  EditLayers,
  Biome,
  Land,
  Biomes,
  Customise,
  Structures,
  Villagers,
  Creatures,
  GameRules,
};

inline constexpr std::size_t game_tab = 0, world_tab = 1, maps_tab = 2;

// The items a tab lists for a world type, in order; none for the Maps tab.
std::vector<Item> tab_items(std::size_t tab, std::uint8_t world_type);

// "Creative" to "Spectator" and "Peaceful" to "Hard", by value.
const std::array<std::string, 4>& mode_names();
const std::array<std::string, 4>& difficulty_names();

// The seed of a new world from the seed text: a whole number as its 64 bits
// (signed, or else unsigned), other text hashed, and no text a number drawn
// from the clock `now`.
std::int64_t world_seed(std::string_view text, WallTime now);

// The text of the biome mix button: "Biomes: All", "Biome: Desert" or
// "Biomes: 3 chosen".
std::string biomes_text(const std::vector<std::string>& biomes);

// What Hardcore forces: survival, hard and no commands.
void force_hardcore(WorldOptions& options);

class CreateWorld final : public screen::Screen {
 public:
  // A form over WorldOptions::fresh(), with `name` in the name field.
  explicit CreateWorld(std::string_view name);

  void run(cx::Cx& cx) override;

  // Draws one item of the Game or World tab and applies its edit.
  void draw_item(cx::Cx& cx, cx::WidgetId id, Item item, cx::Rect rect);

  const OptionsCell& options() const { return options_; }
  // The world name as it stands in its field.
  const std::string& name() const { return name_.text; }

 private:
  void create(cx::Cx& cx);

  widgets::scroll::Scroll scroll_;
  widgets::text_field::TextField name_;
  widgets::text_field::TextField seed_;
  OptionsCell options_;
  std::size_t tab_ = game_tab;
  bool creating_ = false;
};

}  // namespace kv_ui::menus::create
