/*
 * Builds the superflat-world screens: a preset cycle over a fixed table of layer stacks, an editor
 * that lists the world's layers top first with buttons on each row, and a block picker that the
 * editor pushes to add a layer. Layers are stored from the bottom up in the options' layer list.
 * The editor therefore reverses the index for display, and a layer pushed at the end lands on top.
 * The editor and the picker both write through the same options pointer, and the editor applies at
 * most one row change per pass, after the list is drawn. The picker's candidates come from the
 * registry's visible block items and are filtered by the search words on every pass.
 */
#include "kv_ui/menus/flat.hpp"

#include "kv_core/hash.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/inventory/search_words.hpp"
#include "kv_ui/menus/style.hpp"
#include "kv_ui/menus/typing.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace kv_ui::menus::flat {

using cx::Rect;
using cx::WidgetId;
using kv_core::dimension::FlatLayer;

namespace {

// One layer of a built-in preset: a block key and how many blocks deep it is.
struct PresetLayer {
  std::string_view block;
  std::uint16_t count;
};

// A built-in stack; when it is picked, its biome and layers replace the options' own.
struct Preset {
  std::string_view name;
  std::string_view biome;
  std::span<const PresetLayer> layers;  // from the bottom up
};

constexpr PresetLayer meadow_floor[] = {{"bedrock", 1}, {"dirt", 2}, {"grass_block", 1}};
constexpr PresetLayer deep_soil[] = {{"bedrock", 1}, {"stone", 40}, {"dirt", 5}, {"grass_block", 1}};
constexpr PresetLayer builders_table[] = {{"bedrock", 1}, {"stone", 3}, {"smooth_stone", 1}};
constexpr PresetLayer sandpit[] = {{"bedrock", 1}, {"sandstone", 4}, {"sand", 4}};
constexpr PresetLayer still_pond[] = {{"bedrock", 1}, {"stone", 4}, {"sand", 2}, {"water", 8}};
constexpr PresetLayer snow_quilt[] = {{"bedrock", 1}, {"dirt", 3}, {"snow_block", 2}};
constexpr PresetLayer orchard_soil[] = {{"bedrock", 1}, {"stone", 12}, {"dirt", 6}, {"grass_block", 1}};
constexpr PresetLayer empty_sky[] = {{"air", 1}};

constexpr Preset presets[] = {
    {"Meadow Floor", "meadow", meadow_floor},
    {"Deep Soil", "meadow", deep_soil},
    {"Builder's Table", "meadow", builders_table},
    {"Sandpit", "desert", sandpit},
    {"Still Pond", "ocean", still_pond},
    {"Snow Quilt", "snow_plains", snow_quilt},
    {"Orchard Soil", "cherry_grove", orchard_soil},
    {"Empty Sky", "meadow", empty_sky},
};
// Label of the extra cycle entry for layers that match no preset; own_position equals the preset
// count, which is also what preset_position returns on no match.
constexpr std::string_view own_stack = "Your own";
constexpr std::size_t own_position = std::size(presets);

constexpr WidgetId layers_id = 0x6c61'7965'7273'0000;  // "layers" in ASCII, then the stored layer
constexpr std::string_view layers_footer = "layers_do", picker_footer = "block_back";
// Button indices within the editor's two-button footer row, compared with what button_row returns.
constexpr std::size_t add_layer = 0, layers_done = 1;

// Sums the counts as int rather than uint16; an empty list gives 0.
int total(std::span<const FlatLayer> layers) {
  return std::accumulate(layers.begin(), layers.end(), 0, [](int sum, const FlatLayer& l) { return sum + l.count; });
}

// Applies one row change to layers[i]; an index past the end does nothing.
void apply(std::vector<FlatLayer>& layers, std::size_t i, LayerChange change) {
  if (i >= layers.size()) return;
  std::uint16_t& count = layers[i].count;
  switch (change.action) {
    // The subtraction happens in int, so a step of 10 on a count of 3 gives -7, which the max
    // lifts to 1 before it is narrowed back.
    case LayerAction::fewer: count = static_cast<std::uint16_t>(std::max(count - change.step, 1)); break;
    case LayerAction::more: {
      // Growth is capped by the room left under max_blocks across all layers: with 4 blocks of
      // room and a step of 10 the count grows by 4, and with no room it stays put; the 65535 cap
      // keeps the uint16 from wrapping.
      const int room = std::max(max_blocks - total(layers), 0);
      count = static_cast<std::uint16_t>(std::min(count + std::min(change.step, room), 65535));
      break;
    }
    // Storage runs bottom up, so moving a layer up swaps it with the next index; the top layer
    // stays where it is.
    case LayerAction::move_up:
      if (i + 1 < layers.size()) std::swap(layers[i], layers[i + 1]);
      break;
    // Moving down swaps with the lower index, and the bottom layer stays where it is.
    case LayerAction::move_down:
      if (i > 0) std::swap(layers[i], layers[i - 1]);
      break;
    // A removal never empties the list; layer_row also hides the remove button when only one layer
    // is left.
    case LayerAction::remove:
      if (layers.size() >= 2) layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(i));
      break;
  }
}

}  // namespace

