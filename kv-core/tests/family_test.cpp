/*
 * Checks how the registry expands block families and spawn eggs, built from TOML through
 * RegistryBuilder. A block's family list adds derived blocks right after it. They are named from
 * the base (stone_bricks gives stone_brick_…), reuse its textures and other traits, and get their
 * own props and block states. Unknown words, taken names, missing door pictures and running out of
 * states leave warnings. Spawn eggs become items for the creatures except the player. An egg is
 * painted in its creature's colours unless a picture of its own exists.
 */
#include "kv_core/registry.hpp"
#include "kv_test/registry.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kv_core::Color;
using kv_core::block::Block;
using kv_core::block::InteractKind;
using kv_core::block::Layer;
using kv_core::block::Prop;
using kv_core::block::Props;
using kv_core::block::ShapeKind;
using kv_core::block::Tab;
namespace flag = kv_core::block::flag;
using kv_core::mobdef::Mob;
using kv_core::registry::Registry;
using kv_test::RegistryBuilder;
using kv_test::solid_px;
using testing::ElementsAre;

class Family : public testing::Test {
 protected:
  // Every test starts with the two textures that the family blocks here reuse.
  Family() { builder.texture("block/oak_planks", solid_px("#a08050")).texture("block/wool", solid_px("#e0e0e0")); }

  Registry& registry() { return builder.registry(); }
  const Block& block(std::string_view name) const { return builder.block(name); }
  // Names come in registry order, which is the order blocks were added.
  std::vector<std::string> block_names() {
    std::vector<std::string> names;
    for (const Block& b : registry().blocks) names.push_back(b.name);
    return names;
  }

  RegistryBuilder builder;
};

TEST_F(Family, OakPlanksGetStairsSlabAndFence) {
  builder.blocks(
      "[[block]]\nid = 'oak_planks'\nfamily = ['stairs', 'slab', 'fence']\nflammable = true\nsound = 'wood'\n");
  // Members come right after their base, in the order the family list gives them.
  EXPECT_THAT(block_names(), ElementsAre("air", "oak_planks", "oak_stairs", "oak_slab", "oak_fence"));
  const Block& planks = block("oak_planks");
  const Block& stairs = block("oak_stairs");
  EXPECT_EQ(stairs.display_name, "Oak Stairs");
  EXPECT_EQ(stairs.props, (Props{Prop::facing, Prop::half}));
  // Eight states, because facing takes four values and half takes two.
  EXPECT_EQ(stairs.state_count, 8);
  // Air and the planks come first, so the stairs start at 2 and run to 9, and the slab starts at
  // 10.
  EXPECT_EQ(stairs.first_state, 2);
  EXPECT_EQ(stairs.get(stairs.default_state(), Prop::facing), 2);
  EXPECT_EQ(stairs.get(stairs.default_state(), Prop::half), 0);
  EXPECT_EQ(stairs.family_base, *registry().block_id("oak_planks"));
  EXPECT_EQ(stairs.face_textures, planks.face_textures);
  EXPECT_EQ(stairs.sound, kv_core::block::Sound::wood);
  // The stairs keep the planks' solid and flammable flags, but their opacity is 0.
  EXPECT_EQ(stairs.flags, flag::solid | flag::flammable);
  EXPECT_EQ(stairs.opacity, 0);
  const Block& slab = block("oak_slab");
  EXPECT_EQ(slab.display_name, "Oak Slab");
  EXPECT_EQ(slab.props, (Props{Prop::half, Prop::variant}));
  // Sixteen states, half by variant, running from 10 to 25.
  EXPECT_EQ(slab.state_count, 16);
  EXPECT_EQ(slab.first_state, 10);
  EXPECT_EQ(block("oak_fence").display_name, "Oak Fence");
  EXPECT_TRUE(block("oak_fence").props.empty());
  for (const char* name : {"oak_planks", "oak_stairs", "oak_slab", "oak_fence"}) {
    const auto item = registry().item_id(name);
    ASSERT_TRUE(item) << name;
    EXPECT_EQ(registry().items[*item].kind.block, *registry().block_id(name));
  }
  // state_block maps a state number back to its block, here the slab's first state.
  EXPECT_EQ(registry().state_block[10], *registry().block_id("oak_slab"));
  EXPECT_TRUE(registry().warnings.empty());
}

