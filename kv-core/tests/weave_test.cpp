/*
 * Tests woven-cloth designs: a `Design` is a 16×16 grid of dye values or `empty_cell`, plus a
 * short title. `from_data` parses the text "weave:" followed by 256 hex digits or '.' and an
 * optional ";title". `of_item` and `of_entity` replace anything unusable with
 * `Design::fallback()`. `make` checks cells and cleans titles, `patches` covers woven cells with
 * rectangles, `edges` lists border runs per side, and `cloth_color` and `is_woven` read the
 * palette and block tags.
 */
#include "kv_core/block.hpp"
#include "kv_core/pixel/palette.hpp"
#include "kv_core/weave.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using kv_core::weave::Cells;
using kv_core::weave::cloth_color;
using kv_core::weave::Design;
using kv_core::weave::Edge;
using kv_core::weave::edges;
using kv_core::weave::empty_cell;
using kv_core::weave::is_woven;
using kv_core::weave::Patch;
using kv_core::weave::patches;
using testing::ElementsAre;

// Builds "weave:" plus 256 copies of `cell`, which is 262 bytes, so any `tail` starts at byte 262.
std::string data_of(char cell, std::string_view tail = "") { return "weave:" + std::string(256, cell) + std::string(tail); }

Cells filled(std::uint8_t value) {
  Cells cells;
  cells.fill(value);
  return cells;
}

// Row-major index: cell (5, 7) is element 7 * 16 + 5 = 117.
std::uint8_t at(const Cells& cells, int x, int y) { return cells[static_cast<std::size_t>(y * 16 + x)]; }

TEST(WeaveData, ReadsCellsAndTitle) {
  const std::optional<Design> white = Design::from_data(data_of('0'));
  ASSERT_TRUE(white);
  EXPECT_EQ(white->cells, filled(0));
  EXPECT_EQ(white->title, "");

  // 263 bytes ending in ";" is a design with an empty title.
  const std::optional<Design> bare_title = Design::from_data(data_of('0', ";"));
  ASSERT_TRUE(bare_title);
  EXPECT_EQ(bare_title->title, "");
  // The title is trimmed at both ends, while the second ';' and the inner space stay part of it.
  EXPECT_EQ(Design::from_data(data_of('0', "; Sunset;at sea \t"))->title, "Sunset;at sea");

  std::string mixed = data_of('.');
  // Overwrites the first eight cells, just after the 6-byte prefix, with digits, lower- and
  // upper-case hex letters and one '.'.
  mixed.replace(6, 8, "09afAF.3");
  const Cells cells = Design::from_data(mixed)->cells;
  EXPECT_THAT(std::vector(cells.begin(), cells.begin() + 8), ElementsAre(0, 9, 10, 15, 10, 15, empty_cell, 3));
  std::string lower = data_of('c'), upper = data_of('C');
  // Hex letters are read without regard to case.
  EXPECT_EQ(Design::from_data(lower), Design::from_data(upper));
}

// The rejected texts are one cell short, a tail not starting with ';', a non-hex cell, a non-ASCII
// pair of bytes, all cells empty, a capitalised prefix, the bare prefix and the empty string.
TEST(WeaveData, RejectsMalformedTexts) {
  std::string short_text = data_of('0');
  short_text.pop_back();
  std::string bad_cell = data_of('0');
  bad_cell[100] = 'g';
  std::string non_ascii = data_of('0');
  non_ascii.replace(40, 2, "\xC3\xA9");
  const std::string texts[] = {short_text, data_of('0', "x"), data_of('0', "xTitle"), bad_cell, non_ascii,
                               data_of('.'), "Weave:" + std::string(256, '0'), "weave", ""};
  for (const std::string& text : texts) {
    EXPECT_EQ(Design::from_data(text), std::nullopt) << text;
    // `of_item` never fails: any text `from_data` rejects becomes the fallback design.
    EXPECT_EQ(Design::of_item(text), Design::fallback()) << text;
  }
  EXPECT_EQ(Design::of_item(std::nullopt), Design::fallback());
  // All-empty cloth falls back to white, not to nothing.
  EXPECT_EQ(Design::of_item(data_of('.')).cells, filled(0));
  // A text that parses keeps its own title through `of_item`.
  EXPECT_EQ(Design::of_item(data_of('5', ";Red")).title, "Red");
}

