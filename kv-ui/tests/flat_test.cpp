/*
 * Tests the flat-world menus: the preset cycle and preset_position, the FlatEditor's layer rows
 * and limits, and the BlockPicker's candidates, word search and picking. The Flat fixture loads a
 * small block and item registry from inline text and opens each screen over one shared
 * WorldOptions cell. Each test then reads the result from that cell, or from the paints and stack
 * changes of the frame. Row buttons have no labels, so they are found by geometry measured from
 * the "ui_field" picture.
 */
#include "kv_ui/menus/flat.hpp"
#include "harness.hpp"
#include "kv_ui/inventory/search_words.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kv_ui_test;
using kv_core::dimension::FlatLayer;
using kv_core::dimension::WorldOptions;
using kv_ui::menus::flat::BlockPicker;
using kv_ui::menus::flat::Candidate;
using kv_ui::menus::flat::FlatEditor;
using kv_ui::menus::OptionsCell;
using Layers = std::vector<FlatLayer>;

// Per the candidate test below, the fluid water and the full blocks stone and oak_log are offered.
// The slab is left out by its shape, and barrier is left out because its item sits in the hidden
// tab.
constexpr std::string_view blocks = R"(
[[block]]
id = 'water'
shape = 'fluid'
item = false
[[block]]
id = 'stone'
[[block]]
id = 'oak_log'
name = 'Oak Log'
shape = 'pillar'
[[block]]
id = 'stone_slab'
shape = 'slab'
[[block]]
id = 'barrier'
)";

// The two buckets let fluid rows be drawn as items, although neither fluid block has an item of
// its own.
constexpr std::string_view flat_items = R"(
[[item]]
id = 'barrier'
tab = 'hidden'
[[item]]
id = 'water_bucket'
name = 'Water Bucket'
[[item]]
id = 'lava_bucket'
name = 'Lava Bucket'
[[item]]
id = 'grass_block'
)";

// The runner over one options cell, on a window roomy enough for the editors.
struct Flat : ScreenRunner {
  // The editor, the picker and the test all hold this one WorldOptions, so a click's effect is
  // read straight from options. A default-built one carries the default layers, as
  // CancelLeavesTheLayers shows.
  OptionsCell options = std::make_shared<WorldOptions>();

  Flat() {
    // Larger than the harness's default 320 × 240, so the editors fit.
    view.size = {480, 360};
    registry.blocks(blocks).items(flat_items);
  }
  // An unknown key gives item 0, so a comparison fails rather than the lookup.
  kv_core::item::ItemId item(std::string_view key) { return registry.registry().item_id(key).value_or(0); }

  // A screen holding only the preset cycle.
  void open_preset() {
    auto screen = std::make_unique<TestScreen>();
    screen->on_run = [this](kv_ui::cx::Cx& cx) {
      // The cycle sits at {20, 20, 200, 20}, so the tests' clicks at (30, 30) land on it. Button 1
      // steps backwards.
      kv_ui::menus::flat::preset_cycle(cx, 1, {20, 20, 200, 20}, *options);
    };
    open(std::move(screen));
  }
  // Opens the editor on `layers`, bottom first.
  void edit(Layers layers) {
    options->layers = std::move(layers);
    open(std::make_unique<FlatEditor>(options));
  }
  // Clicks button `k` from the right of display row `row` (the top layer is row 0), then draws.
  Call row_button(std::size_t row, int k) {
    // Buttons are 20 wide with gaps of 2, and the first sits 3 in from the field's right edge. For
    // k = 1 on row 0 the click is at x = right − 22 + 2 + 10 = right − 10, y = list.y + 13. For k
    // = 5 it is at right − 98.
    const std::optional<Rect> list = picture_bounds(frame(), "ui_field");
    EXPECT_TRUE(list);
    // With no field, an empty Call lets the test go on to report its other failures.
    if (!list) return {};
    const float d = 20, right = list->x + list->w - 3;
    Call call = click(right - static_cast<float>(k) * (d + 2) + 2 + d / 2,
                      list->y + 3 + static_cast<float>(row) * (d + 2) + d / 2);
    draw();
    return call;
  }
  Call shift_row_button(std::size_t row, int k) {
    // Shift makes the next button step by ten, as the limit tests show.
    key(UiKey::End, true);  // the last key event holds Shift
    return row_button(row, k);
  }
  // A missing text yields a default colour, which no style colour compares equal to.
  kv_core::Color colour_of(std::string_view text) {
    const std::optional<Seen<Paint::Text>> found = find_text(frame(), text);
    EXPECT_TRUE(found) << text;
    return found ? found->paint.color : kv_core::Color{};
  }
};

