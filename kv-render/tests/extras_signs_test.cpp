/*
 * Checks how the extras mesh draws sign text: each drawn glyph becomes one quad, placed on the
 * sign's face according to its facing and whether it hangs on a wall, textured from the glyph
 * sheet and lit with the sign's light. SignScene puts one sign into a fresh Extras and returns the
 * quads that ExtrasScene's drawn produces for it. The tests cover corner placement, glyph size and
 * uv, the squeezing of wide lines, rows kept for empty lines, ink from dye ramps and the distance
 * cut-off.
 */
#include "extras_scene.hpp"
#include "kv_core/color.hpp"
#include "kv_render/renderer.hpp"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::Color;
using kv_core::math::BlockPos;
using kv_render::mesh::extras::SignText;

// Block length of one font pixel: a glyph 5 font pixels wide spans 5 * font_pixel along the sign.
constexpr float font_pixel = 1.0f / 88;
// The sign's cell; the eye set in SetUp is a few blocks away, well inside the 32-block draw limit.
constexpr BlockPos sign_cell{2, 64, 3};

class SignScene : public ExtrasScene {
 protected:
  void SetUp() override {
    ExtrasScene::SetUp();
    eye.position = {2.5, 65.5, 0.5};
  }

  // Each call builds a new Extras, so the returned quads belong to this one sign only.
  std::vector<BatchQuad> drawn_sign(const SignText& sign) {
    kv_render::mesh::extras::Extras extras;
    extras.signs.push_back(sign);
    return drawn(extras);
  }

  static SignText sign_of(std::array<std::string, 4> lines, std::uint8_t facing = 0, bool on_wall = false,
                          std::uint8_t dye = 16) {
    // Fields in order: lines, cell, sky light 13, block light 4, wall flag, facing, dye; the
    // default dye 16 is one the ink test expects to draw undyed.
    return {std::move(lines), sign_cell, 13, 4, static_cast<std::uint8_t>(on_wall), facing, dye};
  }

  // Width in font pixels as the renderer's own font measures it; "A" is 5.
  std::uint32_t width(const std::string& text) const { return offscreen.renderer->font.width(text); }
};

// Compares all three axes within 1e-4 and names the case and axis on failure.
void expect_sign_corner(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(actual[axis], expected[axis], 1e-4f) << what << " axis " << axis;
}

// Standing signs put the first row's top 0.75 + 20 font pixels up, 0.4345 into the cell; wall
// signs use 0.53125 and 0.872. Each facing turns the facing-0 corner (x, z) a quarter turn: facing
// 1 gives (1 - z, x), facing 2 (1 - x, 1 - z), facing 3 (z, 1 - x).
TEST_F(SignScene, FirstGlyphCornerOnEachSideOnAWallAndStanding) {
  ASSERT_EQ(width("A"), 5u);
  const float across = 0.5f + 2.5f * font_pixel;  // the glyph's left edge, half the line's width left of the middle
  const struct {
    std::uint8_t facing;
    bool on_wall;
    glm::vec3 corner;  // within the cell
  } cases[] = {
      {0, false, {across, 0.75f + 20 * font_pixel, 0.4345f}},
      {1, false, {1 - 0.4345f, 0.75f + 20 * font_pixel, across}},
      {2, false, {1 - across, 0.75f + 20 * font_pixel, 1 - 0.4345f}},
      {3, false, {0.4345f, 0.75f + 20 * font_pixel, 1 - across}},
      {0, true, {across, 0.53125f + 20 * font_pixel, 0.872f}},
      {1, true, {1 - 0.872f, 0.53125f + 20 * font_pixel, across}},
      {2, true, {1 - across, 0.53125f + 20 * font_pixel, 1 - 0.872f}},
      {3, true, {0.872f, 0.53125f + 20 * font_pixel, 1 - across}},
  };
  for (const auto& c : cases) {
    const std::string what = "facing " + std::to_string(c.facing) + (c.on_wall ? " on a wall" : " standing");
    // Empty lines draw nothing, so only the single "A" yields a quad.
    const std::vector<BatchQuad> quads = drawn_sign(sign_of({"A", "", "", ""}, c.facing, c.on_wall));
    ASSERT_EQ(quads.size(), 1u) << what;
    // corners[0] is the glyph's top-left corner, offset from the cell's low corner.
    expect_sign_corner(quads[0].corners[0], glm::vec3(sign_cell) + c.corner, what);
  }
}