// `make` cuts titles to 32 characters, removes C0 controls, DEL and C1 controls such as NEL, and
// trims white space at both ends.
TEST(WeaveDesign, CleansTitles) {
  const auto title = [](std::string_view text) { return Design::make(filled(1), text)->title; };
  // 40 characters become the first 32.
  EXPECT_EQ(title(std::string(40, 'a')), std::string(32, 'a'));
  // Every character here is a control, so nothing is left.
  EXPECT_EQ(title("\x01\x1f\x7f\xC2\x85\t\n"), "");
  // Only white space, which trimming removes entirely.
  EXPECT_EQ(title(" \xE3\x80\x80 "), "");
  // The leading spaces count towards the 32 before they are trimmed.
  EXPECT_EQ(title("  " + std::string(42, 'b')), std::string(30, 'b'));
  // Controls do not count.
  EXPECT_EQ(title(std::string(10, '\x02') + std::string(32, 'c')), std::string(32, 'c'));
  // Multi-byte characters survive cleaning intact.
  EXPECT_EQ(title("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
}

// `make` needs at least one woven cell, no cell above 15, and exactly 256 cells.
TEST(WeaveDesign, MakeChecksCells) {
  Cells cells = filled(empty_cell);
  EXPECT_EQ(Design::make(cells, ""), std::nullopt);
  cells[255] = 15;
  EXPECT_TRUE(Design::make(cells, ""));
  // 17 is neither a dye value nor `empty_cell`, so the design is rejected again.
  cells[0] = 17;
  EXPECT_EQ(Design::make(cells, ""), std::nullopt);
  EXPECT_EQ(Design::make(std::vector<std::uint8_t>(255, 1), ""), std::nullopt);
  EXPECT_EQ(Design::make(std::vector<std::uint8_t>(257, 1), ""), std::nullopt);
}

// `entity()` stores the design in a `BlockEntity`, and `of_entity` must read back an equal design.
TEST(WeaveDesign, TravelsThroughTheBlockEntity) {
  Cells cells = filled(empty_cell);
  cells[3] = 7;
  const Design design = *Design::make(cells, "Dot");
  const kv_core::blockentity::BlockEntity entity = design.entity();
  EXPECT_EQ(Design::of_entity(&entity), design);

  // A null pointer, a default entity and a `Woven` entity with only three cells all give the
  // fallback.
  EXPECT_EQ(Design::of_entity(nullptr), Design::fallback());
  const kv_core::blockentity::BlockEntity other;
  EXPECT_EQ(Design::of_entity(&other), Design::fallback());
  const kv_core::blockentity::BlockEntity short_cells = kv_core::blockentity::Woven{{1, 2, 3}, "x"};
  EXPECT_EQ(Design::of_entity(&short_cells), Design::fallback());
  // Stored titles are cleaned on the way back.
  const kv_core::blockentity::BlockEntity raw = kv_core::blockentity::Woven{std::vector<std::uint8_t>(256, 2), " a\nb "};
  // The newline is dropped and the spaces trimmed, leaving "ab".
  EXPECT_EQ(Design::of_entity(&raw).title, "ab");
}

// `Patch` is {x, y, w, h, color}, and `Edge` is {side, x, y, len, color} with sides 0 to 3 for
// top, bottom, left and right. A uniform grid is one 16×16 patch and one full-length run along
// each outer side.
TEST(WeaveCover, UniformDesign) {
  EXPECT_THAT(patches(filled(4)), ElementsAre(Patch{0, 0, 16, 16, 4}));
  EXPECT_THAT(edges(filled(4)),
              ElementsAre(Edge{0, 0, 0, 16, 4}, Edge{1, 0, 15, 16, 4}, Edge{2, 0, 0, 16, 4}, Edge{3, 15, 0, 16, 4}));
  EXPECT_THAT(patches(filled(empty_cell)), testing::IsEmpty());
  // An all-empty grid has nothing to cover and no borders.
  EXPECT_THAT(edges(filled(empty_cell)), testing::IsEmpty());
}

// A lone cell gives a 1×1 patch and a one-cell run on each side, all starting at the cell itself.
TEST(WeaveCover, SingleCell) {
  Cells cells = filled(empty_cell);
  cells[7 * 16 + 5] = 9;
  EXPECT_THAT(patches(cells), ElementsAre(Patch{5, 7, 1, 1, 9}));
  EXPECT_THAT(edges(cells),
              ElementsAre(Edge{0, 5, 7, 1, 9}, Edge{1, 5, 7, 1, 9}, Edge{2, 5, 7, 1, 9}, Edge{3, 5, 7, 1, 9}));
}

TEST(WeaveCover, Checkerboard) {
  Cells cells;
  // Colour 3 goes where x + y is odd and 0 where it is even, so no two neighbours match and every
  // patch is one cell. Element 17 being cell (1, 1) shows the patches here come out in row-major
  // order.
  for (int i = 0; i < 256; ++i) cells[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i % 16 + i / 16) % 2 ? 3 : 0);
  const std::vector<Patch> cover = patches(cells);
  ASSERT_EQ(cover.size(), 256u);
  EXPECT_EQ(cover[17], (Patch{1, 1, 1, 1, 0}));
  std::vector<Edge> top;
  for (const Edge& edge : edges(cells))
    if (edge.side == 0) top.push_back(edge);
  ASSERT_EQ(top.size(), 16u);
  // All of row 0 is a top border, but colours alternate, so runs never join across colours: 16
  // runs of length 1.
  for (std::uint8_t x = 0; x < 16; ++x) EXPECT_EQ(top[x], (Edge{0, x, 0, 1, static_cast<std::uint8_t>(x % 2 ? 3 : 0)}));
}

// Woven cells sit at x 2..4 on rows 1 and 2, plus (2, 3). The first patch grows right to width 3,
// then down while each whole row matches. Row 2 matches, but row 3 has only x = 2, so the height
// stops at 2 and (2, 3) becomes its own patch.
TEST(WeaveCover, GreedyPatchesGrowRightThenDown) {
  Cells cells = filled(empty_cell);
  // Two rows of 3, with a fourth cell under the second row's start.
  for (int x = 2; x < 5; ++x) cells[static_cast<std::size_t>(16 + x)] = cells[static_cast<std::size_t>(32 + x)] = 1;
  cells[48 + 2] = 1;
  EXPECT_THAT(patches(cells), ElementsAre(Patch{2, 1, 3, 2, 1}, Patch{2, 3, 1, 1, 1}));
}

// Random designs of a few dyes and holes: the patches cover every woven cell
// once and nothing else, and every edge cell really lies on its border.
TEST(WeaveCover, PropertiesOfRandomDesigns) {
  // A fixed seed makes any failure reproducible.
  std::mt19937 random(38);
  for (int round = 0; round < 300; ++round) {
    Cells cells;
    // Between one and four dye values, so same-coloured areas are large enough for patches and
    // runs to merge.
    const int dyes = 1 + round % 4;
    // About a third of cells are empty. The second `random()` call only happens for woven cells.
    for (auto& cell : cells) cell = random() % 3 == 0 ? empty_cell : static_cast<std::uint8_t>(random() % dyes);

    // Counts how many patches land on each cell; woven cells need exactly 1 and empty cells 0.
    std::array<int, 256> covered{};
    for (const Patch& patch : patches(cells)) {
      ASSERT_LE(patch.x + patch.w, 16);
      ASSERT_LE(patch.y + patch.h, 16);
      for (int y = patch.y; y < patch.y + patch.h; ++y)
        for (int x = patch.x; x < patch.x + patch.w; ++x) {
          EXPECT_EQ(at(cells, x, y), patch.color);
          ++covered[static_cast<std::size_t>(y * 16 + x)];
        }
    }
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(covered[i], cells[i] == empty_cell ? 0 : 1) << i;

    // Neighbour offsets per side: 0 looks up (y − 1), 1 down, 2 left (x − 1) and 3 right.
    constexpr int dx[] = {0, 0, -1, 1}, dy[] = {-1, 1, 0, 0};
    std::array<std::array<int, 256>, 4> marked{};
    for (const Edge& edge : edges(cells)) {
      for (int i = 0; i < edge.len; ++i) {
        // Sides 0 and 1 run along x, and sides 2 and 3 run along y.
        const int x = edge.x + (edge.side < 2 ? i : 0), y = edge.y + (edge.side < 2 ? 0 : i);
        ASSERT_TRUE(x < 16 && y < 16);
        EXPECT_EQ(at(cells, x, y), edge.color);
        const int nx = x + dx[edge.side], ny = y + dy[edge.side];
        EXPECT_TRUE(nx < 0 || nx > 15 || ny < 0 || ny > 15 || at(cells, nx, ny) == empty_cell);
        // Counts, per side, how many runs pass through each cell for the check below.
        ++marked[edge.side][static_cast<std::size_t>(y * 16 + x)];
      }
    }
    // And every border cell is in exactly one run of its side.
    for (int side = 0; side < 4; ++side)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const int nx = x + dx[side], ny = y + dy[side];
          const bool border = at(cells, x, y) != empty_cell &&
                              (nx < 0 || nx > 15 || ny < 0 || ny > 15 || at(cells, nx, ny) == empty_cell);
          // Requiring exactly 1 means no border cell is missed and none is listed twice.
          EXPECT_EQ(marked[static_cast<std::size_t>(side)][static_cast<std::size_t>(y * 16 + x)], border ? 1 : 0);
        }
  }
}

