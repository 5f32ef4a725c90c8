/*
 * Holds the world-generation dials and runs three screens that edit world options through the
 * shared options_ cell. Customise shows the dials offered for the current land type as sliders in
 * a two-column grid. BiomePicker sets a single biome and closes. BiomeChooser toggles a set of
 * biomes and writes it on Done. Biome rows come from the icons table, kept only where the
 * dimension registry knows the biome, and both biome screens index their rows in that order.
 */
#include "kv_ui/menus/terrain.hpp"

#include "kv_core/hash.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/registry.hpp"
#include "kv_ui/menus/style.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv_ui::menus::terrain {

using cx::Rect;
using cx::WidgetId;

namespace {

// These turn a float member pointer into plain functions, so every dial holds the same two
// callback types.
template <float WorldOptions::*Field>
float get(const WorldOptions& options) {
  return options.*Field;
}
template <float WorldOptions::*Field>
void set(WorldOptions& options, float value) {
  options.*Field = value;
}
// Sea level is an integer option: the dial reads it as a float and writes it back rounded and
// clamped to int32, so 62.6 becomes 63.
float get_sea_level(const WorldOptions& options) { return static_cast<float>(options.sea_level); }
void set_sea_level(WorldOptions& options, float value) {
  options.sea_level = kv_core::numeric::saturate_cast<std::int32_t>(std::round(value));
}

// A percent dial runs from 0 to max in steps of step and is shown as a percentage; lands says in
// which land types it is offered.
template <float WorldOptions::*Field>
constexpr Dial percent_dial(std::string_view label, std::array<bool, 3> lands, float max, float step) {
  return {label, &get<Field>, &set<Field>, lands, 0, max, step, true};
}

// Element i of a lands array answers for land value i in offered_dials.
constexpr std::array<bool, 3> everywhere{true, true, true}, continents{true, false, false};

// The choosable biomes and the items that stand for them, as listed.
constexpr struct {
  std::string_view biome, item;
} icons[] = {
    {"meadow", "grass_block"},
    {"forest", "oak_sapling"},
    {"birch_grove", "birch_sapling"},
    {"maple_woods", "maple_sapling"},
    {"cherry_grove", "cherry_sapling"},
    {"pine_taiga", "spruce_sapling"},
    {"snowy_peaks", "snow_block"},
    {"snow_plains", "snowball"},
    {"swamp", "lily_pad"},
    {"mushroom_fields", "red_mushroom"},
    {"desert", "cactus"},
    {"savanna", "dead_bush"},
    {"beach", "sand"},
    {"ocean", "water_bucket"},
    {"river", "clay"},
    {"mountains", "stone"},
    {"flower_field", "poppy"},
    {"willow_marsh", "willow_sapling"},
};
// Adding a choosable biome without an icon row here stops the build.
static_assert(std::size(icons) == choosable_biomes);

constexpr WidgetId dial_id = 0x6469'616c'0000'0000;  // "dial" in ASCII, then the table row
constexpr std::string_view dials_footer = "dials_do", mix_footer = "mix_do";
// These are positions in the footer rows, matching the order in which the entries are passed to
// button_row.
constexpr std::size_t reset = 0, dials_done = 1;
constexpr std::size_t all = 0, clear = 1, mix_done = 2;

// The height of a biome row: 22, or a fingertip on a touch screen.
float biome_row_height(const GameView& view) { return touch(view) ? std::max(fingertip(view), 22.0f) : 22; }

// The id comes from the hashes of a kind and a key, so a biome row keeps its id, and its focus,
// whatever its place in the list.
WidgetId keyed_id(std::string_view kind, std::string_view key) {
  return cx::widget_id(kv_core::hash::fnv1a64(kind), kv_core::hash::fnv1a64(key));
}

// Gives one grid cell per item, each `height` tall.
std::vector<widgets::GridItem> cells(std::size_t count, float height) {
  return std::vector<widgets::GridItem>(count, widgets::GridItem{1, height});
}

// From 360 pixels of body width up there are three columns, else two.
std::uint32_t biome_columns(Rect body) { return body.w >= 360 ? 3 : 2; }

// A row of a biome list: a face with the icon and the name on it.
cx::Response biome_face(cx::Cx& cx, WidgetId id, Rect rect, bool lit, const BiomeRow& row,
                        kv_core::Color (*colour)(bool lit, const cx::ButtonFace& face)) {
  // A row outside the clip is only registered as a focus item and gives an empty response, with
  // nothing drawn.
  if (!cx.visible(rect)) {
    cx.add_focus_item(id, rect, false);
    return {};
  }
  const cx::ButtonFace face = cx.button_face(id, rect, true, lit);
  const float y = rect.y + face.press_offset;
  // The 18-pixel icon sits 3 pixels in and is centred vertically. An item missing from the
  // registry leaves the icon out, while the name at x + 24 is drawn either way.
  if (const std::optional<kv_core::item::ItemId> icon = cx.view.registry.item_id(row.icon))
    cx.stack({rect.x + 3, y + std::floor((rect.h - 18) / 2), 18, 18}, {*icon, 1, std::nullopt});
  const std::string_view name = kv_core::dimension::biome(row.biome).name;
  cx.text(cx.fit(name, rect.w - 27), {std::round(rect.x + 24), std::round(y + rect.h / 2 - 3.5f)}, colour(lit, face), 1,
          true);
  if (face.clicked()) cx.click_feedback();
  // The face is the response, so callers test clicked() on it.
  return face;
}

}  // namespace

