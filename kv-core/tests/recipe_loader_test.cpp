/*
 * Tests the recipe loader. It reads recipe files in TOML, resolves item names and tags against a
 * block and item registry, and builds shaped, shapeless, family and smelting recipes, plus fuels,
 * tags and remainders. A bad entry adds a warning labelled with its file, section and number, and
 * is skipped, while the rest still load. An unknown top-level key skips the whole file. Recipes
 * get ids in order and names derived from their result, and when the ids run out the loader
 * refuses further recipes. The last tests cover how recipe folders and files are found under
 * several roots.
 */
#include "recipes/loader.hpp"

#include "kv_core/recipes.hpp"
#include "kv_core/registry.hpp"
#include "kv_test/files.hpp"
#include "kv_test/registry.hpp"
#include "kv_test/temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kv_core::recipes::Ingredient;
using kv_core::recipes::ItemId;
using kv_core::recipes::Loaded;
using kv_core::recipes::Recipe;
using kv_core::recipes::Recipes;
using kv_core::recipes::Shaped;
using kv_core::recipes::Shapeless;
using kv_core::recipes::Source;
using kv_core::registry::Registry;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;

// Planks of two woods with their stairs and slabs, logs, stone, sticks and
// buckets.
class RecipeLoader : public testing::Test {
 protected:
  RecipeLoader() {
    // Oak and birch planks carry stairs and slab members, so oak_stairs, oak_slab, birch_stairs
    // and birch_slab exist in the registry. The block tags are what fill undeclared tags.
    builder.texture("block/planks", kv_test::solid_px("#a08050"))
        .blocks(
            "[[block]]\nid = 'oak_planks'\ntex = 'planks'\nfamily = ['stairs', 'slab']\nflammable = true\n"
            "sound = 'wood'\ntags = ['planks']\n"
            "[[block]]\nid = 'birch_planks'\ntex = 'planks'\nfamily = ['stairs', 'slab']\nflammable = true\n"
            "sound = 'wood'\ntags = ['planks']\n"
            "[[block]]\nid = 'oak_log'\ntex = 'planks'\ntags = ['logs']\nsound = 'wood'\n"
            "[[block]]\nid = 'stone'\ntex = 'planks'\n")
        .items(
            "[[item]]\nid = 'stick'\n[[item]]\nid = 'bucket'\nstack = 16\n"
            "[[item]]\nid = 'water_bucket'\nstack = 1\n[[item]]\nid = 'ore_a'\n[[item]]\nid = 'ore_b'\n"
            "[[item]]\nid = 'ore_c'\n[[item]]\nid = 'ingot'\n");
  }

  const Registry& registry() { return builder.registry(); }
  // An unknown name gives 0, so the tests pass only names the registry holds.
  ItemId id(std::string_view name) { return registry().item_id(name).value_or(0); }
  std::vector<ItemId> ids(std::initializer_list<std::string_view> names) {
    std::vector<ItemId> out;
    for (std::string_view name : names) out.push_back(id(name));
    return out;
  }

  // Loads files named "recipes/a", "recipes/b", ... with the given texts.
  Loaded load(std::initializer_list<std::string_view> texts) {
    std::vector<Source> files;
    for (std::string_view text : texts) {
      // The letter comes from the count before the push, so the first file is "recipes/a".
      files.push_back({"recipes/" + std::string(1, static_cast<char>('a' + files.size())), std::string(text)});
    }
    return Recipes::load(files, registry());
  }

  // The names of the recipes loaded.
  static std::vector<std::string> names(const Loaded& loaded) {
    std::vector<std::string> out;
    for (const Recipe& recipe : loaded.recipes.recipes) out.push_back(recipe.name);
    return out;
  }

  kv_test::RegistryBuilder builder;
};