// Finds the preset whose layers equal the options' layers block for block and count for count,
// ignoring biome; with no match find_if yields the end, so the result is own_position.
std::size_t preset_position(const WorldOptions& options) {
  const auto same = [&](const Preset& preset) {
    return std::ranges::equal(options.layers, preset.layers, [](const FlatLayer& have, const PresetLayer& want) {
      return have.block == want.block && have.count == want.count;
    });
  };
  return static_cast<std::size_t>(std::ranges::find_if(presets, same) - std::begin(presets));
}

// Draws the preset cycle; picking an entry overwrites both the biome and the layers with that
// preset's.
void preset_cycle(cx::Cx& cx, WidgetId id, Rect rect, WorldOptions& options) {
  std::array<std::string_view, own_position + 1> labels;
  std::ranges::transform(presets, labels.begin(), &Preset::name);
  labels.back() = own_stack;
  std::size_t position = preset_position(options);
  // "Your own" is offered only while the current layers match no preset, so once the player cycles
  // onto a preset they cannot cycle back to their custom stack.
  const std::size_t shown = position == own_position ? labels.size() : own_position;
  // Nothing below runs unless cycle reports a change; position then holds the chosen index.
  if (!cx.cycle(id, rect, "Preset", std::span(labels).first(shown), position)) return;
  // The min keeps the index inside the presets table if position still names the own entry.
  const Preset& chosen = presets[std::min(position, own_position - 1)];
  options.biome = chosen.biome;
  options.layers.clear();
  for (const PresetLayer& layer : chosen.layers) options.layers.push_back({std::string(layer.block), layer.count});
}

