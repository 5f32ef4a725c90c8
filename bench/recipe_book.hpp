#pragma once

// A generated recipe book of about 2,000 recipes for the benchmarks: the
// items it names and recipe files that mix shaped and shapeless recipes of 1
// to 9 cells, plain and tagged ingredients, and `each` × `colors` templates
// over 16-colour tags.

#include "kv_core/pixel/palette.hpp"

#include <fmt/format.h>

#include <random>
#include <string>
#include <vector>

namespace kv_bench {

inline constexpr int part_count = 300;      // part_0 ...: the plain ingredients
inline constexpr int made_count = 600;      // made_0 ...: the plain results
inline constexpr int part_tag_count = 20;   // #parts_0 ...: 8 parts each
inline constexpr int recipe_files = 10;
inline constexpr int plain_recipes = 1750;  // beside 256 from the templates
inline constexpr const char* colour_kinds[] = {"wool", "dye", "carpet", "pane", "glass", "bed", "banner", "candle"};

// An items file holding every item the recipes name.
inline std::string recipe_items_toml() {
  std::string text;
  for (int i = 0; i < part_count; ++i) text += fmt::format("[[item]]\nid = 'part_{}'\n", i);
  for (int i = 0; i < made_count; ++i) text += fmt::format("[[item]]\nid = 'made_{}'\n", i);
  for (const char* kind : colour_kinds) {
    for (std::string_view dye : kv_core::pixel::dye_names) text += fmt::format("[[item]]\nid = '{}_{}'\n", dye, kind);
  }
  return text;
}

// The recipe files' texts. Ingredients lean towards the first 30 parts, so
// that a stock of those can make a fair share of the book.
inline std::vector<std::string> recipe_file_texts() {
  std::mt19937 random(2000);
  const auto ingredient = [&] {
    if (random() % 5 == 0) return fmt::format("#parts_{}", random() % part_tag_count);
    return fmt::format("part_{}", random() % 2 ? random() % 30 : random() % part_count);
  };
  std::vector<std::string> files(recipe_files);

  std::string& tags = files[0];
  tags += "[tags]\n";
  for (const char* kind : {"wool", "dye", "glass"}) tags += fmt::format("{0} = ['{{color}}_{0}']\n", kind);
  for (int tag = 0; tag < part_tag_count; ++tag) {
    tags += fmt::format("parts_{} = [", tag);
    for (int member = 0; member < 8; ++member) tags += fmt::format("{}'part_{}'", member ? ", " : "", tag * 8 + member);
    tags += "]\n";
  }
  // 8 templates of 2 kinds × 16 colours.
  for (int entry = 0; entry < 8; ++entry) {
    std::string& text = files[entry % recipe_files];
    const char* first = colour_kinds[2 + entry % 6];
    const char* second = colour_kinds[2 + (entry + 1) % 6];
    if (entry % 2 == 0) {
      text += fmt::format(
          "[[shaped]]\nresult = '{{color}}_{{}}'\ngroup = 't{}'\ncolors = true\neach = ['{}', '{}']\n"
          "pattern = ['WW', 'D{}']\nkey = {{ W = '#wool', D = '{{color}}_dye'{} }}\n",
          entry, first, second, entry % 4 == 0 ? "G" : " ", entry % 4 == 0 ? ", G = '#glass'" : "");
    } else {
      text += fmt::format(
          "[[shapeless]]\nresult = '{{color}}_{{}}'\ngroup = 't{}'\ncolors = true\neach = ['{}', '{}']\n"
          "ingredients = ['#dye', '{{color}}_wool', 'part_{}']\n",
          entry, first, second, entry);
    }
  }
  for (int n = 0; n < plain_recipes; ++n) {
    std::string& text = files[n % recipe_files];
    const std::string result = fmt::format("made_{}", n % made_count);
    const unsigned cells = 1 + random() % 9;
    if (n % 2 == 0) {
      text += fmt::format("[[shapeless]]\nresult = '{}'\ningredients = [", result);
      for (unsigned i = 0; i < cells; ++i) text += fmt::format("{}'{}'", i ? ", " : "", ingredient());
      text += "]\n";
      continue;
    }
    // A pattern of up to 3 × 3 with up to `cells` filled cells, keys A to I.
    const unsigned width = 1 + random() % 3, height = (cells + width - 1) / width;
    text += fmt::format("[[shaped]]\nresult = '{}'\npattern = [", result);
    std::string key;
    for (unsigned row = 0; row < std::min(height, 3u); ++row) {
      std::string line;
      for (unsigned column = 0; column < width; ++column) {
        const unsigned cell = row * width + column;
        if (cell >= cells || (cell > 0 && random() % 6 == 0)) {
          line += ' ';
          continue;
        }
        const char name = static_cast<char>('A' + cell);
        line += name;
        key += fmt::format("{}{} = '{}'", key.empty() ? "" : ", ", name, ingredient());
      }
      text += fmt::format("{}'{}'", row ? ", " : "", line);
    }
    text += fmt::format("]\nkey = {{ {} }}\n", key);
  }
  return files;
}

}  // namespace kv_bench
