/*
 * Tests loading a registry from a main data folder plus optional layers: extra folders laid over
 * it, and packs that carry decoded pictures, picture sources and names of blocks to leave
 * untinted. The fixture writes two small trees into temporary folders. Each test then calls
 * Registry::load_layered through the helper load and checks the id lists, state numbering,
 * pictures, command lines and warnings. The expected lists fix the id order: built-in entries
 * first, then main-folder definitions (blocks/building.toml before blocks/nature/dirt.toml), then
 * the layer's. The expected lists also show that each file shown as broken adds a warning instead
 * of failing the load.
 */
#include "kv_core/registry.hpp"
#include "kv_test/files.hpp"
#include "kv_test/registry.hpp"
#include "kv_test/temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kv_core::Color;
using kv_core::registry::Layers;
using kv_core::registry::PackLayer;
using kv_core::registry::Registry;
using kv_test::solid_px;
using testing::ElementsAre;

using Files = std::vector<std::pair<std::string, std::string>>;

// A main data folder: pictures, blocks with a family and colours, items,
// interface pictures and command files that are never read.
Files main_folder() {
  // Several entries exist only to provoke one outcome. unused.px is named by no block, so it is
  // left out of the texture list. marble has no picture and gives the "missing texture
  // block/marble" warning. The first grass has an out-of-range light, so the later grass is the
  // one kept. The stone item in food.toml adds no new id; it only renames the stone block's item
  // to "Rock". stray.px names a base outside the gui folder.
  return {
      {"textures/palette.toml", std::string(kv_test::test_palette())},
      {"textures/block/stone.px", solid_px("#808080")},
      {"textures/block/dirt.px", solid_px("#604020")},
      {"textures/block/nature/grass.px", solid_px("#40a040")},
      {"textures/block/oak_planks.px", solid_px("#a08050")},
      {"textures/block/wool.px", solid_px("#e0e0e0")},
      {"textures/block/unused.px", solid_px("#000000")},
      {"textures/item/apple.px", solid_px("#ff0000")},
      {"textures/item/stick.px", solid_px("#806040")},
      {"textures/gui/panel.px", solid_px("#303030")},
      {"textures/gui/button.px", "base panel\n"},
      {"textures/gui/stray.px", "base ../block/stone\n"},
      {"blocks/building.toml",
       "[[block]]\nid = 'stone'\n[[block]]\nid = 'oak_planks'\nfamily = ['stairs', 'slab']\n"
       "[[block]]\nid = 'wool'\ncolors = true\n[[block]]\nid = 'marble'\n"},
      {"blocks/nature/dirt.toml",
       "[[block]]\nid = 'dirt'\n[[block]]\nid = 'grass'\nlight = 300\n[[block]]\nid = 'grass'\n"},
      {"items/food.toml", "[[item]]\nid = 'apple'\nkind = 'food'\n[[item]]\nid = 'stone'\nname = 'Rock'\n"},
      {"items/tools.toml", "[[item]]\nid = 'stick'\n"},
      {"functions/load.mcfunction", "say main\n"},
  };
}

// A layer folder laid over it.
Files layer_folder() {
  // Each file here gives one checked effect. stone.px replaces the main picture without a warning.
  // broken.px has a zero size. more.toml repeats stone, and its brick reuses the stone picture
  // with an unknown sound. gem asks for an invalid wear slot and has no picture. The leading slash
  // of "/tick" is dropped on reading.
  return {
      {"textures/block/stone.px", solid_px("#909090")},
      {"textures/block/broken.px", "size 0 0\n"},
      {"blocks/more.toml", "[[block]]\nid = 'stone'\n[[block]]\nid = 'brick'\ntex = 'stone'\nsound = 'clink'\n"},
      {"items/more.toml", "[[item]]\nid = 'gem'\nkind = 'wear:hat'\n"},
      {"functions/load.mcfunction", "say layer\n"},
      {"functions/tick.mcfunction", "/tick\n"},
  };
}

// Each name is a path relative to folder, so nested names such as "blocks/nature/dirt.toml" land
// in subfolders.
void write(const fs::path& folder, const Files& files) {
  for (const auto& [name, text] : files) kv_test::write_file(folder / name, text);
}

// On failure this records a non-fatal test failure carrying the error text and returns a registry
// built from empty braces, so the calling test keeps running and its own expectations report what
// is missing.
Registry load(const fs::path& main, const Layers& layers = {}) {
  kv_core::Result<Registry> registry = Registry::load_layered(main, layers);
  if (!registry) ADD_FAILURE() << registry.error();
  return std::move(registry).value_or(Registry({}));
}

