#pragma once

// Block definition files: every .toml file under a data folder's `blocks`
// holds an array of tables under the key "block", one definition each. The
// entries are kept as raw values and read one at a time, so a bad one costs
// only itself and one warning.

#include "kv_core/definition.hpp"
#include "kv_core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kv_core::block {

// The value of "tex": one texture name, or a table of face keys to texture
// names (any values are kept).
using TexSpec = std::variant<std::string, definition::Table>;

// One block definition as written, with defaults for absent keys.
struct RawBlock {
  std::string id;
  std::optional<std::string> name;
  std::optional<TexSpec> tex;
  std::optional<std::string> shape;
  std::optional<std::string> layer;
  std::optional<std::string> tint;
  std::optional<std::string> overlay;
  std::optional<float> hardness;
  std::optional<std::string> sound;
  std::optional<std::uint8_t> light;
  std::optional<std::uint8_t> opacity;
  std::optional<std::string> tab;
  std::vector<std::string> family;
  bool colors = false;
  std::vector<std::string> tags;
  std::optional<bool> solid;
  std::optional<bool> opaque;
  std::optional<bool> replaceable;
  bool gravity = false;
  bool climbable = false;
  bool flammable = false;
  bool bouncy = false;
  bool slippery = false;
  bool slow = false;
  bool sticky = false;
  bool unmovable = false;
  std::optional<bool> needs_floor;
  bool cull_same = false;
  bool leaves = false;
  std::optional<std::string> interact;
  std::optional<std::string> facing;
  std::vector<std::string> props;
  definition::TextTable defaults;  // the key "default"
  definition::TextTable model_tex;
  std::optional<std::string> alt_model;
  definition::TextTable alt_tex;
  definition::TextTable join;
  std::optional<bool> item;
  std::optional<std::string> lore;
};

// A blocks file: its entries, in file order.
struct BlockFile {
  std::vector<definition::Value> block;
};

// Reads the whole text of a blocks file.
Result<BlockFile> read_block_file(std::string text);
// Reads one entry of a blocks file.
Result<RawBlock> read_block(const definition::Value& entry);
// The entry's "id" when it is a table with a text there, else "?".
std::string entry_id(const definition::Value& entry);

// A block definition with the file it came from.
struct BlockDefinition {
  RawBlock raw;
  std::filesystem::path file;
};

// Reads every blocks file in order. A file that cannot be read or is not
// UTF-8 counts as empty; a file that does not read adds "{path}: {error}" and
// an entry that does not "{path} block #{index} ({id}): {error}" to `warnings`.
std::vector<BlockDefinition> read_block_files(std::span<const std::filesystem::path> files,
                                              std::vector<std::string>& warnings);

}  // namespace kv_core::block