TEST_F(RecipeLoader, ALaterDeclarationServesEveryFile) {
  const Loaded loaded = load({
      "tags.planks = ['oak_planks']\n[[shapeless]]\nresult = 'stick'\ningredients = ['#planks']\n",
      "tags.planks = ['birch_planks']\n",
  });
  EXPECT_THAT(loaded.warnings, ElementsAre("recipes/b: #planks is declared twice"));
  ASSERT_EQ(loaded.recipes.recipes.size(), 1u);
  // The tag's later declaration in file b replaces the earlier one even for the recipe in file a;
  // the ingredient keeps the tag name "planks".
  const auto& shape = std::get<Shapeless>(loaded.recipes.recipes[0].shape);
  EXPECT_THAT(shape.ingredients, ElementsAre(Ingredient{ids({"birch_planks"}), "planks"}));
}

TEST_F(RecipeLoader, TagsIncludingThemselvesFail) {
  const Loaded loaded = load({
      "[tags]\nself = ['stick', '#self']\n"
      "t1 = ['#t2']\nt2 = ['#t3']\nt3 = ['#t4']\nt4 = ['#t5']\nt5 = ['#t6']\nt6 = ['stick']\n"
      "u2 = ['#t3']\n"
      "[[fuel]]\nitems = ['#self']\nticks = 1\n[[fuel]]\nitems = ['#t1']\nticks = 2\n"
      "[[fuel]]\nitems = ['#u2']\nticks = 3\n",
  });
  EXPECT_THAT(loaded.warnings, ElementsAre("recipes/a fuel #1: #self includes itself",
                                           "recipes/a fuel #2: #t6 includes itself"));
  // Five deep is allowed; what it resolved on the way is kept.
  EXPECT_EQ(loaded.recipes.fuel.at(id("stick")), 3u);
  // self, t1 and t2 are absent: only the tags resolved without error are stored.
  EXPECT_THAT(loaded.recipes.tags, UnorderedElementsAre(Pair("u2", ids({"stick"})), Pair("t3", ids({"stick"})),
                                                        Pair("t4", ids({"stick"})), Pair("t5", ids({"stick"})),
                                                        Pair("t6", ids({"stick"}))));
}

TEST_F(RecipeLoader, UndeclaredTagsComeFromBlocksWithoutFamilyMembers) {
  const Loaded loaded = load({
      "[[fuel]]\nitems = ['#planks', '#logs']\nticks = 7\n[[fuel]]\nitems = ['#nothing_here']\nticks = 7\n",
  });
  // Undeclared #planks and #logs come from the block tags. A tag that holds nothing warns, and
  // that entry is dropped.
  EXPECT_THAT(loaded.warnings, ElementsAre("recipes/a fuel #2: nothing is tagged #nothing_here"));
  // Only the two plank blocks are listed; their stairs and slabs are not.
  EXPECT_EQ(loaded.recipes.tags.at("planks"), ids({"oak_planks", "birch_planks"}));
  EXPECT_EQ(loaded.recipes.tags.at("logs"), ids({"oak_log"}));
}

TEST_F(RecipeLoader, ATagLeavesOutTheResult) {
  const Loaded loaded = load({
      "tags.p = ['oak_planks', 'birch_planks']\ntags.only = ['oak_planks']\n"
      "[[shaped]]\nresult = 'oak_planks'\npattern = ['#']\nkey = {'#' = '#p'}\n"
      "[[shaped]]\nresult = 'oak_planks'\npattern = ['#']\nkey = {'#' = '#only'}\n"
      "[[shaped]]\nresult = 'oak_planks'\npattern = ['#']\nkey = {'#' = 'oak_planks'}\n",
  });
  // Removing the result from #only leaves it empty, so that recipe is refused. #p keeps
  // birch_planks.
  EXPECT_THAT(loaded.warnings, ElementsAre("recipes/a shaped #2: #only holds nothing but the result"));
  ASSERT_EQ(loaded.recipes.recipes.size(), 2u);
  EXPECT_EQ(std::get<Shaped>(loaded.recipes.recipes[0].shape).cells[0], (Ingredient{ids({"birch_planks"}), "p"}));
  // A single item stays, even when it is the result.
  EXPECT_EQ(std::get<Shaped>(loaded.recipes.recipes[1].shape).cells[0], (Ingredient{ids({"oak_planks"}), {}}));
}

