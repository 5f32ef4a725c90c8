/*
 * Builds the Create New World screen: a tab strip over a two-column grid of form items for the
 * Game and World tabs, with the Maps tab drawn by maps::maps_tab. tab_items decides which items a
 * tab shows, and the World tab's list depends on the chosen world type. draw_item draws one item
 * and writes each edit straight into the WorldOptions held by options_. Every sub-screen pushed
 * from the form gets that same shared pointer, so its edits show up here. Create World copies the
 * options, fills in the trimmed name and a seed taken from the seed field, and sends a NewWorld
 * action; Cancel queues a pop.
 */
#include "kv_ui/menus/create.hpp"

#include "kv_core/hash.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/menus/flat.hpp"
#include "kv_ui/menus/format.hpp"
#include "kv_ui/menus/maps.hpp"
#include "kv_ui/menus/records.hpp"
#include "kv_ui/menus/rules.hpp"
#include "kv_ui/menus/style.hpp"
#include "kv_ui/menus/terrain.hpp"
#include "kv_ui/menus/typing.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <span>

namespace kv_ui::menus::create {

using cx::Rect;
using cx::WidgetId;

namespace {

constexpr WidgetId form_id = 0x666f'726d'0000'0000;  // "form" in ASCII, then the item's number
// The tab strip's own id; each form item gets its id from form_id and the item's number through
// cx::widget_id.
constexpr WidgetId tabs_id = 0x666f'726d'0001'0000;
constexpr std::string_view footer_key = "create_done";
// Positions in the footer's button row: Create World is first and Cancel second.
constexpr std::size_t create_world = 0, cancel = 1;

constexpr std::string_view tab_labels[] = {"Game", "World", "Maps"};

// Indexed by options.world_type; the WorldType cycle walks these eight labels in order.
constexpr std::string_view type_labels[] = {"Default",      "Superflat",        "Large Biomes", "Amplified",
                                            "Single Biome", "Floating Islands", "Caves",        "Custom"};
// One note for each entry of type_labels, in the same order; TypeNote clamps the index to 7, so
// any type past the table shows the last note.
constexpr std::string_view type_notes[] = {
    "Hills, rivers, caves and villages.",          "Flat ground from the layers you choose.",
    "The usual land with every biome much wider.", "Very tall mountains and deep valleys.",
    "One biome, as far as you can walk.",          "Islands hanging in the open sky.",
    "A world of caverns under a stone roof.",      "Choose the land, its biomes and how much of everything.",
};
// World type values that add items to the World tab; they match positions 1, 4 and 7 in
// type_labels.
constexpr std::uint8_t superflat = 1, single_biome = 4, custom = 7;

// Indexed by options.mode modulo 4, in the same order as mode_names.
constexpr std::string_view mode_descriptions[] = {
    "Every block in your satchel, flight, and nothing can hurt you.",
    "Gather, build, fight, and try to stay alive.",
    "Explore and use things without breaking or placing blocks.",
    "Float through walls and watch the world go by.",
};
// Indexed by options.difficulty modulo 4, in the same order as difficulty_names.
constexpr std::string_view difficulty_descriptions[] = {
    "Nothing hostile comes out at night.",
    "A few night creatures, with soft bites.",
    "Night creatures mean it.",
    "Bring a door and use it.",
};
// Shown instead of the mode and difficulty descriptions while hardcore is on.
constexpr std::string_view hardcore_note = "Hardcore: one life, on hard. Fall once and you can only watch.";

// Positions of the Land cycle; the stored value is clamped to 2 before it is used as a position.
constexpr std::string_view land_labels[] = {"Continents", "Sky Islands", "Caverns"};

std::array<std::string, 4> capitalised(const std::array<std::string_view, 4>& names) {
  std::array<std::string, 4> shown;
  // Each name is passed through format::capitalise into the same slot of the result.
  std::ranges::transform(names, shown.begin(), format::capitalise);
  return shown;
}

// Name and seed rows are h + 11 tall, which is the button height plus the 11-pixel label band that
// entry draws above the field. The two notes have fixed heights of 22 and 12. Every other item
// gets {1, h}.
widgets::GridItem cell(Item item, float h) {
  switch (item) {
    case Item::WorldName:
    case Item::Seed: return {2, h + 11};
    case Item::ModeNote: return {2, 22};
    case Item::TypeNote: return {2, 12};
    default: return {1, h};
  }
}

// The display name of a biome key; the first biome's for a key the table lacks.
std::string_view biome_name(std::string_view key) {
  // A key that biome_id cannot find falls back to biome id 0.
  return kv_core::dimension::biome(kv_core::dimension::biome_id(key).value_or(0)).name;
}

// A cycle over `names` whose position is `value`.
bool cycle_value(cx::Cx& cx, WidgetId id, Rect rect, std::string_view text, std::span<const std::string> names,
                 std::uint8_t& value) {
  // cx.cycle takes string views, so views are built over the owned names; the names come from
  // function-local statics and outlive the call.
  std::vector<std::string_view> choices(names.begin(), names.end());
  std::size_t position = value;
  // value is written back only when the cycle reports a change, and the position is narrowed to a
  // byte.
  if (!cx.cycle(id, rect, text, choices, position)) return false;
  value = static_cast<std::uint8_t>(position);
  return true;
}

// A note in muted text, wrapped inside the item and clipped to it.
void note(cx::Cx& cx, Rect rect, std::string_view text) {
  // The clip guard lasts until the function returns. The text is inset 1 pixel on each side (w -
  // 2) and 2 pixels from the top.
  auto clipped = cx.clip_to(rect);
  cx.wrapped_text(text, rect.x + 1, rect.y + 2, rect.w - 2, muted_text);
}

// A labelled text entry row: the label over an 11-pixel band, the row below it.
void entry(cx::Cx& cx, WidgetId id, Rect rect, widgets::text_field::TextField& field, std::string_view label,
           std::string_view title, std::string_view hint) {
  cx.text(cx.fit(label, rect.w), {std::round(rect.x), std::round(rect.y)}, panel_text, 1, false);
  // The field sits below the label band, and its height never drops below 1 even when rect is
  // shorter than 11.
  typing::text_entry(cx, id, {rect.x, rect.y + 11, rect.w, std::max(rect.h - 11, 1.0f)}, field, title, hint);
}

// The digits of a whole number with at most one sign, as 64 bits: signed
// first, then unsigned; none for anything else or a number too large.
std::optional<std::uint64_t> whole_number(std::string_view text) {
  // For example, "+42" and "-42" both leave "42" as digits, and "+" alone leaves nothing and
  // returns none.
  const bool sign = !text.empty() && (text.front() == '+' || text.front() == '-');
  const std::string_view digits = text.substr(sign ? 1 : 0);
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;

  // The digits cannot stop from_chars early; it fails only on a number too large.
  const bool negative = text.front() == '-';
  // A negative number is parsed with its minus sign so that from_chars gives the negative value; a
  // leading "+" is dropped.
  const std::string_view signed_text = negative ? text : digits;  // from_chars takes no "+"
  // The signed parse comes first. "-1" gives -1, which bit_cast turns into all 64 bits set.
  // "9223372036854775808" overflows int64_t and falls through to the unsigned parse.
  if (std::int64_t value = 0;
      std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), value).ec == std::errc())
    return std::bit_cast<std::uint64_t>(value);
  // Negative text never gets the unsigned retry, so "-9223372036854775809" gives none.
  if (std::uint64_t value = 0;
      !negative && std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc())
    return value;
  // Reached only when even the unsigned parse overflows, that is, for values above 2^64 - 1.
  return std::nullopt;
}

}  // namespace

