#include "shape_world.hpp"

#include "kv_core/weave.hpp"

namespace {

using glm::vec3;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;
using kv_core::block::StateId;
using kv_core::blockentity::BlockEntity;
using kv_core::math::BlockPos;
using kv_render::mesh::quad::Quad;
using kv_test::bounds;
using Quads = std::vector<Quad>;

constexpr std::uint8_t red = 5, blue = 12;

BlockEntity design(std::initializer_list<std::pair<std::size_t, std::uint8_t>> cells) {
  kv_core::weave::Cells grid;
  grid.fill(kv_core::weave::empty_cell);
  for (const auto& [index, dye] : cells) grid[index] = dye;
  return kv_core::weave::Design::make(grid, "").value().entity();
}

class Woven : public kv_test::ShapeWorld {
 protected:
  Woven() {
    cloth = add({.name = "cloth", .shape = ShapeKind::woven, .props = {Prop::facing, Prop::face}, .alternates = {50}});
    rug = add({.name = "rug", .shape = ShapeKind::carpet, .props = {Prop::facing}, .tags = {"woven"}});
    chain = add({.name = "chain", .shape = ShapeKind::chain, .props = {Prop::axis}});
  }
  StateId cloth_on(unsigned face, unsigned facing = 2) const {
    return state(cloth, {{Prop::face, face}, {Prop::facing, facing}});
  }
  std::array<std::uint8_t, 3> color_of(std::uint8_t dye) const {
    const std::uint32_t c = kv_core::weave::cloth_color(world.registry.palette, dye);
    return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c >> 16)};
  }

  kv_core::block::BlockId cloth, rug, chain;
};

TEST_F(Woven, WithoutADesignOnlyTheHardware) {
  const Quads posts = quads_of(cloth_on(0));
  ASSERT_EQ(posts.size(), 3u * 6);  // rod and two posts
  EXPECT_EQ(bounds(posts).min, vec3(-1, 0, 7));
  EXPECT_EQ(bounds(posts).max, vec3(17, 17.5f, 9));
  EXPECT_EQ(posts[0].layer, 3);  // the side texture
  EXPECT_TRUE(quads_of(state(rug)).empty());
}

TEST_F(Woven, PatchesFrontBackAndRims) {
  // Cell (0, 0) red, at the cloth's top right seen from the front.
  const BlockEntity one = design({{0, red}});
  const Quads hanging = quads_of(cloth_on(0), {0, 10, 0}, &one);
  ASSERT_EQ(hanging.size(), 1u + 1 + 4 + 18);
  EXPECT_EQ(hanging[0].light_face, 2);  // the front, facing north
  EXPECT_EQ(bounds({hanging[0]}).min, vec3(15, 15, 7.5f));
  EXPECT_EQ(bounds({hanging[0]}).max, vec3(16, 16, 7.5f));
  EXPECT_EQ(hanging[0].color, color_of(red));
  EXPECT_EQ(hanging[0].layer, 50);
  // The empty cells are not mirror images: the back shows the front's cells.
  EXPECT_EQ(hanging[1].light_face, 3);
  EXPECT_EQ(bounds({hanging[1]}).min, vec3(15, 15, 8.5f));
  EXPECT_EQ(hanging[1].color, color_of(red));
  const std::uint8_t rims[] = {1, 0, 5, 4};  // top, bottom, left, right
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(hanging[2 + i].light_face, rims[i]) << i;

  // Mirror-image empty cells: the back is the mirror image.
  const BlockEntity pair = design({{0, red}, {15, blue}});
  const Quads mirrored = quads_of(cloth_on(0), {0, 10, 0}, &pair);
  ASSERT_EQ(mirrored.size(), 2u + 2 + 8 + 18);
  EXPECT_EQ(mirrored[2].color, color_of(blue));  // back, cell (0, 0)
  EXPECT_EQ(bounds({mirrored[2]}).min.x, 15);
  EXPECT_EQ(mirrored[3].color, color_of(red));

  // A carpet lies on the floor, front up; columns toward -x, rows toward -z.
  const Quads carpet = quads_of(state(rug, {{Prop::facing, 2}}), {0, 10, 0}, &one);
  ASSERT_EQ(carpet.size(), 6u);
  EXPECT_EQ(carpet[0].light_face, 1);
  EXPECT_EQ(bounds({carpet[0]}).min, vec3(15, 1, 15));
  EXPECT_EQ(carpet[1].light_face, 0);
}

TEST_F(Woven, RunsShareTheirRodWithEndsOnlyAtTheOpenSides) {
  // Three wall cloths facing north in a row along x: east is A, west is B.
  for (const int x : {0, 1, 2}) kv_test::put(world.world, {x, 10, 0}, cloth_on(1));
  kv_test::put(world.world, {5, 10, 0}, cloth_on(1));
  kv_test::put(world.world, {5, 11, 0}, cloth_on(1));     // the same piece above
  kv_test::put(world.world, {6, 11, 0}, cloth_on(1, 3));  // beside it, facing another way
  const Quads west_end = quads_of(cloth_on(1), {0, 10, 0});
  ASSERT_EQ(west_end.size(), 2u * 6);
  EXPECT_EQ(bounds(west_end).min, vec3(-1, 15.5f, 14));
  EXPECT_EQ(bounds(west_end).max, vec3(16, 17.5f, 16));
  EXPECT_EQ(quads_of(cloth_on(1), {1, 10, 0}).size(), 6u);  // the rod alone
  EXPECT_EQ(bounds(quads_of(cloth_on(1), {2, 10, 0})).max.x, 17);
  EXPECT_TRUE(quads_of(cloth_on(1), {5, 10, 0}).empty());
  EXPECT_EQ(quads_of(cloth_on(1), {5, 11, 0}).size(), 3u * 6);

  // From the ceiling: two cords, or one hanger under a chain.
  EXPECT_EQ(quads_of(cloth_on(2), {0, 30, 0}).size(), 3u * 6);
  kv_test::put(world.world, {0, 41, 0}, state(chain));
  const Quads hung = quads_of(cloth_on(2), {0, 40, 0});
  ASSERT_EQ(hung.size(), 2u * 6);
  EXPECT_EQ(bounds({hung.begin() + 6, hung.end()}).min, vec3(7.5f, 14, 7.5f));
  EXPECT_EQ(bounds({hung.begin() + 6, hung.end()}).max, vec3(8.5f, 16, 8.5f));
}

TEST_F(Woven, TurnsByFacingAndMirrorsRows) {
  // Facing east, the front turns toward east.
  const BlockEntity one = design({{0, red}});
  const Quads east = quads_of(cloth_on(0, 3), {0, 10, 0}, &one);
  EXPECT_EQ(east[0].light_face, 5);
  kv_core::weave::Design d = kv_core::weave::Design::of_entity(&one);
  const auto mirrored = kv_render::mesh::shapes::woven::mirror_design(d);
  EXPECT_EQ(mirrored.cells[15], red);
  EXPECT_EQ(mirrored.cells[0], kv_core::weave::empty_cell);
}

}  // namespace
