/*
 * Tests the create-world form and the seed reader behind it. `world_seed` is checked on its own
 * for number parsing, hashing and clock fallback, and `tab_items` and the button-text helpers are
 * checked as pure functions. The `Form` fixture then opens a `CreateWorld` screen in a
 * `ScreenRunner`, edits its `WorldOptions` record directly or through clicks, and reads the drawn
 * frame back. Each test relies on clicking a label only after a draw has produced the frame that
 * holds it, which is why `press` draws after every click.
 */
#include "kv_ui/menus/create.hpp"
#include "kv_core/hash.hpp"
#include "kv_core/lang.hpp"
#include "kv_dims/maps.hpp"
#include "kv_ui/menus/flat.hpp"
#include "kv_ui/menus/rules.hpp"
#include "kv_ui/menus/terrain.hpp"
#include "screen_kit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kv_ui_test;
using kv_core::dimension::WorldOptions;
using kv_ui::UiActionKind;
using kv_ui::menus::create::CreateWorld;
using kv_ui::menus::create::Item;
using kv_ui::menus::create::tab_items;
using kv_ui::menus::create::world_seed;

// The form on a roomy window.
struct Form : ScreenRunner {
  // Points into the screen owned by the runner's stack, so it is valid only while that screen
  // stays open.
  CreateWorld* form = nullptr;

  explicit Form(std::string_view name = "My World", std::array<float, 2> size = {480, 360}) {
    view.size = size;
    auto screen = std::make_unique<CreateWorld>(name);
    form = screen.get();
    open(std::move(screen));
  }
  // Hands out the screen's live record, so a test can change options behind the form's back and
  // then draw to see them.
  WorldOptions& world() { return *form->options(); }
  // Clicks a label of the last frame, then draws.
  Call press(std::string_view label) {
    // The click hits the label in the frame already drawn; the draw after it is what lets the next
    // `press` find labels the click revealed.
    Call call = click(label);
    draw();
    return call;
  }
  // The boxed worlds the calls asked for.
  static std::vector<WorldOptions> worlds(const Call& call) {
    // Copies each `NewWorld` payload out of its shared pointer, so the result stays valid after
    // the screen changes or closes.
    std::vector<WorldOptions> found;
    for (const kv_ui::UiAction& action : call.actions)
      if (action.kind == UiActionKind::NewWorld)
        found.push_back(*std::get<std::shared_ptr<const WorldOptions>>(action.payload));
    return found;
  }
  bool shows(std::string_view text) { return find_text(frame(), text).has_value(); }
  // A line of wrapped text begins with `start`.
  bool shows_line(std::string_view start) {
    return std::ranges::any_of(seen<Paint::Text>(frame()),
                               [&](const Seen<Paint::Text>& text) { return text.paint.text.starts_with(start); });
  }
  kv_core::Color colour_of(std::string_view text) {
    const std::optional<Seen<Paint::Text>> found = find_text(frame(), text);
    EXPECT_TRUE(found) << text;
    // A missing text fails the expectation above and returns a default colour, so the caller's own
    // comparison still runs.
    return found ? found->paint.color : kv_core::Color{};
  }
};

