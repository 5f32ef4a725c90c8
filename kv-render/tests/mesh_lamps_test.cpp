/*
 * Checks the shape builders for lamps and thin blocks: torches, lanterns, candles, chains and
 * portals. Each test builds one state's quads through the ShapeWorld fixture's quads_of and checks
 * quad counts, pixel bounds (a cell spans 0 to 16), texture layers, light faces and flags. The
 * last test runs the full Mesher instead, to show that double-sided quads are emitted twice.
 */
#include "shape_world.hpp"

#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/snapshot.hpp"

namespace {

using glm::vec2;
using glm::vec3;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;
using kv_core::block::StateId;
using kv_core::math::BlockPos;
using kv_render::mesh::quad::Quad;
using kv_test::bounds;
namespace flag = kv_render::mesh::quad::flag;
using Quads = std::vector<Quad>;

// The flag bits a burning light source carries. expect_flags masks by exactly these, so other bits
// such as double_sided never affect its checks.
constexpr std::uint8_t lit = flag::flat | flag::glow | flag::no_shade;

class Lamps : public kv_test::ShapeWorld {
 protected:
  Lamps() {
    using kv_core::block::shape_props;
    // Alternate 110 is the layer an unlit torch switches to.
    torch = add({.name = "torch",
                 .shape = ShapeKind::torch,
                 .props = shape_props(ShapeKind::torch),
                 .alternates = {110},
                 .flags = 0,
                 .light = 14});
    lantern = add({.name = "lantern",
                   .shape = ShapeKind::lantern,
                   .props = shape_props(ShapeKind::lantern),
                   .flags = 0,
                   .light = 15});
    // No light level: candles glow only through their lit property, if at all.
    candle = add({.name = "candle", .shape = ShapeKind::candle, .props = shape_props(ShapeKind::candle), .flags = 0});
    chain = add({.name = "chain", .shape = ShapeKind::chain, .props = {Prop::axis}, .flags = 0});
    portal = add({.name = "portal", .shape = ShapeKind::portal, .props = {Prop::axis}, .flags = 0, .light = 11});
    slab = add({.name = "slab", .shape = ShapeKind::slab, .props = shape_props(ShapeKind::slab)});
  }
  // Compares only the lit bits of each quad, so an empty quad list passes trivially.
  static void expect_flags(const Quads& quads, std::uint8_t flags) {
    for (const Quad& quad : quads) EXPECT_EQ(quad.flags & lit, flags);
  }