template <class List>
std::vector<std::string> names_of(const List& list) {
  std::vector<std::string> names;
  for (const auto& entry : list) names.push_back(entry.name);
  return names;
}

// The first error message carries the folder path followed by the system's text. The second shows
// the palette is checked before any other file: a ramp colour without '#' fails the whole load
// with that colour quoted.
TEST(RegistryLoad, FailsWithoutAPalette) {
  kv_test::TempDir main;
  const auto registry = Registry::load(main.path());
  ASSERT_FALSE(registry);
  EXPECT_EQ(registry.error(), "cannot read palette in " + main.path().string() + ": No such file or directory");

  kv_test::write_file(main / "textures/palette.toml", "[ramps]\ngray = [\"gray\"]\n");
  EXPECT_EQ(Registry::load(main.path()).error(), "colour must start with #: gray");
}

// With only a palette, id 0 is the built-in entry of each list, and air is the only state. Unknown
// block names map to state 0 instead of failing, while block_id("") gives no id. Past the end of
// the state table, flags_of gives 0 while block_of falls back to air.
TEST(RegistryLoad, APaletteAloneGivesTheBuiltInEntries) {
  kv_test::TempDir main;
  kv_test::write_file(main / "textures/palette.toml", kv_test::test_palette());
  const Registry registry = load(main.path());
  EXPECT_THAT(names_of(registry.blocks), ElementsAre("air"));
  EXPECT_THAT(names_of(registry.items), ElementsAre("nothing"));
  EXPECT_THAT(registry.textures.names, ElementsAre("missing"));
  EXPECT_TRUE(registry.mobs.empty() && registry.structures.empty() && registry.gui.empty());
  EXPECT_TRUE(registry.warnings.empty());
  EXPECT_THAT(registry.state_block, ElementsAre(0));
  EXPECT_THAT(registry.state_flags, ElementsAre(kv_core::block::flag::replaceable));
  EXPECT_EQ(registry.blocks[0].hardness, 0.0f);
  EXPECT_EQ(registry.state("air"), 0);
  EXPECT_EQ(registry.state("stone"), 0);
  EXPECT_EQ(registry.block_id("air"), 0);
  EXPECT_EQ(registry.block_id(""), std::nullopt);
  EXPECT_EQ(registry.item_id("nothing"), 0);
  EXPECT_EQ(registry.flags_of(0), kv_core::block::flag::replaceable);
  EXPECT_EQ(registry.flags_of(5), 0u);
  EXPECT_EQ(registry.block_of(5).name, "air");
  EXPECT_TRUE(registry.loading.raw_models.empty());
}

// Both trees are written before each test, so a test may add or overwrite files before it loads.
class Fixture : public testing::Test {
 protected:
  Fixture() {
    write(main.path(), main_folder());
    write(layer.path(), layer_folder());
  }

  // The layer folder is the only layer, so its files are read after the main folder's.
  Registry load_both() {
    Layers layers;
    layers.folders.push_back(layer.path());
    return load(main.path(), layers);
  }

  kv_test::TempDir main;
  kv_test::TempDir layer;
};