// Draws one editor row: the block's item icon in a square slot, its display name and block count,
// then five square buttons on the right. It reports at most one change, and the caller decides
// which layer that change applies to.
std::optional<LayerChange> layer_row(cx::Cx& cx, Rect rect, WidgetId row_id, std::string_view block,
                                     std::uint16_t count, std::size_t layers) {
  const float d = rect.h;
  const Rect cell{rect.x, rect.y, d, d};
  cx.nine("ui_slot", cell, 2);
  if (const std::optional<kv_core::item::ItemId> item = layer_item(cx.view.registry, block))
    cx.stack(cell, {*item, 1, std::nullopt});

  const float right = rect.x + rect.w;
  const float text_x = std::round(rect.x + d + 5);
  // Leaves room for the icon and the five buttons, spaced d + 2 apart: with rect.x 0, rect.w 300
  // and d 20, the text starts at 25 and is 163 wide, and it never drops below 8.
  const float text_w = std::max(right - 5 * (d + 2) + 2 - text_x - 4, 8.0f);
  cx.text(cx.fit(block_label(cx.view.registry, block), text_w), {text_x, std::round(rect.y + d / 2 - 9)}, style::white,
          1, true);
  // Singular only for a count of exactly 1.
  const std::string blocks = count == 1 ? std::string("1 block") : fmt::format("{} blocks", count);
  cx.text(cx.fit(blocks, text_w), {text_x, std::round(rect.y + d / 2 + 2)}, second_line, 1, true);

  // The k-th button from the right.
  const auto button = [&](int k) { return Rect{right - static_cast<float>(k) * (d + 2) + 2, rect.y, d, d}; };
  const bool fewer = cx.button_if(cx::widget_id(row_id, 5), button(5), "-", count > 1);
  const bool more = cx.button_if(cx::widget_id(row_id, 4), button(4), "+", true);
  const bool up = cx.icon_button(cx::widget_id(row_id, 3), button(3), "ui_icon_up", "Move up");
  const bool down = cx.icon_button(cx::widget_id(row_id, 2), button(2), "ui_icon_down", "Move down");
  // With a single layer the remove button is not drawn at all, matching apply's refusal to empty
  // the list.
  const bool remove =
      layers > 1 && cx.icon_button(cx::widget_id(row_id, 1), button(1), "ui_icon_close", "Remove layer");

  // Shift makes the count buttons move by 10; every change carries the step, but only fewer and
  // more read it.
  const int step = cx.ui.shift ? 10 : 1;
  // If several buttons report a press in one pass, the first match in this order wins.
  if (remove) return LayerChange{LayerAction::remove, step};
  if (down) return LayerChange{LayerAction::move_down, step};
  if (up) return LayerChange{LayerAction::move_up, step};
  if (more) return LayerChange{LayerAction::more, step};
  if (fewer) return LayerChange{LayerAction::fewer, step};
  return std::nullopt;
}

// Falls back to the raw key when the registry has no such block.
std::string block_label(const kv_core::registry::Registry& registry, std::string_view block) {
  const std::optional<kv_core::block::BlockId> id = registry.block_id(block);
  return id ? registry.blocks[*id].display_name : std::string(block);
}

// Water and lava are shown by their bucket items; any other key is looked up as an item of the
// same name, which may be absent.
std::optional<kv_core::item::ItemId> layer_item(const kv_core::registry::Registry& registry, std::string_view block) {
  if (block == "lava") return registry.item_id("lava_bucket");
  if (block == "water") return registry.item_id("water_bucket");
  return registry.item_id(block);
}

// Gathers every block the picker can offer, in registry item order, with water placed first when
// the registry has a water block.
std::vector<Candidate> candidates(const kv_core::registry::Registry& registry) {
  std::vector<Candidate> found;
  if (registry.block_id("water")) found.push_back({"water", "water"});
  for (const kv_core::item::Item& item : registry.items)
    if (std::optional<Candidate> candidate = block_candidate(registry, item);
        candidate && !(candidate->key == "water" && !found.empty()))  // water is offered once, first
      found.push_back(std::move(*candidate));
  return found;
}

// Accepts only items that place a block, are not on the hidden tab, point at a block index inside
// the table, and whose block has a cube, tilled or pillar shape. The candidate carries the block's
// name and its lower-cased display name.
std::optional<Candidate> block_candidate(const kv_core::registry::Registry& registry, const kv_core::item::Item& item) {
  using kv_core::block::ShapeKind;
  if (item.kind.kind != kv_core::item::Kind::block || item.tab == kv_core::block::Tab::hidden ||
      item.kind.block >= registry.blocks.size())
    return std::nullopt;
  const kv_core::block::Block& block = registry.blocks[item.kind.block];
  const ShapeKind shape = block.shape.kind;
  if (shape != ShapeKind::cube && shape != ShapeKind::tilled && shape != ShapeKind::pillar) return std::nullopt;
  return Candidate{block.name, kv_core::unicode::to_lower(block.display_name)};
}