// The Game tab's list is fixed. Any tab other than Game or World, the Maps tab included, gets an
// empty list. Type-specific items sit between WorldType and TypeNote. For example, Superflat gives
// Seed, WorldType, FlatPreset, EditLayers, Biome, TypeNote, Structures, Villagers and Creatures.
std::vector<Item> tab_items(std::size_t tab, std::uint8_t world_type) {
  using enum Item;
  if (tab == game_tab) return {WorldName, Mode, Difficulty, ModeNote, StarterCottage, Commands, Hardcore, GameRules};
  if (tab != world_tab) return {};
  std::vector<Item> items{Seed, WorldType};
  if (world_type == superflat) items.insert(items.end(), {FlatPreset, EditLayers, Biome});
  if (world_type == single_biome) items.push_back(Biome);
  if (world_type == custom) items.insert(items.end(), {Land, Biomes, Customise});
  items.insert(items.end(), {TypeNote, Structures, Villagers, Creatures});
  return items;
}

const std::array<std::string, 4>& mode_names() {
  // Built once, on the first call, and kept for every later call.
  static const std::array<std::string, 4> names = capitalised({"creative", "survival", "adventure", "spectator"});
  return names;
}

const std::array<std::string, 4>& difficulty_names() {
  static const std::array<std::string, 4> names = capitalised({"peaceful", "easy", "normal", "hard"});
  return names;
}

