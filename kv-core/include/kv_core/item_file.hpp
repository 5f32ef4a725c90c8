#pragma once

// Item definition files: every .toml file under a data folder's `items` holds
// an array of tables under the key "item", one definition each, read one at a
// time so that a bad one costs only itself and one warning.

#include "kv_core/definition.hpp"
#include "kv_core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kv_core::item {

// One item definition as written, with defaults for absent keys.
struct RawItem {
  std::string id;
  std::optional<std::string> name;
  std::optional<std::string> icon;
  std::optional<std::string> kind;  // a kind word, optionally ":" and an argument
  std::optional<std::string> tab;
  std::optional<std::uint8_t> stack;
  std::optional<std::string> lore;
  std::vector<std::string> extra;
  std::optional<std::uint8_t> protect;
};

// An items file: its entries, in file order.
struct ItemFile {
  std::vector<definition::Value> item;
};

// Reads the whole text of an items file.
Result<ItemFile> read_item_file(std::string text);
// Reads one entry of an items file.
Result<RawItem> read_item(const definition::Value& entry);

// An item definition with the file it came from.
struct ItemDefinition {
  RawItem raw;
  std::filesystem::path file;
};

// Reads every items file in order. A file that cannot be read or is not UTF-8
// counts as empty; a file that does not read adds "{path}: {error}" and an
// entry that does not "{path} item #{index}: {error}" to `warnings`.
std::vector<ItemDefinition> read_item_files(std::span<const std::filesystem::path> files,
                                            std::vector<std::string>& warnings);

}  // namespace kv_core::item
