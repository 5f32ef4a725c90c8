/*
 * Tests the terrain editors: the dial table and offered_dials, the Customise screen, BiomeChooser
 * and BiomePicker. Editors is a ScreenRunner on a 480 × 360 window with a three-item registry and
 * one shared WorldOptions cell. Each screen is handed that cell, and the tests read the options
 * back after clicks and after Done, Back or Cancel to see what was stored. Clicks find their
 * targets by visible text, so the expected strings double as button locators.
 */
#include "kv_ui/menus/terrain.hpp"
#include "kv_ui/menus/style.hpp"
#include "screen_kit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kv_ui_test;
using kv_core::dimension::WorldOptions;
using kv_ui::menus::terrain::BiomeChooser;
using kv_ui::menus::terrain::BiomePicker;
using kv_ui::menus::terrain::Customise;
using kv_ui::menus::terrain::dials;
using kv_ui::menus::terrain::offered_dials;
using kv_ui::menus::OptionsCell;

// The runner on a window roomy enough for every editor, over one options cell.
struct Editors : ScreenRunner {
  // The screens are given this shared pointer, so their writes show up here for the test to read.
  OptionsCell options = std::make_shared<WorldOptions>();

  Editors() {
    view.size = {480, 360};
    // Only these three items are registered. Biome icons naming other items therefore draw
    // nothing, which the picker's icon count relies on.
    registry.items("[[item]]\nid = 'grass_block'\n[[item]]\nid = 'cactus'\n[[item]]\nid = 'water_bucket'\n");
  }
  // The colour of the first text paint reading `text`.
  kv_core::Color colour_of(std::string_view text) {
    // Records a failure when the text is missing and returns a default colour, so the test can go
    // on.
    const std::optional<Seen<Paint::Text>> found = find_text(frame(), text);
    EXPECT_TRUE(found) << text;
    return found ? found->paint.color : kv_core::Color{};
  }
};

