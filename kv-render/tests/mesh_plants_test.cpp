/*
 * Checks shape builders for plants and furniture-like blocks. It covers plant offsets hashed from
 * the column, the mesher placing plant quads where the shape puts them, and fire's glowing quads.
 * A table covers crops, lily-like pads, pots, doors, trapdoors, cake, signs and models joined with
 * like neighbours. The fixture registers every block and pushes four one-element models into the
 * registry for the bench's join variants.
 */
#include "shape_world.hpp"

#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/snapshot.hpp"

#include <glm/common.hpp>

#include <functional>
#include <memory>

namespace {

using glm::vec2;
using glm::vec3;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;
using kv_core::block::StateId;
using kv_core::math::BlockPos;
using kv_render::mesh::quad::Quad;
using kv_test::bounds;
using kv_test::near;
namespace flag = kv_render::mesh::quad::flag;
namespace shapes = kv_render::mesh::shapes;
using Quads = std::vector<Quad>;

class PlantsAndFurniture : public kv_test::ShapeWorld {
 protected:
  PlantsAndFurniture() {
    using enum Prop;
    // Replaceable is what gives a plant a downward offset in plant_offset. The flower, with flags
    // 0, gets none.
    const std::uint32_t loose = kv_core::block::flag::replaceable;
    flower = add({.name = "flower", .shape = ShapeKind::cross, .tags = {"flower"}, .flags = 0});
    grass = add({.name = "tall_grass", .shape = ShapeKind::cross, .tags = {"plant"}, .flags = loose});
    fire = add({.name = "fire", .shape = ShapeKind::cross, .flags = 0});
    // The crop's ages map onto three alternates. An age beyond them keeps the last, 22. bare_crop
    // has none and stays on its own layer.
    crop = add({.name = "crop", .shape = ShapeKind::crop, .props = {age}, .alternates = {20, 21, 22}});
    bare_crop = add({.name = "bare_crop", .shape = ShapeKind::crop, .props = {age}});
    pad = add({.name = "pad", .shape = ShapeKind::flat});
    water = add({.name = "water", .shape = ShapeKind::fluid, .props = {level}, .flags = 0});
    pot = add({.name = "pot", .shape = ShapeKind::flower_pot});
    bush = add({.name = "bush", .shape = ShapeKind::model});
    door = add({.name = "door",
                .shape = ShapeKind::door,
                .props = kv_core::block::shape_props(ShapeKind::door),
                .alternates = {30, 31}});
    trapdoor = add(
        {.name = "trapdoor", .shape = ShapeKind::trapdoor, .props = kv_core::block::shape_props(ShapeKind::trapdoor)});
    // The cake's cut face uses its single alternate, 40.
    cake = add({.name = "cake", .shape = ShapeKind::cake, .props = {bites}, .alternates = {40}});
    sign = add({.name = "sign", .shape = ShapeKind::sign, .props = kv_core::block::shape_props(ShapeKind::sign)});
    bench = add({.name = "bench", .shape = ShapeKind::model, .props = {facing}});
    stone = add({.name = "stone"});
    // Model 0 a box; models 1 to 3 the bench's joined variants, each one
    // element whose width tells it apart.
    for (float width : {16.0f, 1.0f, 2.0f, 3.0f}) {
      kv_core::model::Element element;
      element.to = {width, 16, 16};
      // Only face 1 is given, so each joined bench variant draws a single quad at the element's
      // top, y 16.
      element.faces[1] = kv_core::model::ElementFace{{0, 0, 16, 16}, 9};
      world.registry.models.push_back({{element}});
    }
    // Join variants point at models 1 to 3, whose widths of 1, 2 and 3 pixels tell the tests which
    // one was picked.
    block(bench).join = std::array<std::uint16_t, 3>{1, 2, 3};
  }

