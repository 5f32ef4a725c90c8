/*
 * Checks how recipe templates are expanded. expand takes a table with optional each and colors
 * keys and returns one table per combination, with the template keys removed and the placeholders
 * in its values replaced. substitute is the replacing step: it applies its pairs in order.
 * Expansion stops with an error once the output would pass a size limit. strip_placeholders
 * removes braces and what they hold from a name.
 */
#include "kv_core/recipes.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace def = kv_core::definition;
using kv_core::recipes::expand;
using kv_core::recipes::strip_placeholders;
using kv_core::recipes::substitute;
using testing::ElementsAre;

// On a parse failure the test is marked failed and an empty table comes back, so the caller can go
// on.
def::Value table_of(std::string_view toml) {
  kv_core::Result<def::Document> document = def::parse(std::string(toml));
  if (!document) ADD_FAILURE() << document.error();
  return document ? document->root : def::Value(def::Table{});
}

// The `result` texts of the expanded tables, or the error.
std::vector<std::string> results(std::string_view toml) {
  kv_core::Result<std::vector<def::Value>> tables = expand(table_of(toml));
  if (!tables) return {"error: " + tables.error()};
  std::vector<std::string> out;
  for (const def::Value& table : *tables) {
    const def::Table& keys = *table.get<def::Table>();
    // No expanded table may keep the each or colors key.
    EXPECT_FALSE(keys.contains("each") || keys.contains("colors"));
    out.push_back(*keys.at("result").get<std::string>());
  }
  return out;
}

// The name becomes the suffix of the test case's name.
struct ExpandCase {
  const char* name;
  const char* toml;
  std::vector<std::string> results;
};

class Expand : public testing::TestWithParam<ExpandCase> {};

TEST_P(Expand, GivesItsTables) { EXPECT_EQ(results(GetParam().toml), GetParam().results); }