// Land 3 and land 255 both offer no rows at all.
TEST(TerrainDials, EachLandOffersItsRows) {
  const struct {
    std::uint8_t land;
    std::vector<std::size_t> rows;
  } cases[] = {
      {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {1, {0, 1, 5, 6, 7, 9, 10, 11, 12}},  // no Oceans, Rivers, Sea level or Caves
      {2, {0, 5, 6, 7, 8, 9, 10, 11, 12}},  // no Mountains, Oceans, Rivers or Sea level
      {3, {}},
      {255, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(offered_dials(c.land), c.rows) << int(c.land);
}

TEST(TerrainDials, SeaLevelRoundsHalvesAwayFromZero) {
  // The label check guards the index, so a reordered table fails here and not in the rounding
  // cases.
  const kv_ui::menus::terrain::Dial& sea = dials[4];
  ASSERT_EQ(sea.label, "Sea level");
  const struct {
    float value;
    std::int32_t stored;
  } cases[] = {{64.5f, 65}, {64.4f, 64}, {-0.5f, -1}, {16, 16}, {1e12f, 2147483647}};
  for (const auto& c : cases) {
    WorldOptions options;
    sea.set(options, c.value);
    EXPECT_EQ(options.sea_level, c.stored) << c.value;
    EXPECT_EQ(sea.get(options), static_cast<float>(c.stored));
  }
}

TEST(Customise, SliderTextsShowPercentsAndTheSeaLevel) {
  Editors run;
  run.options->trees = 0.05f;
  // A trees value of 0.05 is shown as 5%, and the untouched dials show 100%.
  run.open(std::make_unique<Customise>(run.options));
  for (const std::string_view text : {"Customise World", "Sea level: 64", "Hills: 100%", "Trees: 5%", "Animals: 100%"})
    EXPECT_TRUE(find_text(run.frame(), text)) << text;
}

TEST(Customise, SkyIslandsPanelIsTwoRowsShorter) {
  const auto panel_height = [](std::uint8_t land) {
    Editors run;
    run.options->land = land;
    run.open(std::make_unique<Customise>(run.options));
    EXPECT_EQ(find_text(run.frame(), "Sea level: 64").has_value(), land == 0);
    return picture_bounds(run.frame(), "ui_panel").value_or(Rect{}).h;
  };
  // On land 0 the panel is 20 + 24 × 7 + 4 + 28 + 8 = 228 high. Land 1 loses 48, which is two
  // 24-pixel rows.
  EXPECT_EQ(panel_height(0), 20 + 24 * 7 + 4 + 28 + 8);
  EXPECT_EQ(panel_height(0) - panel_height(1), 48);
}

TEST(Customise, ASliderWritesIntoTheSharedOptions) {
  Editors run;
  run.open(std::make_unique<Customise>(run.options));
  // Clicking at the Hills text moves the slider to somewhere between 1.2 and 1.8, and the redraw
  // no longer shows 100%.
  run.click("Hills: 100%");
  EXPECT_GT(run.options->hills, 1.2f);
  EXPECT_LT(run.options->hills, 1.8f);
  run.draw();
  EXPECT_FALSE(find_text(run.frame(), "Hills: 100%"));
}

TEST(Customise, ResetOnCavernsAlsoResetsTheHiddenDials) {
  Editors run;
  WorldOptions& options = *run.options;
  options.land = 2;
  // Every dial is moved one step above its minimum, including those land 2 hides, such as Oceans.
  for (const auto& dial : dials) dial.set(options, dial.min + dial.step);
  run.open(std::make_unique<Customise>(run.options));
  EXPECT_FALSE(find_text(run.frame(), "Oceans: 25%"));  // hidden here, but changed

  // Reset leaves the screen stack alone and restores every dial to WorldOptions::defaults, hidden
  // ones included. Done then pops the one screen.
  const Call call = run.click("Reset");
  EXPECT_TRUE(call.stack.none());
  const WorldOptions defaults = WorldOptions::defaults();
  for (const auto& dial : dials) EXPECT_EQ(dial.get(options), dial.get(defaults)) << dial.label;
  EXPECT_EQ(run.click("Done").stack.popped, 1u);
}

// The chooser starts with every row chosen. All 18 chosen is stored as the empty list. Clearing
// Desert stores the other 17 keys in list order. A second Desert click restores all and so the
// empty list, and Clear then Swamp stores only swamp.
TEST(BiomeChooser, OpensAndStoresTheMix) {
  const std::vector<std::string> all_but_desert = {
      "meadow",      "forest",      "birch_grove", "maple_woods",     "cherry_grove", "pine_taiga",
      "snowy_peaks", "snow_plains", "swamp",       "mushroom_fields", "savanna",      "beach",
      "ocean",       "river",       "mountains",   "flower_field",    "willow_marsh"};
  const struct {
    std::string_view name;
    std::vector<std::string> clicks;
    std::vector<std::string> stored;
  } cases[] = {
      {"all 18 store the empty list", {}, {}},           {"17 store their keys in order", {"Desert"}, all_but_desert},
      {"clear stores the empty list", {"Clear"}, {}},    {"two flips give all back", {"Desert", "Desert"}, {}},
      {"clear then one", {"Clear", "Swamp"}, {"swamp"}},
  };
  for (const auto& c : cases) {
    Editors run;
    auto chooser = std::make_unique<BiomeChooser>(run.options);
    EXPECT_TRUE(std::ranges::all_of(chooser->chosen(), [](bool b) { return b; })) << c.name;
    run.open(std::move(chooser));
    for (const std::string& click : c.clicks) {
      run.click(click);
      // Draws between clicks so that each click is aimed at a freshly drawn frame.
      run.draw();
    }
    EXPECT_EQ(run.click("Done").stack.popped, 1u) << c.name;
    EXPECT_EQ(run.options->biomes, c.stored) << c.name;
  }
}

TEST(BiomeChooser, StartsFromTheMixAndBackKeepsIt) {
  Editors run;
  run.options->biomes = {"desert", "forest", "hell"};
  auto chooser = std::make_unique<BiomeChooser>(run.options);
  const auto& chosen = chooser->chosen();
  // The unknown "hell" matches no row, so only two rows start chosen.
  EXPECT_EQ(std::ranges::count(chosen, true), 2);
  EXPECT_TRUE(chosen[1] && chosen[10]);  // forest and desert, by their listed rows
  run.open(std::move(chooser));
  EXPECT_EQ(run.colour_of("Desert"), kv_ui::style::highlight);
  EXPECT_EQ(run.colour_of("Swamp"), kv_ui::menus::second_line);

  run.click("Swamp");
  run.draw();
  run.click("All");
  run.draw();
  // Back pops the screen, and the stored list, unknown key included, is left as it was.
  EXPECT_EQ(run.back().stack.popped, 1u);
  EXPECT_EQ(run.options->biomes, (std::vector<std::string>{"desert", "forest", "hell"}));
}

TEST(BiomeChooser, ClearIsDisabledWhenNothingIsChosen) {
  Editors run;
  run.open(std::make_unique<BiomeChooser>(run.options));
  // After Clear nothing is chosen, so Clear itself is drawn disabled and the rows take the
  // unchosen colour.
  run.click("Clear");
  run.draw();
  EXPECT_EQ(run.colour_of("Clear"), kv_ui::style::disabled);
  EXPECT_EQ(run.colour_of("Meadow"), kv_ui::menus::second_line);
}

TEST(BiomePicker, ARowStoresItsKeyAndCloses) {
  Editors run;
  run.open(std::make_unique<BiomePicker>(run.options));
  EXPECT_EQ(run.colour_of("Meadow"), kv_ui::style::highlight);  // the current biome
  EXPECT_EQ(run.colour_of("Desert"), kv_ui::style::white);
  // The icons: meadow's grass and desert's cactus; unknown items draw none.
  EXPECT_EQ(seen<Paint::Item>(run.frame()).size(), 3u);

  const Call call = run.click("Desert");
  EXPECT_EQ(call.stack.popped, 1u);
  EXPECT_EQ(run.options->biome, "desert");
}

TEST(BiomePicker, ABiomeOutsideTheListSelectsNoRow) {
  Editors run;
  run.options->biome = "hell";
  run.open(std::make_unique<BiomePicker>(run.options));
  // No text is drawn highlighted, and the unknown key gets no row of its own. Cancel pops the
  // screen and keeps the stored key.
  for (const auto& text : seen<Paint::Text>(run.frame()))
    EXPECT_NE(text.paint.color, kv_ui::style::highlight) << text.paint.text;
  EXPECT_FALSE(find_text(run.frame(), "Hell"));

  EXPECT_EQ(run.click("Cancel").stack.popped, 1u);
  EXPECT_EQ(run.options->biome, "hell");
}

}  // namespace
