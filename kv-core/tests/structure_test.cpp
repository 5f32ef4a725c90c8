/*
 * Tests turning a structure file into placed blocks. read() parses the text as a definition
 * document and deserializes it. build() adds the title the format requires and builds with
 * parse_state, which knows three block names. A table of cases checks placement order and each
 * error message, and further tests check the copied fields, the measured size and reading errors.
 */
#include "kv_core/structure.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace def = kv_core::definition;
using kv_core::block::StateId;
using kv_core::structure::Position;
using kv_core::structure::RawStructure;
using kv_core::structure::Structure;

kv_core::Result<RawStructure> read(const std::string& text) {
  kv_core::Result<def::Document> document = def::parse(text);
  // A parse failure is handed back unchanged, with its message moved out.
  if (!document) return kv_core::fail(std::move(document).error());
  return RawStructure::deserialize(*document);
}

// Knows "stone" as 1, "dirt" as 2 and "Keep" as 3.
kv_core::Result<StateId> parse_state(std::string_view text) {
  // Names are matched exactly, so "Keep" is a block here, while lowercase "keep" in a legend
  // places nothing, as the cases show.
  if (text == "stone") return StateId{1};
  if (text == "dirt") return StateId{2};
  if (text == "Keep") return StateId{3};
  // This message reappears inside the legend error, prefixed with the key.
  return kv_core::fail(fmt::format("unknown block '{}'", text));
}

kv_core::Result<Structure> build(const std::string& text) {
  // read("") fails with a missing `title`, so every built text is given one. The built structure
  // is named "hut".
  kv_core::Result<RawStructure> raw = read("title = 'Hut'\n" + text);
  if (!raw) return kv_core::fail(std::move(raw).error());
  return raw->build("hut", parse_state);
}

using Blocks = std::vector<std::pair<Position, StateId>>;

struct BuildCase {
  const char* name;
  std::string text;
  // Either the blocks built, in order, or the exact error text.
  std::variant<Blocks, std::string> expected;
  // Gives each case its name in test output.
  friend void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }
};

class StructureBuild : public testing::TestWithParam<BuildCase> {};

TEST_P(StructureBuild, PlacesTheLegendsStates) {
  const kv_core::Result<Structure> built = build(GetParam().text);
  if (const auto* error = std::get_if<std::string>(&GetParam().expected)) {
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error(), *error);
  } else {
    ASSERT_TRUE(built) << built.error();
    EXPECT_EQ(built->blocks, std::get<Blocks>(GetParam().expected));
  }
}