// `palette.dyes` is keyed by name, and `cloth_color` looks up a shade by dye value.
TEST(WeaveCloth, ColoursOfDyes) {
  kv_core::pixel::Palette palette;
  using kv_core::Color;
  palette.dyes["red"] = {Color::rgba(1, 1, 1), Color::rgba(2, 2, 2), Color::rgba(3, 3, 3), Color::rgba(243, 0, 100, 7),
                         Color::rgba(9, 9, 9)};
  palette.dyes["white"] = {Color::rgba(10, 20, 30), Color::rgba(250, 250, 250)};
  palette.dyes["black"] = {};
  EXPECT_EQ(cloth_color(palette, 5), 0x6800ffu);
  EXPECT_EQ(cloth_color(palette, 0), 0xffffffu);  // fewer than four shades: the last
  // Values 16 and 255, and 3 and 4 with this palette, all come out as the same grey.
  for (std::uint8_t grey : {3, 4, 16, 255}) EXPECT_EQ(cloth_color(palette, grey), 0x868686u) << int{grey};
}

// `is_woven` needs the exact tag "woven": other casings, prefixes and longer tags containing it
// don't count, and a default block has no tags.
TEST(WeaveCloth, WovenBlocksAreTaggedSo) {
  kv_core::block::Block block;
  EXPECT_FALSE(is_woven(block));
  block.tags = {"woven_wool", "Woven", "wove"};
  EXPECT_FALSE(is_woven(block));
  block.tags.push_back("woven");
  EXPECT_TRUE(is_woven(block));
}

}  // namespace