// The blocks list shows the family of oak_planks right after it and the sixteen coloured wools in
// place of wool. Items repeat the block ids with "nothing" for air, and the items files follow
// with apple, stick and gem. The texture list has no entry for marble, unused, brick or gem, and
// the coloured wool pictures appear although only wool.px exists.
TEST_F(Fixture, GivesEveryIdInItsPlace) {
  const Registry registry = load_both();
  EXPECT_THAT(names_of(registry.blocks),
              ElementsAre("air", "stone", "oak_planks", "oak_stairs", "oak_slab", "white_wool", "light_gray_wool",
                          "gray_wool", "black_wool", "brown_wool", "red_wool", "orange_wool", "yellow_wool",
                          "lime_wool", "green_wool", "cyan_wool", "light_blue_wool", "blue_wool", "purple_wool",
                          "magenta_wool", "pink_wool", "marble", "dirt", "grass", "brick"));
  EXPECT_THAT(names_of(registry.items),
              ElementsAre("nothing", "stone", "oak_planks", "oak_stairs", "oak_slab", "white_wool", "light_gray_wool",
                          "gray_wool", "black_wool", "brown_wool", "red_wool", "orange_wool", "yellow_wool",
                          "lime_wool", "green_wool", "cyan_wool", "light_blue_wool", "blue_wool", "purple_wool",
                          "magenta_wool", "pink_wool", "marble", "dirt", "grass", "brick", "apple", "stick", "gem"));
  EXPECT_THAT(
      registry.textures.names,
      ElementsAre("missing", "block/stone", "block/oak_planks", "block/wool", "block/white_wool",
                  "block/light_gray_wool", "block/gray_wool", "block/black_wool", "block/brown_wool", "block/red_wool",
                  "block/orange_wool", "block/yellow_wool", "block/lime_wool", "block/green_wool", "block/cyan_wool",
                  "block/light_blue_wool", "block/blue_wool", "block/purple_wool", "block/magenta_wool",
                  "block/pink_wool", "block/dirt", "block/grass", "item/apple", "item/stick"));
  // The oak stairs take the 8 states after the planks, the slab 16 more.
  EXPECT_EQ(registry.blocks[3].first_state, 3);
  // States count up from air at 0: stone 1, planks 2, stairs 3 to 10, slab 11 to 26. The wools
  // then run 27 to 42, so pink_wool, the sixteenth, is 42. After that come marble 43, dirt 44,
  // grass 45 and brick 46, making the next free state 47.
  EXPECT_EQ(registry.blocks[4].first_state, 11);
  EXPECT_EQ(registry.state("pink_wool"), 42);
  EXPECT_EQ(registry.next_state(), 47u);
  // The layer's picture replaced the main folder's, without a warning.
  EXPECT_EQ(registry.textures.pictures[1].frames[0][0], Color::hex("#909090"));
  EXPECT_EQ(registry.items[1].display_name, "Rock");
  EXPECT_THAT(registry.functions.load, ElementsAre("say layer"));
  EXPECT_THAT(registry.functions.tick, ElementsAre("tick"));
  EXPECT_TRUE(registry.functions.join.empty());
}

// Writing the same files in reverse order changes only the order in which they were created. Ids,
// texture names and the state table must still match, so the loader may not depend on directory
// listing order.
TEST_F(Fixture, IdsDoNotDependOnTheOrderFilesWereMade) {
  kv_test::TempDir other_main;
  kv_test::TempDir other_layer;
  Files reversed = main_folder();
  std::reverse(reversed.begin(), reversed.end());
  write(other_main.path(), reversed);
  reversed = layer_folder();
  std::reverse(reversed.begin(), reversed.end());
  write(other_layer.path(), reversed);
  Layers layers;
  layers.folders.push_back(other_layer.path());
  const Registry other = load(other_main.path(), layers);
  const Registry registry = load_both();
  EXPECT_EQ(names_of(other.blocks), names_of(registry.blocks));
  EXPECT_EQ(names_of(other.items), names_of(registry.items));
  EXPECT_EQ(other.textures.names, registry.textures.names);
  EXPECT_EQ(other.state_block, registry.state_block);
}

// Warnings come out in a fixed order: the layer's pictures, then main block files, missing
// pictures, the layer's block and item files, and gui last. Block warnings name the file, and "#1"
// is the zero-based entry index, grass coming after dirt. The light warning is the parser's
// message, since 300 does not fit in a u8.
TEST_F(Fixture, WarnsInOrderNamingTheLayersFiles) {
  const Registry registry = load_both();
  const std::string blocks = (main / "blocks/nature/dirt.toml").string();
  const std::string layer_blocks = (layer / "blocks/more.toml").string();
  const std::string layer_items = (layer / "items/more.toml").string();
  EXPECT_THAT(registry.warnings,
              ElementsAre((layer / "textures").string() + ": texture block/broken: line 1: size out of range",
                          blocks + " block #1 (grass): invalid value: integer `300`, expected u8\nin `light`\n",
                          "missing texture block/marble", layer_blocks + ": duplicate block stone",
                          layer_blocks + ": block brick: unknown sound clink",
                          layer_items + ": item gem: wear goes on head, chest, legs or feet",
                          layer_items + ": missing texture item/gem", "gui stray: base '../block/stone' not found"));
}

// Here the layer sits under the main folder. Contains matches the whole warning string, so these
// warnings must appear with no path prefix at all.
TEST_F(Fixture, ALayerInsideTheMainFolderIsNotNamed) {
  write(main / "extra", layer_folder());
  Layers layers;
  layers.folders.push_back(main / "extra");
  const Registry registry = load(main.path(), layers);
  EXPECT_THAT(registry.warnings, testing::Contains("duplicate block stone"));
  EXPECT_THAT(registry.warnings, testing::Contains("texture block/broken: line 1: size out of range"));
}