TEST_F(RecipeLoader, TrimsAPatternToItsIngredients) {
  const Loaded loaded = load({
      "[[shaped]]\nresult = 'stick'\ncount = 4\npattern = ['   ', ' S ', '   ']\nkey = {S = 'oak_planks'}\n"
      "[[shaped]]\nresult = 'bucket'\npattern = ['I I', ' I']\nkey = {I = 'ingot'}\n",
  });
  EXPECT_THAT(loaded.warnings, IsEmpty());
  ASSERT_EQ(loaded.recipes.recipes.size(), 2u);
  const Recipe& stick = loaded.recipes.recipes[0];
  EXPECT_EQ(stick.result, (kv_core::item::ItemStack{id("stick"), 4, {}}));
  // Only the centre cell is filled, so the 3×3 pattern trims to 1×1.
  EXPECT_EQ(std::get<Shaped>(stick.shape), (Shaped{{Ingredient{ids({"oak_planks"}), {}}}, 1, 1}));
  const Ingredient ingot{ids({"ingot"}), {}};
  // The pattern "I I" / " I" is 3 wide and 2 high. The short row is padded with empty cells, and
  // cells run row by row: I, -, I, - , I, -.
  EXPECT_EQ(std::get<Shaped>(loaded.recipes.recipes[1].shape),
            (Shaped{{ingot, std::nullopt, ingot, std::nullopt, ingot, std::nullopt}, 3, 2}));
}

TEST_F(RecipeLoader, RefusesBadPatternsAndKeys) {
  const Loaded loaded = load({
      "[[shaped]]\nresult = 'stick'\npattern = ['S', 'S', 'S', 'S']\nkey = {S = 'stone'}\n"
      "[[shaped]]\nresult = 'stick'\npattern = ['SSSS']\nkey = {S = 'stone'}\n"
      "[[shaped]]\nresult = 'stick'\npattern = ['   ']\nkey = {}\n"
      "[[shaped]]\nresult = 'stick'\npattern = ['S']\nkey = {S = 'stone', T = 'stone'}\n"
      "[[shaped]]\nresult = 'stick'\npattern = ['SX']\nkey = {S = 'stone'}\n"
      "[[shaped]]\nresult = 'stick'\ncount = 65\npattern = ['S']\nkey = {S = 'stone'}\n"
      "[[shaped]]\nresult = 'nothing'\npattern = ['S']\nkey = {S = 'stone'}\n"
      "[[shaped]]\nresult = 'stick'\npattern = ['S']\nkey = {S = 'gold'}\n",
  });
  // Shape problems name the result; unknown items name the item. Stick stacks to 64, so a count of
  // 65 is refused, and all eight entries are skipped.
  EXPECT_THAT(loaded.warnings, ElementsAre("recipes/a shaped #1: stick: a pattern is 1x1 to 3x3",
                                           "recipes/a shaped #2: stick: a pattern is 1x1 to 3x3",
                                           "recipes/a shaped #3: stick: a pattern is 1x1 to 3x3",
                                           "recipes/a shaped #4: stick: key T is not in the pattern",
                                           "recipes/a shaped #5: stick: no key for X",
                                           "recipes/a shaped #6: stick cannot be made 65 at a time (stack of 64)",
                                           "recipes/a shaped #7: unknown item nothing",
                                           "recipes/a shaped #8: unknown item gold"));
  EXPECT_THAT(loaded.recipes.recipes, IsEmpty());
}

TEST_F(RecipeLoader, AFamilyMakesOneRecipePerMemberInBlockOrder) {
  const Loaded loaded = load({
      "[[family]]\nshape = 'stairs'\ncount = 4\npattern = ['P  ', 'PP ', 'PPP']\n"
      "[[family]]\nshape = 'fence'\npattern = ['PSP']\nkey = {S = 'stick'}\n"
      "[[family]]\nshape = 'slab'\npattern = ['S']\nkey = {S = 'stick'}\n",
  });
  // Each block with the shape's member gets one recipe, and P stands for that block. No block has
  // fences, and the slab pattern lacks P, so those entries warn.
  EXPECT_THAT(loaded.warnings, ElementsAre("recipes/a family #2: no block has a fence variant",
                                           "recipes/a family #3: oak_slab: key P is not in the pattern"));
  EXPECT_THAT(names(loaded), ElementsAre("oak_stairs", "birch_stairs"));
  const Recipe& birch = loaded.recipes.recipes[1];
  EXPECT_EQ(birch.group, "stairs");
  EXPECT_EQ(birch.result, (kv_core::item::ItemStack{id("birch_stairs"), 4, {}}));
  const auto& shape = std::get<Shaped>(birch.shape);
  // "PPP" is the bottom row, so cell 8 (bottom right) is the block; cell 1 (top middle) is empty.
  EXPECT_EQ(shape.cells[8], (Ingredient{ids({"birch_planks"}), {}}));
  EXPECT_FALSE(shape.cells[1]);
}