TEST(WorldSeed, ReadsNumbersHashesTextAndDrawsFromTheClock) {
  // Reinterprets a 64-bit hash as the signed seed it becomes, without changing any bits.
  const auto bits = [](std::uint64_t value) { return std::bit_cast<std::int64_t>(value); };
  // Seconds and nanoseconds; the clock case below expects the seed to be splitmix64 of
  // 1'700'000'000 × 10^9 + 5.
  const kv_ui::WallTime later{1'700'000'000, 5};
  // Surrounding spaces and a leading plus are accepted, and anything from the signed minimum up to
  // the unsigned maximum reads as a number with its bits kept, so 18446744073709551615 becomes -1.
  // One past either end, a lone sign, a double sign or inner spaces fall back to the FNV-1a hash
  // of the untrimmed text.
  const struct {
    std::string_view text;
    std::int64_t seed;
  } cases[] = {
      {" 42 ", 42},
      {"+42", 42},
      {"-1", -1},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"18446744073709551615", -1},
      {"9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"18446744073709551616", bits(kv_core::hash::fnv1a64("18446744073709551616"))},
      {"-9223372036854775809", bits(kv_core::hash::fnv1a64("-9223372036854775809"))},
      {"abc", bits(kv_core::hash::fnv1a64("abc"))},
      {"+", bits(kv_core::hash::fnv1a64("+"))},
      {"+-5", bits(kv_core::hash::fnv1a64("+-5"))},
      {"1 2", bits(kv_core::hash::fnv1a64("1 2"))},
      {"a", bits(0xAF63DC4C8601EC8C)},
  };
  for (const auto& c : cases) EXPECT_EQ(world_seed(c.text, later), c.seed) << c.text;

  // Blank text, including the ideographic space U+3000, ignores the text and seeds from the clock;
  // a zero clock gives the same fixed seed both times.
  EXPECT_EQ(world_seed("", {0, 0}), bits(0xE220A8397B1DCDAF));
  EXPECT_EQ(world_seed(" \u3000", {0, 0}), bits(0xE220A8397B1DCDAF));
  // A clock before zero is expected to mix as 1.
  EXPECT_EQ(world_seed("", {-5, 7}), bits(kv_core::hash::splitmix64(1)));
  EXPECT_EQ(world_seed("", later), bits(kv_core::hash::splitmix64(1'700'000'000'000'000'005)));
}

// Tab 1 varies with the world type: types 0, 2 and 3 share the plain list, type 1 adds the flat
// preset, layers and biome, type 4 adds one biome, and type 7 adds land, biomes and customise. Tab
// 0 is the same whatever the type, and tab 2 has no items.
TEST(CreateWorldItems, EachTabListsItsItems) {
  using enum Item;
  const std::vector<Item> plain{Seed, WorldType, TypeNote, Structures, Villagers, Creatures};
  const struct {
    std::uint8_t type;
    std::vector<Item> items;
  } cases[] = {
      {0, plain},
      {2, plain},
      {3, plain},
      {1, {Seed, WorldType, FlatPreset, EditLayers, Biome, TypeNote, Structures, Villagers, Creatures}},
      {4, {Seed, WorldType, Biome, TypeNote, Structures, Villagers, Creatures}},
      {7, {Seed, WorldType, Land, Biomes, Customise, TypeNote, Structures, Villagers, Creatures}},
  };
  for (const auto& c : cases) EXPECT_EQ(tab_items(1, c.type), c.items) << int(c.type);
  EXPECT_EQ(tab_items(0, 1),
            (std::vector<Item>{WorldName, Mode, Difficulty, ModeNote, StarterCottage, Commands, Hardcore, GameRules}));
  EXPECT_TRUE(tab_items(2, 0).empty());
}

TEST(CreateWorldItems, NamesAreCapitalised) {
  EXPECT_EQ(kv_ui::menus::create::mode_names(),
            (std::array<std::string, 4>{"Creative", "Survival", "Adventure", "Spectator"}));
  EXPECT_EQ(kv_ui::menus::create::difficulty_names(),
            (std::array<std::string, 4>{"Peaceful", "Easy", "Normal", "Hard"}));
}

TEST(CreateWorldItems, BiomeButtonTexts) {
  using kv_ui::menus::create::biomes_text;
  // An empty list means every biome, one biome is named with a capital, more are counted, and an
  // id the table doesn't know is named as Meadow.
  EXPECT_EQ(biomes_text({}), "Biomes: All");
  EXPECT_EQ(biomes_text({"desert"}), "Biome: Desert");
  EXPECT_EQ(biomes_text({"desert", "swamp", "beach"}), "Biomes: 3 chosen");
  EXPECT_EQ(biomes_text({"nowhere"}), "Biome: Meadow");

  // The fallback name also reaches the form, and the button still opens the picker for a single
  // biome.
  Form run;
  run.world().world_type = 4;
  run.world().biome = "nowhere";
  run.press("World");
  EXPECT_TRUE(run.shows("Biome: Meadow"));
  EXPECT_EQ(run.press("Biome: Meadow").stack, (StackChange{0, {typeid(kv_ui::menus::terrain::BiomePicker)}}));
}

TEST(CreateWorld, StartsFreshOnTheGameTab) {
  Form run("Home");
  WorldOptions fresh = WorldOptions::fresh();
  fresh.name = "Home";
  EXPECT_EQ(run.world(), fresh);
  for (const std::string_view text : {"Create New World", "World name", "Mode: Survival", "Difficulty: Normal",
                                      "Starter Cottage: Off", "Commands: On", "Hardcore: Off", "Game Rules..."})
    EXPECT_TRUE(run.shows(text)) << text;
  EXPECT_TRUE(run.shows(kv_core::lang::verbatim("Home")));
  EXPECT_TRUE(run.shows_line("Gather, build, fight, and try to stay alive. Night"));
  EXPECT_TRUE(run.shows("creatures mean it."));
}

// Pressing the mode button moves the mode from 1 to 2.
TEST(CreateWorld, HardcoreForcesSurvivalOnHardWithoutCommands) {
  Form run;
  run.press("Mode: Survival");
  EXPECT_EQ(run.world().mode, 2);

  // Turning hardcore on forces mode 1, difficulty 3 and commands off. The three buttons are then
  // drawn disabled, and pressing them asks for nothing.
  run.press("Hardcore: Off");
  EXPECT_TRUE(run.world().hardcore);
  EXPECT_EQ(run.world().mode, 1);
  EXPECT_EQ(run.world().difficulty, 3);
  EXPECT_FALSE(run.world().commands);
  for (const std::string_view text : {"Mode: Survival", "Difficulty: Hard", "Commands: Off"}) {
    EXPECT_EQ(run.colour_of(text), kv_ui::style::disabled) << text;
    EXPECT_TRUE(run.press(text).requests().empty()) << text;
  }
  EXPECT_TRUE(run.shows_line("Hardcore: one life, on hard."));

  // Turning hardcore off keeps the forced values but re-enables the difficulty button.
  run.press("Hardcore: On");
  EXPECT_FALSE(run.world().hardcore);
  EXPECT_EQ(run.world().mode, 1);
  EXPECT_EQ(run.world().difficulty, 3);
  EXPECT_FALSE(run.world().commands);
  EXPECT_TRUE(run.shows("Difficulty: Hard"));
  EXPECT_NE(run.colour_of("Difficulty: Hard"), kv_ui::style::disabled);
}

TEST(CreateWorld, WorldTabOpensTheEditorsOnTheSameOptions) {
  Form run;
  run.press("World");
  EXPECT_TRUE(run.shows("Type: Default"));
  EXPECT_TRUE(run.shows("Hills, rivers, caves and villages."));
  // Pressing the type button moves the type to 1, which brings in the flat preset and biome rows.
  run.press("Type: Default");
  EXPECT_TRUE(run.shows("Preset: Meadow Floor"));
  EXPECT_TRUE(run.shows("Biome: Meadow"));
  EXPECT_EQ(run.press("Edit Layers...").stack, (StackChange{0, {typeid(kv_ui::menus::flat::FlatEditor)}}));
  run.back();
  run.draw();

  // The type is changed directly, so the draw must rebuild the tab with the type-7 rows.
  run.world().world_type = 7;
  run.draw();
  EXPECT_TRUE(run.shows("Land: Continents"));
  EXPECT_TRUE(run.shows("Biomes: All"));
  EXPECT_EQ(run.press("Customise...").stack, (StackChange{0, {typeid(kv_ui::menus::terrain::Customise)}}));
  run.click("Reset");
  run.back();
  run.draw();

  // The chooser works on the same record: Clear then Desert leaves exactly one biome, and the
  // button text switches to the single-biome form.
  EXPECT_EQ(run.press("Biomes: All").stack, (StackChange{0, {typeid(kv_ui::menus::terrain::BiomeChooser)}}));
  run.click("Clear");
  run.draw();
  run.click("Desert");
  run.draw();
  run.click("Done");
  run.draw();
  EXPECT_TRUE(run.shows("Biome: Desert"));
  EXPECT_EQ(run.world().biomes, (std::vector<std::string>{"desert"}));
}

TEST(CreateWorld, ShortWindowsShareOneRowBetweenTabsAndFooter) {
  // Tabs and footer buttons share a row when their labels' heights differ by at most a pixel; 179
  // is the tallest window that still does this, and 180 splits them.
  const auto one_row = [](float height) {
    Form run("x", {480, height});
    const auto tab = find_text(run.frame(), "Game");
    const auto create = find_text(run.frame(), "Cancel");
    EXPECT_TRUE(tab && create);
    // The chosen tab's label sits a pixel lower.
    return tab && create && std::abs(tab->paint.position[1] - create->paint.position[1]) <= 1;
  };
  EXPECT_TRUE(one_row(179));
  EXPECT_FALSE(one_row(180));
}

TEST(CreateWorld, CreateQueuesOneCompleteCopy) {
  // The padded name should reach the payload trimmed to "Home".
  Form run("  Home ");
  run.world().world_type = 1;
  run.world().layers = {{"stone", 3}};
  run.world().rules = {{"pvp", 1}};
  run.press("World");
  const auto seed_label = find_text(run.frame(), "Seed");
  ASSERT_TRUE(seed_label);
  // Clicks 20 pixels below and right of the label, into the seed field, so " 42" is typed there.
  run.click(seed_label->paint.position[0] + 20, seed_label->paint.position[1] + 20);
  run.text(" 42");

  const Call call = run.press("Create World");
  const std::vector<WorldOptions> sent = Form::worlds(call);
  // Exactly one `NewWorld` action is queued, and it holds a full copy of the record with its name
  // trimmed and its seed parsed. The form's own record keeps seed 0.
  ASSERT_EQ(sent.size(), 1u);
  WorldOptions expected = run.world();
  expected.name = "Home";
  expected.seed = 42;
  EXPECT_EQ(sent[0], expected);
  EXPECT_EQ(run.world().seed, 0) << "the form's record keeps its seed";

  // After creating, the button reads "Creating..." and neither pressing it nor Enter queues a
  // second world.
  EXPECT_TRUE(run.shows("Creating..."));
  EXPECT_TRUE(Form::worlds(run.press("Creating...")).empty());
  EXPECT_TRUE(Form::worlds(run.key(kv_core::ui2d::UiKey::Enter)).empty());
}

// The record carries the proposed name, and the name field takes 32 characters at most.
TEST(CreateWorld, TheNameFieldHoldsThirtyTwoCharacters) {
  Form run("New World 3");
  EXPECT_EQ(run.world().name, "New World 3");
  const auto name_label = find_text(run.frame(), "World name");
  ASSERT_TRUE(name_label);
  // The cursor is moved to the end so the typed text follows the 11 existing characters; only 21
  // of the 30 x's fit the 32-character limit.
  run.click(name_label->paint.position[0] + 20, name_label->paint.position[1] + 20);
  run.key(kv_core::ui2d::UiKey::End);
  run.text(std::string(30, 'x'));
  const std::vector<WorldOptions> sent = Form::worlds(run.press("Create World"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "New World 3" + std::string(32 - 11, 'x'));
}

TEST(CreateWorld, ABlankNameSendsNewWorldAndTheClockSeed) {
  // A name of only spaces and a tab is sent as "New World". With a zero clock, the blank seed
  // gives the same value as `world_seed("", {0, 0})`.
  Form run(" \t ");
  run.set_wall_time({0, 0});
  const std::vector<WorldOptions> sent = Form::worlds(run.press("Create World"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "New World");
  EXPECT_EQ(sent[0].seed, std::bit_cast<std::int64_t>(0xE220A8397B1DCDAFu));
}

TEST(CreateWorld, CancelCloses) {
  Form run;
  const Call call = run.press("Cancel");
  EXPECT_EQ(call.stack.popped, 1u);
  EXPECT_TRUE(Form::worlds(call).empty());
}

TEST(CreateWorldMaps, NoMapRestoresTheFreshSettings) {
  Form run;
  run.press("Maps");
  EXPECT_TRUE(run.shows_line("Pick a map to start in it."));
  // Choosing The Delve applies that map's settings: start time 6000, no villagers and three rules.
  run.press("The Delve");
  EXPECT_EQ(run.world().map, "delve");
  EXPECT_EQ(run.world().start_time, 6000u);
  EXPECT_FALSE(run.world().villagers);
  EXPECT_EQ(run.world().rules.size(), 3u);
  EXPECT_TRUE(run.shows_line("Survival, real nights."));

  // Each map is chosen and then edited by hand before "No map". The expectations show that both
  // the map's settings and the user's edits are replaced by the fresh values, with start time 1000
  // and no rules.
  for (const std::string_view map : {"The Delve", "Jade Heavens"}) {
    run.press(map);
    run.world().creatures = false;
    run.world().rules["pvp"] = 1;
    run.press("No map");
    const WorldOptions fresh = WorldOptions::fresh();
    EXPECT_FALSE(run.world().map) << map;
    EXPECT_EQ(run.world().mode, fresh.mode) << map;
    EXPECT_EQ(run.world().difficulty, fresh.difficulty) << map;
    EXPECT_EQ(run.world().start_time, 1000u) << map;
    EXPECT_TRUE(run.world().creatures) << map;
    EXPECT_TRUE(run.world().villagers) << map;
    EXPECT_TRUE(run.world().rules.empty()) << map;
  }
}

TEST(CreateWorldMaps, JadePackToggleKeepsOneEntryFirst) {
  Form run;
  // Any pack list already present is kept behind the map's pack.
  run.options.packs = {"a.zip"};
  run.press("Maps");
  run.press("Jade Heavens");
  EXPECT_TRUE(run.shows_line("Survival, gentle nights."));

  // Turning the pack on puts "@jade" first and asks for both an options save and a content reload.
  const Call on = run.press("Use the map's texture pack: Off");
  EXPECT_EQ(run.options.packs, (std::vector<std::string>{"@jade", "a.zip"}));
  EXPECT_EQ(on.requests(), (Actions{{UiActionKind::OptionsChanged}, {UiActionKind::ReloadContent}}));

  // Turning it off removes every copy of "@jade", duplicates included, and leaves the other packs
  // in order.
  run.options.packs = {"@jade", "b.zip", "@jade"};
  run.draw();
  run.press("Use the map's texture pack: On");
  EXPECT_EQ(run.options.packs, (std::vector<std::string>{"b.zip"}));
}

TEST(CreateWorldMaps, TheDelveOffersOnlyRoguelike) {
  Form run;
  run.press("Maps");
  run.press("The Delve");
  // The Delve has no pack toggle.
  EXPECT_FALSE(run.shows("Use the map's texture pack: Off"));

  // The roguelike switch applies the same hardcore settings as the Game tab.
  run.press("Roguelike: one life: Off");
  EXPECT_TRUE(run.world().hardcore);
  EXPECT_EQ(run.world().mode, 1);
  EXPECT_EQ(run.world().difficulty, 3);
  EXPECT_FALSE(run.world().commands);
  EXPECT_TRUE(run.shows_line("One life. Fall in the Delve"));

  // The start time is changed by hand first, so the check below shows that turning roguelike off
  // restores the Delve's own start time, difficulty and rules, with commands back on.
  run.world().start_time = 18000;
  run.press("Roguelike: one life: On");
  WorldOptions delve = WorldOptions::fresh();
  kv_dims::maps::choose(delve, "delve");
  EXPECT_FALSE(run.world().hardcore);
  EXPECT_EQ(run.world().difficulty, delve.difficulty);
  EXPECT_EQ(run.world().start_time, 6000u);
  EXPECT_EQ(run.world().rules, delve.rules);
  EXPECT_TRUE(run.world().commands);
}

TEST(CreateWorldMaps, NoMapAfterRoguelikeKeepsTheFormAndPayloadHard) {
  Form run;
  run.press("Maps");
  run.press("The Delve");
  run.press("Roguelike: one life: Off");
  // Leaving the map while roguelike is on keeps the hard settings in the form, in the sent payload
  // and on the Game tab.
  run.press("No map");
  EXPECT_TRUE(run.world().hardcore);
  EXPECT_EQ(run.world().difficulty, 3);
  EXPECT_FALSE(run.world().commands);

  const std::vector<WorldOptions> sent = Form::worlds(run.press("Create World"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].difficulty, 3);
  EXPECT_TRUE(sent[0].hardcore);
  run.press("Game");
  EXPECT_TRUE(run.shows("Difficulty: Hard"));
}

}  // namespace
