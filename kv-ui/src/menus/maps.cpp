/*
 * Builds the maps tab of world creation: a list whose row 0 is "No map" and whose later rows are
 * the built-in maps, a note about the selected one, and for some maps an extra switch. Row numbers
 * and map ids convert through map_of and map_index. Choosing a row writes the map into the world
 * options and re-applies the hardcore rules if they are on. The switch is either the Delve's
 * one-life toggle, which edits the world options directly, or a toggle that adds or removes the
 * map's texture pack from the player's enabled packs and asks for a content reload.
 */
#include "kv_ui/menus/maps.hpp"

#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"
#include "kv_dims/maps.hpp"
#include "kv_ui/menus/create.hpp"
#include "kv_ui/menus/style.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kv_ui::menus::maps {

using cx::Rect;
using cx::WidgetId;
using kv_core::dimension::WorldOptions;
using kv_dims::maps::builtin_maps;

namespace {

constexpr WidgetId rows_id = 0x6d61'7073'0000'0000;  // "maps" in ASCII, then the row
constexpr WidgetId switch_id = 0x6d61'7073'0000'0100;

constexpr std::string_view no_map_title = "No map";
constexpr std::string_view no_map_blurb = "An ordinary world: the Tarnwick, as far as you can walk.";

// Row 0 and any row past the table give no map.
const kv_dims::maps::BuiltinMap* map_of(std::size_t row) {
  return row > 0 && row <= builtin_maps.size() ? &builtin_maps[row - 1] : nullptr;
}

void choose(WorldOptions& options, std::size_t row) {
  const kv_dims::maps::BuiltinMap* map = map_of(row);
  // Row 0 passes no map id, which clears the choice.
  kv_dims::maps::choose(options, map ? std::optional(map->id) : std::nullopt);
  // No map keeps hardcore; the form and the world must then agree on what it forces.
  if (options.hardcore) create::force_hardcore(options);
}

// Night wording per map id; any id not listed here reads "gentle nights".
std::string_view nights(std::string_view map) {
  if (map == "tutorial") return "peaceful nights";
  if (map == "delve" || map == "skyblock") return "real nights";
  return "gentle nights";
}

std::string note(const kv_dims::maps::BuiltinMap* map, const WorldOptions& options) {
  if (!map) return "Pick a map to start in it. Every map can also be visited later with /dimension map:<name>.";
  if (map->id == "delve" && options.hardcore)
    return "One life. Fall in the Delve and the run is over: you can only watch.";
  return fmt::format("{}, {}. You can still change the Game tab.", "Survival", nights(map->id));
}

// The Delve's one-life switch: on forces survival on hard, off restores the Delve's rules.
void roguelike_switch(cx::Cx& cx, Rect rect, WorldOptions& options) {
  // Edited on a copy; the options change only when toggle reports a flip.
  bool hardcore = options.hardcore;
  if (!cx.toggle(switch_id, rect, "Roguelike: one life", hardcore)) return;
  if (hardcore) {
    options.hardcore = true;
    options.mode = 1;
    options.difficulty = 3;
  } else {
    kv_dims::maps::DELVE_RULES.apply(options);
  }
  // After either branch, commands are allowed exactly when hardcore is off.
  options.commands = !options.hardcore;
}

// A map's own texture pack, "@" + its id, first among the enabled packs or not there at all.
void pack_switch(cx::Cx& cx, Rect rect, std::string_view pack) {
  // Changes the player's options, not the world's; OptionsChanged and ReloadContent follow so the
  // host learns of the new pack list and reloads content.
  std::vector<std::string>& packs = cx.options.packs;
  const std::string entry = fmt::format("@{}", pack);
  bool on = std::ranges::find(packs, entry) != packs.end();
  if (!cx.toggle(switch_id, rect, "Use the map's texture pack", on)) return;
  // Erasing first removes every copy of the entry, and turning the switch on then puts a single
  // entry at the front.
  std::erase(packs, entry);
  if (on) packs.insert(packs.begin(), entry);
  cx.action({UiActionKind::OptionsChanged});
  cx.action({UiActionKind::ReloadContent});
}

}  // namespace

// Inverse of map_of: no map or an unknown id gives 0, and the id at table index 2 gives row 3.
std::size_t map_index(std::optional<std::string_view> map) {
  if (!map) return 0;
  const auto found = std::ranges::find(builtin_maps, *map, &kv_dims::maps::BuiltinMap::id);
  return found == builtin_maps.end() ? 0 : static_cast<std::size_t>(found - builtin_maps.begin()) + 1;
}

