/*
 * Tests game-rule overrides and the Rules screen that edits them. set_rule keeps an override only
 * where a value differs from the rule's default, and rule_on reads a rule through any override it
 * has. RulesRun opens the screen on a WorldOptions it shares with the test, so every edit the
 * screen makes shows in options at once. The screen tests cover the toggles, the start time button
 * and Reset.
 */
#include "kv_ui/menus/rules.hpp"
#include "kv_dims/maps.hpp"
#include "screen_kit.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace kv_ui_test;
using kv_core::dimension::WorldOptions;
using kv_core::player::RuleMap;
using kv_ui::menus::rules::rule_on;
using kv_ui::menus::rules::Rules;
using kv_ui::menus::rules::set_rule;

struct RulesRun : ScreenRunner {
  // Shared with the Rules screen, so the test reads the very rules and start time the screen
  // writes.
  std::shared_ptr<WorldOptions> options = std::make_shared<WorldOptions>();

  RulesRun() { view.size = {480, 360}; }
  void open_rules() { open(std::make_unique<Rules>(options)); }
  bool shows(std::string_view text) { return find_text(frame(), text).has_value(); }
};

TEST(GameRulesOverrides, SetRuleStoresOnlyWhatDiffersFromTheDefault) {
  const struct {
    std::string_view rule;
    bool on;
    std::optional<std::int64_t> stored;
  } cases[] = {
      {"keepInventory", false, 0}, {"keepInventory", true, std::nullopt},
      {"doFireTick", true, 1},     {"doFireTick", false, std::nullopt},
      {"noSuchRule", true, 1},     {"noSuchRule", false, std::nullopt},
  };
  for (const auto& c : cases) {
    // Each case starts both with no override and with an override of 7, so set_rule must replace
    // or erase whatever is there.
    for (const RuleMap& start : {RuleMap{}, RuleMap{{std::string(c.rule), 7}}}) {
      WorldOptions options;
      options.rules = start;
      set_rule(options, c.rule, c.on);
      const auto found = options.rules.find(c.rule);
      EXPECT_EQ(found == options.rules.end() ? std::nullopt : std::optional(found->second), c.stored)
          << c.rule << " " << c.on << " from " << start.size();
      // Whatever was stored before, reading back gives the value just set.
      EXPECT_EQ(rule_on(options, c.rule), c.on) << c.rule;
    }
  }
}

TEST(GameRulesOverrides, AnOverrideOtherThanOneCountsAsOn) {
  WorldOptions options;
  EXPECT_FALSE(rule_on(options, "pvp"));
  EXPECT_TRUE(rule_on(options, "keepInventory"));
  EXPECT_FALSE(rule_on(options, "noSuchRule"));
  // Any nonzero override means on (pvp at 5), and 0 means off even for a rule whose default is on.
  options.rules = {{"pvp", 5}, {"keepInventory", 0}};
  EXPECT_TRUE(rule_on(options, "pvp"));
  EXPECT_FALSE(rule_on(options, "keepInventory"));

  RulesRun run;
  run.options->rules = {{"pvp", 5}};
  run.open_rules();
  EXPECT_TRUE(run.shows("Players can hurt: On"));
  // Turning pvp off matches its default, so the override is erased rather than set to 0.
  run.click("Players can hurt: On");
  EXPECT_TRUE(run.options->rules.empty());
}

TEST(GameRules, TogglesWriteOverrides) {
  RulesRun run;
  run.open_rules();
  EXPECT_TRUE(run.shows("Game Rules"));
  // The panel's nine-slice pieces together stand 204 high.
  EXPECT_EQ(picture_bounds(run.frame(), "ui_panel").value_or(Rect{}).h, 204);
  run.click("Keep inventory: On");
  EXPECT_EQ(run.options->rules, (RuleMap{{"keepInventory", 0}}));
  run.draw();
  run.click("Fire spreads: Off");
  // Each toggle adds its own override, and the map lists them by key.
  EXPECT_EQ(run.options->rules, (RuleMap{{"doFireTick", 1}, {"keepInventory", 0}}));
  run.draw();
  // Setting keepInventory back to its default removes its entry.
  run.click("Keep inventory: Off");
  EXPECT_EQ(run.options->rules, (RuleMap{{"doFireTick", 1}}));
}

TEST(GameRules, StartsAtShowsTheListedTimes) {
  const struct {
    std::uint32_t time;
    std::string_view shown;
  } cases[] = {{1000, "Starts at: Morning"},
               {6000, "Starts at: Midday"},
               {12000, "Starts at: Evening"},
               {18000, "Starts at: Night"},
               {4321, "Starts at: Morning"}};
  for (const auto& c : cases) {
    RulesRun run;
    run.options->start_time = c.time;
    run.open_rules();
    EXPECT_TRUE(run.shows(c.shown)) << c.time;
  }
  RulesRun run;
  run.options->start_time = 4321;
  run.open_rules();
  // From 4321 a click moves on to 6000, the time after Morning.
  run.click("Starts at: Morning");
  EXPECT_EQ(run.options->start_time, 6000u);
}

TEST(GameRules, ResetAfterTheDelveDropsEveryOverride) {
  RulesRun run;
  // The delve map changes the options, starting the world at 6000.
  kv_dims::maps::choose(*run.options, "delve");
  ASSERT_EQ(run.options->start_time, 6000u);
  run.options->rules.emplace("doDaylightCycle", 0);
  run.open_rules();
  EXPECT_TRUE(run.shows("Creatures meddle: Off"));
  // Reset changes no screens, drops every rule override and sets the start time to 1000.
  EXPECT_TRUE(run.click("Reset").stack.none());
  EXPECT_TRUE(run.options->rules.empty());
  EXPECT_EQ(run.options->start_time, 1000u);
  // Done pops only the Rules screen.
  EXPECT_EQ(run.click("Done").stack.popped, 1u);
}

}  // namespace