TEST_F(Family, MembersFollowEachColourVariant) {
  builder.blocks("[[block]]\nid = 'wool'\ncolors = true\nfamily = ['carpet']\n");
  const std::vector<std::string> names = block_names();
  // With colors = true the base becomes 16 coloured wools, each followed by its carpet, plus air:
  // 1 + 16 × 2 = 33.
  ASSERT_EQ(names.size(), 33u);
  EXPECT_EQ(names[1], "white_wool");
  EXPECT_EQ(names[2], "white_wool_carpet");
  EXPECT_EQ(names[3], "light_gray_wool");
  EXPECT_EQ(names[4], "light_gray_wool_carpet");
  EXPECT_EQ(names[32], "pink_wool_carpet");
  const Block& carpet = block("red_wool_carpet");
  EXPECT_EQ(carpet.display_name, "Red Wool Carpet");
  EXPECT_EQ(carpet.colour, "red");
  EXPECT_EQ(carpet.tab, Tab::coloured);
  // A carpet gets needs_floor on top of solid, along with the coloured tab and its colour name.
  EXPECT_EQ(carpet.flags, flag::solid | flag::needs_floor);
}

TEST_F(Family, StemsDropTheMaterialWord) {
  builder.texture("block/stone_bricks", solid_px("#808080")).texture("block/bricks", solid_px("#a04030")).blocks(R"(
[[block]]
id = 'stone_bricks'
family = ['pressure_plate', 'button']
[[block]]
id = 'bricks'
family = ['wall']
tags = ['weighted']
light = 7
)");
  // The trailing s of stone_bricks and bricks is dropped in member names.
  const Block& plate = block("stone_brick_pressure_plate");
  EXPECT_EQ(plate.display_name, "Stone Brick Pressure Plate");
  EXPECT_EQ(plate.props, (Props{Prop::powered}));
  EXPECT_EQ(plate.tab, Tab::redstone);
  // A pressure plate gets only needs_floor and a button gets no flags at all. The wall keeps the
  // base's light and tags.
  EXPECT_EQ(plate.flags, flag::needs_floor);
  const Block& button = block("stone_brick_button");
  EXPECT_EQ(button.interact.kind, InteractKind::button);
  EXPECT_EQ(button.flags, 0u);
  EXPECT_EQ(block("brick_wall").light, 7);
  EXPECT_THAT(block("brick_wall").tags, ElementsAre("weighted"));
}

TEST_F(Family, AWeightedPlateCountsItsPower) {
  builder.texture("block/gold_block", solid_px("#ffd000"))
      .blocks("[[block]]\nid = 'gold_block'\ntags = ['weighted']\nfamily = ['pressure_plate']\n");
  const Block& plate = block("gold_pressure_plate");
  // With the weighted tag, a plate gets power instead of powered, hence 16 states.
  EXPECT_EQ(plate.props, (Props{Prop::power}));
  EXPECT_EQ(plate.state_count, 16);
}

TEST_F(Family, LightMembersStartLit) {
  builder.blocks("[[block]]\nid = 'oak_planks'\nfamily = ['torch', 'lantern', 'candle', 'lever']\nlight = 12\n");
  for (const char* name : {"oak_torch", "oak_lantern"}) {
    const Block& lit = block(name);
    // Torches and lanterns start lit yet have light 0 themselves. A candle starts unlit, and a
    // lever gets no interaction.
    EXPECT_TRUE(lit.get_bool(lit.default_state(), Prop::lit)) << name;
    EXPECT_EQ(lit.light, 0) << name;
  }
  const Block& candle = block("oak_candle");
  EXPECT_FALSE(candle.get_bool(candle.default_state(), Prop::lit));
  EXPECT_EQ(block("oak_lever").interact.kind, InteractKind::none);
}

