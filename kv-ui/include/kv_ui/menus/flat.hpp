#pragma once

// The superflat editors of the create world form: the "Preset" cycle, the
// "Superflat Layers" screen that edits the stack of layers, and the "Add a
// Layer" block picker. They write into the form's options cell at once.
// Limits kept here: at most 200 blocks in all and 32 layers, at least one
// block a layer and one layer.

#include "kv_core/dimension.hpp"
#include "kv_core/item.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/options_cell.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_ui::menus::flat {

using kv_core::dimension::WorldOptions;

inline constexpr int max_blocks = 200;
inline constexpr std::size_t max_layers = 32;

// The preset whose layers the options hold exactly: 0 to 7, or 8 for a stack
// of the player's own.
std::size_t preset_position(const WorldOptions& options);
// The "Preset" item of the form: choosing a preset sets its biome and layers.
void preset_cycle(cx::Cx& cx, cx::WidgetId id, cx::Rect rect, WorldOptions& options);

// What a layer row asks for.
enum class LayerAction : std::uint8_t { fewer, more, move_up, move_down, remove };
struct LayerChange {
  LayerAction action;
  int step;  // 10 while Shift is held, else 1
};

// One layer of the stack: its block, its count and the buttons that edit it.
// `row_id` names the stored layer; `layers` is how many there are.
std::optional<LayerChange> layer_row(cx::Cx& cx, cx::Rect rect, cx::WidgetId row_id, std::string_view block,
                                     std::uint16_t count, std::size_t layers);

// The block's name, or the key itself when no block has it.
std::string block_label(const kv_core::registry::Registry& registry, std::string_view block);
// The item shown for a layer of `block`: water and lava as their buckets.
std::optional<kv_core::item::ItemId> layer_item(const kv_core::registry::Registry& registry, std::string_view block);

// A block the picker offers.
struct Candidate {
  std::string key;
  std::string name;  // lower-cased

  friend bool operator==(const Candidate&, const Candidate&) = default;
};
// Water first when there is such a block, then the blocks of the items that
// `block_candidate` takes, in item order.
std::vector<Candidate> candidates(const kv_core::registry::Registry& registry);
// An item that places a full block (a cube, tilled or pillar) and is shown in
// the catalog gives its block.
std::optional<Candidate> block_candidate(const kv_core::registry::Registry& registry, const kv_core::item::Item& item);
// Every word (see inventory::search_words) occurs in the name or the key; no words match all.
bool matches(const Candidate& candidate, std::span<const std::string> words);
std::vector<Candidate> filter_candidates(std::span<const Candidate> candidates, std::string_view query);

// "Superflat Layers": the stack, top layer first.
class FlatEditor final : public screen::Screen {
 public:
  explicit FlatEditor(OptionsCell options) : options_(std::move(options)) {}
  void run(cx::Cx& cx) override;

 private:
  widgets::scroll::Scroll scroll_;
  OptionsCell options_;
};

// "Add a Layer": a searchable grid of blocks; the one picked becomes the new
// top layer.
class BlockPicker final : public screen::Screen {
 public:
  explicit BlockPicker(OptionsCell options) : options_(std::move(options)) {}
  void run(cx::Cx& cx) override;

 private:
  widgets::scroll::Scroll scroll_;
  widgets::text_field::TextField search_;
  std::optional<std::vector<Candidate>> candidates_;  // built on the first pass
  OptionsCell options_;
};

}  // namespace kv_ui::menus::flat