TEST_F(RecipeLoader, NamesRecipesForOneItemInTurnAndGroupsThem) {
  const Loaded loaded = load({
      "[[shapeless]]\nresult = 'stick'\ningredients = ['stone']\n"
      "[[shapeless]]\nresult = 'stick'\ningredients = ['stone', 'stone']\n"
      "[[shapeless]]\nresult = 'stick'\ngroup = 'rods'\ningredients = ['stone', 'oak_log']\n"
      "[[shapeless]]\nresult = 'stick'\ningredients = ['stone', 'stone', 'stone', 'stone', 'stone', 'stone',\n"
      "  'stone', 'stone', 'stone', 'stone']\n"
      "[[shapeless]]\nresult = '{}_planks'\neach = ['oak', 'birch']\ningredients = ['{}_log']\n"
      "[[shapeless]]\nresult = '{}_planks'\neach = ['oak']\ngroup = ''\ningredients = ['oak_log']\n",
  });
  // The fourth entry has ten ingredients; only the birch expansion of the fifth fails, and oak
  // still loads.
  EXPECT_THAT(loaded.warnings, ElementsAre("recipes/a shapeless #4: stick: needs 1 to 9 ingredients",
                                           "recipes/a shapeless #5: unknown item birch_log"));
  // The first recipe for an item takes its bare name and later ones add _2, _3; refused entries
  // take no number.
  EXPECT_THAT(names(loaded), ElementsAre("stick", "stick_2", "stick_3", "oak_planks", "oak_planks_2"));
  std::vector<std::string> groups;
  for (const Recipe& recipe : loaded.recipes.recipes) groups.push_back(recipe.group);
  // Groups default to the result's name, or come from the `each` template as "planks". An empty
  // group gives the item's name.
  EXPECT_THAT(groups, ElementsAre("stick", "stick", "rods", "planks", "oak_planks"));
  EXPECT_EQ(loaded.recipes.by_name.at("stick_3"), 2);
  // by_name maps a name to its index, and the id matches that position.
  EXPECT_EQ(loaded.recipes.recipes[2].id, 2);
}

TEST_F(RecipeLoader, SmeltsEachInputOnce) {
  const Loaded loaded = load({
      "tags.ores = ['ore_c', 'ore_b', 'ore_a']\n"
      "[[smelting]]\ninput = 'ore_b'\nresult = 'ingot'\ntime = 0\n"
      "[[smelting]]\ninput = '#ores'\nresult = 'ingot'\ncount = 2\n",
  });
  // #ores repeats ore_b, which the first recipe already smelts, so that clash warns.
  EXPECT_THAT(loaded.warnings, ElementsAre("recipes/a smelting #2: two smelting recipes for ore_b"));
  const auto& smelting = loaded.recipes.smelting;
  ASSERT_EQ(smelting.size(), 2u);
  EXPECT_EQ(smelting[0].input, id("ore_b"));
  // Time 0 is stored as 1, and a missing time defaults to 200.
  EXPECT_EQ(smelting[0].time, 1u);
  EXPECT_EQ(smelting[1].input, id("ore_a"));
  EXPECT_EQ(smelting[1].time, 200u);
  EXPECT_EQ(smelting[1].result, (kv_core::item::ItemStack{id("ingot"), 2, {}}));
  EXPECT_THAT(loaded.recipes.smelting_by_input, UnorderedElementsAre(Pair(id("ore_b"), 0), Pair(id("ore_a"), 1)));
}