// Without a legend, '.' places state 0 while ' ' and '?' place nothing. Positions are (column,
// layer, row): in reading_order, the 'd' in layer 1's second row lands at (0, 1, 1), and blocks
// come out layer by layer, row by row, column by column. Mapping a key to 'keep' places nothing,
// even for '.'. With keys "ab" and "a", cell 'a' takes the state of "ab". A row's width counts
// characters, so three two-byte 'é' make three cells. Row counts are checked against layer 0 and
// widths against row 0, and layer 0's 'ü' is reported before layer 1's 'x'.
INSTANTIATE_TEST_SUITE_P(
    Table, StructureBuild,
    testing::Values(
        BuildCase{"defaults", "[[layer]]\nrows = ['. ?']\n", Blocks{{{0, 0, 0}, 0}}},
        BuildCase{"reading_order", "legend = { s = 'stone', d = 'dirt' }\n[[layer]]\nrows = ['s.', 'ds']\n"
                                   "[[layer]]\nrows = ['  ', 'd ']\n",
                  Blocks{{{0, 0, 0}, 1}, {{1, 0, 0}, 0}, {{0, 0, 1}, 2}, {{1, 0, 1}, 1}, {{0, 1, 1}, 2}}},
        BuildCase{"dot_kept_by_the_legend", "legend = { '.' = 'keep', '?' = 'stone' }\n[[layer]]\nrows = ['.?']\n",
                  Blocks{{{1, 0, 0}, 1}}},
        BuildCase{"keep_is_one_exact_word", "legend = { a = 'Keep' }\n[[layer]]\nrows = ['a']\n", Blocks{{{0, 0, 0}, 3}}},
        BuildCase{"longer_key_sorts_later_and_wins", "legend = { ab = 'dirt', a = 'stone' }\n[[layer]]\nrows = ['a']\n",
                  Blocks{{{0, 0, 0}, 2}}},
        BuildCase{"width_in_characters", "legend = { 'é' = 'stone' }\n[[layer]]\nrows = ['ééé']\n",
                  Blocks{{{0, 0, 0}, 1}, {{1, 0, 0}, 1}, {{2, 0, 0}, 1}}},
        BuildCase{"empty_legend_key", "legend = { '' = 'stone' }\n[[layer]]\nrows = ['.']\n", "empty legend key"},
        BuildCase{"legend_parse_error", "legend = { x = ' keep' }\n[[layer]]\nrows = ['.']\n",
                  "legend 'x': unknown block ' keep'"},
        BuildCase{"no_layers", "legend = { x = 'stone' }\n", "no layers"},
        BuildCase{"row_count", "[[layer]]\nrows = ['.', '.', '.']\n[[layer]]\nrows = ['.', '.', '.', '.']\n",
                  "layer 1: 4 rows, expected 3"},
        BuildCase{"width", "[[layer]]\nrows = ['...', '..']\n", "layer 0 row 1: width 2, expected 3"},
        BuildCase{"not_in_legend", "[[layer]]\nrows = ['..', '.ü']\n[[layer]]\nrows = ['x.', '..']\n",
                  "layer 0 row 1: 'ü' not in legend"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Structure, CopiesTheFileAndMeasuresItsSize) {
  const kv_core::Result<Structure> built = build(R"(
tags = ['ruin', 'small']
ground = -2
legend = { s = 'stone' }
[[layer]]
rows = ['s..', '...']
[[layer]]
rows = ['...', '..s']
[[entity]]
kind = 'chest'
pos = [1, 2, 3, 4]
data = { loot = 'ruin' }
[[entity]]
kind = 'cat'
pos = [0, 0, 0]
)");
  ASSERT_TRUE(built) << built.error();
  EXPECT_EQ(built->name, "hut");
  EXPECT_EQ(built->title, "Hut");
  EXPECT_EQ(built->tags, (std::vector<std::string>{"ruin", "small"}));
  EXPECT_EQ(built->ground, -2);
  // The size is {columns, layers, rows}: three columns, two layers, two rows.
  EXPECT_EQ(built->size, (std::array<std::int32_t, 3>{3, 2, 2}));
  ASSERT_EQ(built->entities.size(), 2u);
  // Only the first three numbers of pos [1, 2, 3, 4] are kept.
  EXPECT_EQ(built->entities[0].pos, (std::array<std::int32_t, 3>{1, 2, 3}));
  EXPECT_EQ(built->entities[0].data, (def::TextTable{{"loot", "ruin"}}));
  // The 's' in layer 1, row 1, column 2 comes last in reading order.
  EXPECT_EQ(built->blocks.back(), (std::pair<Position, StateId>{{2, 1, 1}, 1}));
}

TEST(Structure, AnEmptyFirstLayerHasNoWidth) {
  const kv_core::Result<Structure> built = build("[[layer]]\nrows = []\n[[layer]]\nrows = []\n");
  ASSERT_TRUE(built) << built.error();
  // The width comes from the first layer's first row, so with no rows it is 0, while both layers
  // still count.
  EXPECT_EQ(built->size, (std::array<std::int32_t, 3>{0, 2, 0}));
  EXPECT_TRUE(built->blocks.empty());
  // Later layers must match the first layer's row count, here zero.
  EXPECT_EQ(build("[[layer]]\nrows = []\n[[layer]]\nrows = ['']\n").error(), "layer 1: 1 rows, expected 0");
}

TEST(Structure, ReadingErrorsFailTheFile) {
  // ground is a signed 32-bit integer, so 2147483648 fails with the TOML reader's located error
  // while -2147483648 is accepted.
  EXPECT_EQ(read("title = 'a'\nground = 2147483648\n").error(),
            "TOML parse error at line 2, column 10\n  |\n2 | ground = 2147483648\n  |          ^^^^^^^^^^\n"
            "invalid value: integer `2147483648`, expected i32\nin `ground`\n");
  EXPECT_TRUE(read("title = 'a'\nground = -2147483648\n"));
  EXPECT_EQ(read("").error(), "TOML parse error at line 1, column 1\n  |\n1 | \n  | ^\nmissing field `title`\n");
  // Layers and entities may also be written as plain arrays: a layer as a list of row lists, and
  // an entity as [kind, pos].
  EXPECT_TRUE(read("title = 'a'\nlayer = [[['a']]]\nentity = [['cat', [1, 2, 3]]]\n"));
}

}  // namespace