TEST_F(Family, WarnsAboutWordsThatAreNoShape) {
  builder.blocks("[[block]]\nid = 'oak_planks'\nfamily = ['model:x', 'stair', 'slab']\n");
  // Each unknown word gives one warning that names the base, and the known slab is still made.
  EXPECT_THAT(registry().warnings,
              ElementsAre("oak_planks: unknown family member model:x", "oak_planks: unknown family member stair"));
  EXPECT_TRUE(registry().block_id("oak_slab"));
}

TEST_F(Family, ATakenNameIsSkipped) {
  builder.blocks(R"(
[[block]]
id = 'oak_stairs'
tex = 'oak_planks'
[[block]]
id = 'oak_planks'
family = ['stairs', 'slab']
[[block]]
id = 'oak_slab'
tex = 'oak_planks'
)");
  // oak_stairs was declared before its would-be member, so it keeps its cube shape and no warning
  // is given. oak_slab is made by the family first, so the later declaration is the one reported
  // as a duplicate.
  EXPECT_EQ(block("oak_stairs").shape.kind, ShapeKind::cube);
  EXPECT_EQ(block("oak_slab").shape.kind, ShapeKind::slab);
  EXPECT_THAT(registry().warnings, ElementsAre("duplicate block oak_slab"));
}

TEST_F(Family, DoorsWantTheirOwnPictures) {
  builder.texture("block/birch_planks", solid_px("#e0d0a0"))
      .texture("block/birch_door_top", solid_px("#e0d000"))
      .texture("block/birch_door_bottom", solid_px("#e0d010"))
      .blocks(R"(
[[block]]
id = 'oak_planks'
family = ['door', 'trapdoor', 'pane']
[[block]]
id = 'birch_planks'
family = ['door']
layer = 'translucent'
)");
  // Without door pictures, the oak door reuses the planks' faces, uses face 2 for both extra
  // pictures, gets the cutout layer and leaves a warning. The birch door has its own pictures. It
  // uses the bottom picture on every face, takes bottom then top as extras, keeps the translucent
  // layer it was given and shows the top as its item icon.
  const Block& oak = block("oak_planks");
  const Block& door = block("oak_door");
  EXPECT_EQ(door.face_textures, oak.face_textures);
  EXPECT_THAT(door.extra_textures, ElementsAre(oak.face_textures[2], oak.face_textures[2]));
  EXPECT_EQ(door.interact.kind, InteractKind::toggle_open);
  EXPECT_EQ(door.layer, Layer::cutout);
  EXPECT_EQ(block("oak_trapdoor").face_textures, oak.face_textures);
  EXPECT_EQ(block("oak_pane").face_textures, oak.face_textures);

  const Block& birch = block("birch_door");
  const auto bottom = *registry().textures.id("block/birch_door_bottom");
  const auto top = *registry().textures.id("block/birch_door_top");
  EXPECT_THAT(birch.face_textures, testing::Each(bottom));
  EXPECT_THAT(birch.extra_textures, ElementsAre(bottom, top));
  EXPECT_EQ(birch.layer, Layer::translucent);
  EXPECT_EQ(registry().items[*registry().item_id("birch_door")].icon, top);
  EXPECT_THAT(registry().warnings, ElementsAre("missing door textures for oak"));
}

TEST_F(Family, PanesAndTrapdoorsUseTheirPicturesWhenThereAreAny) {
  builder.texture("block/oak_pane_top", solid_px("#101010"))
      .texture("block/oak_trapdoor", solid_px("#202020"))
      .blocks(
          "[[block]]\nid = 'oak_planks'\nfamily = ['pane', 'trapdoor']\ntex = { side = 'oak_planks', top = 'wool' }\n");
  const auto planks = *registry().textures.id("block/oak_planks");
  const auto pane_top = *registry().textures.id("block/oak_pane_top");
  const auto trapdoor = *registry().textures.id("block/oak_trapdoor");
  // The pane's first two faces take oak_pane_top and the rest take the planks. The trapdoor
  // picture covers every face and also serves as the particle texture.
  EXPECT_THAT(block("oak_pane").face_textures, ElementsAre(pane_top, pane_top, planks, planks, planks, planks));
  EXPECT_THAT(block("oak_trapdoor").face_textures, testing::Each(trapdoor));
  EXPECT_EQ(block("oak_trapdoor").particle_texture, trapdoor);
}