// A candidate matches when every word occurs as a substring of one of its two fields; an empty
// word list matches everything.
bool matches(const Candidate& candidate, std::span<const std::string> words) {
  return std::ranges::all_of(words, [&](const std::string& word) {
    return candidate.name.find(word) != std::string::npos || candidate.key.find(word) != std::string::npos;
  });
}

// Keeps candidate order; runs on every pass over the full cached list.
std::vector<Candidate> filter_candidates(std::span<const Candidate> candidates, std::string_view query) {
  const std::vector<std::string> words = inventory::search_words(query);
  std::vector<Candidate> kept;
  std::ranges::copy_if(candidates, std::back_inserter(kept), [&](const Candidate& c) { return matches(c, words); });
  return kept;
}

// Draws the layer editor over options_; row presses are collected while the list draws and applied
// once afterwards, so every row in this pass describes the same list.
void FlatEditor::run(cx::Cx& cx) {
  const GameView& view = cx.view;
  const cx::PanelAreas panel = cx.screen_panel("Superflat Layers", touch(view) ? 460 : 340, 300);
  const Rect body = panel.body;
  // A copy, not a reference: apply below mutates options_->layers, while the footer's room test
  // and the rows must read the list as it was drawn.
  const std::vector<FlatLayer> layers = options_->layers;  // as the pass began
  const int blocks = total(layers);

  cx.text(cx.fit(fmt::format("Top layer first. {} of {} blocks.", blocks, max_blocks), body.w),
          {std::round(body.x), std::round(body.y)}, panel_text, 1, false);

  const std::size_t n = layers.size();
  // Each reporting row overwrites this, so only the last change in a pass is applied.
  std::optional<std::pair<std::size_t, LayerChange>> last;
  cx.row_list(
      layers_id, {body.x, body.y + 11, body.w, std::max(body.h - 11, 1.0f)}, n, scroll_,
      [&](cx::Cx& cx, std::size_t row, Rect rect) {
        // Row 0 is the top of the world, which is the last stored layer: with 3 layers, rows 0, 1
        // and 2 show layers 2, 1 and 0.
        const std::size_t i = n - 1 - row;
        if (const std::optional<LayerChange> change =
                layer_row(cx, rect, cx::widget_id(layers_id, i), layers[i].block, layers[i].count, n))
          last = {i, *change};
      },
      button_height(view));
  // Applied after row_list returns, so the callback never mutates the vector it reads.
  if (last) apply(options_->layers, last->first, last->second);

  cx.default_focus(cx::button_row_id(layers_footer, layers_done));
  // Adding is offered only while below both the layer and the block limits; a new layer arrives
  // with one block.
  const bool room = n < max_layers && blocks < max_blocks;
  const std::optional<std::size_t> chosen = cx.button_row<2>(
      layers_footer, panel.footer, {widgets::ButtonEntry{"Add Layer...", room}, widgets::ButtonEntry{"Done"}});
  // The picker shares options_, so its added layer shows when this screen runs again.
  if (chosen == add_layer)
    cx.push(std::make_unique<BlockPicker>(options_));
  else if (chosen == layers_done)
    cx.shared.commands.push_back({screen::Command::Pop});
}

