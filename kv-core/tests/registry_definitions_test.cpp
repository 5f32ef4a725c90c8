// The load's stages for models, creatures, garments and structures, over a
// main data folder and one layer folder.

#include "kv_core/registry.hpp"
#include "kv_test/files.hpp"
#include "kv_test/registry.hpp"
#include "kv_test/temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using kv_core::Color;
using kv_core::registry::Layers;
using kv_core::registry::Registry;
using testing::ElementsAre;

// A mob with one body part filled with the palette colour o, and two egg colours.
constexpr const char* fox = R"(id = 'fox'
name = 'Fox'
category = 'animal'
hitbox = [0.6, 0.7]
anim = 'biped'
habit = 'Hunts at night.'
egg = ['#102030', 'gray.1']
palette = { o = '#e08020' }
[[part]]
name = 'body'
size = [4, 3, 6]
at = [-2, 0, -3]
fill = 'o'
)";

// Every test gets fresh main and layer folders. The main one starts with the palette and the stone
// and dirt textures.
class DefinitionLoad : public testing::Test {
 protected:
  DefinitionLoad() {
    write("textures/palette.toml", kv_test::test_palette());
    write("textures/block/stone.px", kv_test::solid_px("#808080"));
    write("textures/block/dirt.px", kv_test::solid_px("#604020"));
  }

  void write(const std::string& name, std::string_view text) { kv_test::write_file(main / name, text); }
  void write_layer(const std::string& name, std::string_view text) { kv_test::write_file(layer / name, text); }

  // The layer folder is searched only when asked. A failed load is reported and gives an empty
  // registry.
  Registry load(bool with_layer = false) {
    Layers layers;
    if (with_layer) layers.folders.push_back(layer.path());
    kv_core::Result<Registry> registry = Registry::load_layered(main.path(), layers);
    if (!registry) ADD_FAILURE() << registry.error();
    return std::move(registry).value_or(Registry({}));
  }

  kv_test::TempDir main;
  kv_test::TempDir layer;
};

// Both chair models share the stem chair, and the one under b wins, so the element reaches 8 high
// and is faced with dirt.
TEST_F(DefinitionLoad, ModelsGoByStemTheLaterPathAndLayerWinning) {
  write("models/a/chair.toml", "[[element]]\nfrom = [0, 0, 0]\nto = [16, 16, 16]\ntex = 'stone'\n");
  write("models/b/chair.toml", "[[element]]\nfrom = [0, 0, 0]\nto = [16, 8, 16]\ntex = 'dirt'\n");
  write("blocks/chair.toml", "[[block]]\nid = 'chair'\nshape = 'model:chair'\n");

  const Registry registry = load();
  EXPECT_THAT(registry.warnings, ElementsAre());
  const auto& chair = registry.blocks[*registry.block_id("chair")];
  ASSERT_EQ(chair.shape.kind, kv_core::block::ShapeKind::model);
  const auto& element = registry.models.at(chair.shape.model).elements.at(0);
  EXPECT_EQ(element.to, (std::array<float, 3>{16, 8, 16}));
  EXPECT_EQ(registry.textures.names.at(element.faces[1]->texture), "block/dirt");
  EXPECT_EQ(chair.particle_texture, element.faces[0]->texture);
  // With no collision list, the boxes come from the elements.
  EXPECT_THAT(chair.model_boxes, ElementsAre(kv_core::model::Box{0, 0, 0, 16, 8, 16}));

  write_layer("models/chair.toml",
              "collision = [[0, 0, 0, 16, 20, 16]]\n[[element]]\nfrom = [0, 0, 0]\nto = [8, 8, 8]\n");
  write_layer("models/broken.toml", "element = 3\n");
  const Registry layered = load(true);
  EXPECT_THAT(layered.blocks[*layered.block_id("chair")].model_boxes,
              ElementsAre(kv_core::model::Box{0, 0, 0, 16, 20, 16}));
  // The broken model only adds a warning, prefixed with its path and stem.
  ASSERT_EQ(layered.warnings.size(), 1u);
  EXPECT_THAT(layered.warnings[0],
              testing::StartsWith((layer / "models/broken.toml").string() + ": model broken: TOML parse error"));
}

TEST_F(DefinitionLoad, CreaturesGetTheirEggs) {
  write("mobs/fox.toml", fox);
  write("mobs/more/fox_again.toml", fox);
  // Characters 6 to 8 are the fox in id = 'fox', so this file defines player.
  write("mobs/player.toml", std::string(fox).replace(6, 3, "player"));
  write_layer("mobs/bad.toml", "id = 3\n");
  write_layer("mobs/bare.toml", "id = 'bare'\nname = 'Bare'\ncategory = 'x'\nhitbox = [1, 1]\nanim = 'x'\n");

  const Registry registry = load(true);
  // The second fox file is refused as a duplicate. The bad id and the part-less mob each give a
  // warning with their path, leaving fox and player as the only mobs.
  EXPECT_THAT(registry.warnings,
              ElementsAre("duplicate mob fox",
                          (layer / "mobs/bad.toml").string() +
                              ": mob bad: TOML parse error at line 1, column 6\n  |\n1 | id = 3\n  |      ^\n"
                              "invalid type: integer `3`, expected a string\nin `id`\n",
                          (layer / "mobs/bare.toml").string() + ": mob bare: no parts"));
  ASSERT_EQ(registry.mobs.size(), 2u);
  EXPECT_EQ(registry.mob_id("fox"), 0);
  EXPECT_EQ(registry.mobs[0].faces.at(0).at(0)[0].pixels.at(0), Color::hex("#e08020"));
  // player gets no spawn egg, unlike fox.
  EXPECT_FALSE(registry.item_id("player_spawn_egg"));

  const auto egg = registry.item_id("fox_spawn_egg");
  ASSERT_TRUE(egg);
  // The egg's name adds " Spawn Egg" to the mob's name, and its lore is the habit text.
  EXPECT_EQ(registry.items[*egg].display_name, "Fox Spawn Egg");
  EXPECT_EQ(registry.items[*egg].lore, "Hunts at night.");
  const auto& picture = registry.textures.pictures[registry.items[*egg].icon];
  // The icon is 16 pixels wide, so this index reads row 2, column 8.
  EXPECT_EQ(picture.frames[0][2 * 16 + 8], Color::hex("#102030"));  // base
  EXPECT_EQ(picture.frames[0][3 * 16 + 8], Color::hex("#808080"));  // spot
}

}  // namespace
