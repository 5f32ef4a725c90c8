#pragma once

// The registry: everything loaded from one data folder and the layer folders
// laid over it. It is built once by load() and read-only afterwards; share it
// through a std::shared_ptr<const Registry>.
//
// The load runs in a fixed order that keeps every id stable: pictures get ids
// as they are first referred to, then blocks in file order (each followed by
// its colour variants and family members), items (item 0 "nothing", the items
// of blocks, the items of item files, the spawn eggs), creatures and the rest.
// A bad definition never stops it; each problem is one text in `warnings`.
//
// The building operations below are the load's passes. Tests use them to
// build small registries in code.

#include "kv_core/block.hpp"
#include "kv_core/block_file.hpp"
#include "kv_core/definition.hpp"
#include "kv_core/functions.hpp"
#include "kv_core/garment.hpp"
#include "kv_core/item.hpp"
#include "kv_core/item_file.hpp"
#include "kv_core/mobdef.hpp"
#include "kv_core/model.hpp"
#include "kv_core/pixel/image.hpp"
#include "kv_core/pixel/palette.hpp"
#include "kv_core/recipes.hpp"
#include "kv_core/result.hpp"
#include "kv_core/string_map.hpp"
#include "kv_core/structure.hpp"
#include "kv_core/texture_set.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kv_core::registry {

using block::BlockId;
using block::StateId;
using item::ItemId;

// Content a caller hands in already in memory (a texture pack).
struct PackLayer {
  std::vector<std::pair<std::string, std::string>> sources;      // texture key, .px text
  std::vector<std::pair<std::string, pixel::PxImage>> pictures;  // texture key, decoded picture
  std::vector<std::string> untinted;                             // blocks whose colour tint is switched off
};

// What is laid over the main data folder, in order.
struct Layers {
  std::vector<std::filesystem::path> folders;
  std::vector<PackLayer> packs;
};

// "light_blue_wool" → "Light Blue Wool": every word between underscores with
// its first character in upper case.
std::string display_name_from_id(std::string_view id);

// The per-state tables (state_block, state_flags, state_light, state_opacity,
// state_full_faces) are the registry's own fields, indexed by StateId.
struct Registry : block::StateTables {
  std::vector<block::Block> blocks;  // by BlockId; 0 is air
  block::NameMap block_ids;
  std::vector<item::Item> items;  // by ItemId; 0 is "nothing"
  block::NameMap item_ids;        // also the aliases of missing creatures' eggs
  TextureSet textures;
  std::map<std::string, pixel::PxImage, std::less<>> gui;  // interface pictures by file stem
  std::vector<model::Model> models;                        // by a block's model index
  std::vector<mobdef::Mob> mobs;
  block::NameMap mob_ids;
  std::vector<structure::Structure> structures;
  pixel::Palette palette;
  std::vector<std::string> warnings;  // in the order met
  functions::Functions functions;
  recipes::Recipes recipes;
  std::unordered_map<ItemId, std::shared_ptr<const garment::Garment>> garments;

  // What only the load needs; empty once it has finished.
  struct Loading {
    StringMap<model::RawModel> raw_models;  // by file stem
    // The "missing texture" warnings in `warnings`, so that each is given once
    // without searching the list.
    std::unordered_set<std::string, StringHash, std::equal_to<>> missing;
  } loading;

  // A registry holding only the built-in first entries: the missing picture
  // (texture 0), air (block 0, state 0) and "nothing" (item 0).
  explicit Registry(pixel::Palette palette);

  // Loads `folder`, or `main` with `layers` over it. Fails only when the
  // main folder's textures/palette.toml cannot be read or parsed.
  static Result<Registry> load(const std::filesystem::path& folder);
  static Result<Registry> load_layered(const std::filesystem::path& main, const Layers& layers);

  // Look-ups by whole name, case-sensitive.
  std::optional<BlockId> block_id(std::string_view name) const;
  std::optional<ItemId> item_id(std::string_view name) const;
  std::optional<std::uint16_t> mob_id(std::string_view name) const;
  // The default state of the block of that name; air when there is none.
  StateId state(std::string_view block_name) const;
  // The block a state belongs to; air for a state past the tables.
  const block::Block& block_of(StateId state) const;
  // The flags of a state; none for a state past the tables.
  std::uint32_t flags_of(StateId state) const;
  // The state a block state text names, such as "door[facing=north,half=top]".
  Result<StateId> parse_state(std::string_view text) const;

  // ---- Building ----

  // The textures step for one data folder: every .px picture under its
  // textures/{block,item,particle,environment}, parsed, not yet decoded.
  void load_textures(const std::filesystem::path& folder, bool report_duplicates);
  // The id of a picture by name, looked for in `folder` first; 0 with a
  // warning when it cannot be had.
  TextureId tex(std::string_view name, std::string_view folder);
  // The id of the picture's variant in a dye colour: its own picture when
  // there is one, else the picture recoloured onto the dye's ramp.
  TextureId dyed_tex(std::string_view name, std::string_view colour, std::string_view folder);

  // One block definition with its colour variants and family members.
  void add_block_definition(const block::RawBlock& definition);
  // The block pass: builds one block, or colour variant, from its definition.
  // Returns its id, or none when it was refused.
  std::optional<BlockId> add_block(const block::RawBlock& definition, std::string_view id,
                                   std::optional<std::string_view> colour);
  // A block model resolved for one block; `extra` is laid over the
  // definition's model_tex. Appends to `models` and returns the new index
  // with the model's collision boxes, or none after a warning.
  struct BlockModel {
    std::uint16_t index = 0;
    std::vector<model::Box> boxes;
  };
  std::optional<BlockModel> block_model(std::string_view block, std::string_view model_name,
                                        const block::RawBlock& definition, const definition::TextTable& extra,
                                        std::optional<std::string_view> colour);
  // The blocks a definition's `family` words derive from the block `base`.
  void add_family(BlockId base, const block::RawBlock& definition);
  // The item that places a block; none when item ids have run out.
  std::optional<ItemId> add_block_item(BlockId block, std::string lore);
  // The item pass: a new item, or changes to the item of that name.
  void add_item(const item::RawItem& definition);
  // A spawn egg for every creature but the player, and the donkey's stand-ins.
  void add_spawn_eggs();
  // Garments from the `wear` files of one folder.
  void load_wear(const std::filesystem::path& folder);
  // The recipe book from the recipe folders, the main folder's first; its
  // warnings go to the end of `warnings`.
  void load_recipes(std::span<const std::filesystem::path> folders);
};

// The `recipes` folder of each root, in order.
std::vector<std::filesystem::path> recipe_dirs(std::span<const std::filesystem::path> roots);
// Every recipe file of the folders, in folder order, then path order. The
// first folder's files are named "recipes/{stem}", the others' by their whole
// path; a file that cannot be read or is not UTF-8 is an empty text.
std::vector<recipes::Source> read_recipe_files(std::span<const std::filesystem::path> folders);

// Appends a finished block: gives it its run of states from the next free
// state on, fills the per-state tables and enters its name. The caller has
// checked that the run fits.
BlockId push_block(Registry& registry, block::Block block);

}  // namespace kv_core::registry
