/*
 * Name-to-id look-ups for blocks, items and mobs, state queries, and the push functions that
 * append blocks and items. The constructor pushes air first among the blocks and "nothing" first
 * among the items, so id 0 is the fallback that state() and block_of() hand back for unknown names
 * and out-of-range states; flags_of() returns 0 for out-of-range states. push_block reserves the
 * block's states before it is stored, and both push functions bind the name to the newest id.
 * display_name_from_id builds readable names from underscore ids.
 */
#include "kv_core/registry.hpp"

#include "kv_core/unicode.hpp"
#include "registry/building.hpp"

#include <fmt/format.h>

namespace kv_core::registry {
namespace {

// Shared by the three id look-ups: the mapped id, or nullopt when the name is absent.
std::optional<std::uint16_t> find(const block::NameMap& ids, std::string_view name) {
  const auto found = ids.find(name);
  if (found == ids.end()) return std::nullopt;
  return found->second;
}

}  // namespace

// Splits on '_' and upper-cases the first code point of each word, joining words with single
// spaces: "oak_log" becomes "Oak Log". Empty words still add their space, so "a__b" gives "A  B",
// "a_" gives "A " and "" gives "".
std::string display_name_from_id(std::string_view id) {
  std::string name;
  name.reserve(id.size());
  for (std::size_t start = 0;;) {
    // find returns npos on the last word; min clamps it to the end so substr and the break test
    // both work.
    const std::size_t end = std::min(id.find('_', start), id.size());
    const std::string_view word = id.substr(start, end - start);
    if (!word.empty()) {
      std::size_t after_first = 0;
      // unicode::next moves after_first past the whole first code point, so a multi-byte letter is
      // upper-cased as one unit and the rest is copied unchanged.
      const char32_t first = unicode::next(word, after_first);
      name += unicode::to_upper(unicode::encode(first));
      name += word.substr(after_first);
    }
    if (end == id.size()) break;
    name += ' ';
    start = end + 1;
  }
  return name;
}

Registry::Registry(pixel::Palette palette_) : palette(std::move(palette_)) {
  (void)textures.insert("missing", pixel::PxImage::missing());

  block::Block air;
  air.name = "air";
  air.display_name = "Air";
  air.shape.kind = block::ShapeKind::none;
  air.hardness = 0.0f;
  air.flags = block::flag::replaceable;
  air.tab = block::Tab::hidden;
  // Pushed before anything else, air takes the first block id and the first state, which the
  // fallbacks below rely on.
  push_block(*this, std::move(air));

  item::Item nothing;
  nothing.name = "nothing";
  nothing.icon = 0;
  nothing.tab = block::Tab::hidden;
  nothing.stack = 0;
  push_item(*this, std::move(nothing));
}

std::optional<BlockId> Registry::block_id(std::string_view name) const { return find(block_ids, name); }

std::optional<ItemId> Registry::item_id(std::string_view name) const { return find(item_ids, name); }

std::optional<std::uint16_t> Registry::mob_id(std::string_view name) const { return find(mob_ids, name); }

StateId Registry::state(std::string_view block_name) const {
  const std::optional<BlockId> id = block_id(block_name);
  // An unknown name gives state 0, not an error, so callers cannot tell it from air.
  return id ? blocks[*id].default_state() : StateId{0};
}

const block::Block& Registry::block_of(StateId state) const {
  // A state outside the table reads block 0 instead of indexing past the end.
  return blocks[state < state_block.size() ? state_block[state] : 0];
}

std::uint32_t Registry::flags_of(StateId state) const {
  return state < state_flags.size() ? state_flags[state] : 0;
}

Result<StateId> Registry::parse_state(std::string_view text) const {
  return block::parse_state(text, block_ids, blocks);
}

BlockId push_block(Registry& registry, block::Block block) {
  const auto id = static_cast<BlockId>(registry.blocks.size());
  // first_state must be set before add_states, which records the states that belong to this id
  // from that point on.
  block.first_state = static_cast<StateId>(registry.next_state());
  registry.add_states(block, id);
  // A repeated name rebinds the name to the new id; the earlier block stays in the list under its
  // old id.
  registry.block_ids.insert_or_assign(block.name, id);
  registry.blocks.push_back(std::move(block));
  return id;
}

std::optional<ItemId> push_item(Registry& registry, item::Item item) {
  // Ids are 16 bits: item 65535 is the last there can be.
  if (registry.items.size() > 0xFFFF) {
    warn(registry, "item {}: out of item ids", item.name);
    return std::nullopt;
  }
  const auto id = static_cast<ItemId>(registry.items.size());
  // As with blocks, a repeated item name rebinds the name; the earlier item keeps its slot.
  registry.item_ids.insert_or_assign(item.name, id);
  registry.items.push_back(std::move(item));
  return id;
}

}  // namespace kv_core::registry