// Blank text gives a seed from the clock. A whole number gives its own 64 bits, so "12345" gives
// 12345 and "18446744073709551615" gives -1. Any other text gives its fnv1a64 hash.
std::int64_t world_seed(std::string_view text, WallTime now) {
  const std::string_view trimmed = kv_core::unicode::trim(text);
  if (trimmed.empty()) {
    // Nanoseconds since 1970, wrapping; 1 before it.
    const std::uint64_t nanoseconds =
        now.seconds < 0 ? 1 : static_cast<std::uint64_t>(now.seconds) * 1'000'000'000u + now.nanoseconds;
    // splitmix64 mixes the count, so seeds made a moment apart still differ in many bits.
    return std::bit_cast<std::int64_t>(kv_core::hash::splitmix64(nanoseconds));
  }
  // The text is trimmed first, so " 42 " reads as 42.
  return std::bit_cast<std::int64_t>(whole_number(trimmed).value_or(kv_core::hash::fnv1a64(trimmed)));
}

// An empty list means no biome is restricted. Three chosen biomes read "Biomes: 3 chosen".
std::string biomes_text(const std::vector<std::string>& biomes) {
  if (biomes.empty()) return "Biomes: All";
  if (biomes.size() == 1) return fmt::format("Biome: {}", biome_name(biomes.front()));
  return fmt::format("Biomes: {} chosen", biomes.size());
}

// Positions 1 and 3 are survival and hard in mode_names and difficulty_names. The hardcore flag
// itself is left for the caller to set.
void force_hardcore(WorldOptions& options) {
  options.mode = 1;
  options.difficulty = 3;
  options.commands = false;
}

// The given name seeds both the text field, which is limited to world_name_chars, and
// options_->name. The options live in a shared_ptr so that pushed sub-screens can hold and edit
// them too.
CreateWorld::CreateWorld(std::string_view name)
    : name_{.max_chars = world_name_chars}, options_(std::make_shared<WorldOptions>(WorldOptions::fresh())) {
  name_.set(name);
  options_->name = name;
}

void CreateWorld::draw_item(cx::Cx& cx, WidgetId id, Item item, Rect rect) {
  WorldOptions& options = *options_;
  switch (item) {
    case Item::WorldName: entry(cx, id, rect, name_, "World name", "World Name", "New World"); break;
    case Item::Mode:
      // With hardcore on, mode, difficulty and commands become disabled buttons that show the
      // values force_hardcore set.
      if (options.hardcore)
        cx.button_if(id, rect, "Mode: Survival", false);
      else
        cycle_value(cx, id, rect, "Mode", mode_names(), options.mode);
      break;
    case Item::Difficulty:
      if (options.hardcore)
        cx.button_if(id, rect, "Difficulty: Hard", false);
      else
        cycle_value(cx, id, rect, "Difficulty", difficulty_names(), options.difficulty);
      break;
    case Item::ModeNote:
      if (options.hardcore) {
        note(cx, rect, hardcore_note);
      } else {
        // The modulo keeps an out-of-range stored value inside the four-entry tables. The two
        // translated texts are joined with one space.
        const kv_core::lang::Text mode = kv_core::lang::tr(mode_descriptions[options.mode % 4]);
        const kv_core::lang::Text difficulty = kv_core::lang::tr(difficulty_descriptions[options.difficulty % 4]);
        note(cx, rect, kv_core::lang::own(fmt::format("{} {}", mode.view(), difficulty.view())));
      }
      break;
    case Item::StarterCottage: cx.toggle(id, rect, "Starter Cottage", options.starter_cottage); break;
    case Item::Commands:
      if (options.hardcore)
        cx.button_if(id, rect, "Commands: Off", false);
      else
        cx.toggle(id, rect, "Commands", options.commands);
      break;
    case Item::Hardcore:
      // The values are forced only when the toggle changes and ends up on; turning hardcore off
      // leaves survival and hard in place.
      if (cx.toggle(id, rect, "Hardcore", options.hardcore) && options.hardcore) force_hardcore(options);
      break;
    case Item::Seed: entry(cx, id, rect, seed_, "Seed", "Seed", "Leave empty for a surprise"); break;
    case Item::WorldType: {
      // cycle works on size_t, so the value is copied out and narrowed back only when it changes.
      std::size_t position = options.world_type;
      if (cx.cycle(id, rect, "Type", type_labels, position)) options.world_type = static_cast<std::uint8_t>(position);
      break;
    }
    case Item::TypeNote: note(cx, rect, type_notes[std::min<std::size_t>(options.world_type, 7)]); break;
    case Item::FlatPreset: flat::preset_cycle(cx, id, rect, options); break;
    case Item::EditLayers:
      // The editor gets options_ itself, so the layers it edits are the ones this form will
      // create.
      if (cx.button(id, rect, "Edit Layers...")) cx.push(std::make_unique<flat::FlatEditor>(options_));
      break;
    case Item::Biome:
      if (cx.button(id, rect, fmt::format("Biome: {}", biome_name(options.biome))))
        cx.push(std::make_unique<terrain::BiomePicker>(options_));
      break;
    case Item::Land: {
      // The value is clamped so that a stored land past the table still gives a valid position.
      std::size_t position = std::min<std::size_t>(options.land, 2);
      if (cx.cycle(id, rect, "Land", land_labels, position)) options.land = static_cast<std::uint8_t>(position);
      break;
    }
    case Item::Biomes:
      if (cx.button(id, rect, biomes_text(options.biomes))) cx.push(std::make_unique<terrain::BiomeChooser>(options_));
      break;
    case Item::Customise:
      if (cx.button(id, rect, "Customise...")) cx.push(std::make_unique<terrain::Customise>(options_));
      break;
    case Item::Structures: cx.toggle(id, rect, "Structures", options.structures); break;
    case Item::Villagers: cx.toggle(id, rect, "Villagers", options.villagers); break;
    case Item::Creatures: cx.toggle(id, rect, "Creatures", options.creatures); break;
    case Item::GameRules:
      if (cx.button(id, rect, "Game Rules...")) cx.push(std::make_unique<rules::Rules>(options_));
      break;
  }
}

