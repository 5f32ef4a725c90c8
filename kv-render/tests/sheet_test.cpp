/*
 * Tests what SpriteSheet packs into its atlas from the assets folder, the registry's interface
 * pictures and the fixture font. Each test reads the GPU texture back and compares pixel colours,
 * rectangle sizes and the sheet's logged messages. Pictures written to the assets folder before
 * make_sheet replace the sheet's default fills, and a picture that fails to decode leaves the
 * default in place and logs one message.
 */
#include "kv_render/textures/sheet.hpp"

#include "kv_test/files.hpp"
#include "sheet_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::pixel::PxImage;
using kv_render::textures::sheet::AtlasRect;
using kv_render::textures::sheet::GlyphSprite;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

// The rectangle is half-open on both axes. ASSERT_EQ returns from this void helper at the first
// wrong pixel and reports its coordinates, so one bad rectangle gives one failure, not hundreds.
void expect_filled(const Picture& sheet, AtlasRect rect, Color colour) {
  for (std::uint32_t y = rect.y; y < rect.y + rect.height; ++y)
    for (std::uint32_t x = rect.x; x < rect.x + rect.width; ++x) ASSERT_EQ(sheet.at(x, y), colour) << x << ", " << y;
}

// The width is widened to size_t before multiplying, so the pixel count cannot overflow 32 bits.
PxImage filled(std::uint32_t width, std::uint32_t height, Color colour) {
  PxImage picture = PxImage::blank(width, height);
  picture.frames[0].assign(std::size_t{width} * height, colour);
  return picture;
}

using SpriteSheet = SheetTest;

TEST_F(SpriteSheet, WithAnEmptyAssetsFolderHoldsTheStandIns) {
  const auto& sheet = make_sheet();
  EXPECT_EQ(sheet.white, (AtlasRect{0, 0, 4, 4}));
  EXPECT_EQ(sheet.sun.width, 32);
  EXPECT_EQ(sheet.sun.height, 32);
  EXPECT_EQ(sheet.moon_phases.width, 128);
  EXPECT_EQ(sheet.moon_phases.height, 64);

  const Picture pixels = read_back(sheet.atlas().texture());
  expect_filled(pixels, sheet.white, Color::rgba(255, 255, 255));
  expect_filled(pixels, sheet.sun, Color::rgba(255, 240, 160));
  expect_filled(pixels, sheet.moon_phases, Color::rgba(220, 220, 230));
  EXPECT_EQ(sheet.shadow.width, 16);
  expect_filled(pixels, sheet.shadow, Color::rgba(0, 0, 0, 100));
  // Ten crack stages each get their own fill, with alpha rising by 10 per stage: stage 0 has 20
  // and stage 9 has 110.
  for (std::uint8_t stage = 0; stage < 10; ++stage) {
    EXPECT_EQ(sheet.cracks[stage].height, 16);
    expect_filled(pixels, sheet.cracks[stage], Color::rgba(0, 0, 0, 20 + 10 * stage));
  }

  const Picture rain = read_back(sheet.rain);
  EXPECT_EQ(rain.width, 16u);
  EXPECT_EQ(rain.height, 64u);
  expect_filled(rain, {0, 0, 16, 64}, Color::rgba(140, 170, 230, 40));
  expect_filled(read_back(sheet.snow), {0, 0, 16, 64}, Color::rgba(255, 255, 255, 30));
  // With no clouds picture, every cell of the cloud grid is 0.
  for (const std::uint8_t cell : sheet.clouds) ASSERT_EQ(cell, 0);
  EXPECT_THAT(log.messages("kv_render::textures::sheet"), IsEmpty());
}

TEST_F(SpriteSheet, PicturesOfTheAssetsFolderReplaceTheStandIns) {
  kv_test::write_file(assets / "textures/environment/shadow.px", "size 8 4\na #ff0000\n---\naaaaaaaa\naaaaaaaa\naaaaaaaa\naaaaaaaa\n");
  kv_test::write_file(assets / "textures/environment/clouds.px", "size 2 2\na #ffffff\n---\na.\n..\n");
  kv_test::write_file(assets / "textures/environment/sun.px", "size 2 2\na nothing.2\n---\naa\naa\n");
  kv_test::write_file(assets / "textures/environment/rain.px", "size 1 2\na #0000ff80\n---\na\na\n");
  kv_test::write_file(assets / "textures/particle/flame.px", "size 3 3\na #ffff00\n---\naaa\naaa\naaa\n");
  kv_test::write_file(assets / "textures/particle/sparks/spark.px", "size 2 2\na #ffff00\n---\naa\naa\n");
  const auto& sheet = make_sheet();

  const Picture pixels = read_back(sheet.atlas().texture());
  EXPECT_EQ(sheet.shadow, (AtlasRect{sheet.shadow.x, sheet.shadow.y, 8, 4}));
  expect_filled(pixels, sheet.shadow, Color::rgba(255, 0, 0));
  // The sun's picture does not decode: its stand-in is used.
  EXPECT_THAT(log.messages("kv_render::textures::sheet"), ElementsAre(StartsWith("texture sun: ")));
  expect_filled(pixels, sheet.sun, Color::rgba(255, 240, 160));
  expect_filled(read_back(sheet.rain), {0, 0, 1, 2}, Color::rgba(0, 0, 255, 128));

  // The 2 × 2 clouds picture has ink only at its top-left, and the grid must repeat it over 64 ×
  // 64 cells. So a cell is set only where x and y are both even: (2, 4) is set, (3, 4) is not.
  for (std::uint32_t y = 0; y < 64; ++y)
    for (std::uint32_t x = 0; x < 64; ++x) ASSERT_EQ(sheet.clouds[y * 64 + x], x % 2 == 0 && y % 2 == 0) << x << ", " << y;

  // A particle in a sub-folder is looked for at the top of the folder.
  ASSERT_TRUE(sheet.particle("flame"));
  EXPECT_EQ(sheet.particle("flame")->width, 3);
  expect_filled(pixels, *sheet.particle("flame"), Color::rgba(255, 255, 0));
  EXPECT_EQ(sheet.particle("spark"), std::nullopt);
}

