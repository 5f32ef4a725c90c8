#pragma once

// Items: anything a player can hold in a slot. Item 0 is "nothing".

#include "kv_core/block.hpp"
#include "kv_core/wear.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv_core::item {

using ItemId = std::uint16_t;

// The icon of an item that has no flat picture and is shown as its block.
inline constexpr block::TextureId no_icon = 65535;

// What an item is. `block` and `spawn_egg` are made by the load itself and
// have no word in item files.
enum class Kind : std::uint8_t {
  block,
  misc,
  tool,
  bow,
  crossbow,
  food,
  drink,
  disc,
  spawn_egg,
  dye,
  sandbox,
  instrument,
  bucket,
  dream_key,
  firework,
  snowball,
  wear,
};

// An item's kind with what it carries.
struct ItemKind {
  Kind kind = Kind::misc;
  block::BlockId block = 0;  // Kind::block: the block it places
  // tool, disc, dye, sandbox, instrument, bucket: the argument of the kind
  // word, uninterpreted; spawn_egg: the creature's id
  std::string text;
  wear::WearSlot slot = wear::WearSlot::none;  // Kind::wear
  std::uint8_t protect = 0;                    // Kind::wear: armour points

  friend bool operator==(const ItemKind&, const ItemKind&) = default;
};

struct Item {
  std::string name;  // the key of the registry's item-name map
  std::string display_name;
  std::vector<block::TextureId> extra_textures;  // animation frames and the like
  ItemKind kind;
  std::string lore;
  block::TextureId icon = no_icon;
  block::Tab tab = block::Tab::tools;
  std::uint8_t stack = 64;
};

// One stack in an inventory slot; an empty slot holds none.
struct ItemStack {
  ItemId item = 0;
  std::uint8_t count = 0;
  std::optional<std::string> data;  // a woven design, charms and the like

  friend bool operator==(const ItemStack&, const ItemStack&) = default;
};

}  // namespace kv_core::item
