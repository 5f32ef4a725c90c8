#include "kv_test/scene_registry.hpp"

#include "kv_core/garment.hpp"
#include "kv_core/mobdef.hpp"
#include "kv_test/mesh_world.hpp"
#include "kv_test/registry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kv_test {
namespace {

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
)";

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
)";

constexpr std::string_view player_file = R"(
id = 'player'
name = 'Player'
category = 'player'
hitbox = [0.6, 1.8]
anim = 'biped'
palette = { s = '#c08060', c = '#3050a0', l = '#403020' }
[[part]]
name = 'head'
size = [8, 8, 8]
at = [-4, 24, -4]
fill = 's'
[[part]]
name = 'body'
size = [8, 12, 4]
at = [-4, 12, -2]
fill = 'c'
[[part]]
name = 'arm_right'
size = [4, 12, 4]
at = [-8, 12, -2]
fill = 's'
[[part]]
name = 'arm_left'
size = [4, 12, 4]
at = [4, 12, -2]
fill = 's'
[[part]]
name = 'leg_right'
size = [4, 12, 4]
at = [-4, 0, -2]
fill = 'l'
[[part]]
name = 'leg_left'
size = [4, 12, 4]
at = [0, 0, -2]
fill = 'l'
)";

constexpr std::string_view sheep_file = R"(
id = 'sheep'
name = 'Sheep'
category = 'animal'
hitbox = [0.9, 1.3]
anim = 'quadruped'
palette = { w = '#f0f0f0', s = '#d0b0a0' }
[[part]]
name = 'body'
size = [8, 8, 14]
at = [-4, 12, -7]
fill = 's'
[[part]]
name = 'wool'
parent = 'body'
size = [8, 8, 14]
at = [-4, 12, -7]
inflate = 1.5
fill = 'w'
[[part]]
name = 'head'
size = [6, 6, 8]
at = [-3, 16, 5]
fill = 's'
[[part]]
name = 'leg_front_right'
size = [4, 12, 4]
at = [-4, 0, 3]
fill = 's'
[[part]]
name = 'leg_front_left'
size = [4, 12, 4]
at = [0, 0, 3]
fill = 's'
[[part]]
name = 'leg_back_right'
size = [4, 12, 4]
at = [-4, 0, -7]
fill = 's'
[[part]]
name = 'leg_back_left'
size = [4, 12, 4]
at = [0, 0, -7]
fill = 's'
)";

constexpr std::string_view horse_file = R"(
id = 'horse'
name = 'Horse'
category = 'animal'
hitbox = [1.4, 1.6]
anim = 'quadruped'
palette = { b = '#805030', d = '#402010' }
[[part]]
name = 'body'
size = [10, 10, 22]
at = [-5, 11, -11]
fill = 'b'
[[part]]
name = 'head'
size = [6, 14, 6]
at = [-3, 17, 9]
fill = 'b'
[[part]]
name = 'muzzle'
parent = 'head'
size = [4, 5, 6]
at = [-2, 26, 15]
fill = 'd'
[[part]]
name = 'tail'
size = [2, 10, 2]
at = [-1, 11, -13]
fill = 'd'
[[part]]
name = 'leg_front_right'
size = [4, 11, 4]
at = [-5, 0, 6]
fill = 'b'
[[part]]
name = 'leg_front_left'
size = [4, 11, 4]
at = [1, 0, 6]
fill = 'b'
[[part]]
name = 'leg_back_right'
size = [4, 11, 4]
at = [-5, 0, -10]
fill = 'b'
[[part]]
name = 'leg_back_left'
size = [4, 11, 4]
at = [1, 0, -10]
fill = 'b'
)";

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

// A shell over the head.
void add_helmet_garment(kv_core::registry::Registry& registry) {
  kv_core::mobdef::RawPart shell;
  shell.name = "shell";
  shell.parent = "head";
  shell.size = {8, 8, 8};
  shell.at = {-4, 0, -4};
  shell.inflate = 0.5f;
  shell.fill = "a";
  kv_core::garment::RawGarment entry;
  entry.item = "helmet";
  entry.part.push_back(std::move(shell));
  auto garment = kv_core::garment::Garment::build(registry, {{"a", "#a0a0b0"}}, entry, kv_core::wear::WearSlot::head);
  if (!garment) {
    ADD_FAILURE() << garment.error();
    return;
  }
  registry.garments.insert_or_assign(*registry.item_id("helmet"),
                                     std::make_shared<const kv_core::garment::Garment>(std::move(*garment)));
}

}  // namespace

std::shared_ptr<const kv_core::registry::Registry> scene_registry() {
  RegistryBuilder builder;
  add_mesh_blocks(builder);
  builder.texture("block/fire", solid_px("#ff8000c0")).texture("block/furnace", solid_px("#606060"));
  builder.blocks(scene_blocks);
  for (std::string_view item : {"stick", "pickaxe", "bow", "crossbow", "helmet", "parachute", "gun_pistol"}) {
    builder.texture("item/" + std::string(item), solid_px("#c0a060"));
  }
  builder.items(scene_items);
  const kv_core::pixel::Palette& palette = builder.registry().palette;
  builder.mob(creature_of(player_file, palette))
      .mob(creature_of(sheep_file, palette))
      .mob(creature_of(horse_file, palette));
  add_helmet_garment(builder.registry());
  return std::make_shared<const kv_core::registry::Registry>(std::move(builder.registry()));
}

}  // namespace kv_test