// Buttons of a layer row, counted from the right.
constexpr int fewer = 5, more = 4, move_up = 3, move_down = 2, remove_layer = 1;

// Nine positions: 0 to 7 are presets and 8 is "Your own". A match needs the same layers in the
// same order, so swapping grass_block and dirt gives 8, and so does an empty stack.
TEST(FlatPreset, MatchesTheLayersExactly) {
  const struct {
    Layers layers;
    std::size_t position;
  } cases[] = {
      {WorldOptions::defaults().layers, 0},
      {{{"bedrock", 1}, {"stone", 3}, {"smooth_stone", 1}}, 2},
      {{{"air", 1}}, 7},
      {{{"bedrock", 1}, {"dirt", 3}, {"grass_block", 1}}, 8},
      {{{"bedrock", 1}, {"grass_block", 1}, {"dirt", 2}}, 8},
      {{}, 8},
  };
  for (const auto& c : cases) {
    WorldOptions options;
    options.layers = c.layers;
    options.biome = "desert";  // not compared
    EXPECT_EQ(kv_ui::menus::flat::preset_position(options), c.position) << c.layers.size();
  }
}

TEST(FlatPreset, DefaultsReadMeadowFloorAndOneChangeYourOwn) {
  Flat run;
  run.open_preset();
  EXPECT_TRUE(find_text(run.frame(), "Preset: Meadow Floor"));
  // With a single count changed, the layers no longer match any preset.
  run.options->layers[1].count = 3;
  run.draw();
  EXPECT_TRUE(find_text(run.frame(), "Preset: Your own"));
  // Nine labels: one step back from "Your own" is the last preset.
  run.click(30, 30, 1);
  EXPECT_EQ(run.options->layers, (Layers{{"air", 1}}));
}

TEST(FlatPreset, ChoosingAPresetSetsItsBiomeAndLayers) {
  Flat run;
  run.options->biome = "forest";
  run.open_preset();
  // One step forward from Meadow Floor (0) reaches Deep Soil (1). Choosing it replaces both the
  // biome and the layers.
  run.click(30, 30);
  run.draw();
  EXPECT_TRUE(find_text(run.frame(), "Preset: Deep Soil"));
  EXPECT_EQ(run.options->biome, "meadow");
  EXPECT_EQ(run.options->layers, (Layers{{"bedrock", 1}, {"stone", 40}, {"dirt", 5}, {"grass_block", 1}}));
  run.click(30, 30);
  run.click(30, 30);
  EXPECT_EQ(run.options->biome, "desert");
  EXPECT_EQ(run.options->layers, (Layers{{"bedrock", 1}, {"sandstone", 4}, {"sand", 4}}));
}

TEST(FlatPreset, EmptySkyLeavesOneAirLayerThatCannotShrinkOrGo) {
  Flat run;
  run.open_preset();
  // Stepping back from 0 wraps to 7, Empty Sky, not to 8: the cycle skips "Your own".
  run.click(30, 30, 1);  // back from the first preset to the last
  EXPECT_EQ(run.options->biome, "meadow");
  EXPECT_EQ(run.options->layers, (Layers{{"air", 1}}));

  run.open(std::make_unique<FlatEditor>(run.options));
  EXPECT_TRUE(find_text(run.frame(), "1 block"));
  // The only layer is at its minimum of 1, so "-" is drawn disabled and the row has no close icon.
  // The two clicks below change nothing.
  EXPECT_EQ(run.colour_of("-"), kv_ui::style::disabled);
  EXPECT_FALSE(picture_bounds(run.frame(), "ui_icon_close"));
  run.row_button(0, fewer);
  run.row_button(0, remove_layer);
  EXPECT_EQ(run.options->layers, (Layers{{"air", 1}}));
}