  kv_core::block::BlockId flower, grass, fire, crop, bare_crop, pad, water, pot, bush, door, trapdoor, cake, sign,
      bench, stone;
};

// The offset depends only on the column, never on y, so y 3 and 70 give the same bounds.
TEST_F(PlantsAndFurniture, PlantOffsetHashesTheColumnUnsigned) {
  // At (0, 0) the hash is 0: the offset is the lowest in x and z.
  for (const int y : {3, 70}) {
    // Hash 0 gives the lowest offset: (0/15 - 0.5) · 0.3 = -0.15 on x and z. It is added to the
    // plant's 0.05 inset.
    EXPECT_TRUE(near(bounds(quads_of(state(flower), {0, y, 0})).min / 16.0f, vec3(0.05f - 0.15f, 0, 0.05f - 0.15f)));
  }
  // With the last argument false no offset is applied, leaving the bare 0.05 inset: 0.8 pixels.
  EXPECT_EQ(bounds(quads_of(state(flower), {0, 3, 0}, nullptr, false)).min, vec3(0.8f, 0, 0.8f));
  // At (-3, -7): f = 0x578C0D43 taken modulo 2^32 with logical shifts, so
  // dx = (3/15 - 0.5)·0.3, dz = (4/15 - 0.5)·0.3 and, for a replaceable plant
  // without halves, dy = -(13/15)·0.15.
  const vec3 offset = shapes::plants::plant_offset(block(grass), {-3, 40, -7});
  EXPECT_TRUE(near(offset, vec3(-0.09f, -0.13f, -0.07f))) << offset.x << " " << offset.y << " " << offset.z;
  // The flower is not replaceable, so its vertical offset is 0 even in the same column.
  EXPECT_EQ(shapes::plants::plant_offset(block(flower), {-3, 0, -7}).y, 0.0f);
  // The built grass lands at its 0.05 inset plus the hashed offset, and its floor drops to -0.13.
  EXPECT_TRUE(near(bounds(quads_of(state(grass), {-3, 40, -7})).min / 16.0f,
                   vec3(0.05f, 0, 0.05f) + vec3(-0.09f, -0.13f, -0.07f)));
}

TEST_F(PlantsAndFurniture, MeshedPlantsStandWhereTheirShapePutsThem) {
  // The mesher moves a plant's quads drawn alone: each must land where the
  // shape built at its place in the world puts it, front then back.
  namespace mesh = kv_render::mesh;
  // A full mesher over a copy of the registry, with an empty alpha list.
  const mesh::Mesher mesher(std::make_shared<kv_core::registry::Registry>(world.registry),
                            std::make_shared<const std::vector<kv_render::textures::mips::Alpha>>());
  auto snapshot = mesh::snapshot::Snapshot::empty({-2, 3, 5}, 0);
  // The cells include the section's two extreme corners, 0 and 15, as well as interior ones.
  const std::pair<BlockPos, StateId> placed[] = {
      {{0, 0, 0}, state(flower)}, {{7, 0, 0}, state(grass)}, {{3, 9, 15}, state(grass)}, {{15, 15, 15}, state(flower)}};
  for (const auto& [cell, plant] : placed) snapshot.blocks[mesh::snapshot::Snapshot::index(cell)] = plant;
  const mesh::Mesh meshed = mesher.mesh(snapshot, true);
  // Four plants, two quads each, every quad written as eight vertices.
  ASSERT_EQ(meshed.solid.size(), 4u * 2 * 8);
  std::size_t next = 0;
  for (const auto& [cell, plant] : placed) {
    // Building at the world position origin + cell makes the expected quads hash the same column
    // offset as the mesher does.
    for (const Quad& quad : quads_of(plant, snapshot.origin() + cell)) {
      // Each quad is written front then back: corners 0 to 3, then the reversed winding 1, 0, 3,
      // 2.
      for (const std::size_t corner : {0, 1, 2, 3, 1, 0, 3, 2}) {
        // Vertex positions are section-relative fixed point: cell plus corner, times 1024,
        // rounded.
        const vec3 expected = glm::round((vec3(cell) + quad.corners[corner]) * 1024.0f);
        const auto& written = meshed.solid[next++].pos_layer;
        EXPECT_EQ(vec3(written[0], written[1], written[2]), expected) << next;
      }
    }
  }
}

TEST_F(PlantsAndFurniture, FireGlowsOnEveryQuad) {
  const Quads quads = quads_of(state(fire));
  ASSERT_EQ(quads.size(), 6u);
  // The first two quads reach 20 pixels, above the cell. The other four stop at 18.
  EXPECT_EQ(bounds({quads[0], quads[1]}).max.y, 20);
  for (std::size_t i = 2; i < 6; ++i) EXPECT_EQ(bounds({quads[i]}).max.y, 18) << i;
  // The side quads sit 0.025 in from the cell edge, and each is turned a quarter from the one
  // before.
  EXPECT_TRUE(near(quads[2].corners[0], vec3(0, 18.0f / 16, 0.025f)));
  EXPECT_TRUE(near(quads[3].corners[0], vec3(0.975f, 18.0f / 16, 0)));  // turned once: inside the east side
  for (const Quad& quad : quads) EXPECT_EQ(quad.flags & (flag::glow | flag::no_shade), flag::glow | flag::no_shade);
}

TEST_F(PlantsAndFurniture, EdgeCases) {
  using enum Prop;
  // Water at y 20 lies under the pad case built at y 21.
  kv_test::put(world.world, {0, 20, 0}, state(water));
  // Benches at x 8 and 6 flank x 7, which is built but not placed, so it sees two like neighbours.
  kv_test::put(world.world, {8, 20, 8}, state(bench, {{facing, 2}}));
  kv_test::put(world.world, {6, 20, 8}, state(bench, {{facing, 2}}));
  // The bench at x 9, z 12 has one like neighbour at x 8. The one at x 10 faces another way and
  // does not count.
  kv_test::put(world.world, {8, 20, 12}, state(bench, {{facing, 2}}));
  kv_test::put(world.world, {10, 20, 12}, state(bench, {{facing, 3}}));  // faces another way: not joined
  // A plant name matching no block leaves the pot bare, while "bush" names a registered model
  // block.
  const kv_core::blockentity::BlockEntity unknown = kv_core::blockentity::FlowerPot{"nothing_like_it"};
  const kv_core::blockentity::BlockEntity potted = kv_core::blockentity::FlowerPot{"bush"};

  struct Case {
    const char* name;
    StateId state;
    BlockPos pos;
    const kv_core::blockentity::BlockEntity* entity;
    std::size_t quads;
    shapes::PixelBox box;
    std::function<void(const Quads&)> check;
  };
  // Each case gives the quad count and the expected pixel bounds. The check callback, if any,
  // inspects single quads.
  const Case cases[] = {
      {"crop past its textures",
       state(crop, {{age, 7}}),
       {0, 10, 0},
       nullptr,
       4,
       {{0, -1, 0}, {16, 15, 16}},
       [](const Quads& q) { EXPECT_EQ(q[0].layer, 22); }},
      {"crop without textures",
       state(bare_crop, {{age, 2}}),
       {0, 10, 0},
       nullptr,
       4,
       {{0, -1, 0}, {16, 15, 16}},
       [](const Quads& q) { EXPECT_EQ(q[0].layer, 3); }},
      {"pad over water",
       state(pad),
       {0, 21, 0},
       nullptr,
       1,
       {vec3(0, 16 * (1.0f / 64 - 1.0f / 9), 0), {16, 16 * (1.0f / 64 - 1.0f / 9), 16}},
       [](const Quads& q) { EXPECT_EQ(q[0].flags, flag::flat | flag::double_sided); }},
      {"pad on the ground", state(pad), {0, 10, 0}, nullptr, 1, {{0, 0.25f, 0}, {16, 0.25f, 16}}, nullptr},
      {"pot of an unknown plant",
       state(pot),
       {0, 10, 0},
       &unknown,
       6,
       {{5, 0, 5}, {11, 6, 11}},
       [](const Quads& q) { EXPECT_EQ(q[1].uv[0], vec2(5, 5) / 16.0f); }},
      {"pot of a model plant",
       state(pot),
       {0, 10, 0},
       &potted,
       7,
       {{5, 0, 5}, {11, 12, 11}},
       [](const Quads& q) {
         // Seven quads: the six-quad pot plus one from the potted model, whose only face is its
         // top.
         EXPECT_EQ(bounds({q[6]}).min, vec3(5, 12, 5));  // the bush's top, 0.375 the size, on the rim
         EXPECT_EQ(bounds({q[6]}).max, vec3(11, 12, 11));
         EXPECT_TRUE(q[6].flags & flag::flat);
       }},
      {"open right-hinged door",
       state(door, {{facing, 2}, {open, 1}, {hinge, 1}}),
       {0, 10, 0},
       nullptr,
       6,
       {{13, 0, 0}, {16, 16, 16}},
       [](const Quads& q) {
         // Open with a right hinge, the door is a 3-pixel slab against x 16. Its west face's uv
         // runs mirrored, from u 1 back to 0.
         EXPECT_EQ(q[4].uv[0], vec2(16, 0) / 16.0f);  // west mirrored
         EXPECT_EQ(q[4].uv[1], vec2(0, 0));
         EXPECT_EQ(q[5].uv[0], vec2(0, 0));
         EXPECT_EQ(q[0].uv[2], vec2(3, 16) / 16.0f);  // not across the thin axis: its own size
         // The lower half uses alternate 30 and the upper half 31.
         EXPECT_EQ(q[0].layer, 30);
       }},
      {"upper half of a closed door facing east",
       state(door, {{facing, 3}, {half, 1}}),
       {0, 10, 0},
       nullptr,
       6,
       {{0, 0, 0}, {3, 16, 16}},
       [](const Quads& q) { EXPECT_EQ(q[0].layer, 31); }},
      {"closed upper trapdoor facing east, not turned",
       state(trapdoor, {{facing, 3}, {half, 1}}),
       {0, 10, 0},
       nullptr,
       6,
       {{0, 13, 0}, {16, 16, 16}},
       nullptr},
      {"open trapdoor facing east",
       state(trapdoor, {{facing, 3}, {open, 1}}),
       {0, 10, 0},
       nullptr,
       6,
       {{0, 0, 0}, {3, 16, 16}},
       nullptr},
      {"cake with three bites",
       state(cake, {{bites, 3}}),
       {0, 10, 0},
       nullptr,
       6,
       {{7, 0, 1}, {15, 8, 15}},
       [](const Quads& q) {
         // Three bites leave the cake starting at x 7. The cut face takes the cake's alternate,
         // while the next quad keeps another layer.
         EXPECT_EQ(q[4].layer, 40);
         EXPECT_EQ(q[5].layer, 6);
       }},
      {"hanging sign",
       state(sign, {{face, 2}, {facing, 2}}),
       {0, 10, 0},
       nullptr,
       12,
       {{0, 0, 7}, {16, 16, 9}},
       nullptr},
      {"wall sign facing south",
       state(sign, {{face, 1}, {facing, 0}}),
       {0, 10, 0},
       nullptr,
       6,
       {{0, 4.5f, 0}, {16, 12.5f, 2}},
       nullptr},
      {"model between two like neighbours",
       state(bench, {{facing, 2}}),
       {7, 20, 8},
       nullptr,
       1,
       {{0, 16, 0}, {3, 16, 16}},
       nullptr},
      {"model with one like neighbour",
       state(bench, {{facing, 2}}),
       {9, 20, 12},
       nullptr,
       1,
       {{0, 16, 0}, {2, 16, 16}},
       nullptr},
  };
  // Every case runs with its own entity pointer, so the pot cases see their block entity and the
  // rest see none.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Quads quads = quads_of(test.state, test.pos, test.entity);
    ASSERT_EQ(quads.size(), test.quads);
    // Bounds are compared with a tolerance because offsets and the pad height come out as
    // fractions.
    EXPECT_TRUE(near(bounds(quads).min, test.box.min)) << bounds(quads).min.y;
    EXPECT_TRUE(near(bounds(quads).max, test.box.max)) << bounds(quads).max.y;
    if (test.check) test.check(quads);
  }
}

}  // namespace