// The dials in display order. A dial's index here is joined to dial_id for its slider's widget id.
const std::array<Dial, 13> dials{{
    percent_dial<&WorldOptions::hills>("Hills", everywhere, 3, 0.05f),
    percent_dial<&WorldOptions::mountains>("Mountains", {true, true, false}, 3, 0.25f),
    percent_dial<&WorldOptions::oceans>("Oceans", continents, 3, 0.25f),
    percent_dial<&WorldOptions::rivers>("Rivers", continents, 3, 0.25f),
    {"Sea level", &get_sea_level, &set_sea_level, continents, 16, 150, 1, false},
    {"Biome size", &get<&WorldOptions::biome_size>, &set<&WorldOptions::biome_size>, everywhere, 0.25f, 6, 0.25f, true},
    percent_dial<&WorldOptions::trees>("Trees", everywhere, 3, 0.05f),
    percent_dial<&WorldOptions::flowers>("Flowers", everywhere, 3, 0.25f),
    percent_dial<&WorldOptions::caves>("Caves", {true, false, true}, 3, 0.05f),
    percent_dial<&WorldOptions::ores>("Ores", everywhere, 4, 0.25f),
    percent_dial<&WorldOptions::villages>("Villages", everywhere, 3, 0.25f),
    percent_dial<&WorldOptions::ruins>("Ruins", everywhere, 3, 0.25f),
    percent_dial<&WorldOptions::animals>("Animals", everywhere, 3, 0.25f),
}};

// Gives, in table order, the dial rows offered for `land`; a land of 3 or more offers none.
std::vector<std::size_t> offered_dials(std::uint8_t land) {
  std::vector<std::size_t> offered;
  if (land >= 3) return offered;
  for (std::size_t row = 0; row < dials.size(); ++row)
    if (dials[row].lands[land]) offered.push_back(row);
  return offered;
}

// For example, Hills at 1.25 reads "Hills: 125%" and Sea level 63.4 reads "Sea level: 63".
std::string dial_text(const Dial& dial, float value) {
  // "{:.0f}" of a rounded value prints no decimals, and a value that is not a number as such.
  if (dial.percent) return fmt::format("{}: {:.0f}%", dial.label, std::round(value * 100));
  return fmt::format("{}: {:.0f}", dial.label, std::round(value));
}

// Biomes the dimension registry does not know are dropped, so the result can be shorter than the
// table.
std::vector<BiomeRow> biome_rows() {
  std::vector<BiomeRow> rows;
  for (const auto& icon : icons)
    if (const std::optional<std::uint8_t> biome = kv_core::dimension::biome_id(icon.biome))
      rows.push_back({*biome, icon.item});
  return rows;
}

// A chosen mix row is highlighted and an unchosen one is drawn dim, whatever the hover.
cx::Response mix_row(cx::Cx& cx, WidgetId id, Rect rect, bool chosen, const BiomeRow& row) {
  return biome_face(cx, id, rect, chosen, row,
                    [](bool lit, const cx::ButtonFace&) { return lit ? style::highlight : second_line; });
}

// A picker row also lights up while hovered or focused.
cx::Response biome_row(cx::Cx& cx, WidgetId id, Rect rect, bool selected, const BiomeRow& row) {
  return biome_face(cx, id, rect, selected, row, [](bool lit, const cx::ButtonFace& face) {
    return lit || face.hovered || face.focused ? style::highlight : style::white;
  });
}

