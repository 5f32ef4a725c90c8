// Spawn eggs: an item for every creature, its picture painted in the
// creature's two egg colours unless a picture of its own is there.

#include "registry/building.hpp"

#include <array>

namespace kv_core::registry {
namespace {

// One character per pixel: b base, h highlight, s shade, o outline, p spot,
// q spot shade; anything else stays clear.
constexpr std::array<std::string_view, 16> egg_template = {
    "................", "......oooo......", ".....ohhbbo.....", "....ohhbpbbo....",
    "....ohbppbbo....", "...ohbbbbbbbo...", "...ohbbbbpqbo...", "..ohpbbbbqqbbo..",
    "..obppbbbbbbbo..", "..obbqbbbbbbso..", "..obbbbbppbbso..", "..osbbbbpqbsso..",
    "...osbbbbbsso...", "....ossssssoo...", ".....oooooo.....", "................",
};

pixel::PxImage paint_egg(Color base, Color spots) {
  pixel::PxImage egg = pixel::PxImage::blank(16, 16);
  for (std::size_t row = 0; row < egg_template.size(); ++row) {
    for (std::size_t column = 0; column < egg_template[row].size(); ++column) {
      Color& pixel = egg.frames[0][row * 16 + column];
      switch (egg_template[row][column]) {
        case 'b':
          pixel = base;
          break;
        case 'h':
          pixel = base.scaled(1.18f);
          break;
        case 's':
          pixel = base.scaled(0.78f);
          break;
        case 'o':
          pixel = base.scaled(0.45f);
          break;
        case 'p':
          pixel = spots;
          break;
        case 'q':
          pixel = spots.scaled(0.78f);
          break;
        default:
          break;
      }
    }
  }
  return egg;
}

}  // namespace

void Registry::add_spawn_eggs() {
  for (const mobdef::Mob& mob : mobs) {
    if (mob.id == "player") continue;
    std::string name = fmt::format("{}_spawn_egg", mob.id);
    if (item_ids.contains(name)) continue;

    item::Item egg;
    std::string key = fmt::format("item/{}", name);
    if (textures.key_for(key, "item")) {
      egg.icon = tex(key, "item");
    } else if (Result<TextureId> painted = textures.add_generated(key, paint_egg(mob.egg[0], mob.egg[1]))) {
      egg.icon = *painted;
    } else {
      warnings.push_back(std::move(painted).error());
      egg.icon = 0;
    }
    egg.name = std::move(name);
    egg.display_name = fmt::format("{} Spawn Egg", mob.name);
    egg.lore = mob.habit;
    egg.kind.kind = item::Kind::spawn_egg;
    egg.kind.text = mob.id;
    egg.tab = block::Tab::eggs;
    egg.stack = 64;
    push_item(*this, std::move(egg));
  }

  // A world that asks for a donkey where there is none gets a horse.
  const auto horse = mob_ids.find("horse");
  if (horse == mob_ids.end() || mob_ids.contains("donkey")) return;
  mob_ids.emplace("donkey", horse->second);
  const auto horse_egg = item_ids.find("horse_spawn_egg");
  if (horse_egg != item_ids.end() && !item_ids.contains("donkey_spawn_egg"))
    item_ids.emplace("donkey_spawn_egg", horse_egg->second);
}

}  // namespace kv_core::registry
