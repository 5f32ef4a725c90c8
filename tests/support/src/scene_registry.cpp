/*
 * Builds the shared registry the scene tests draw from. It adds the mesh blocks, blocks and items
 * read from embedded definition text with a solid texture for each item, six creatures written as
 * creature-file text, two garments, and textures that only things name. Each creature file is
 * assembled from part strings, parsed, and then built against the registry's palette. Garments
 * look up their items, so they are added after the items are read. The finished registry is moved
 * out of the builder and handed out behind a shared pointer to const.
 */
#include "kv_test/scene_registry.hpp"

#include "kv_core/garment.hpp"
#include "kv_core/mobdef.hpp"
#include "kv_test/mesh_world.hpp"
#include "kv_test/registry.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <string_view>

namespace kv_test {
namespace {

// Read through RegistryBuilder::blocks, so an entry that fails to read is reported and skipped
// while the others are still added.
constexpr std::string_view scene_blocks = R"(
[[block]]
id = 'fire'
shape = 'cross'
light = 15
[[block]]
id = 'furnace'
facing = 'horizontal'
interact = 'toggle_lit'
light = 13
tags = ['emit_smoke']
[[block]]
id = 'piston'
shape = 'piston'
tex = { side = 'stone', top = 'wool', extra = ['torch'] }
[[block]]
id = 'piston_head'
shape = 'piston_head'
tex = { side = 'stone', top = 'wool', extra = ['torch'] }
[[block]]
id = 'sign'
shape = 'sign'
tex = 'wool'
[[block]]
id = 'cherry_leaves'
tex = 'leaves'
leaves = true
[[block]]
id = 'ladder'
shape = 'ladder'
tex = 'stone'
[[block]]
id = 'banner'
shape = 'woven'
tex = { top = 'wool', bottom = 'wool', side = 'stone' }
tags = ['woven']
[[block]]
id = 'fern'
shape = 'cross'
tex = 'leaves'
tint = 'grass'
[[block]]
id = 'tnt'
tex = 'wool'
)";

// Each id here is given an `item/` texture in scene_registry before this text is read; entries
// without a kind are left to the reader's default.
constexpr std::string_view scene_items = R"(
[[item]]
id = 'stick'
[[item]]
id = 'pickaxe'
kind = 'tool:pickaxe'
[[item]]
id = 'bow'
kind = 'bow'
[[item]]
id = 'crossbow'
kind = 'crossbow'
[[item]]
id = 'helmet'
kind = 'wear:head'
[[item]]
id = 'parachute'
kind = 'wear:chest'
[[item]]
id = 'gun_pistol'
[[item]]
id = 'grapple_gun'
[[item]]
id = 'thimble'
[[item]]
id = 'arrow'
[[item]]
id = 'firework'
[[item]]
id = 'painting_fox'
)";

// One box of a creature file, `parent` none when empty.
std::string part(std::string_view name, std::array<int, 3> size, std::array<int, 3> at, char fill,
                 std::string_view parent = {}, float inflate = 0) {
  // Size and position are written comma-joined inside brackets, so size {8, 8, 8} becomes "size =
  // [8, 8, 8]". The fill is one palette key character.
  std::string text = fmt::format("[[part]]\nname = '{}'\nsize = [{}]\nat = [{}]\nfill = '{}'\n", name,
                                 fmt::join(size, ", "), fmt::join(at, ", "), fill);
  if (!parent.empty()) text += fmt::format("parent = '{}'\n", parent);
  // inflate is written only when non-zero, with two decimals, so 1.5f becomes "inflate = 1.50".
  if (inflate != 0) text += fmt::format("inflate = {:.2f}\n", inflate);
  return text;
}

// Four legs `size` big, the front pair from `front` and the back pair from
// `back` along z, the right ones on the negative x side.
std::string four_legs(std::array<int, 3> size, int front, int back, char fill) {
  std::string text;
  // Example: four_legs({4, 12, 4}, 3, -7, 's') puts leg_front_right at {-4, 0, 3} and
  // leg_front_left at {0, 0, 3}, and the back pair at z -7. The right leg starts at -size[0], so
  // each pair meets at x 0.
  for (const auto& [end, z] : {std::pair{"front", front}, std::pair{"back", back}}) {
    text += part(fmt::format("leg_{}_right", end), size, {-size[0], 0, z}, fill);
    text += part(fmt::format("leg_{}_left", end), size, {0, 0, z}, fill);
  }
  return text;
}

