#pragma once

// Recipe files: every .toml file under a data folder's `recipes` declares
// tags and remainders and lists recipe entries. The file is read whole; its
// entries stay raw values, are expanded as templates and then read one at a
// time, so that a bad one costs only itself and one warning.

#include "kv_core/definition.hpp"
#include "kv_core/result.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kv_core::recipes {

// Ingredients in a fixed arrangement: `pattern` rows of 1 to 3 characters,
// a space being an empty cell and every other character a key of `key`.
struct RawShaped {
  std::string result;
  std::uint8_t count = 1;
  std::vector<std::string> pattern;
  definition::TextTable key;  // character → item id or "#tag"
  std::optional<std::string> group;

  static const definition::Record<RawShaped>& record();
};

// One shaped recipe for every member block of a family kind: the member
// block's ids end with "_" and `shape`, and `P` in the pattern stands for the
// member's base block.
struct RawFamily {
  std::string shape;
  std::uint8_t count = 1;
  std::vector<std::string> pattern;
  definition::TextTable key;

  static const definition::Record<RawFamily>& record();
};

struct RawShapeless {
  std::string result;
  std::uint8_t count = 1;
  std::vector<std::string> ingredients;
  std::optional<std::string> group;

  static const definition::Record<RawShapeless>& record();
};

struct RawSmelting {
  std::string input;  // item id or "#tag"
  std::string result;
  std::uint8_t count = 1;
  std::uint32_t time = 200;

  static const definition::Record<RawSmelting>& record();
};

struct RawFuel {
  std::vector<std::string> items;  // item ids or "#tag"s
  std::uint32_t ticks = 0;

  static const definition::Record<RawFuel>& record();
};

// A recipe file's top-level table; every key may be left out.
struct RecipeFile {
  std::map<std::string, std::vector<std::string>, std::less<>> tags;  // declared tags' members
  definition::TextTable remainder;  // item id → item id left in its cell
  std::vector<definition::Value> shaped;
  std::vector<definition::Value> family;
  std::vector<definition::Value> shapeless;
  std::vector<definition::Value> smelting;
  std::vector<definition::Value> fuel;
};

// Reads the whole text of a recipe file.
Result<RecipeFile> read_recipe_file(std::string text);

}  // namespace kv_core::recipes