TEST_F(Family, APaneWithoutItsTopUsesTheBlocksUpFace) {
  builder.blocks("[[block]]\nid = 'oak_planks'\nfamily = ['pane']\ntex = { side = 'oak_planks', top = 'wool' }\n");
  const auto wool = *registry().textures.id("block/wool");
  // Without oak_pane_top, the pane takes the base's top texture, wool, for faces 0 and 1.
  EXPECT_EQ(block("oak_pane").face_textures[0], wool);
  EXPECT_EQ(block("oak_pane").face_textures[1], wool);
}

TEST_F(Family, MembersAreRefusedWhenStatesRunOut) {
  // Runs of 32768, 16384, ... 32 states, then the planks' 8, leave 22 free:
  // room for the stairs' 8 and the fence's 1, not for the slab's 16.
  const std::vector<std::string> runs = {"'power', 'age', 'layers', 'variant', 'facing'",
                                         "'power', 'age', 'layers', 'variant', 'half'",
                                         "'power', 'age', 'layers', 'variant'",
                                         "'power', 'age', 'layers', 'facing'",
                                         "'power', 'age', 'layers', 'half'",
                                         "'power', 'age', 'layers'",
                                         "'power', 'age', 'facing'",
                                         "'power', 'age', 'half'",
                                         "'power', 'age'",
                                         "'power', 'facing'",
                                         "'power', 'half'"};
  // One filler block per run, each with the props listed, so the state space is used up before the
  // planks come.
  std::string toml;
  for (std::size_t i = 0; i < runs.size(); ++i)
    toml += fmt::format("[[block]]\nid = 'fill{}'\ntex = 'wool'\nprops = [{}]\n", i, runs[i]);
  builder.blocks(toml + "[[block]]\nid = 'oak_planks'\nfamily = ['stairs', 'slab', 'fence']\nprops = ['age']\n");
  EXPECT_TRUE(registry().block_id("oak_stairs"));
  EXPECT_FALSE(registry().block_id("oak_slab"));
  EXPECT_TRUE(registry().block_id("oak_fence"));
  EXPECT_THAT(registry().warnings, ElementsAre("block oak_slab: out of block states"));
  // next_state equals the size of state_block, so the refused slab took no states.
  EXPECT_EQ(registry().next_state(), registry().state_block.size());
}

// A creature with a fixed habit text and egg colours base and spots.
Mob creature(std::string id, std::string name, Color base = Color::rgba(200, 100, 50),
             Color spots = Color::rgba(10, 20, 30)) {
  Mob mob;
  mob.id = std::move(id);
  mob.name = std::move(name);
  mob.habit = "Lives in fields.";
  mob.egg = {base, spots};
  return mob;
}