// Six parts coloured by the keys s, c and l from the palette line: head, body, two arms and two
// legs.
std::string player_file() {
  return "id = 'player'\nname = 'Player'\ncategory = 'player'\nhitbox = [0.6, 1.8]\nanim = 'biped'\n"
         "palette = { s = '#c08060', c = '#3050a0', l = '#403020' }\n" +
         part("head", {8, 8, 8}, {-4, 24, -4}, 's') + part("body", {8, 12, 4}, {-4, 12, -2}, 'c') +
         part("arm_right", {4, 12, 4}, {-8, 12, -2}, 's') + part("arm_left", {4, 12, 4}, {4, 12, -2}, 's') +
         part("leg_right", {4, 12, 4}, {-4, 0, -2}, 'l') + part("leg_left", {4, 12, 4}, {0, 0, -2}, 'l');
}

std::string sheep_file() {
  // The wool part repeats the body's size and position, is parented to the body and is inflated by
  // 1.5, so it wraps the body.
  return "id = 'sheep'\nname = 'Sheep'\ncategory = 'animal'\nhitbox = [0.9, 1.3]\nanim = 'quadruped'\n"
         "palette = { w = '#f0f0f0', s = '#d0b0a0' }\n" +
         part("body", {8, 8, 14}, {-4, 12, -7}, 's') + part("wool", {8, 8, 14}, {-4, 12, -7}, 'w', "body", 1.5f) +
         part("head", {6, 6, 8}, {-3, 16, 5}, 's') + four_legs({4, 12, 4}, 3, -7, 's');
}

std::string horse_file() {
  return "id = 'horse'\nname = 'Horse'\ncategory = 'animal'\nhitbox = [1.4, 1.6]\nanim = 'quadruped'\n"
         "palette = { b = '#805030', d = '#402010' }\n" +
         part("body", {10, 10, 22}, {-5, 11, -11}, 'b') + part("head", {6, 14, 6}, {-3, 17, 9}, 'b') +
         part("muzzle", {4, 5, 6}, {-2, 26, 15}, 'd', "head") + part("tail", {2, 10, 2}, {-1, 11, -13}, 'd') +
         four_legs({4, 11, 4}, 6, -10, 'b');
}

std::string zombie_file() {
  return "id = 'zombie'\nname = 'Zombie'\ncategory = 'hostile'\nhitbox = [0.6, 1.95]\nanim = 'biped'\n"
         "palette = { g = '#608050', c = '#305060' }\n" +
         part("head", {8, 8, 8}, {-4, 24, -4}, 'g') + part("body", {8, 12, 4}, {-4, 12, -2}, 'c') +
         part("leg_right", {4, 12, 4}, {-4, 0, -2}, 'c') + part("leg_left", {4, 12, 4}, {0, 0, -2}, 'c');
}

// Low and wide, its head in front of the body.
std::string crab_file() {
  return "id = 'hermit_crab'\nname = 'Hermit Crab'\ncategory = 'animal'\nhitbox = [0.5, 0.4]\nanim = 'quadruped'\n"
         "palette = { r = '#c04030' }\n" +
         part("body", {8, 4, 8}, {-4, 2, -4}, 'r') + part("head", {4, 3, 3}, {-2, 3, 4}, 'r') +
         four_legs({1, 2, 1}, 2, -3, 'r');
}

// Collared, with a second variant and a part painted clear.
std::string wolf_file() {
  // The snowy variant recolours only the key g; the keys r and d keep the base colours.
  return "id = 'wolf'\nname = 'Wolf'\ncategory = 'animal'\nhitbox = [0.6, 0.85]\nanim = 'quadruped'\n"
         "palette = { g = '#808080', r = '#a04040', d = '#404040' }\n" +
         part("body", {6, 6, 10}, {-3, 6, -5}, 'g') + part("head", {6, 6, 4}, {-3, 8, 5}, 'g') +
         part("collar", {7, 1, 5}, {-3, 8, 5}, 'r', "head") + part("ghost", {2, 2, 2}, {-1, 14, -1}, '.') +
         four_legs({2, 6, 2}, 3, -5, 'd') + "[[variant]]\nname = 'snowy'\npalette = { g = '#e0e0e0' }\n";
}

// Both a parse failure and a build failure are reported and return a default Mob. The caller still
// passes that default to builder.mob, so the mob list still gets an entry.
kv_core::mobdef::Mob creature_of(std::string_view file, const kv_core::pixel::Palette& palette) {
  auto raw = kv_core::mobdef::RawMob::parse(file);
  if (!raw) {
    ADD_FAILURE() << raw.error();
    return {};
  }
  auto mob = raw->build(palette);
  if (!mob) {
    ADD_FAILURE() << mob.error();
    return {};
  }
  return std::move(*mob);
}