// The sixteen dye names, in the order colors = true expands them.
std::vector<std::string> colours(std::string_view prefix) {
  std::vector<std::string> out;
  for (const char* dye : {"white", "light_gray", "gray", "black", "brown", "red", "orange", "yellow", "lime", "green",
                          "cyan", "light_blue", "blue", "purple", "magenta", "pink"}) {
    out.push_back(std::string(prefix) + dye);
  }
  return out;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An each of text fills {}, and a table in each fills {key} with its value, so an empty table
// leaves the text as it is. Colors only expands for true and varies fastest inside each. A false
// or text value is left alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, Expand,
    testing::Values(
        ExpandCase{"NoKeys", "result = '{}_planks'", {"{}_planks"}},
        ExpandCase{"EmptyEach", "result = 'x'\neach = []", {}},
        ExpandCase{"EachOfTwo", "result = '{}_planks'\neach = ['oak', 'birch']", {"oak_planks", "birch_planks"}},
        ExpandCase{"EachOfTables",
                   "result = '{log}+{wood}'\neach = [{wood = 'oak', log = 'oak_log'}, {}]",
                   {"oak_log+oak", "{log}+{wood}"}},
        ExpandCase{"ColorsAlone", "result = '{color}'\ncolors = true", colours("")},
        ExpandCase{"EachTimesColors", "result = '{}:{color}'\ncolors = true\neach = ['a', 'b']",
                   joined(colours("a:"), colours("b:"))},
        ExpandCase{"ColorsFalse", "result = '{color}'\ncolors = false", {"{color}"}},
        ExpandCase{"ColorsAText", "result = '{color}'\ncolors = 'yes'", {"{color}"}},
        ExpandCase{"EachNotAList", "result = 'x'\neach = 'oak'", {"error: `each` must be a list"}},
        ExpandCase{"EachOfNumbers", "result = 'x'\neach = ['a', 1]", {"error: `each` takes text or tables"}},
        ExpandCase{"EachOfTablesOfNumbers", "result = 'x'\neach = [{a = 'x', b = 2}]",
                   {"error: `each` values must be text"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Expand, NeedsATable) {
  // A bare text value is refused rather than expanded.
  const kv_core::Result<std::vector<def::Value>> tables = expand(def::Value(std::string("oak")));
  ASSERT_FALSE(tables);
  EXPECT_EQ(tables.error(), "not a table");
}

TEST(Expand, WithoutTemplateKeysGivesTheTableItself) {
  const def::Value table = table_of("result = 'x'\ncount = 2\nkey = {A = 'b'}\npattern = ['A']");
  const kv_core::Result<std::vector<def::Value>> tables = expand(table);
  ASSERT_TRUE(tables);
  // Without each or colors the one table comes back equal to the input, nested tables and lists
  // included.
  EXPECT_THAT(*tables, ElementsAre(table));
}

TEST(Substitute, AppliesThePairsInOrderToValuesOnly) {
  // The pairs of {a = '{b}', b = 'x'} come in key order: {a} first, then {b}
  // replaces what {a} left.
  const def::Value table = table_of(
      "result = '{a}'\n"
      "each = [{b = 'x', a = '{b}'}]\n"
      "key = {'{a}' = '{a}', n = [1, 2.5, true, '{b}']}\n");
  const kv_core::Result<std::vector<def::Value>> tables = expand(table);
  ASSERT_TRUE(tables);
  ASSERT_EQ(tables->size(), 1u);
  // result goes from {a} to {b} through the a pair, then to x. The '{a}' key keeps its name, while
  // its value and the text in the list become x, and the numbers and true stay as they were.
  EXPECT_EQ((*tables)[0], table_of("result = 'x'\nkey = {'{a}' = 'x', n = [1, 2.5, true, 'x']}\n"));

  // A later pair's placeholder is replaced again; an earlier one's is not.
  EXPECT_EQ(substitute(def::Value(std::string("{a}{b}")), {{"{b}", "{a}"}, {"{a}", "1"}}),
            def::Value(std::string("11")));
  // The first example gives {a}{a} through the {b} pair, then 11. Here {a} becomes {b} first, and
  // the second pair finds no {a} left.
  EXPECT_EQ(substitute(def::Value(std::string("{a}")), {{"{a}", "{b}"}, {"{a}", "1"}}),
            def::Value(std::string("{b}")));
}

TEST(Expand, RefusesTemplatesThatGrowPastTheLimit) {
  // Each pair doubles the text: 40 pairs would make a terabyte.
  std::string doubling = "result = '{a00}'\neach = [{";
  for (int i = 0; i < 40; ++i) {
    // Doubled braces print one brace, giving for example a00 = '{a01}{a01}'.
    doubling += fmt::format("{}a{:02} = '{{a{:02}}}{{a{:02}}}'", i ? ", " : "", i, i + 1, i + 1);
  }
  doubling += "}]\n";
  // A thousand copies of a 64 KiB text, sixteen times over.
  std::string wide = "result = '" + std::string(65536, 'x') + "'\ncolors = true\neach = [";
  // About 64 KiB times 16 colours times 1000 values comes to roughly a gigabyte.
  for (int i = 0; i < 1000; ++i) wide += fmt::format("{}'{}'", i ? ", " : "", i);
  wide += "]\n";
  // The same with many small values in place of one long text.
  std::string numbers = "result = 'x'\ncolors = true\neach = [";
  for (int i = 0; i < 1000; ++i) numbers += fmt::format("{}'{}'", i ? ", " : "", i);
  // The list holds no placeholder, yet its 20001 values copied into sixteen thousand tables still
  // pass the limit.
  numbers += "]\nn = [0";
  for (int i = 0; i < 20000; ++i) numbers += ", 0";
  numbers += "]\n";
  for (const std::string& toml : {doubling, wide, numbers}) {
    const kv_core::Result<std::vector<def::Value>> tables = expand(table_of(toml));
    ASSERT_FALSE(tables);
    // 16777216 is 16 MiB, and all three templates stop with the same message.
    EXPECT_EQ(tables.error(), "the template makes more than 16777216 bytes");
  }
}

TEST(StripPlaceholders, DropsBracesAndEmptyParts) {
  // A brace drops everything to its matching close, including nested braces, and an unclosed brace
  // drops the rest. Underscores left empty on either side are trimmed.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{color}_wool", "wool"}, {"oak_{}_planks", "oak_planks"}, {"a{b{c}d}e", "ade"},
      {"a{b", "a"},             {"__x__", "x"},                  {"{color}", ""},
  };
  for (const auto& [text, stripped] : cases) EXPECT_EQ(strip_placeholders(text), stripped) << text;
}

}  // namespace
