/*
 * Draws the options menu and each of its section pages. Both are rebuilt by a run call each time
 * they are drawn. OptionsScreen lays its entries out as a two-column grid. Most entries push
 * another screen: a SectionPage, the profile screen, the packs screen or a custom screen. The
 * language row and, inside a world, the difficulty row are drawn inline instead. SectionPage drops
 * desktop-only rows on touch and picks one or two columns from the usable width. Both pages size
 * their panel with panel_height and end with a Done button that queues a Pop command.
 */
#include "kv_core/font.hpp"
#include "kv_ui/menus/custom.hpp"
#include "kv_ui/menus/options.hpp"
#include "kv_ui/menus/packs.hpp"
#include "kv_ui/menus/profile.hpp"
#include "kv_ui/menus/style.hpp"

#include <cmath>
#include <fmt/format.h>
#include <memory>
#include <vector>

namespace kv_ui::menus::options {

using cx::Rect;
using cx::WidgetId;

namespace {

// "options" in ASCII, then the part.
constexpr WidgetId entries_id = 0x6f70'7469'6f6e'7301;
constexpr WidgetId section_rows_id = 0x6f70'7469'6f6e'7302;

constexpr std::string_view entry_labels[] = {"Video",         "Atmosphere", "Sound",         "Mouse and Keys",
                                             "Touch",         "Controller", "Accessibility", "Your Character",
                                             "Texture Packs", "Mods",       "Shaders"};
// These two rows come after the eleven labelled entries, and run handles them before its button
// branch, so entry_labels is never indexed with them.
constexpr std::size_t language_entry = 11, difficulty_entry = 12;

// The title band the panels here leave for their title.
float title_height(const GameView& view) { return large_touch(view) ? 34 : 28; }

// A panel fitting `rows` rows of `row_height` over its footer.
float panel_height(const GameView& view, std::size_t rows) {
  const float e = button_height(view);
  // Footer, then each row plus a 4 px gap, a closing 4 px, the title band and an 8 px margin: with
  // e = 20, 6 rows and no large touch it is 20 + (24 * 6 + 4) + 28 + 8 = 204.
  return e + ((e + 4) * static_cast<float>(rows) + 4) + title_height(view) + 8;
}

// Rounds up, so 13 entries in 2 columns need 7 rows and 12 entries need 6.
std::size_t halves_up(std::size_t n, std::size_t columns) { return (n + columns - 1) / columns; }

// Entries below section_count map straight onto Section values. Entry 9 opens the mods screen, and
// any other entry left over opens the shaders screen.
void open_entry(cx::Cx& cx, std::size_t entry, bool in_world) {
  if (entry < section_count) {
    cx.push(std::make_unique<SectionPage>(in_world, static_cast<Section>(entry)));
  } else if (entry == 7) {
    cx.push(std::make_unique<profile::Profile>(in_world));
  } else if (entry == 8) {
    cx.push(std::make_unique<packs::PacksScreen>(in_world));
  } else {
    cx.push(std::make_unique<custom::CustomScreen>(in_world, entry == 9 ? custom::Kind::mods : custom::Kind::shaders));
  }
}

void done_button(cx::Cx& cx, std::string_view key, Rect footer) {
  if (cx.button_row(key, footer, widgets::ButtonEntry{"Done"})) cx.shared.commands.push_back({screen::Command::Pop});
}

}  // namespace

void OptionsScreen::run(cx::Cx& cx) {
  const GameView& view = cx.view;
  const InWorld* world = in_world_ ? view.world : nullptr;
  // The difficulty entry exists only when there is a world, so `world` is non-null whenever the
  // difficulty branch below runs.
  const std::size_t entries = world ? 13 : 12;
  const float e = button_height(view);
  const auto [body, footer] = cx.screen_panel("Options", 320, panel_height(view, halves_up(entries, 2)));

  cx.default_focus(cx::widget_id(entries_id, 0));
  const std::vector<widgets::GridItem> items(entries, widgets::GridItem{1, e});
  cx.grid_list(entries_id, body, 2, items, scroll_, [&](cx::Cx& cx, std::size_t i, Rect rect) {
    const WidgetId id = cx::widget_id(entries_id, i);
    if (i == language_entry) {
      language_row(cx, id, rect);
    } else if (i == difficulty_entry) {
      const bool hardcore = world->survival && world->survival->hardcore;
      // Difficulty can be changed only offline or when hosting, and never in a hardcore survival
      // world.
      difficulty_row(cx, id, rect, world->difficulty, (!world->on_server || world->hosting) && !hardcore);
    } else if (cx.button(id, rect, fmt::format("{}...", entry_labels[i]))) {
      open_entry(cx, i, in_world_);
    }
  });
  done_button(cx, "options_done", footer);
}

void SectionPage::run(cx::Cx& cx) {
  const GameView& view = cx.view;
  std::vector<const OptionRow*> rows;
  for (const OptionRow* row : section_rows(section_))
    if (!(row->desktop_only && touch(view))) rows.push_back(row);

  // Two columns when the usable area is at least 300 px wide, which also widens the panel from 220
  // to 400.
  const std::uint32_t columns = usable_area(view).w >= 300 ? 2 : 1;
  const float e = button_height(view);
  const auto [body, footer] =
      cx.screen_panel(section_names[static_cast<std::size_t>(section_)], columns == 2 ? 400 : 220,
                      panel_height(view, halves_up(rows.size(), columns)));

  const WidgetId list_id = cx::widget_id(section_rows_id, static_cast<std::uint64_t>(section_));
  cx.default_focus(cx::widget_id(list_id, 0));
  const std::vector<widgets::GridItem> items(rows.size(), widgets::GridItem{1, e});
  cx.grid_list(list_id, body, columns, items, scroll_, [&](cx::Cx& cx, std::size_t i, Rect rect) {
    const WidgetId id = cx::widget_id(list_id, i);
    const OptionRow& row = *rows[i];
    option_row(cx, id, rect, row, in_world_);
    // Rows with help text get a tooltip wrapped at 160 px.
    if (!row.help.empty()) cx.tooltip(id, rect, cx.region(id, rect), cx.font.wrap(row.help, 160));
  });
  done_button(cx, "section_done", footer);
}

}  // namespace kv_ui::menus::options