TEST_F(RecipeLoader, FuelsBurnWoodenBlocksUnlessTold) {
  const Loaded none = load({});
  EXPECT_THAT(none.warnings, IsEmpty());
  const std::unordered_map<ItemId, std::uint32_t> automatic = {
      {id("oak_planks"), 300}, {id("oak_stairs"), 300},   {id("oak_slab"), 150},
      {id("birch_planks"), 300}, {id("birch_stairs"), 300}, {id("birch_slab"), 150},
  };
  // Without files, the flammable blocks and their family members burn: 300 ticks each, 150 for a
  // slab. Nothing else is filled.
  EXPECT_EQ(none.recipes.fuel, automatic);
  EXPECT_TRUE(none.recipes.recipes.empty() && none.recipes.smelting.empty() && none.recipes.tags.empty() &&
              none.recipes.remainders.empty() && none.recipes.by_name.empty());

  const Loaded told = load({"[[fuel]]\nitems = ['oak_slab', 'stick']\nticks = 100\n[[fuel]]\nitems = ['stone']\n"});
  // Entry errors from the TOML reader keep its trailing newline.
  EXPECT_THAT(told.warnings, ElementsAre("recipes/a fuel #2: missing field `ticks`\n"));
  // A declared fuel overrides the automatic 300 or 150.
  EXPECT_EQ(told.recipes.fuel.at(id("oak_slab")), 100u);
  EXPECT_EQ(told.recipes.fuel.at(id("stick")), 100u);
}

TEST_F(RecipeLoader, RemaindersNameKnownItems) {
  const Loaded loaded = load({
      "[remainder]\nwater_bucket = 'bucket'\nstick = 'nothing'\nghost = 'bucket'\n",
  });
  EXPECT_THAT(loaded.warnings,
              ElementsAre("recipes/a remainder: unknown item ghost", "recipes/a remainder: unknown item nothing"));
  // Both the item and its remainder must be known; entries with either unknown warn and are
  // dropped.
  EXPECT_THAT(loaded.recipes.remainders, ElementsAre(Pair(id("water_bucket"), id("bucket"))));
}

TEST_F(RecipeLoader, WarnsOncePerEntryWithItsLabelAndNumber) {
  const Loaded loaded = load({
      "[[shaped]]\nresult = 'stick'\npattern = ['S']\nkey = {S = 'stone'}\n"
      "[[shaped]]\nresult = 'stick'\npattern = ['S']\n"
      "[[shaped]]\nresult = 'stick'\neach = 'oak'\ncolors = true\npattern = ['S']\nkey = {S = 'stone'}\n"
      "[[shaped]]\nresult = '{}_planks'\neach = ['oak', 'nope', 'birch']\npattern = ['S']\nkey = {S = 'stone'}\n"
      "[[shaped]]\nresult = 'stick'\npattern = ['S']\nkey = {S = 'stone'}\neach = []\n",
      "shaped = [1]\n[[fuel]]\nitems = ['stick']\nticks = -1\n",
      "[[smelting]]\ninput = 'ore_a'\nresult = 'ingot'\ncolor = true\n",
  });
  // Warnings carry the file name, the section and a 1-based entry number, and there is one per bad
  // entry. `each` must be a list. A non-table entry, a negative tick count and an unknown field
  // are each reported.
  EXPECT_THAT(loaded.warnings,
              ElementsAre("recipes/a shaped #2: missing field `key`\n", "recipes/a shaped #3: `each` must be a list",
                          "recipes/a shaped #4: unknown item nope_planks", "recipes/b shaped #1: not a table",
                          "recipes/b fuel #1: invalid value: integer `-1`, expected u32\nin `ticks`\n",
                          "recipes/c smelting #1: unknown field `color`, expected one of `input`, `result`, "
                          "`count`, `time`\n"));
  EXPECT_THAT(names(loaded), ElementsAre("stick", "oak_planks"));
}