// The gui map holds only panel and button: the layer's extra.px is not read. The button takes
// panel's colour through its "base panel" line.
TEST_F(Fixture, InterfacePicturesComeFromTheMainFolder) {
  write(layer.path(), {{"textures/gui/extra.px", solid_px("#ffffff")}});
  const Registry registry = load_both();
  EXPECT_THAT(registry.gui, testing::SizeIs(2));
  EXPECT_EQ(registry.gui.at("button").frames[0][0], Color::hex("#303030"));
  EXPECT_TRUE(registry.gui.contains("panel"));
}

// Without layers the main folder's load command is still not read, and the layer-only brick
// resolves to state 0 like any unknown name.
TEST_F(Fixture, WithoutLayersNoCommandIsRead) {
  const Registry registry = load(main.path());
  EXPECT_TRUE(registry.functions.load.empty() && registry.functions.tick.empty() && registry.functions.join.empty());
  EXPECT_EQ(registry.state("brick"), 0);
}

TEST_F(Fixture, AddsNoWarningsOfItsOwnForDefinitionFolders) {
  // The fixture has no models, mobs, wear, structures or recipes folders:
  // every warning comes from the files it does have.
  const Registry registry = load(main.path());
  // The three warnings are the grass light value, the missing marble picture and the gui stray
  // base.
  EXPECT_EQ(registry.warnings.size(), 3u);
  EXPECT_TRUE(registry.mobs.empty());
  EXPECT_TRUE(registry.structures.empty());
  EXPECT_TRUE(registry.garments.empty());
  EXPECT_TRUE(registry.models.empty());
}

// Packs are applied in order, so the second pack's dirt source overrides the first pack's decoded
// blue. The first pack's 0 by 0 picture and its frame cut to 100 pixels leave the main colours of
// planks and wool in place. The second pack's broken grass source warns without a path. Its
// untinted list turns off the tint of red_leaves, while blue_leaves keeps foliage.
TEST_F(Fixture, PacksSupplyPicturesAndSwitchTintsOff) {
  write(main.path(),
        {{"blocks/tinted.toml", "[[block]]\nid = 'leaves'\ntex = 'wool'\ntint = 'foliage'\ncolors = true\n"}});
  Layers layers;
  PackLayer first;
  kv_core::pixel::PxImage decoded = kv_core::pixel::PxImage::blank(16, 16);
  decoded.frames[0][0] = Color::hex("#0000ff");
  first.pictures = {{"block/dirt", decoded}, {"block/stone", decoded}};
  kv_core::pixel::PxImage empty = kv_core::pixel::PxImage::blank(0, 0);
  kv_core::pixel::PxImage short_frame = kv_core::pixel::PxImage::blank(16, 16);
  short_frame.frames[0].resize(100);
  first.pictures.emplace_back("block/oak_planks", empty);
  first.pictures.emplace_back("block/wool", short_frame);
  PackLayer second;
  second.sources = {{"block/dirt", solid_px("#00ff00")}, {"block/grass", "size 0 0\n"}};
  // "nothing_here" names no block; the helper's ADD_FAILURE check shows such a name does not make
  // the load fail.
  second.untinted = {"red_leaves", "leaves", "nothing_here"};
  layers.packs = {first, second};
  const Registry registry = load(main.path(), layers);

  const auto colour_of = [&](std::string_view key) {
    // The key must name a loaded texture, since the returned id is dereferenced without a check.
    return registry.textures.pictures[*registry.textures.id(key)].frames[0][0];
  };
  EXPECT_EQ(colour_of("block/stone"), Color::hex("#0000ff"));
  EXPECT_EQ(colour_of("block/dirt"), Color::hex("#00ff00"));
  EXPECT_EQ(colour_of("block/oak_planks"), Color::hex("#a08050"));
  EXPECT_EQ(colour_of("block/wool"), Color::hex("#e0e0e0"));
  EXPECT_THAT(registry.warnings, testing::Contains("texture block/grass: line 1: size out of range"));
  EXPECT_EQ(registry.blocks[*registry.block_id("red_leaves")].tint, kv_core::block::Tint::none);
  EXPECT_EQ(registry.blocks[*registry.block_id("blue_leaves")].tint, kv_core::block::Tint::foliage);
}

}  // namespace