cx::Response map_row(cx::Cx& cx, WidgetId id, Rect rect, bool selected, std::size_t row) {
  // Off-screen rows still register for focus so keyboard navigation can reach them, but they draw
  // nothing and report no press.
  if (!cx.visible(rect)) {
    cx.add_focus_item(id, rect, false);
    return {};
  }
  const cx::ButtonFace face = cx.button_face(id, rect, true, selected);
  const float y = rect.y + face.press_offset;
  const kv_dims::maps::BuiltinMap* map = map_of(row);

  // The thumbnail scales in whole steps of 40 by 24: a row 54 high gives k = 2, an 80 by 48
  // thumbnail with no spare height, and rows under 54 give k = 1.
  const float k = std::max(1.0f, std::floor((rect.h - 6) / 24));
  const Rect thumb{rect.x + 3, std::round(y + 3 + (rect.h - 6 - 24 * k) / 2), 40 * k, 24 * k};
  if (!map) {
    cx.nine("ui_button_off", thumb, 2);
  } else if (std::string picture = fmt::format("map_{}", map->id); cx.view.registry.gui.contains(picture)) {
    cx.out.push(kv_core::ui2d::Paint::Image{std::move(picture), thumb, std::nullopt, style::white});
  } else {
    cx.nine("ui_field", thumb, 2);
  }

  const float text_x = std::round(rect.x + 3 + 40 * k + 6);
  const float text_w = std::max(rect.w - 12 - 40 * k, 8.0f);
  const float middle = y + 3 + (rect.h - 6) / 2;
  const bool lit = selected || face.hovered || face.focused;
  cx.text(cx.fit(map ? map->title : no_map_title, text_w), {text_x, std::round(middle - 9)},
          lit ? style::highlight : style::white, 1, true);
  cx.text(cx.fit(map ? map->blurb : no_map_blurb, text_w), {text_x, std::round(middle + 2)}, second_line, 1, true);
  if (face.clicked()) cx.click_feedback();
  return face;
}

void maps_tab(cx::Cx& cx, Rect body, WorldOptions& options, widgets::scroll::Scroll& scroll, bool compact) {
  const float h = button_height(cx.view);
  // Rows are at least 30 high; outside compact mode they grow to 1.6 button heights but stop at
  // 54, so a 20-pixel button gives 32-pixel rows.
  const float row_h = std::floor(std::max(30.0f, compact ? h : std::min(1.6f * h, 54.0f)));
  const float note_h = compact ? 11 : 22;
  const std::size_t selected = map_index(options.map);
  const kv_dims::maps::BuiltinMap* map = map_of(selected);
  // Only a map with its own pack, or the Delve, gets the switch below the note, and the space it
  // needs is taken from the list.
  const bool has_switch = map && (map->pack || map->id == "delve");
  const float reserved = note_h + (has_switch ? h + 4 : 0);
  // The list keeps room for at least one row plus 6, even when the body is short.
  const float list_h = std::max(body.h - reserved - 4, row_h + 6);

  cx.default_focus(cx::widget_id(rows_id, selected));
  cx.row_list(
      rows_id, {body.x, body.y, body.w, list_h}, map_rows, scroll,
      [&](cx::Cx& cx, std::size_t row, Rect rect) {
        // Choosing happens inside the draw callback, so the highlight moves on the next pass.
        if (map_row(cx, cx::widget_id(rows_id, row), rect, row == selected, row).clicked()) choose(options, row);
      },
      row_h);

  const Rect note_rect{body.x, body.y + list_h + 4, body.w, note_h};
  {
    auto clipped = cx.clip_to(note_rect);
    const std::string text = note(map, options);
    // Compact mode gives one fitted line in 11 pixels; otherwise the note wraps into 22.
    if (compact)
      cx.text(cx.fit(text, note_rect.w), {std::round(note_rect.x), std::round(note_rect.y)}, muted_text, 1, false);
    else
      cx.wrapped_text(text, note_rect.x, note_rect.y, note_rect.w, muted_text);
  }

  if (!has_switch) return;
  const Rect switch_rect{body.x, note_rect.y + note_h + 4, body.w, h};
  // The Delve is checked first, so it gets the one-life switch even if it also has a pack.
  if (map->id == "delve")
    roguelike_switch(cx, switch_rect, options);
  else
    pack_switch(cx, switch_rect, *map->pack);
}

}  // namespace kv_ui::menus::maps