// a and b are the same size, so they share a row with a on the left by name. d is wider than c, so
// it comes before c in their shared row. huge, at 1024 wide, and the empty picture get no
// rectangle, and each logs one message in that order.
TEST_F(SpriteSheet, PacksInterfacePicturesTallestThenWidestThenByName) {
  auto& gui = builder.registry().gui;
  gui["b"] = filled(10, 20, Color::rgba(2, 0, 0));
  gui["a"] = filled(10, 20, Color::rgba(1, 0, 0));
  gui["c"] = filled(30, 10, Color::rgba(3, 0, 0));
  gui["d"] = filled(40, 10, Color::rgba(4, 0, 0));
  gui["huge"] = filled(1024, 4, Color::rgba(5, 0, 0));
  gui["empty"] = PxImage{};
  const auto& sheet = make_sheet();

  const auto a = sheet.gui("a"), b = sheet.gui("b"), c = sheet.gui("c"), d = sheet.gui("d");
  ASSERT_TRUE(a && b && c && d);
  EXPECT_EQ(a->y, b->y);
  EXPECT_LT(a->x, b->x);
  EXPECT_EQ(d->y, c->y);
  EXPECT_LT(d->x, c->x);
  const Picture pixels = read_back(sheet.atlas().texture());
  expect_filled(pixels, *a, Color::rgba(1, 0, 0));
  expect_filled(pixels, *c, Color::rgba(3, 0, 0));

  EXPECT_EQ(sheet.gui("huge"), std::nullopt);
  EXPECT_EQ(sheet.gui("empty"), std::nullopt);
  EXPECT_THAT(log.messages("kv_render::textures::sheet"),
              ElementsAre("gui sprite huge does not fit the sprite sheet",
                          "gui sprite empty does not fit the sprite sheet"));
}

TEST_F(SpriteSheet, ListsThePrintableGlyphsByWidth) {
  const auto& sheet = make_sheet();
  // widths lists glyphs by pixel width. The space, 'é' and U+E000 are left out even though the
  // font has them, and 'W', which is nine wide, is listed under 8 together with '~'.
  EXPECT_THAT(sheet.widths[1], ElementsAre(U'!'));
  EXPECT_THAT(sheet.widths[3], ElementsAre(U'b'));  // not the space
  EXPECT_THAT(sheet.widths[4], ElementsAre(U'x'));
  EXPECT_THAT(sheet.widths[5], ElementsAre(U'a', U'c', U'd', U'e'));  // not é
  EXPECT_THAT(sheet.widths[7], IsEmpty());                            // not U+E000
  EXPECT_THAT(sheet.widths[8], ElementsAre(U'W', U'~'));
  EXPECT_THAT(sheet.glyphs, SizeIs(12));
  EXPECT_EQ(sheet.glyphs.at(U'W').width, 9);
  EXPECT_EQ(sheet.glyphs.at(U'W').height, 9);
  EXPECT_EQ(sheet.missing_glyph.width, kv_core::font::missing_glyph.width);
  EXPECT_EQ(sheet.wide_missing_glyph.width, kv_core::font::missing_wide_glyph.width);

  // Ink is opaque white, the rest clear: 'b' is "#.#".
  const Picture pixels = read_back(sheet.atlas().texture());
  const AtlasRect b = sheet.glyphs.at(U'b');
  // Glyphs are nine rows tall, so y + 8 is the bottom row; in "#.#", column 0 has ink and column 1
  // does not.
  EXPECT_EQ(pixels.at(b.x, b.y + 8), Color::rgba(255, 255, 255));
  EXPECT_EQ(pixels.at(b.x + 1, b.y + 8), Color());
}

TEST_F(SpriteSheet, PacksASystemGlyphOnceAndFallsBackToMissingGlyphs) {
  const auto& sheet = make_sheet();
  // A glyph from the font comes back with density 1.
  EXPECT_EQ(sheet.glyph(font, U'a'), (GlyphSprite{sheet.glyphs.at(U'a'), 1}));

  const GlyphSprite drawn = sheet.glyph(font, U'\u4E01');
  // The system glyph comes back at density 2, 6 × 18 pixels. Asking for it again returns the same
  // rectangle, so it is packed only once.
  EXPECT_EQ(drawn.density, 2u);
  EXPECT_EQ(drawn.rect.width, 6);
  EXPECT_EQ(drawn.rect.height, 18);
  EXPECT_EQ(sheet.glyph(font, U'\u4E01'), drawn);
  expect_filled(read_back(sheet.atlas().texture()), drawn.rect, Color::rgba(9, 9, 9));

  // The stub does not draw U+0100. The first lookup asks the rasterizer once and the second does
  // not ask again, so the call count grows by exactly one.
  const int calls = system->calls;
  const GlyphSprite missing{sheet.missing_glyph, 1};
  EXPECT_EQ(sheet.glyph(font, U'\u0100'), missing);
  EXPECT_EQ(sheet.glyph(font, U'\u0100'), missing);
  EXPECT_EQ(system->calls, calls + 1);
  EXPECT_EQ(sheet.glyph(font, U'\u0101'), missing);  // no width: nothing to pack
  // U+4E00 falls back to the wide missing glyph, not the narrow one.
  EXPECT_EQ(sheet.glyph(font, U'\u4E00'), (GlyphSprite{sheet.wide_missing_glyph, 1}));
}

}  // namespace
}  // namespace kv_render_test