// A garment of one piece in one colour, worn as `item`.
void add_garment(kv_core::registry::Registry& registry, std::string_view item, kv_core::mobdef::RawPart piece,
                 std::string_view colour, kv_core::wear::WearSlot slot) {
  // The fill is forced to `a` so it matches the single colour key given to build below.
  piece.fill = "a";
  kv_core::garment::RawGarment entry;
  entry.item = std::string(item);
  entry.part.push_back(std::move(piece));
  auto garment = kv_core::garment::Garment::build(registry, {{"a", std::string(colour)}}, entry, slot);
  if (!garment) {
    ADD_FAILURE() << garment.error();
    return;
  }
  // item_id is dereferenced without a check, so the item must already be in the registry.
  // insert_or_assign replaces any garment already set for that item.
  registry.garments.insert_or_assign(*registry.item_id(item),
                                     std::make_shared<const kv_core::garment::Garment>(std::move(*garment)));
}

// A shell over the head.
void add_helmet_garment(kv_core::registry::Registry& registry) {
  kv_core::mobdef::RawPart shell;
  shell.name = "shell";
  shell.parent = "head";
  shell.size = {8, 8, 8};
  shell.at = {-4, 0, -4};
  shell.inflate = 0.5f;
  add_garment(registry, "helmet", std::move(shell), "#a0a0b0", kv_core::wear::WearSlot::head);
}

// A canopy high over the body, 44 to 48 pixels up: tall pieces show only
// while the wearer spreads its wings.
void add_parachute_garment(kv_core::registry::Registry& registry) {
  kv_core::mobdef::RawPart canopy;
  canopy.name = "canopy";
  canopy.parent = "body";
  canopy.size = {16, 4, 16};
  canopy.at = {-8, 44, -8};
  add_garment(registry, "parachute", std::move(canopy), "#d04040", kv_core::wear::WearSlot::chest);
}

// Pictures only things name (vehicles, frames, a painting, the saddle),
// given ids at once as no block or item asks for them.
void add_thing_textures(RegistryBuilder& builder) {
  const std::pair<std::string_view, std::string_view> pictures[] = {
      {"block/oak_planks", "#a08050"},  {"block/birch_planks", "#d8c890"}, {"block/iron_block", "#d0d0d8"},
      {"block/brown_wool", "#704020"}, {"block/h_painting_fox", "#e08030"}};
  kv_core::registry::Registry& registry = builder.registry();
  for (const auto& [name, colour] : pictures) {
    builder.texture(std::string(name), solid_px(colour));
    // The texture is looked up at once with the registry's palette. A missing id or an id of 0
    // counts as a failure, so each picture must come out with a non-zero id.
    if (auto id = registry.textures.try_get(name, "block", registry.palette); !id || !*id) {
      ADD_FAILURE() << name;
    }
  }
}

}  // namespace

std::shared_ptr<const kv_core::registry::Registry> scene_registry() {
  // Order matters where lookups are made: the garments call item_id, so the items must be read
  // first, and the mobs are built against the palette already held in the builder's registry.
  RegistryBuilder builder;
  add_mesh_blocks(builder);
  builder.texture("block/fire", solid_px("#ff8000c0")).texture("block/furnace", solid_px("#606060"));
  builder.blocks(scene_blocks);
  for (std::string_view item : {"stick", "pickaxe", "bow", "crossbow", "helmet", "parachute", "gun_pistol", "grapple_gun",
                                "thimble", "arrow", "firework", "painting_fox"}) {
    builder.texture("item/" + std::string(item), solid_px("#c0a060"));
  }
  builder.items(scene_items);
  // A reference into the builder's registry, used only while the builder is alive.
  const kv_core::pixel::Palette& palette = builder.registry().palette;
  builder.mob(creature_of(player_file(), palette))
      .mob(creature_of(sheep_file(), palette))
      .mob(creature_of(horse_file(), palette))
      .mob(creature_of(zombie_file(), palette))
      .mob(creature_of(wolf_file(), palette))
      .mob(creature_of(crab_file(), palette));
  add_helmet_garment(builder.registry());
  add_parachute_garment(builder.registry());
  add_thing_textures(builder);
  // The builder is not used after its registry is moved out.
  return std::make_shared<const kv_core::registry::Registry>(std::move(builder.registry()));
}

}  // namespace kv_test
