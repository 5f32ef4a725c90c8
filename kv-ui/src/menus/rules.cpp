/*
 * Runs the game rules screen, which edits the WorldOptions that options_ points to in place. Only
 * rules that differ from the defaults are stored: rule_on falls back to the default value, and
 * set_rule erases an entry that matches it. A two-column grid shows one toggle per listed rule,
 * then a cycle for the start time. Reset clears all overrides and restores the default start time,
 * and Done pops the screen.
 */
#include "kv_ui/menus/rules.hpp"

#include "kv_core/player.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace kv_ui::menus::rules {

using cx::Rect;
using cx::WidgetId;

namespace {

struct Rule {
  std::string_view label, key;
};
constexpr Rule shown_rules[] = {
    {"Day and night", "doDaylightCycle"}, {"Weather turns", "doWeatherCycle"}, {"Creatures spawn", "doMobSpawning"},
    {"Creatures meddle", "mobGriefing"},  {"Keep inventory", "keepInventory"}, {"Fire spreads", "doFireTick"},
    {"TNT explodes", "tntExplodes"},      {"Fall damage", "fallDamage"},       {"Blocks drop", "doTileDrops"},
    {"Players can hurt", "pvp"},
};

constexpr std::array<std::string_view, 4> start_labels{"Morning", "Midday", "Evening", "Night"};
// Each start time matches the label at the same position in start_labels.
constexpr std::array<std::uint32_t, 4> start_times{1000, 6000, 12000, 18000};

constexpr WidgetId rules_id = 0x7275'6c65'7300'0000;  // "rules" in ASCII, then the item's position
constexpr std::string_view footer_key = "rules_do";
// Positions of the two footer buttons, matched against the button row's result.
constexpr std::size_t reset = 0, done = 1;

const kv_core::player::GameRules& defaults() {
  // Built once on first use and shared by every lookup.
  static const kv_core::player::GameRules rules = kv_core::player::GameRules::defaults();
  return rules;
}

// The position of a start time in the cycle; Morning for any time not listed.
std::size_t start_position(std::uint32_t time) {
  const auto found = std::ranges::find(start_times, time);
  return found == start_times.end() ? 0 : static_cast<std::size_t>(found - start_times.begin());
}

}  // namespace

bool rule_on(const WorldOptions& options, std::string_view rule) {
  const auto found = options.rules.find(rule);
  // Any nonzero stored or default value counts as on.
  return (found != options.rules.end() ? found->second : defaults().get(rule)) != 0;
}

void set_rule(WorldOptions& options, std::string_view rule, bool on) {
  // Setting a rule to its default removes its entry, and any other value is stored as 1 or 0. For
  // a rule that defaults on, turning it off stores 0 and turning it on again erases the entry.
  if (on == (defaults().get(rule) != 0)) {
    if (const auto found = options.rules.find(rule); found != options.rules.end()) options.rules.erase(found);
  } else {
    options.rules.insert_or_assign(std::string(rule), on ? 1 : 0);
  }
}

void Rules::run(cx::Cx& cx) {
  const GameView& view = cx.view;
  const float h = button_height(view);
  const float height = touch(view) ? h + gap(view) + 6 * (h + 4) + 4 + 8 : 204;
  const cx::PanelAreas panel = cx.screen_panel("Game Rules", 340, height);

  // One grid item per listed rule, plus one for the start-time cycle at the end.
  const std::vector<widgets::GridItem> items(std::size(shown_rules) + 1, widgets::GridItem{1, h});
  cx.grid_list(rules_id, panel.body, 2, items, scroll_, [&](cx::Cx& cx, std::size_t i, Rect rect) {
    const WidgetId id = cx::widget_id(rules_id, i);
    WorldOptions& options = *options_;
    if (i < std::size(shown_rules)) {
      bool on = rule_on(options, shown_rules[i].key);
      if (cx.toggle(id, rect, shown_rules[i].label, on)) set_rule(options, shown_rules[i].key, on);
      return;
    }
    std::size_t position = start_position(options.start_time);
    // A start time that is not listed shows as Morning, and is overwritten only if the cycle is
    // changed.
    if (cx.cycle(id, rect, "Starts at", start_labels, position)) options.start_time = start_times[position];
  });

  // Focus starts on Done, not on Reset.
  cx.default_focus(cx::button_row_id(footer_key, done));
  const std::optional<std::size_t> chosen =
      cx.button_row<2>(footer_key, panel.footer, {widgets::ButtonEntry{"Reset"}, widgets::ButtonEntry{"Done"}});
  if (chosen == reset) {
    options_->rules.clear();
    options_->start_time = WorldOptions::defaults().start_time;
  } else if (chosen == done) {
    cx.shared.commands.push_back({screen::Command::Pop});
  }
}

}  // namespace kv_ui::menus::rules