void Customise::run(cx::Cx& cx) {
  const GameView& view = cx.view;
  const std::vector<std::size_t> offered = offered_dials(options_->land);
  const float h = button_height(view);
  // Two dials per row, rounded up: 7 offered dials take 4 rows.
  const auto rows = static_cast<float>((offered.size() + 1) / 2);
  const cx::PanelAreas panel = cx.screen_panel("Customise World", 340, h + (h + 4) * rows + 4 + gap(view) + 8);

  const std::vector<widgets::GridItem> items = cells(offered.size(), h);
  cx.grid_list(dial_id, panel.body, 2, items, scroll_, [&](cx::Cx& cx, std::size_t i, Rect rect) {
    const std::size_t row = offered[i];
    const Dial& dial = dials[row];
    float value = dial.get(*options_);
    // The slider edits a local copy, and only a reported change is written back through set.
    if (cx.slider(cx::widget_id(dial_id, row), rect, dial_text(dial, value), value, dial.min, dial.max, dial.step))
      dial.set(*options_, value);
  });

  cx.default_focus(cx::button_row_id(dials_footer, dials_done));
  const std::optional<std::size_t> chosen =
      cx.button_row<2>(dials_footer, panel.footer, {widgets::ButtonEntry{"Reset"}, widgets::ButtonEntry{"Done"}});
  if (chosen == reset) {
    const WorldOptions defaults = WorldOptions::defaults();
    // Reset puts each dial's value from the defaults through the same get/set pair; options that
    // no dial covers are left as they are.
    for (const Dial& dial : dials) dial.set(*options_, dial.get(defaults));
  } else if (chosen == dials_done) {
    cx.shared.commands.push_back({screen::Command::Pop});
  }
}

void BiomePicker::run(cx::Cx& cx) {
  const cx::PanelAreas panel = cx.screen_panel("Choose a Biome", 420, 300);
  const std::vector<BiomeRow> rows = biome_rows();
  const std::vector<widgets::GridItem> items = cells(rows.size(), biome_row_height(cx.view));

  // A biome outside the list selects no row.
  const std::optional<std::uint8_t> selected = kv_core::dimension::biome_id(options_->biome);
  // The current biome's row gets default focus only when that biome is in the list.
  if (selected && std::ranges::find(rows, *selected, &BiomeRow::biome) != rows.end())
    cx.default_focus(keyed_id("biome", options_->biome));

  cx.grid_list(keyed_id("biome", ""), panel.body, biome_columns(panel.body), items, scroll_,
               [&](cx::Cx& cx, std::size_t i, Rect rect) {
                 const std::string_view key = kv_core::dimension::biome(rows[i].biome).id;
                 // When selected is empty, the comparison is false for every row, so none shows as
                 // selected.
                 if (!biome_row(cx, keyed_id("biome", key), rect, rows[i].biome == selected, rows[i]).clicked()) return;
                 // The id string from the dimension registry is stored, and the picker closes.
                 options_->biome = key;
                 cx.shared.commands.push_back({screen::Command::Pop});
               });

  if (cx.button(keyed_id("biome_back", ""), panel.footer, "Cancel"))
    cx.shared.commands.push_back({screen::Command::Pop});
}

// An empty mix stands for every biome, so all rows start chosen; otherwise a row starts chosen
// only if its id is listed.
BiomeChooser::BiomeChooser(OptionsCell options) : options_(std::move(options)) {
  const std::vector<std::string>& mix = options_->biomes;
  const std::vector<BiomeRow> rows = biome_rows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    chosen_[i] = mix.empty() || std::ranges::find(mix, kv_core::dimension::biome(rows[i].biome).id) != mix.end();
}

void BiomeChooser::run(cx::Cx& cx) {
  const cx::PanelAreas panel = cx.screen_panel("Biomes", 420, 300);
  const std::vector<BiomeRow> rows = biome_rows();
  const std::vector<widgets::GridItem> items = cells(rows.size(), biome_row_height(cx.view));

  cx.grid_list(keyed_id("mix", ""), panel.body, biome_columns(panel.body), items, scroll_,
               [&](cx::Cx& cx, std::size_t i, Rect rect) {
                 const std::string_view key = kv_core::dimension::biome(rows[i].biome).id;
                 if (mix_row(cx, keyed_id("mix", key), rect, chosen_[i], rows[i]).clicked()) chosen_[i] = !chosen_[i];
               });

  // shown limits the fills and searches to the rows actually listed.
  const auto shown = std::span(chosen_).first(rows.size());
  cx.default_focus(cx::button_row_id(mix_footer, mix_done));
  // Clear is enabled only while at least one row is chosen.
  const std::optional<std::size_t> chosen = cx.button_row<3>(
      mix_footer, panel.footer,
      {widgets::ButtonEntry{"All"}, widgets::ButtonEntry{"Clear", std::ranges::find(shown, true) != shown.end()},
       widgets::ButtonEntry{"Done"}});
  if (chosen == all) {
    std::ranges::fill(shown, true);
  } else if (chosen == clear) {
    std::ranges::fill(shown, false);
  } else if (chosen == mix_done) {
    std::vector<std::string> mix;
    // Ids are listed only when some row is unchosen. With every row chosen the list stays empty,
    // which the constructor reads back as all, and with no row chosen the loop adds nothing
    // either.
    if (std::ranges::find(shown, false) != shown.end())
      for (std::size_t i = 0; i < rows.size(); ++i)
        if (shown[i]) mix.emplace_back(kv_core::dimension::biome(rows[i].biome).id);
    options_->biomes = std::move(mix);
    cx.shared.commands.push_back({screen::Command::Pop});
  }
}

}  // namespace kv_ui::menus::terrain