void CreateWorld::run(cx::Cx& cx) {
  const GameView& view = cx.view;
  const float h = button_height(view);
  // The panel is 420 wide on touch screens and 320 otherwise, and 300 tall in both cases.
  const cx::PanelAreas panel = cx.screen_panel("Create New World", touch(view) ? 420 : 320, 300);
  const Rect body = panel.body;

  // A short window puts the tabs and the footer side by side at the top.
  const bool compact = usable_area(view).h < 9 * h;
  Rect strip{body.x, body.y, body.w, h};
  Rect footer = panel.footer;
  float bottom = body.y + body.h;
  if (compact) {
    // For example, body.w 304 gives w 300, a tab strip 180 wide, and a footer 120 wide that starts
    // 4 pixels after the strip. The tab body then runs down to the bottom of the panel's own
    // footer area.
    const float w = body.w - 4;
    strip.w = std::floor(3 * w / 5);
    footer = {body.x + strip.w + 4, body.y, std::floor(w) - strip.w, h};
    bottom = panel.footer.y + panel.footer.h;
  }
  // Switching tabs resets the scroll, so every tab opens at its top.
  if (cx.tab_strip(tabs_id, strip, tab_labels, tab_)) scroll_ = {};
  // The tab body starts 2 pixels below the strip.
  const float top = strip.y + h + 2;
  const Rect tab_body{body.x, top, body.w, std::max(bottom - top, 1.0f)};

  if (tab_ == maps_tab) {
    maps::maps_tab(cx, tab_body, *options_, scroll_, compact);
  } else {
    // The item list is read before any item is drawn, so a world type changed during this frame
    // shows its items on the next frame.
    const std::vector<Item> items = tab_items(tab_, options_->world_type);
    std::vector<widgets::GridItem> cells;
    for (const Item item : items) cells.push_back(cell(item, h));
    cx.grid_list(form_id, tab_body, 2, cells, scroll_, [&](cx::Cx& cx, std::size_t i, Rect rect) {
      // Ids come from the item's enum value and not its position, so an item keeps its id as the
      // list grows or shrinks with the world type.
      draw_item(cx, cx::widget_id(form_id, static_cast<std::uint64_t>(items[i])), items[i], rect);
    });
  }

  // Focus starts on Create World.
  cx.default_focus(cx::button_row_id(footer_key, create_world));
  const std::optional<std::size_t> chosen = cx.button_row<2>(
      footer_key, footer,
      {widgets::ButtonEntry{creating_ ? "Creating..." : "Create World", !creating_}, widgets::ButtonEntry{"Cancel"}});
  if (chosen == create_world)
    create(cx);
  else if (chosen == cancel)
    cx.shared.commands.push_back({screen::Command::Pop});
}

void CreateWorld::create(cx::Cx& cx) {
  // The options are copied, so form edits made after the press do not change the world that was
  // sent.
  auto world = std::make_shared<WorldOptions>(*options_);
  const std::string_view name = kv_core::unicode::trim(name_.text);
  // A blank name falls back to the name in WorldOptions::defaults().
  world->name = name.empty() ? WorldOptions::defaults().name : std::string(name);
  // The seed is worked out at the moment of the press, using the wall clock in case the seed field
  // is blank.
  world->seed = world_seed(seed_.text, cx.wall_time());
  creating_ = true;
  cx.action({UiActionKind::NewWorld, std::shared_ptr<const WorldOptions>(std::move(world))});
}

}  // namespace kv_ui::menus::create
