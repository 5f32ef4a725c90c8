/*
 * Tests the shelf packer behind the texture atlas, and the atlas upload. Each packing case starts
 * a 1024-side ShelfPacker, places the `before` sizes, then checks where one more picture goes; a
 * refused picture must leave the shelf count and the bottom unchanged. The expected rectangles
 * keep a one-pixel gap after each picture in both directions, so after a 10×10 picture the next
 * one starts at column 11 or row 11. The GPU test inserts three pictures into a 16-side atlas,
 * reads the texture back and checks every pixel and the gaps between them.
 */
#include "kv_render/textures/atlas.hpp"

#include "gpu_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_render::textures::atlas::Atlas;
using kv_render::textures::atlas::AtlasRect;
using kv_render::textures::atlas::ShelfPacker;

struct Size {
  std::uint32_t width;
  std::uint32_t height;
};

// One packing case, named after its expected behaviour; `expected` is nullopt when the packer must
// refuse.
struct PackCase {
  std::string name;
  std::vector<Size> before;  // packed first, each must fit
  Size picture;
  std::optional<AtlasRect> expected;
};

class Packing : public ::testing::TestWithParam<PackCase> {};

TEST_P(Packing, PlacesThePicture) {
  const PackCase& c = GetParam();
  ShelfPacker packer(1024);
  // ASSERT stops a case whose setup already fails, so the final check never runs on a packer in
  // the wrong state.
  for (const Size size : c.before) ASSERT_TRUE(packer.place(size.width, size.height));
  // Recorded before the last place so a refusal can be shown to leave the packer untouched.
  const std::size_t shelves = packer.shelves().size();
  const std::uint32_t bottom = packer.bottom();
  EXPECT_EQ(packer.place(c.picture.width, c.picture.height), c.expected);
  if (!c.expected) {
    EXPECT_EQ(packer.shelves().size(), shelves);
    EXPECT_EQ(packer.bottom(), bottom);
  }
}

// A full 12-high shelf, then shelves of 8 (with room from column 11) and 9.
const std::vector<Size> shelves_12_8_9{{1023, 11}, {10, 7}, {10, 8}};
// A full 12-high shelf, then two 8-high shelves: the first with room from
// column 991, the second from 101.
const std::vector<Size> two_shelves_of_8{{1023, 11}, {990, 7}, {100, 7}};

// Worked rows: {1023, 11} plus its gap fills a 12-row shelf; {10, 7} opens an 8-row shelf at row
// 12; {10, 8} needs 9 rows, too tall for that shelf, so it opens one at row 20. A 12-high picture
// therefore opens a shelf at 12 + 8 + 9 = 29. Both 3-high and 5-high pictures land at column 11 of
// the 8-row shelf, the shortest shelf that fits them. 1023 wide fits but 1024 does not. {10, 1022}
// plus its gap leaves no 11 rows below.
INSTANTIATE_TEST_SUITE_P(
    ShelfPacker, Packing,
    ::testing::Values(PackCase{"FirstAtTheOrigin", {}, {5, 7}, AtlasRect{0, 0, 5, 7}},
                      PackCase{"OneShortOfTheSideFits", {}, {1023, 1}, AtlasRect{0, 0, 1023, 1}},
                      PackCase{"TheWholeSideNeverFits", {}, {1024, 1}, std::nullopt},
                      PackCase{"TheWholeSideHighNeverFits", {}, {1, 1024}, std::nullopt},
                      PackCase{"NoWidth", {}, {0, 5}, std::nullopt},
                      PackCase{"NoHeight", {{4, 4}}, {5, 0}, std::nullopt},
                      PackCase{"BesideTheFirstOnItsShelf", {{10, 10}}, {5, 5}, AtlasRect{11, 0, 5, 5}},
                      PackCase{"TooShortForTheShelfOpensANewOne", {{10, 10}}, {5, 4}, AtlasRect{0, 11, 5, 4}},
                      PackCase{"ThreeHighTakesTheShelfOf8", shelves_12_8_9, {4, 3}, AtlasRect{11, 12, 4, 3}},
                      PackCase{"FiveHighTakesTheLowestShelf", shelves_12_8_9, {4, 5}, AtlasRect{11, 12, 4, 5}},
                      PackCase{"TallerThanEveryShelfOpensOne", shelves_12_8_9, {4, 12}, AtlasRect{0, 29, 4, 12}},
                      PackCase{"FirstOpenedWinsATie", two_shelves_of_8, {5, 3}, AtlasRect{991, 12, 5, 3}},
                      PackCase{"NoRoomBelowDespiteWideGaps", {{10, 1022}}, {10, 10}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// clear drops every shelf: the bottom returns to 0 and the next picture goes back to the origin.
TEST(ShelfPacker, StartsOverAfterClear) {
  ShelfPacker packer(1024);
  ASSERT_TRUE(packer.place(100, 100));
  ASSERT_TRUE(packer.place(30, 30));
  packer.clear();
  EXPECT_EQ(packer.bottom(), 0u);
  EXPECT_EQ(packer.place(8, 8), (AtlasRect{0, 0, 8, 8}));
}

// Pixels numbered from 1 in their blue channel, marked by `tag` in red.
std::vector<Color> numbered(std::uint32_t count, std::uint8_t tag) {
  std::vector<Color> pixels;
  for (std::uint32_t i = 0; i < count; ++i) pixels.push_back(Color::rgba(tag, 0, static_cast<std::uint8_t>(i + 1)));
  return pixels;
}

using AtlasUpload = GpuTest;

TEST_F(AtlasUpload, PicturesLandInTheirRectanglesAndGapsStayClear) {
  // An atlas 16 pixels on a side.
  Atlas atlas(device, "sprite sheet", 16);
  const auto a = numbered(6, 10);
  const auto b = numbered(4, 20);
  const auto c = numbered(9, 30);
  // Five pixels cannot fill a 3×2 rectangle; the next insert still lands at the origin, so the
  // refused insert took no space.
  EXPECT_EQ(atlas.insert(queue, 3, 2, std::span(a).first(5)), std::nullopt);  // one pixel short
  ASSERT_EQ(atlas.insert(queue, 3, 2, a), (AtlasRect{0, 0, 3, 2}));
  // Column 4 is a's 3 columns plus the one-pixel gap.
  ASSERT_EQ(atlas.insert(queue, 2, 2, b), (AtlasRect{4, 0, 2, 2}));
  // Row 3 is the 2 rows of the first shelf plus the gap; the first shelf is full enough that this
  // picture opens a new one.
  ASSERT_EQ(atlas.insert(queue, 3, 3, c), (AtlasRect{0, 3, 3, 3}));

  const Picture sheet = read_back(atlas.texture());
  // Pixels are laid out row by row: pixel i of a w-wide picture sits at (i % w, i / w).
  for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(sheet.at(i % 3, i / 3), a[i]) << i;
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(sheet.at(4 + i % 2, i / 2), b[i]) << i;
  for (std::uint32_t i = 0; i < 9; ++i) EXPECT_EQ(sheet.at(i % 3, 3 + i / 3), c[i]) << i;
  // Column 3 lies between a (columns 0..2) and b (columns 4..5) and must stay at the default
  // colour.
  for (std::uint32_t y = 0; y < 2; ++y) EXPECT_EQ(sheet.at(3, y), Color()) << "gap column, row " << y;
  // Row 2 separates the first shelf from the second across all the columns used.
  for (std::uint32_t x = 0; x < 7; ++x) EXPECT_EQ(sheet.at(x, 2), Color()) << "gap row, column " << x;
}

}  // namespace
}  // namespace kv_render_test