TEST(FlatEditor, LayerStepsKeepTheLimits) {
  Flat run;
  // The counts add to 1 + 190 + 4 = 195, under the cap of 200.
  run.edit({{"bedrock", 1}, {"stone", 190}, {"dirt", 4}});  // rows: dirt, stone, bedrock
  EXPECT_TRUE(find_text(run.frame(), "Top layer first. 195 of 200 blocks."));
  EXPECT_TRUE(find_text(run.frame(), "190 blocks"));

  run.shift_row_button(1, more);  // 10 asked, 5 left
  EXPECT_EQ(run.options->layers[1].count, 195);
  EXPECT_TRUE(find_text(run.frame(), "Top layer first. 200 of 200 blocks."));
  EXPECT_EQ(run.colour_of("Add Layer..."), kv_ui::style::disabled);

  // The stack is now full at 200, so more on dirt leaves it at 4.
  run.row_button(0, more);
  EXPECT_EQ(run.options->layers[2].count, 4);

  // Shift asks for 4 − 10, but a layer stops at 1. That frees room, so Add Layer is enabled again.
  run.shift_row_button(0, fewer);
  EXPECT_EQ(run.options->layers[2].count, 1);
  EXPECT_NE(run.colour_of("Add Layer..."), kv_ui::style::disabled);

  const Layers before = run.options->layers;
  // The top row cannot go up and the bottom row cannot go down.
  run.row_button(0, move_up);
  run.row_button(2, move_down);
  EXPECT_EQ(run.options->layers, before);

  // Display row 1 is vector index 1, and moving it up swaps it with index 2.
  run.row_button(1, move_up);  // stone over dirt
  EXPECT_EQ(run.options->layers, (Layers{{"bedrock", 1}, {"dirt", 1}, {"stone", 195}}));
  run.row_button(0, remove_layer);
  EXPECT_EQ(run.options->layers, (Layers{{"bedrock", 1}, {"dirt", 1}}));
}

TEST(FlatEditor, AStackOverTheCapOnlyRefusesToGrow) {
  Flat run;
  // Already far over the cap of 200 (250 + 65535). Growing is refused, but shrinking still works:
  // row 1 is the stone at index 0, and it goes from 250 to 240.
  run.edit({{"stone", 250}, {"dirt", 65535}});
  run.row_button(0, more);
  run.row_button(1, more);
  EXPECT_EQ(run.options->layers, (Layers{{"stone", 250}, {"dirt", 65535}}));
  run.shift_row_button(1, fewer);
  EXPECT_EQ(run.options->layers[0].count, 240);
}

TEST(FlatEditor, ThirtyTwoLayersAddNoMore) {
  Flat run;
  // 31 layers leave room for one more; 32 is the limit, and a disabled click pushes and pops
  // nothing.
  run.edit(Layers(31, FlatLayer{"dirt", 1}));
  EXPECT_NE(run.colour_of("Add Layer..."), kv_ui::style::disabled);
  run.edit(Layers(32, FlatLayer{"dirt", 1}));
  EXPECT_EQ(run.colour_of("Add Layer..."), kv_ui::style::disabled);
  EXPECT_TRUE(run.click("Add Layer...").stack.none());
}

