/*
 * Checks the quads the mesher emits for redstone-family blocks, using the ShapeWorld fixture's add
 * to register blocks and its state and quads_of to place and mesh them. The Redstone fixture
 * registers wire, rails, repeaters, comparators, levers and buttons with alternate texture layers.
 * The torch block is registered only through add_torch, so tests can compare the same state with
 * and without it. Tests read the layers, colours, flags and pixel bounds of quads by index in emit
 * order. Any change to the order in which a shape emits its boxes therefore breaks these checks.
 */
#include "shape_world.hpp"

#include <functional>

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
using Quads = std::vector<Quad>;

class Redstone : public kv_test::ShapeWorld {
 protected:
  Redstone() {
    using kv_core::block::shape_props;
    // Wire has alternates 60 and 61, and the cases below expect 60 on the centre dot and 61 on
    // every arm.
    wire = add({.name = "wire", .shape = ShapeKind::wire, .props = {Prop::power}, .alternates = {60, 61}, .flags = 0});
    stone = add({.name = "stone", .flags = kv_test::opaque_cube});
    rail = add({.name = "rail", .shape = ShapeKind::rail, .props = {Prop::shape}, .alternates = {70}});
    powered_rail = add(
        {.name = "powered_rail", .shape = ShapeKind::rail, .props = {Prop::shape, Prop::powered}, .alternates = {71}});
    // Repeater and comparator share alternates 80 and 81: an unpowered top reads 80 and a powered
    // one reads 81.
    repeater = add({.name = "repeater",
                    .shape = ShapeKind::repeater,
                    .props = shape_props(ShapeKind::repeater),
                    .alternates = {80, 81}});
    comparator = add({.name = "comparator",
                      .shape = ShapeKind::comparator,
                      .props = shape_props(ShapeKind::comparator),
                      .alternates = {80, 81}});
    lever =
        add({.name = "lever", .shape = ShapeKind::lever, .props = shape_props(ShapeKind::lever), .alternates = {90}});
    button = add({.name = "button", .shape = ShapeKind::button, .props = shape_props(ShapeKind::button)});
  }
  // Registers the torch after every other block, so repeaters and comparators meshed before this
  // call get no torch quads. All six faces take layer 100, the lit look, and alternate 101 is the
  // unlit one, as the repeater and comparator checks expect.
  void add_torch() {
    add({.name = "redstone_torch",
         .shape = ShapeKind::torch,
         .props = {Prop::lit},
         .alternates = {101},
         .faces = {100, 100, 100, 100, 100, 100}});
  }

  kv_core::block::BlockId wire, stone, rail, powered_rail, repeater, comparator, lever, button;
};