TEST_F(SignScene, AGlyphIsAQuadOfTheSheetInTheSignsLight) {
  const std::vector<BatchQuad> quads = drawn_sign(sign_of({"A", "", "", ""}));
  ASSERT_EQ(quads.size(), 1u);
  const BatchQuad& glyph = quads[0];
  // Facing 0 reads toward -x: the glyph's right edge is 5 font pixels further along -x.
  const glm::vec3 top_left = glyph.corners[0];
  // Corners run top-left, top-right, bottom-right, bottom-left; the glyph is 5 font pixels wide
  // and 9 tall.
  expect_sign_corner(glyph.corners[1], top_left - glm::vec3(5 * font_pixel, 0, 0), "top right");
  expect_sign_corner(glyph.corners[2], top_left - glm::vec3(5 * font_pixel, 9 * font_pixel, 0), "bottom right");
  expect_sign_corner(glyph.corners[3], top_left - glm::vec3(0, 9 * font_pixel, 0), "bottom left");

  // The uv are the glyph's atlas rectangle divided by 1024, with uv[0] at its top-left and uv[2]
  // at its bottom-right.
  const kv_render::textures::atlas::AtlasRect rect = offscreen.renderer->sheet->glyphs.at(U'A');
  EXPECT_EQ(glyph.uv[0], glm::vec2(rect.x, rect.y) / 1024.0f);
  EXPECT_EQ(glyph.uv[2], glm::vec2(rect.x + rect.width, rect.y + rect.height) / 1024.0f);
  EXPECT_EQ(glyph.texture, kv_render::dynamic::TextureKind::sheet);
  EXPECT_EQ(glyph.material, kv_render::dynamic::Material{});
  // Sky 13 and block 4 are the light values sign_of put into the sign.
  EXPECT_EQ(glyph.sky, 13);
  EXPECT_EQ(glyph.block, 4);
  EXPECT_EQ(glyph.flags, 0);
}

TEST_F(SignScene, WideLinesAreSqueezedAcrossAndEmptyLinesKeepTheirRows) {
  // 25 letters, two spaces and a bold letter (one pixel wider, drawn twice).
  const std::string wide = "AAAAAAAAAAAA AAAAAAAAAAAAA \u00a7lA";
  // 164 font pixels is wider than the sign allows, so the line is drawn at half width: 82 across,
  // centred.
  ASSERT_EQ(width(wide), 164u);
  std::vector<BatchQuad> quads = drawn_sign(sign_of({wide, "", "", ""}));
  // 25 plain letters plus the bold letter drawn twice gives 27 quads; the spaces and the
  // formatting code draw none.
  ASSERT_EQ(quads.size(), 27u);
  EXPECT_NEAR(quads[0].corners[0].x, sign_cell.x + 0.5f + 41 * font_pixel, 1e-4f);  // half of 82 left of the middle
  // Each glyph is squeezed across only: 5 font pixels become 2.5 while the height stays 9.
  EXPECT_NEAR(quads[0].corners[0].x - quads[0].corners[1].x, 2.5f * font_pixel, 1e-5f);  // half width
  EXPECT_NEAR(quads[0].corners[0].y - quads[0].corners[3].y, 9 * font_pixel, 1e-5f);    // full height

  // Rows are 10 font pixels apart: the third line's top sits at 0.75, 20 font pixels below the
  // first, because the empty second line still takes its row.
  quads = drawn_sign(sign_of({"A", "", "A", ""}));
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_NEAR(quads[0].corners[0].y, sign_cell.y + 0.75f + 20 * font_pixel, 1e-4f);
  EXPECT_NEAR(quads[1].corners[0].y, sign_cell.y + 0.75f, 1e-4f);
}

// Ink is the entry at half the ramp's length (index 2 of five, index 1 of three), made opaque; a
// missing ramp, an empty ramp or a dye number beyond the table falls back to dark brown.
TEST_F(SignScene, InkIsTheMiddleShadeOfTheDyesRampElseDarkBrown) {
  const Color five[] = {Color::rgba(1, 0, 0), Color::rgba(2, 0, 0), Color::rgba(3, 0, 0, 128), Color::rgba(4, 0, 0),
                        Color::rgba(5, 0, 0)};
  // Red gets a five-entry ramp whose middle entry is half transparent, blue loses its ramp and
  // pink gets an empty one.
  alter_registry([&](kv_core::registry::Registry& registry) {
    registry.palette.dyes.insert_or_assign("red", kv_core::pixel::Ramp(std::begin(five), std::end(five)));
    registry.palette.dyes.erase("blue");
    registry.palette.dyes.insert_or_assign("pink", kv_core::pixel::Ramp{});
  });
  const Color undyed = Color::rgba(38, 28, 20);
  const struct {
    std::uint8_t dye;
    Color ink;
  } cases[] = {
      {5, Color::rgba(3, 0, 0)},        // red: entry 2 of five, made opaque
      {0, Color::rgba(0xe0, 0xe0, 0xe0)},  // white: entry 1 of three
      {12, undyed},                     // blue: no ramp
      {15, undyed},                     // pink: an empty ramp
      {16, undyed},
      {255, undyed},
  };
  for (const auto& c : cases) {
    const std::vector<BatchQuad> quads = drawn_sign(sign_of({"A", "", "", ""}, 0, false, c.dye));
    ASSERT_EQ(quads.size(), 1u);
    // Only the first corner's colour is checked; the case's dye number is printed on failure.
    EXPECT_EQ(quads[0].colors[0], c.ink) << "dye " << int{c.dye};
  }
}

// Distance is taken from the sign's cell corner, not its centre: 32 blocks away along -x still
// draws, 33 does not.
TEST_F(SignScene, SignsFartherThan32BlocksFromTheirLowestCornerAreNotDrawn) {
  eye.position = glm::dvec3(sign_cell) - glm::dvec3(32, 0, 0);
  EXPECT_EQ(drawn_sign(sign_of({"A", "", "", ""})).size(), 1u);  // its centre is 32.5 away
  eye.position.x -= 1;
  EXPECT_TRUE(drawn_sign(sign_of({"A", "", "", ""})).empty());
}

}  // namespace
}  // namespace kv_render_test