TEST(SpawnEggs, EveryCreatureButThePlayerGetsOne) {
  RegistryBuilder builder;
  builder.mob(creature("player", "Player")).mob(creature("cow", "Cow")).mob(creature("pig", "Pig"));
  builder.texture("block/pig_spawn_egg", solid_px("#ff8080")).blocks("[[block]]\nid = 'pig_spawn_egg'\n");
  builder.spawn_eggs();
  const Registry& registry = builder.registry();
  // The player gets no egg. pig_spawn_egg is already taken by a block item, so the cow's egg is
  // the last item added.
  EXPECT_FALSE(registry.item_id("player_spawn_egg"));
  const auto cow = registry.item_id("cow_spawn_egg");
  ASSERT_TRUE(cow);
  EXPECT_EQ(*cow, registry.items.size() - 1);
  const auto& egg = registry.items[*cow];
  EXPECT_EQ(egg.display_name, "Cow Spawn Egg");
  EXPECT_EQ(egg.lore, "Lives in fields.");
  EXPECT_EQ(egg.kind.kind, kv_core::item::Kind::spawn_egg);
  EXPECT_EQ(egg.kind.text, "cow");
  EXPECT_EQ(egg.tab, Tab::eggs);
  EXPECT_EQ(egg.stack, 64);
  // The icon is a new texture named item/cow_spawn_egg.
  EXPECT_EQ(registry.textures.names[egg.icon], "item/cow_spawn_egg");
  EXPECT_EQ(registry.items[*registry.item_id("pig_spawn_egg")].kind.kind, kv_core::item::Kind::block);
}

TEST(SpawnEggs, ArePaintedInTheCreaturesColours) {
  RegistryBuilder builder;
  builder.mob(creature("cow", "Cow")).spawn_eggs();
  const Registry& registry = builder.registry();
  const auto& egg = registry.textures.pictures[registry.items[*registry.item_id("cow_spawn_egg")].icon];
  // Egg pictures are 16 by 16, read row by row from frame 0.
  const auto pixel = [&](int column, int row) { return egg.frames[0][row * 16 + column]; };
  EXPECT_EQ(pixel(6, 1), Color::rgba(90, 45, 22, 255));    // o
  EXPECT_EQ(pixel(6, 2), Color::rgba(235, 117, 58, 255));  // h
  // Some pixels show the base and spot colours unchanged, and others are darker or lighter shades
  // of them. The corners stay the default Color.
  EXPECT_EQ(pixel(8, 2), Color::rgba(200, 100, 50, 255));  // b
  EXPECT_EQ(pixel(8, 3), Color::rgba(10, 20, 30, 255));    // p
  EXPECT_EQ(pixel(10, 6), Color::rgba(7, 15, 23, 255));    // q
  EXPECT_EQ(pixel(12, 9), Color::rgba(156, 78, 39, 255));  // s
  EXPECT_EQ(pixel(0, 0), Color());
  EXPECT_EQ(pixel(15, 15), Color());
}

TEST(SpawnEggs, UseAPictureOfTheirOwn) {
  RegistryBuilder builder;
  builder.texture("item/cow_spawn_egg", solid_px("#123456")).mob(creature("cow", "Cow")).spawn_eggs();
  const Registry& registry = builder.registry();
  const auto& egg = registry.textures.pictures[registry.items[*registry.item_id("cow_spawn_egg")].icon];
  // A texture item/cow_spawn_egg given beforehand is used instead of a painted one.
  EXPECT_EQ(egg.frames[0][0], Color::hex("#123456"));
}

TEST(SpawnEggs, AMissingDonkeyIsAHorse) {
  RegistryBuilder builder;
  builder.mob(creature("cow", "Cow")).mob(creature("horse", "Horse")).spawn_eggs();
  const Registry& registry = builder.registry();
  // Without a donkey, donkey is another id for the horse, and likewise for its egg, so no separate
  // donkey egg is added.
  EXPECT_EQ(registry.mob_id("donkey"), registry.mob_id("horse"));
  EXPECT_EQ(registry.item_id("donkey_spawn_egg"), registry.item_id("horse_spawn_egg"));
  EXPECT_EQ(registry.items.back().name, "horse_spawn_egg");

  RegistryBuilder with_donkey;
  with_donkey.mob(creature("horse", "Horse")).mob(creature("donkey", "Donkey")).spawn_eggs();
  // Once a donkey is defined, the donkey and the horse each keep their own id and egg.
  EXPECT_NE(with_donkey.registry().mob_id("donkey"), with_donkey.registry().mob_id("horse"));
  EXPECT_NE(with_donkey.registry().item_id("donkey_spawn_egg"), with_donkey.registry().item_id("horse_spawn_egg"));
}

}  // namespace