TEST_F(Redstone, Wire) {
  const StateId w = state(wire);
  kv_test::put(world.world, {0, 10, 1}, w);  // a run south to north through (0, 10, 0)
  kv_test::put(world.world, {0, 10, -1}, w);
  kv_test::put(world.world, {10, 10, 1}, w);  // south and west of (10, 10, 0)
  kv_test::put(world.world, {9, 10, 0}, w);
  kv_test::put(world.world, {21, 10, 0}, state(stone));  // (20, 10, 0) climbs east
  kv_test::put(world.world, {21, 11, 0}, w);

  // Each case meshes the one wire state w at pos. layers gives the expected layer of each quad in
  // emit order, and check, when set, also tests geometry.
  struct Case {
    const char* name;
    BlockPos pos;
    std::vector<kv_core::block::TextureId> layers;
    std::function<void(const Quads&)> check;
  };
  const Case cases[] = {
      {"straight", {0, 10, 0}, {61}, [](const Quads& q) { EXPECT_TRUE(near(q[0].corners[0], vec3(0, 1.0f / 64, 0))); }},
      {"dot and two halves",
       {10, 10, 0},
       {60, 61, 61},
       [](const Quads& q) {
         // The dot sits at y 0.01875, higher than the 1/64 (0.015625) of the arms.
         EXPECT_EQ(q[0].corners[0].y, 0.01875f);
         EXPECT_EQ(q[1].corners[0], vec3(1, 1.0f / 64, 1));  // south first, v 0 at the edge
         EXPECT_EQ(q[1].uv[2], vec2(1, 0.5f));
         EXPECT_EQ(q[2].corners[0], vec3(0, 1.0f / 64, 1));  // then west
       }},
      {"alone: a dot and four halves", {30, 10, 0}, {60, 61, 61, 61, 61}, nullptr},
      {"climbing east",
       {20, 10, 0},
       {61, 61},
       [](const Quads& q) {
         // The climbing arm stands upright 1/64 inside the east face, so all four of its corners
         // share one x.
         for (const vec3& c : q[1].corners) EXPECT_EQ(c.x, 1 - 1.0f / 64);
         EXPECT_EQ(q[1].light_face, 4);  // facing into the cell
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Quads quads = quads_of(w, test.pos);
    // ASSERT ends the test on a count mismatch, so the loop below never indexes past the vector.
    ASSERT_EQ(quads.size(), test.layers.size());
    for (std::size_t i = 0; i < quads.size(); ++i) {
      EXPECT_EQ(quads[i].layer, test.layers[i]) << i;
      // Every case meshes the default, unpowered state, so every quad carries the same colour.
      EXPECT_EQ(quads[i].color, (std::array<std::uint8_t, 3>{110, 52, 34}));
      EXPECT_EQ(quads[i].flags & (flag::flat | flag::no_shade), flag::flat | flag::no_shade);
    }
    if (test.check) test.check(quads);
  }
  EXPECT_EQ(quads_of(state(wire, {{Prop::power, 15}}), {0, 10, 0})[0].color,
            (std::array<std::uint8_t, 3>{255, 120, 60}));
  // The power-7 colour lies on the straight line between the power-0 and power-15 colours. Red is
  // 110 + 145 × 7 / 15 = 177.67, truncated to 177. Green is 52 + 68 × 7 / 15 = 83.7, giving 83,
  // and blue is 34 + 26 × 7 / 15 = 46.1, giving 46.
  EXPECT_EQ(quads_of(state(wire, {{Prop::power, 7}}), {0, 10, 0})[0].color,
            (std::array<std::uint8_t, 3>{177, 83, 46}));  // truncated
}

TEST_F(Redstone, Rails) {
  // Expects exactly one quad. If that check failed on an empty result, at() throws rather than
  // reading out of range.
  const auto one = [&](StateId s) {
    const Quads quads = quads_of(s);
    EXPECT_EQ(quads.size(), 1u);
    return quads.at(0);
  };
  // Straight rails and an unpowered powered_rail keep layer 3, while a curve and a powered
  // powered_rail switch to their alternate.
  EXPECT_EQ(one(state(rail)).layer, 3);
  EXPECT_EQ(one(state(rail, {{Prop::shape, 6}})).layer, 70);  // a curve
  EXPECT_EQ(one(state(powered_rail, {{Prop::powered, 1}})).layer, 71);
  EXPECT_EQ(one(state(powered_rail)).layer, 3);
  const Quad ascending = one(state(rail, {{Prop::shape, 2}}));  // ascending_east
  EXPECT_EQ(ascending.corners[0], vec3(1, 1 + 1.0f / 16, 0));   // turned once, the east half raised
  EXPECT_EQ(ascending.corners[2], vec3(0, 1.0f / 16, 1));
  // Rail quads are flat, unshaded and visible from both sides.
  EXPECT_EQ(ascending.flags, flag::flat | flag::no_shade | flag::double_sided);
}

TEST_F(Redstone, RepeatersAndComparators) {
  const StateId locked = state(repeater, {{Prop::locked, 1}, {Prop::facing, 0}});
  EXPECT_EQ(quads_of(locked).size(), 6u + 6);  // no torch block: no torches
  EXPECT_EQ(quads_of(state(comparator)).size(), 6u);
  add_torch();

  const Quads bar = quads_of(locked);
  ASSERT_EQ(bar.size(), 6u * 3);
  // Quads from 12 on are the lock bar, and bounds reports them in pixels.
  EXPECT_EQ(bounds({bar.begin() + 12, bar.end()}).min, vec3(2, 2, 6));
  EXPECT_EQ(bounds({bar.begin() + 12, bar.end()}).max, vec3(14, 4, 8));
  EXPECT_EQ(bar[1].layer, 80);  // unpowered top

  const Quads slow = quads_of(state(repeater, {{Prop::delay, 3}, {Prop::facing, 0}, {Prop::powered, 1}}));
  ASSERT_EQ(slow.size(), 6u * 3);
  EXPECT_EQ(slow[1].layer, 81);
  // With delay 3 and facing 0, the movable torch's box lies at z 12..14.
  EXPECT_EQ(bounds({slow.begin() + 12, slow.end()}).min, vec3(7, 2, 12));
  EXPECT_EQ(bounds({slow.begin() + 12, slow.end()}).max, vec3(9, 6, 14));
  EXPECT_EQ(slow[12].layer, 100);
  EXPECT_EQ(slow[12].flags & flag::glow, flag::glow);

  // Turned by the facing value itself: north (2) is a half turn.
  const Quads north = quads_of(state(repeater, {{Prop::delay, 3}, {Prop::facing, 2}}));
  // A half turn maps z 12..14 to 16 − 14 .. 16 − 12, that is 2..4.
  EXPECT_EQ(bounds({north.begin() + 12, north.end()}).min, vec3(7, 2, 2));
  EXPECT_EQ(north[12].layer, 101);  // unlit

  const Quads compare = quads_of(state(comparator, {{Prop::facing, 0}}));
  ASSERT_EQ(compare.size(), 6u * 4);
  // Quads 6..11 are one torch at a fixed place. Quads from 18 are the torch whose height and layer
  // follow mode: unlit and up to y 5 by default, lit and up to y 7 with mode 1.
  EXPECT_EQ(bounds({compare.begin() + 6, compare.begin() + 12}).min, vec3(4, 2, 11));
  EXPECT_EQ(bounds({compare.begin() + 6, compare.begin() + 12}).max, vec3(6, 7, 13));
  EXPECT_EQ(bounds({compare.begin() + 18, compare.end()}).max, vec3(9, 5, 4));
  EXPECT_EQ(compare[18].layer, 101);
  const Quads subtract = quads_of(state(comparator, {{Prop::facing, 0}, {Prop::mode, 1}}));
  EXPECT_EQ(bounds({subtract.begin() + 18, subtract.end()}).max, vec3(9, 7, 4));
  EXPECT_EQ(subtract[18].layer, 100);
}

TEST_F(Redstone, ButtonsAndLevers) {
  const Quads pressed = quads_of(state(button, {{Prop::powered, 1}, {Prop::facing, 2}}));
  // When pressed, the button is 1 pixel high.
  EXPECT_EQ(bounds(pressed).max, vec3(11, 1, 10));
  const Quads on_wall = quads_of(state(button, {{Prop::face, 1}, {Prop::facing, 2}}));
  EXPECT_EQ(bounds(on_wall).min, vec3(5, 6, 14));  // against the wall at z 16, facing north
  EXPECT_EQ(bounds(on_wall).max, vec3(11, 10, 16));
  // A lever facing north is not turned; its handle leans toward +z unpowered.
  const Quads lever_quads = quads_of(state(lever, {{Prop::facing, 2}}));
  // Six quads for the base and six for the handle.
  ASSERT_EQ(lever_quads.size(), 12u);
  EXPECT_EQ(bounds({lever_quads.begin(), lever_quads.begin() + 6}).min, vec3(5, 0, 4));
  EXPECT_GT(bounds({lever_quads.begin() + 6, lever_quads.end()}).max.z, 12);
  EXPECT_EQ(lever_quads[6].layer, 90);
}

}  // namespace
