// Items: the item of each block, and the item pass over item definitions.

#include "registry/building.hpp"

#include <algorithm>

namespace kv_core::registry {
namespace {

using block::ShapeKind;
using block::Tab;
using item::Kind;

// The picture of a block's item when no item picture has the block's name.
TextureId shape_icon(const block::Block& block) {
  // Face 2 serves as the block's north picture, the fallback for most shapes below.
  const TextureId north = block.face_textures[2];
  const auto& extra = block.extra_textures;
  switch (block.shape.kind) {
    case ShapeKind::door:
      // A door shows its second extra picture, which for a family door is the top half set in
      // add_family.
      return extra.size() >= 2 ? extra[1] : north;
    case ShapeKind::crop:
      // A crop shows the last of its extra pictures, or its north face when it has none.
      return extra.empty() ? north : extra.back();
    case ShapeKind::pane:
    case ShapeKind::cross:
    case ShapeKind::flat:
    case ShapeKind::torch:
    case ShapeKind::lantern:
    case ShapeKind::rail:
    case ShapeKind::ladder:
    case ShapeKind::vine:
    case ShapeKind::chain:
    case ShapeKind::flower_pot:
    case ShapeKind::cake:
    case ShapeKind::bed:
    case ShapeKind::sign:
    case ShapeKind::candle:
    case ShapeKind::wire:
    case ShapeKind::repeater:
    case ShapeKind::comparator:
    case ShapeKind::hopper:
      return north;
    default:
      // Any shape not listed above, such as stairs or slabs, gets item::no_icon.
      return item::no_icon;
  }
}

// One row per kind word. It holds the word a definition writes, the kind it gives, whether the
// text after its colon is kept, and the default stack size and tab.
struct KindWord {
  std::string_view word;
  Kind kind;
  bool keeps_argument;
  std::uint8_t stack;
  Tab tab;
};

// The first row, misc, is also the fallback row in word_of. find_if takes the first row whose word
// matches.
constexpr KindWord kind_words[] = {
    {"misc", Kind::misc, false, 64, Tab::tools},
    {"tool", Kind::tool, true, 1, Tab::tools},
    {"bow", Kind::bow, false, 1, Tab::arms},
    {"crossbow", Kind::crossbow, false, 1, Tab::arms},
    {"food", Kind::food, false, 64, Tab::food},
    {"drink", Kind::drink, false, 64, Tab::food},
    {"disc", Kind::disc, true, 1, Tab::music},
    {"dye", Kind::dye, true, 64, Tab::dye},
    {"sandbox", Kind::sandbox, true, 1, Tab::tools},
    {"instrument", Kind::instrument, true, 1, Tab::music},
    {"bucket", Kind::bucket, true, 64, Tab::tools},
    {"dream_key", Kind::dream_key, false, 64, Tab::tools},
    {"firework", Kind::firework, false, 64, Tab::tools},
    {"snowball", Kind::snowball, false, 64, Tab::tools},
    {"wear", Kind::wear, false, 1, Tab::tools},
};

// Any kind missing from the table, such as Kind::block, gets the misc row, so stack 64 and the
// tools tab.
const KindWord& word_of(Kind kind) {
  for (const KindWord& word : kind_words) {
    if (word.kind == kind) return word;
  }
  return kind_words[0];
}

// The kind an item definition names; misc, with a warning, for a word that
// names none.
item::ItemKind kind_of(Registry& registry, const item::RawItem& definition) {
  item::ItemKind kind;
  // The default-built kind is returned unchanged when the definition names no kind, and also on
  // each warning below.
  if (!definition.kind) return kind;
  const std::string_view text = *definition.kind;
  // The text is split at its first colon, so "tool:pickaxe" gives word tool and argument pickaxe.
  // Without a colon, substr(0, npos) takes the whole text and the argument stays empty.
  const std::size_t colon = text.find(':');
  const std::string_view word = text.substr(0, colon);
  const std::string_view argument = colon == std::string_view::npos ? "" : text.substr(colon + 1);
  const auto found =
      std::find_if(std::begin(kind_words), std::end(kind_words), [&](const KindWord& k) { return k.word == word; });
  if (found == std::end(kind_words)) {
    warn(registry, "item {}: unknown kind {}", definition.id, word);
    return kind;
  }
  // Wear needs a slot argument. A missing or unknown slot warns and returns the default kind, so
  // protect is not applied either.
  if (found->kind == Kind::wear) {
    const wear::WearSlot slot = wear::parse_slot(argument);
    if (slot == wear::WearSlot::none) {
      warn(registry, "item {}: wear goes on head, chest, legs or feet", definition.id);
      return kind;
    }
    kind.slot = slot;
    kind.protect = definition.protect.value_or(0);
  }
  kind.kind = found->kind;
  // The argument is kept only for rows marked to keep it, so "food:x" drops x. Wear parses its
  // argument into a slot but does not keep it as text.
  if (found->keeps_argument) kind.text = argument;
  return kind;
}

}  // namespace

std::optional<ItemId> Registry::add_block_item(BlockId block_id, std::string lore) {
  const block::Block& block = blocks[block_id];
  item::Item item;
  item.name = block.name;
  item.display_name = block.display_name;
  item.kind.kind = Kind::block;
  item.kind.block = block_id;
  item.lore = std::move(lore);
  item.tab = block.tab;
  item.stack = 64;

  // The icon is chosen in order: a picture named item/{block name}, then a dyed bed picture for a
  // coloured bed, then the shape's fallback picture.
  const std::string own = fmt::format("item/{}", block.name);
  if (textures.key_for(own, "item")) {
    item.icon = tex(own, "item");
  } else if (block.shape.kind == ShapeKind::bed && block.colour) {
    item.icon = dyed_tex("bed", *block.colour, "item");
  } else {
    item.icon = shape_icon(block);
  }
  // The result is empty when push_item runs out of item ids.
  return push_item(*this, std::move(item));
}

void Registry::add_item(const item::RawItem& definition) {
  if (definition.id.empty()) {
    warnings.emplace_back("item with empty id");
    return;
  }
  // For an id that already names an item, the kind is still parsed, so its warnings appear. Only
  // the icon, tab, lore and display name are then overwritten; the stack, kind and extra pictures
  // stay as they were.
  const std::optional<ItemId> existing = item_id(definition.id);
  const item::ItemKind kind = kind_of(*this, definition);
  if (definition.protect && kind.kind != Kind::wear)
    warn(*this, "item {}: only something to wear can protect", definition.id);
  const Tab tab = definition.tab ? block::parse_tab(*definition.tab) : Tab::none;

  if (existing) {
    item::Item& item = items[*existing];
    if (definition.icon) item.icon = tex(*definition.icon, "item");
    if (tab != Tab::none) item.tab = tab;
    if (definition.lore) item.lore = *definition.lore;
    if (definition.name) item.display_name = *definition.name;
    return;
  }

  item::Item item;
  item.name = definition.id;
  item.display_name = definition.name ? *definition.name : display_name_from_id(definition.id);
  // Without an icon of its own, the item's picture is named after its id.
  const std::string& icon = definition.icon ? *definition.icon : definition.id;
  item.icon = tex(icon, "item");
  for (const std::string& frame : definition.extra) item.extra_textures.push_back(tex(frame, "item"));
  // A bow with no extra pictures listed gets four, {icon}_pulling_0 to _3. A crossbow gets three
  // pulling pictures and then {icon}_loaded, four in all.
  if (definition.extra.empty() && kind.kind == Kind::bow) {
    for (int pull = 0; pull < 4; ++pull)
      item.extra_textures.push_back(tex(fmt::format("{}_pulling_{}", icon, pull), "item"));
  }
  if (definition.extra.empty() && kind.kind == Kind::crossbow) {
    for (int pull = 0; pull < 3; ++pull)
      item.extra_textures.push_back(tex(fmt::format("{}_pulling_{}", icon, pull), "item"));
    item.extra_textures.push_back(tex(fmt::format("{}_loaded", icon), "item"));
  }
  const KindWord& defaults = word_of(kind.kind);
  // A stack or tab the definition leaves out comes from its kind's row. For example, a bow gets
  // stack 1 and the arms tab.
  item.stack = definition.stack.value_or(defaults.stack);
  item.tab = tab != Tab::none ? tab : defaults.tab;
  item.lore = definition.lore.value_or("");
  item.kind = kind;
  // The returned id is dropped. When ids run out, push_item has already warned.
  push_item(*this, std::move(item));
}

}  // namespace kv_core::registry