  kv_core::block::BlockId torch, lantern, candle, chain, portal, slab;
};

TEST_F(Lamps, Torches) {
  // A lit standing torch is a 2 × 10 × 2 pixel post centred on the cell, six quads.
  const Quads burning = quads_of(state(torch, {{Prop::lit, 1}}));
  ASSERT_EQ(burning.size(), 6u);
  EXPECT_EQ(bounds(burning).min, vec3(7, 0, 7));
  EXPECT_EQ(bounds(burning).max, vec3(9, 10, 9));
  EXPECT_EQ(burning[0].layer, 3);
  expect_flags(burning, lit);

  // Unlit, it takes its alternate layer and keeps only flat.
  const Quads out = quads_of(state(torch, {{Prop::lit, 0}}));
  EXPECT_EQ(out[0].layer, 110);
  expect_flags(out, flag::flat);

  // On a wall facing north it leans out from z 16 toward the north.
  const Quads north = quads_of(state(torch, {{Prop::lit, 1}, {Prop::face, 1}, {Prop::facing, 2}}));
  EXPECT_EQ(bounds(north).max.z, 16);
  EXPECT_LT(bounds(north).min.z, 14);
  // A leaning torch is never culled against a neighbour face.
  EXPECT_EQ(north[0].cull_face, kv_render::mesh::quad::never_culled);
  // Facing east it is turned a quarter: against the wall at x 0.
  const Quads east = quads_of(state(torch, {{Prop::lit, 1}, {Prop::face, 1}, {Prop::facing, 3}}));
  EXPECT_EQ(bounds(east).min.x, 0);
  EXPECT_GT(bounds(east).max.x, 2);
}

TEST_F(Lamps, Lanterns) {
  // Face 2 hangs the lantern from above: a six-quad body plus five more quads, with bounds
  // reaching the cell's top at y 16.
  const Quads hanging = quads_of(state(lantern, {{Prop::face, 2}, {Prop::lit, 1}}));
  ASSERT_EQ(hanging.size(), 6u + 5);  // no handle
  EXPECT_EQ(bounds(hanging).min, vec3(5, 7, 5));
  EXPECT_EQ(bounds(hanging).max, vec3(11, 16, 11));
  expect_flags(hanging, lit);

  // The slab sits at y 9, directly under where the lantern is built.
  kv_test::put(world.world, {0, 9, 0}, state(slab));  // a bottom slab
  const Quads standing = quads_of(state(lantern, {{Prop::lit, 1}}));
  ASSERT_EQ(standing.size(), 6u + 5 + 1);
  // On the bottom slab the lantern drops by half a block, 8 pixels, to stand on the slab's top.
  EXPECT_EQ(bounds(standing).min, vec3(5, -8, 5));  // sunk half a block onto the slab
  // The last quad is double-sided, and its uv begins at x 11/16.
  EXPECT_EQ(standing.back().flags & flag::double_sided, flag::double_sided);
  EXPECT_EQ(standing.back().uv[0], vec2(0.6875f, 0));
  // Built at y 20 there is nothing below, so the lantern stands on the cell floor at 0.
  EXPECT_EQ(bounds(quads_of(state(lantern, {{Prop::lit, 1}}), {0, 20, 0})).min.y, 0);
}

TEST_F(Lamps, CandlesChainsAndPortals) {
  // Count 3 draws four candles of seven quads each: a six-quad box and one wick, 4 × 7 = 28. Count
  // 1 draws two, 14 quads.
  const Quads four = quads_of(state(candle, {{Prop::count, 3}}));
  ASSERT_EQ(four.size(), 28u);
  EXPECT_EQ(bounds({four.begin(), four.begin() + 6}).min, vec3(5, 0, 5));
  EXPECT_EQ(bounds({four[6]}).min, vec3(5.5f, 6, 6));  // the first wick
  // Unlit candles carry only the flat bit.
  expect_flags(four, flag::flat);
  EXPECT_EQ(quads_of(state(candle, {{Prop::count, 1}})).size(), 14u);

  // Axis 1 lays the chain along x: two quads spanning the whole cell in x, both double-sided.
  const Quads along_x = quads_of(state(chain, {{Prop::axis, 1}}));
  ASSERT_EQ(along_x.size(), 2u);
  EXPECT_EQ(bounds(along_x).min.x, 0);
  EXPECT_EQ(bounds(along_x).max.x, 16);
  EXPECT_EQ(along_x[0].flags, flag::flat | flag::double_sided);
  // The default axis is vertical, reaching the cell top.
  EXPECT_EQ(bounds(quads_of(state(chain))).max.y, 16);

  // Axis 2 turns the portal so its two quads face light faces 4 and 5, with the pane starting at x
  // 6. The default axis faces light face 2.
  const Quads across_z = quads_of(state(portal, {{Prop::axis, 2}}));
  ASSERT_EQ(across_z.size(), 2u);
  EXPECT_EQ(across_z[0].light_face, 4);
  EXPECT_EQ(across_z[1].light_face, 5);
  EXPECT_EQ(bounds({across_z[0]}).min.x, 6);
  expect_flags(across_z, lit);
  EXPECT_EQ(quads_of(state(portal))[0].light_face, 2);
}

// The mesher writes each double-sided quad twice. Four candles give 28 quads, and their four wicks
// are drawn again: 28 + 4 = 32.
TEST_F(Lamps, FourCandlesMakeThirtyTwoQuadsOnceEmitted) {
  // The wicks are double-sided: drawn twice.
  auto registry = std::make_shared<kv_core::registry::Registry>(world.registry);
  // The mesher gets its own copy of the fixture registry and an empty alpha list.
  const kv_render::mesh::Mesher mesher(registry,
                                       std::make_shared<const std::vector<kv_render::textures::mips::Alpha>>());
  auto snapshot = kv_render::mesh::snapshot::Snapshot::empty({0, 0, 0}, 0);
  snapshot.blocks[kv_render::mesh::snapshot::Snapshot::index(3, 3, 3)] = state(candle, {{Prop::count, 3}});
  EXPECT_EQ(mesher.mesh(snapshot, true).quads(), 32u);
}

}  // namespace
