/*
 * Checks the two quads drawn for a picture hung on a wall: a plain backing followed by the picture
 * itself, textured from the skins atlas. PictureScene builds pictures of a given size and facing
 * with a byte ramp as pixels and fixed light 11 and 6, and draws one through ExtrasScene. The
 * tests check corner positions for each facing, textures, colours and light, and pictures the
 * skins store refuses.
 */
#include "extras_scene.hpp"
#include "kv_core/color.hpp"
#include "kv_render/entity/skins.hpp"
#include "kv_render/renderer.hpp"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::math::BlockPos;
using kv_render::mesh::extras::Photo;

constexpr BlockPos picture_cell{-3, 65, 4};

class PictureScene : public ExtrasScene {
 protected:
  void SetUp() override {
    ExtrasScene::SetUp();
    eye.position = {0.5, 66.5, 0.5};
  }

  std::vector<BatchQuad> drawn_photo(const Photo& photo) {
    kv_render::mesh::extras::Extras extras;
    extras.pictures.push_back(photo);
    return drawn(extras);
  }

  static Photo photo_of(std::uint16_t width, std::uint16_t height, std::uint8_t facing = 0) {
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 3);
    // Three bytes per pixel; the ramp 40 + 7i wraps past 255 through the cast.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(40 + i * 7);
    return {std::move(pixels), picture_cell, width, height, 11, 6, facing};
  }
};

void expect_in_cell(const glm::vec3& actual, const glm::vec3& offset, const std::string& what) {
  const glm::vec3 expected = glm::vec3(picture_cell) + offset;
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(actual[axis], expected[axis], 1e-4f) << what << " axis " << axis;
}

TEST_F(PictureScene, TheBackingAndThePictureHangOnTheirSide) {
  const struct {
    std::uint8_t facing;
    glm::vec3 backing_top_left;
    glm::vec3 backing_bottom_right;
    glm::vec3 picture_top_left;
    glm::vec3 picture_bottom_right;
  } cases[] = {
      {0, {0.9375f, 0.9375f, 0.9355f}, {0.0625f, 0.0625f, 0.9355f}, {0.890625f, 0.890625f, 0.9335f},
       {0.109375f, 0.109375f, 0.9335f}},
      {1, {0.0645f, 0.9375f, 0.9375f}, {0.0645f, 0.0625f, 0.0625f}, {0.0665f, 0.890625f, 0.890625f},
       {0.0665f, 0.109375f, 0.109375f}},
      {2, {0.0625f, 0.9375f, 0.0645f}, {0.9375f, 0.0625f, 0.0645f}, {0.109375f, 0.890625f, 0.0665f},
       {0.890625f, 0.109375f, 0.0665f}},
      {3, {0.9355f, 0.9375f, 0.0625f}, {0.9355f, 0.0625f, 0.9375f}, {0.9335f, 0.890625f, 0.109375f},
       {0.9335f, 0.109375f, 0.890625f}},
  };
  // In each facing the backing spans 1/16 to 15/16 of the cell and the picture 7/64 to 57/64, with
  // the picture 0.002 nearer the cell's middle than the backing.
  for (const auto& c : cases) {
    const std::string what = "facing " + std::to_string(c.facing);
    const std::vector<BatchQuad> quads = drawn_photo(photo_of(3, 2, c.facing));
    ASSERT_EQ(quads.size(), 2u) << what;
    expect_in_cell(quads[0].corners[0], c.backing_top_left, what + " backing");
    expect_in_cell(quads[0].corners[2], c.backing_bottom_right, what + " backing");
    expect_in_cell(quads[1].corners[0], c.picture_top_left, what + " picture");
    expect_in_cell(quads[1].corners[2], c.picture_bottom_right, what + " picture");
    // Corner 1 is the other top corner: the quads are squares, not bows.
    EXPECT_NEAR(quads[0].corners[1].y, quads[0].corners[0].y, 1e-5f) << what;
    EXPECT_NEAR(quads[1].corners[3].y, quads[1].corners[2].y, 1e-5f) << what;
  }
}

TEST_F(PictureScene, ThePictureShowsItsRectangleOfTheSkinsAtlasOverAPlainBacking) {
  const Photo photo = photo_of(3, 2);
  const std::vector<BatchQuad> quads = drawn_photo(photo);
  ASSERT_EQ(quads.size(), 2u);
  // The same size and pixels must give back the rectangle the draw already used, so its UVs can be
  // compared.
  const auto rect = offscreen.renderer->skins->picture(offscreen.renderer->queue, 3, 2, photo.pixels);  // cached
  ASSERT_TRUE(rect);

  const BatchQuad& backing = quads[0];
  EXPECT_EQ(backing.texture, kv_render::dynamic::TextureKind::plain);
  EXPECT_EQ(backing.colors[0], kv_core::Color::rgba(238, 234, 224));
  // The plain backing expects zero UVs at corner 2 and a warm off-white colour.
  EXPECT_EQ(backing.uv[2], glm::vec2(0));
  const BatchQuad& picture = quads[1];
  EXPECT_EQ(picture.texture, kv_render::dynamic::TextureKind::skins);
  EXPECT_EQ(picture.colors[0], kv_core::Color::rgba(255, 255, 255));
  EXPECT_EQ(picture.uv[0], glm::vec2(rect->x, rect->y) / 1024.0f);
  EXPECT_EQ(picture.uv[2], glm::vec2(rect->x + 3, rect->y + 2) / 1024.0f);
  for (const BatchQuad& quad : quads) {
    EXPECT_EQ(quad.sky, 11);
    EXPECT_EQ(quad.block, 6);
    EXPECT_EQ(quad.material, kv_render::dynamic::Material{});
  }
}

TEST_F(PictureScene, APictureTheStoreCannotTakeDrawsNoBackingEither) {
  // Width 257 is refused, as is a 2 × 2 picture one byte short of 12; either way not even the
  // backing is drawn.
  EXPECT_TRUE(drawn_photo(photo_of(257, 1)).empty());
  Photo short_of_bytes = photo_of(2, 2);
  short_of_bytes.pixels.pop_back();
  EXPECT_TRUE(drawn_photo(short_of_bytes).empty());
}

}  // namespace
}  // namespace kv_render_test