// Draws the picker: a search field over a scrolling grid of block slots. Clicking a slot appends
// that block as a new top layer of count 1 and pops back to the editor.
void BlockPicker::run(cx::Cx& cx) {
  const GameView& view = cx.view;
  const cx::PanelAreas panel = cx.screen_panel("Add a Layer", 320, 320);
  const Rect body = panel.body;
  const float h = button_height(view);

  constexpr WidgetId search_id = 0x626c'6f63'6b00'0001;  // "block" in ASCII, then the search field
  // A new query resets the scroll, so the shorter list starts at its top.
  if (typing::text_entry(cx, search_id, {body.x, body.y, body.w, h}, search_, "Search Blocks", "Search blocks").changed)
    scroll_ = {};

  // Built from the registry on first use and cached for the picker's life; only the filter reruns
  // on each pass.
  if (!candidates_) candidates_ = candidates(view.registry);
  const std::vector<Candidate> shown = filter_candidates(*candidates_, search_.text);

  const Rect frame{body.x, body.y + h + 4, body.w, std::max(body.h - h - 4, 1.0f)};
  cx.nine("ui_field", frame, 2);
  const Rect inner{frame.x + 3, frame.y + 3, std::max(frame.w - 6, 0.0f), std::max(frame.h - 6, 0.0f)};
  constexpr float bar_room = 10, bar_width = 8;
  const float c = slot_cell(view);
  // Columns fill the grid width minus the scroll bar's room, with at least one: with inner.w 314
  // and c 20, floor(304 / 20) gives 15 columns, and 31 matches then need 3 rows.
  const auto columns = static_cast<std::size_t>(std::max(std::floor((inner.w - bar_room) / c), 1.0f));
  const std::size_t rows = (shown.size() + columns - 1) / columns;
  // Centres the columns within the width left of the bar.
  const float left = inner.x + std::floor((inner.w - bar_room - static_cast<float>(columns) * c) / 2);
  const Rect grid{inner.x, inner.y, std::max(inner.w - bar_room, 0.0f), inner.h};

  cx.scroll_area(
      search_id + 1, grid, Rect{inner.x + inner.w - bar_width, inner.y, bar_width, inner.h}, scroll_,
      static_cast<float>(rows) * c, c, [&](cx::Cx& cx) {
        // Only the rows in view, and one either side.
        const float top = std::round(grid.y - scroll_.offset);
        // Draws only the rows in view plus a margin: with the offset at 100 and c 20, top sits 100
        // above the grid, so drawing starts at row 4 and runs grid.h / c + 3 rows from there.
        const auto first = static_cast<std::size_t>(std::max(std::floor((grid.y - top) / c) - 1, 0.0f));
        const std::size_t last = std::min(rows, first + static_cast<std::size_t>(grid.h / c) + 3);
        for (std::size_t i = first * columns; i < std::min(last * columns, shown.size()); ++i) {
          const Candidate& candidate = shown[i];
          const Rect cell{left + static_cast<float>(i % columns) * c, top + static_cast<float>(i / columns) * c, c, c};
          const std::optional<kv_core::item::ItemId> item = layer_item(view.registry, candidate.key);
          const std::string label = block_label(view.registry, candidate.key);
          // The id hashes the block key, so a slot keeps its identity as the filter moves it
          // around the grid.
          const WidgetId id = cx::widget_id(kv_core::hash::fnv1a64("block"), kv_core::hash::fnv1a64(candidate.key));
          const std::optional<kv_core::item::ItemStack> stack =
              item ? std::optional<kv_core::item::ItemStack>({*item, 1, std::nullopt}) : std::nullopt;
          // Without an item, the slot shows the block's label as text instead of an icon.
          const std::optional<std::string_view> extra = item ? std::nullopt : std::optional<std::string_view>(label);
          if (!cx.item_slot(id, cell, stack, extra).clicked()) continue;
          cx.click_feedback();
          // push_back adds at the end, which is the top of the bottom-up stack.
          options_->layers.push_back({candidate.key, 1});
          cx.shared.commands.push_back({screen::Command::Pop});
        }
      });
  // The note is drawn over the grid when the filter leaves nothing.
  if (shown.empty()) {
    const std::string_view note[] = {"No block by that name."};
    cx.empty_note(grid, note);
  }

  cx.default_focus(cx::button_row_id(picker_footer, 0));
  if (cx.button_row(picker_footer, panel.footer, widgets::ButtonEntry{"Cancel"}))
    cx.shared.commands.push_back({screen::Command::Pop});
}

}  // namespace kv_ui::menus::flat