TEST_F(RecipeLoader, AMisspeltTopLevelKeySkipsTheFile) {
  const Loaded loaded = load({
      "[[shapeless]]\nresult = 'stick'\ningredients = ['stone']\n[[smelt]]\ninput = 'ore_a'\n",
      "[[shapeless]]\nresult = 'stick'\ningredients = ['stone']\n",
  });
  ASSERT_EQ(loaded.warnings.size(), 1u);
  // The unknown section rejects file a as a whole, so its valid shapeless recipe is lost while
  // file b loads.
  EXPECT_THAT(loaded.warnings[0], testing::StartsWith("recipes/a: TOML parse error at line 4, column 3\n"));
  EXPECT_THAT(loaded.warnings[0], testing::HasSubstr("unknown field `smelt`, expected one of `tags`, `remainder`, "
                                                     "`shaped`, `family`, `shapeless`, `smelting`, `fuel`\n"));
  EXPECT_THAT(names(loaded), ElementsAre("stick"));
}

TEST_F(RecipeLoader, RunsOutOfRecipeIdsWithoutWrapping) {
  kv_core::recipes::Loader loader(registry());
  const Shapeless shape{{Ingredient{ids({"stone"}), {}}}};
  for (int i = 0; i < 65536; ++i) ASSERT_TRUE(loader.add("", {id("stick"), 1, {}}, shape));
  // 65,536 recipes fill ids 0 to 65535; names run from stick to stick_65536.
  EXPECT_EQ(loader.recipes.recipes.back().id, 65535);
  EXPECT_EQ(loader.recipes.recipes.back().name, "stick_65536");
  const kv_core::Status refused = loader.add("", {id("stick"), 1, {}}, shape);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "out of recipe ids");
  // The 65,537th recipe is refused, and the id does not wrap to 0. Nothing is added.
  EXPECT_EQ(loader.recipes.recipes.size(), 65536u);
}

TEST(RecipeFiles, NameMainFilesByStemAndLayerFilesByPath) {
  const kv_test::TempDir dir;
  const std::filesystem::path main = dir.path() / "main", layer = dir.path() / "layer";
  kv_test::write_file(main / "recipes/tools/axes.toml", "[[fuel]]\n");
  kv_test::write_file(main / "recipes/z.toml", "");
  kv_test::write_file(main / "recipes/bad.toml", "\xff[[fuel]]\n");
  kv_test::write_file(main / "recipes/notes.txt", "");
  kv_test::write_file(layer / "recipes/tools/axes.toml", "x = 1\n");
  const std::vector<std::filesystem::path> roots = {main, layer, dir.path() / "missing"};
  const std::vector<std::filesystem::path> folders = kv_core::registry::recipe_dirs(roots);
  // "recipes" is appended to each root, even one that does not exist.
  EXPECT_THAT(folders, ElementsAre(main / "recipes", layer / "recipes", dir.path() / "missing/recipes"));
  std::vector<std::pair<std::string, std::string>> files;
  for (Source& file : kv_core::registry::read_recipe_files(folders)) files.emplace_back(file.name, file.text);
  // Files under the first root are named "recipes/<stem>" whatever their subfolder, and .txt is
  // skipped. The file that is not valid UTF-8 comes back with empty text. The layer's file is
  // named by its full path.
  EXPECT_THAT(files, ElementsAre(Pair("recipes/axes", "[[fuel]]\n"), Pair("recipes/bad", ""), Pair("recipes/z", ""),
                                 Pair((layer / "recipes/tools/axes.toml").string(), "x = 1\n")));
}

TEST(RecipeFiles, TheArtFolderLoadsWithoutDefinitions) {
  const kv_core::Result<Registry> registry = Registry::load(kv_test::source_path("kv-launcher/art"));
  ASSERT_TRUE(registry) << registry.error();
  EXPECT_THAT(registry->warnings, IsEmpty());
  // The art folder has textures but no definitions, so it loads with no warnings and with empty
  // tables.
  EXPECT_TRUE(registry->models.empty() && registry->mobs.empty() && registry->garments.empty() &&
              registry->structures.empty());
  const Recipes& recipes = registry->recipes;
  EXPECT_TRUE(recipes.recipes.empty() && recipes.smelting.empty() && recipes.fuel.empty() && recipes.tags.empty() &&
              recipes.remainders.empty());
}

}  // namespace