TEST(FlatEditor, RowsShowBucketsForFluidsAndKeysForUnknownBlocks) {
  Flat run;
  // Rows run top first: moon_cheese, lava, water. The items are therefore painted lava bucket,
  // then water bucket, even though lava is not a registered block. moon_cheese has no item, so its
  // row shows the raw key.
  run.edit({{"water", 2}, {"lava", 1}, {"moon_cheese", 3}});
  const auto painted = seen<Paint::Item>(run.frame());
  ASSERT_EQ(painted.size(), 2u);  // no item for the unknown key
  EXPECT_EQ(painted[0].paint.item, run.item("lava_bucket"));
  EXPECT_EQ(painted[1].paint.item, run.item("water_bucket"));
  EXPECT_TRUE(find_text(run.frame(), "moon_cheese"));
  EXPECT_TRUE(find_text(run.frame(), "Water"));
}

TEST(BlockPicker, CandidatesAreWaterThenFullBlocksOfShownItems) {
  Flat run;
  // Candidates pair a key with a lowercased name, so 'Oak Log' becomes "oak log". Water comes
  // before the blocks.
  EXPECT_EQ(kv_ui::menus::flat::candidates(run.registry.registry()),
            (std::vector<Candidate>{{"water", "water"}, {"stone", "stone"}, {"oak_log", "oak log"}}));
}

// Search words are matched without regard to case, and each must occur in the key or the name. An
// empty query matches. "lush_grass" stays one word, which occurs in neither.
TEST(BlockPicker, EveryWordMustOccurInTheNameOrKey) {
  const Candidate grass{"grass_block", "lush grass"};
  const struct {
    std::string_view query;
    bool found;
  } cases[] = {
      {"grass", true}, {"grass block", true}, {"block", true}, {"stone grass", false},
      {"", true},      {"  LUSH  ", true},    {"_bl", true},   {"lush_grass", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kv_ui::menus::flat::matches(grass, kv_ui::inventory::search_words(c.query)), c.found) << c.query;
}

TEST(BlockPicker, ASearchWithNoMatchSaysSo) {
  Flat run;
  run.options->layers = {{"stone", 1}};
  // All three candidates are drawn as items. "log" leaves only oak log, and "logz" leaves none, so
  // the message replaces the grid.
  run.open(std::make_unique<BlockPicker>(run.options));
  EXPECT_EQ(seen<Paint::Item>(run.frame()).size(), 3u);
  run.click(run.view.size[0] / 2, 50);  // the search field, across the top of the body
  run.text("log");
  run.draw();
  EXPECT_EQ(seen<Paint::Item>(run.frame()).size(), 1u);
  run.text("z");
  run.draw();
  EXPECT_TRUE(find_text(run.frame(), "No block by that name."));
  EXPECT_TRUE(seen<Paint::Item>(run.frame()).empty());
}

TEST(BlockPicker, APickedBlockBecomesTheTopLayer) {
  Flat run;
  run.edit({{"stone", 1}});
  // Add Layer pushes the picker and pops nothing.
  EXPECT_EQ(run.click("Add Layer...").stack, (StackChange{0, {typeid(BlockPicker)}}));
  run.draw();
  const auto cells = seen<Paint::Item>(run.frame());
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].paint.item, run.item("water_bucket"));  // water first, as its bucket

  const Rect water = cells[0].paint.rect;
  // Picking appends water to the end of the vector, which is the top layer. It then pops the
  // picker.
  const Call call = run.click(water.x + water.w / 2, water.y + water.h / 2);
  EXPECT_EQ(call.stack.popped, 1u);
  EXPECT_EQ(call.actions.size(), 1u);  // the click sound
  EXPECT_EQ(run.options->layers, (Layers{{"stone", 1}, {"water", 1}}));
}

TEST(BlockPicker, CancelLeavesTheLayers) {
  Flat run;
  run.open(std::make_unique<BlockPicker>(run.options));
  // Cancel pops the picker without writing to options.
  EXPECT_EQ(run.click("Cancel").stack.popped, 1u);
  EXPECT_EQ(run.options->layers, WorldOptions::defaults().layers);
}

}  // namespace
