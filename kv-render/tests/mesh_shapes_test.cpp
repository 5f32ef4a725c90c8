/*
 * Tests the shape emitters: the box builder's face order, corners and uv, the face pass that sets
 * cull faces, tinting, rotation and corner helpers, and whole shapes made by shape_quads. The
 * Shapes fixture declares textures and blocks in TOML-style text through kv_test::RegistryBuilder
 * and loads a 3×3 area of columns around the origin. It meshes a state at a position, so joined
 * shapes see neighbours that were put in the world first. Faces are numbered down, up, north (−z),
 * south (+z), west (−x), east (+x), and bounds reports pixels. A final test meshes every cached
 * state of three registries against a source that fails on any read.
 */
#include "mesh/shapes/emitters.hpp"
#include "shape_world.hpp"

#include "kv_core/registry.hpp"
#include "kv_test/block_world.hpp"
#include "kv_test/mesh_world.hpp"
#include "kv_test/registry.hpp"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using glm::vec2;
using glm::vec3;
using kv_core::block::Block;
using kv_core::block::Prop;
using kv_core::block::StateId;
using kv_core::math::BlockPos;
using kv_render::mesh::quad::Quad;
namespace shapes = kv_render::mesh::shapes;
using kv_test::bounds;

// box leaves each quad's cull face at this value, and only face_pass assigns a real face.
constexpr std::uint8_t never = kv_render::mesh::quad::never_culled;

// Emits a single face of box with texture 1 by passing a one-bit faces mask; for example, face 2
// gives mask 0b100.
std::vector<Quad> one_quad_of(const shapes::PixelBox& box, int face) {
  std::vector<Quad> quads;
  shapes::box(quads, box, shapes::one_texture(1), {.faces = static_cast<std::uint8_t>(1u << face)});
  return quads;
}

TEST(BoxBuilder, FollowsTheBoxFaceTable) {
  const vec3 a(2, 3, 4);
  const vec3 b(10, 12, 14);
  // Expected corners in pixels, one row per face in the face order above, as the outward normals
  // below confirm.
  const std::array<vec3, 4> pixels[6] = {
      {vec3(a.x, a.y, b.z), vec3(b.x, a.y, b.z), vec3(b.x, a.y, a.z), vec3(a.x, a.y, a.z)},
      {vec3(a.x, b.y, a.z), vec3(b.x, b.y, a.z), vec3(b.x, b.y, b.z), vec3(a.x, b.y, b.z)},
      {vec3(b.x, b.y, a.z), vec3(a.x, b.y, a.z), vec3(a.x, a.y, a.z), vec3(b.x, a.y, a.z)},
      {vec3(a.x, b.y, b.z), vec3(b.x, b.y, b.z), vec3(b.x, a.y, b.z), vec3(a.x, a.y, b.z)},
      {vec3(a.x, b.y, a.z), vec3(a.x, b.y, b.z), vec3(a.x, a.y, b.z), vec3(a.x, a.y, a.z)},
      {vec3(b.x, b.y, b.z), vec3(b.x, b.y, a.z), vec3(b.x, a.y, a.z), vec3(b.x, a.y, b.z)},
  };
  // uv is each face's projection onto the texture, flipped where v runs against the axis. For
  // example, face 0 corner (2, 3, 14) gives (2, 16 − 14) / 16 = (0.125, 0.125).
  const auto uv_of = [](int face, vec3 c) {
    const vec2 uv[6] = {{c.x, 16 - c.z}, {c.x, c.z},       {16 - c.x, 16 - c.y},
                        {c.x, 16 - c.y}, {c.z, 16 - c.y}, {16 - c.z, 16 - c.y}};
    return uv[face] / 16.0f;
  };
  const vec3 outward[6] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};

  std::vector<Quad> quads;
  // Each face gets its own texture, so layer 10 + face proves the mapping.
  shapes::box(quads, {a, b}, {10, 11, 12, 13, 14, 15});
  ASSERT_EQ(quads.size(), 6u);
  for (int face = 0; face < 6; ++face) {
    const Quad& quad = quads[face];
    EXPECT_EQ(quad.layer, 10 + face);
    EXPECT_EQ(quad.light_face, face);
    EXPECT_EQ(quad.cull_face, never);
    EXPECT_EQ(quad.tint, 0);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(quad.corners[i], pixels[face][i] / 16.0f) << face << " " << i;
      EXPECT_EQ(quad.uv[i], uv_of(face, pixels[face][i])) << face << " " << i;
    }
    // cross(c3 − c0, c1 − c0) points outward only if the corners wind as the table does, so a face
    // emitted in reverse fails here.
    const vec3 n = glm::cross(quad.corners[3] - quad.corners[0], quad.corners[1] - quad.corners[0]);
    EXPECT_GT(glm::dot(n, outward[face]), 0) << face;
  }
}

TEST(BoxBuilder, FixedRectanglesRunLeftTopRightTopRightBottomLeftBottom) {
  std::vector<Quad> quads;
  shapes::box(quads, {vec3(7, 0, 7), vec3(9, 10, 9)}, shapes::one_texture(1),
              {.layout = shapes::Layout::torch_stick, .stick_height = 10});
  ASSERT_EQ(quads.size(), 6u);
  // The bottom takes the fixed rectangle 7..9 by 14..16 instead of a projection. The box's z is
  // also 7..9, so a projection would have given v 16 − z = 7..9.
  EXPECT_EQ(quads[0].uv, (std::array<vec2, 4>{vec2(7, 14) / 16.0f, vec2(9, 14) / 16.0f, vec2(9, 16) / 16.0f,
                                               vec2(7, 16) / 16.0f}));
  EXPECT_EQ(quads[3].uv[2], vec2(9, 16) / 16.0f);  // sides v 6..6 + 10
}

TEST(FacePass, CullsOnlyOneSidedQuadsOnTheirFaceInsideTheCell) {
  std::vector<Quad> quads;
  // A full cube: each face lies on its cell face, so face_pass gives each face that cull face.
  shapes::box(quads, {vec3(0), vec3(16)}, shapes::one_texture(1));
  shapes::box(quads, {vec3(0), vec3(16, 20, 16)}, shapes::one_texture(1), {.faces = 1 << 4});  // sticks out
  shapes::box(quads, {vec3(0), vec3(8, 16, 16)}, shapes::one_texture(1), {.faces = 1 << 5});   // off its face
  // A full north face flagged double_sided stays unculled, even though it lies on the cell face.
  shapes::box(quads, {vec3(0), vec3(16)}, shapes::one_texture(1), {.faces = 1 << 2});
  quads.back().flags = kv_render::mesh::quad::flag::double_sided;
  shapes::face_pass(quads);
  for (int face = 0; face < 6; ++face) EXPECT_EQ(quads[face].cull_face, face);
  for (std::size_t i = 6; i < quads.size(); ++i) EXPECT_EQ(quads[i].cull_face, never) << i;
  // Quad 7 is the east face of the half-width box at x 8. It keeps light face 5 but gets no cull
  // face.
  EXPECT_EQ(quads[7].light_face, 5);
}

TEST(TintPass, GrassTintsItsTopAndOverlayOnly) {
  const auto registry = kv_test::mesh_registry();
  const StateId grass = registry->state("grass");
  const kv_core::world::World world;
  std::vector<Quad> quads;
  shapes::shape_quads({*registry, world, registry->block_of(grass), grass}, quads);
  ASSERT_EQ(quads.size(), 10u);
  for (std::size_t i = 0; i < quads.size(); ++i) {
    // Only the top (1) and the four overlay quads (6..9) carry tint 1. The overlay quads cull on
    // the face they light, as the six base faces do.
    const bool tinted = i == 1 || i >= 6;
    EXPECT_EQ(quads[i].tint, tinted ? 1 : 0) << i;
    EXPECT_EQ(quads[i].cull_face, i < 6 ? i : quads[i].light_face) << i;
  }
  EXPECT_EQ(quads[6].light_face, 3);  // the overlay: south, west, north, east
  EXPECT_EQ(quads[9].light_face, 5);
}

TEST(Rotation, TurnsQuadsOntoTheirNewFaces) {
  const shapes::PixelBox cell{vec3(0), vec3(16)};
  auto north = one_quad_of(cell, 2);
  // A 90° turn about +y moves north to west (4). rotate leaves the cull face unset, and face_pass
  // then finds the face on the cell's west side.
  shapes::rotate(north, 90, {0, 1, 0});
  EXPECT_EQ(north[0].light_face, 4);
  EXPECT_EQ(north[0].cull_face, never);
  shapes::face_pass(north);
  EXPECT_EQ(north[0].cull_face, 4);

  auto up = one_quad_of(cell, 1);
  // The up face turned about +x becomes south (3), and turned about +z becomes west (4).
  shapes::rotate(up, 90, {1, 0, 0});
  EXPECT_EQ(up[0].light_face, 3);
  up = one_quad_of(cell, 1);
  shapes::rotate(up, 90, {0, 0, 1});
  EXPECT_EQ(up[0].light_face, 4);
  for (const vec3& corner : up[0].corners) EXPECT_EQ(corner.x, 0.0f);  // snapped onto the face

  north = one_quad_of(cell, 2);
  north[0].cull_face = 2;
  // A quarter step turns north to east. Unlike rotate, turn carries an existing cull face along.
  shapes::turn(north, 1);
  EXPECT_EQ(north[0].light_face, 5);
  EXPECT_EQ(north[0].cull_face, 5);
  for (const vec3& corner : north[0].corners) EXPECT_EQ(corner.x, 1.0f);
}

TEST(Rotation, OrientsTowardEachFacing6) {
  const shapes::PixelBox cell{vec3(0), vec3(16)};
  // For each of the six facings, orient_up must land the up face on it and orient_north must land
  // the north face on it.
  for (std::uint8_t facing6 = 0; facing6 < 6; ++facing6) {
    auto up = one_quad_of(cell, 1);
    shapes::orient_up(up, facing6);
    EXPECT_EQ(up[0].light_face, facing6) << int(facing6);
    auto north = one_quad_of(cell, 2);
    shapes::orient_north(north, facing6);
    EXPECT_EQ(north[0].light_face, facing6) << int(facing6);
  }
}

TEST(Corners, OffsetRaiseAndFaceCorners) {
  shapes::Corners corners{vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 0, 1), vec3(0, 0, 1)};
  shapes::raise_corners(corners, 2);  // ascending north: x > 0.5 rises
  // Only corners with x > 0.5 rise, by one block.
  EXPECT_EQ(corners[1].y, 1.0f);
  EXPECT_EQ(corners[0].y, 0.0f);
  shapes::offset_corners(corners, {0, 0.5f, 0});
  EXPECT_EQ(corners[0].y, 0.5f);
  const shapes::Corners east = shapes::face_corners(2, vec3(1, 2, 3), vec3(4, 5, 6), glm::mat4(1));
  EXPECT_EQ(east[0], vec3(4, 5, 6));
  EXPECT_EQ(east[2], vec3(4, 2, 3));
  // The last column of moved is a translation of 10 along x, and face_corners applies it to the
  // corners it returns.
  const glm::mat4 moved{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}};
  EXPECT_EQ(shapes::face_corners(5, vec3(0), vec3(1), moved)[1], vec3(11, 0, 1));
}

// Blocks of the cube, box and joined families beside the mesher's mini
// registry, each face or alternate a texture of its own.
class Shapes : public testing::Test {
 protected:
  Shapes() {
    // All textures share one grey, so tests tell them apart only by texture id.
    for (const char* name : {"a", "b", "c", "l", "p0", "p1", "p2", "p3", "x"}) {
      builder.texture(std::string("block/") + name, kv_test::solid_px("#808080"));
    }
    // tex picks textures by face role, and extra lists alternates. facing, props and tags make
    // states choose among them, as the case tables below check.
    builder.blocks(R"(
[[block]]
id = 'furnace'
tex = { side = 'a', front = 'b', lit = 'l' }
facing = 'horizontal'
props = ['lit']
[[block]]
id = 'lamp'
tex = { all = 'a', lit = 'l' }
props = ['lit']
[[block]]
id = 'meter'
tex = { all = 'a', extra = ['p0', 'p1', 'p2', 'p3'] }
props = ['power']
tags = ['by_power']
[[block]]
id = 'mixer'
tex = { all = 'a', extra = ['p0', 'p1', 'l'] }
props = ['variant', 'lit']
tags = ['channels']
[[block]]
id = 'bell'
tex = { all = 'a', extra = ['l'] }
props = ['powered']
[[block]]
id = 'log'
shape = 'pillar'
tex = { side = 'a', end = 'b' }
[[block]]
id = 'observer'
tex = { side = 'a', front = 'b' }
facing = 'all'
[[block]]
id = 'dispenser'
tex = { side = 'a', top = 'b', bottom = 'c' }
facing = 'all'
[[block]]
id = 'slab'
shape = 'slab'
tex = 'a'
[[block]]
id = 'snow'
shape = 'layer'
tex = 'a'
[[block]]
id = 'plate'
shape = 'pressure_plate'
tex = 'a'
[[block]]
id = 'sensor'
shape = 'daylight_sensor'
tex = { side = 'a', top = 'b', extra = ['x'] }
[[block]]
id = 'stairs'
shape = 'stairs'
tex = 'a'
[[block]]
id = 'fence'
shape = 'fence'
tex = 'a'
[[block]]
id = 'wall'
shape = 'wall'
tex = 'a'
[[block]]
id = 'gate'
shape = 'fence_gate'
tex = 'a'
[[block]]
id = 'pane'
shape = 'pane'
tex = { side = 'a', top = 'b' }
[[block]]
id = 'hopper'
shape = 'hopper'
tex = { side = 'a', top = 'b', extra = ['c'] }
[[block]]
id = 'piston'
shape = 'piston'
tex = { side = 'a', top = 'b', extra = ['x'] }
[[block]]
id = 'piston_head'
shape = 'piston_head'
tex = { side = 'a', top = 'b', extra = ['x'] }
[[block]]
id = 'stone'
tex = 'c'
)");
    // Loads columns −1..1 so the neighbours placed around the meshed cells are readable.
    kv_test::load_columns(world, {-1, -1}, {1, 1});
  }

  // Texture id of block/name, or 0 if that name was never registered.
  kv_core::block::TextureId texture(const char* name) {
    return builder.registry().textures.id(std::string("block/") + name).value_or(0);
  }
  // Starts from the default state and applies the values in order; each block.with call yields the
  // id of the changed state.
  StateId state(const char* name, std::initializer_list<std::pair<Prop, unsigned>> values = {}) const {
    const Block& block = builder.block(name);
    StateId state = block.default_state();
    for (const auto& [prop, value] : values) state = block.with(state, prop, value);
    return state;
  }
  // Meshes state as if it stood at pos in world; the default position lies in a loaded column.
  std::vector<Quad> quads_of(StateId state, BlockPos pos = {0, 10, 0}) {
    const auto& registry = builder.registry();
    std::vector<Quad> quads;
    shapes::shape_quads({registry, world, registry.block_of(state), state, nullptr, pos}, quads);
    return quads;
  }
  // The layer of the quad lit from `face`, 0 when none is.
  kv_core::block::TextureId layer_on(const std::vector<Quad>& quads, int face) const {
    for (const Quad& quad : quads) {
      // The first quad lit from face wins.
      if (quad.light_face == face) return quad.layer;
    }
    return 0;
  }

  kv_test::RegistryBuilder builder;
  kv_core::world::World world;
};

TEST_F(Shapes, CubeTexturesFollowTheState) {
  const auto a = texture("a");
  const auto b = texture("b");
  const auto c = texture("c");
  const auto l = texture("l");
  struct Case {
    StateId state;
    std::array<kv_core::block::TextureId, 6> layers;  // by light face
  };
  // The furnace's lit front sits on north (2) and moves to east (5) with facing 3. The meter shows
  // extra p2 on its sides at power 2 and plain a at power 15. Mixer variant 1 puts p1 on top, and
  // lit puts l on the sides. The bell lights only its south face. A log's ends follow axis: 1 puts
  // them on west and east, 2 on north and south.
  const Case cases[] = {
      {state("furnace", {{Prop::lit, 1}}), {a, a, l, a, a, a}},
      {state("furnace", {{Prop::lit, 1}, {Prop::facing, 3}}), {a, a, a, a, a, l}},
      {state("lamp", {{Prop::lit, 1}}), {l, l, l, l, l, l}},
      {state("meter", {{Prop::power, 2}}), {a, a, texture("p2"), texture("p2"), texture("p2"), texture("p2")}},
      {state("meter", {{Prop::power, 15}}), {a, a, a, a, a, a}},
      {state("mixer", {{Prop::variant, 1}, {Prop::lit, 1}}), {a, texture("p1"), l, l, l, l}},
      {state("bell", {{Prop::powered, 1}}), {a, a, a, l, a, a}},
      {state("log", {{Prop::axis, 1}}), {a, a, a, a, b, b}},
      {state("log", {{Prop::axis, 2}}), {a, a, b, b, a, a}},
      {state("observer", {{Prop::facing6, 5}}), {a, a, a, a, a, b}},  // turned from north
      {state("dispenser", {{Prop::facing6, 2}}), {a, a, b, c, a, a}},  // tipped from up
  };
  for (const Case& test : cases) {
    const auto quads = quads_of(test.state);
    ASSERT_EQ(quads.size(), 6u) << test.state;
    for (int face = 0; face < 6; ++face) EXPECT_EQ(layer_on(quads, face), test.layers[face]) << test.state << " " << face;
    // Full cubes cull each face on the face it lights.
    for (const Quad& quad : quads) EXPECT_EQ(quad.cull_face, quad.light_face) << test.state;
  }
}

TEST_F(Shapes, DefaultBoxesAndSlabs) {
  struct Case {
    StateId state;
    shapes::PixelBox box;
  };
  // Slab half 0 fills the bottom and half 1 the top, while variant 1 fills the whole cell. Snow is
  // 2 pixels high per layer counted from 0: 0 gives 2 and 7 gives 16. A plate is 1 pixel high, or
  // 0.5 when powered.
  const Case cases[] = {
      {state("slab", {{Prop::half, 0}}), {vec3(0), vec3(16, 8, 16)}},
      {state("slab", {{Prop::half, 1}}), {vec3(0, 8, 0), vec3(16)}},
      {state("slab", {{Prop::variant, 1}}), {vec3(0), vec3(16)}},
      {state("snow", {{Prop::layers, 7}}), {vec3(0), vec3(16)}},
      {state("snow", {{Prop::layers, 0}}), {vec3(0), vec3(16, 2, 16)}},
      {state("plate", {{Prop::powered, 1}}), {vec3(1, 0, 1), vec3(15, 0.5f, 15)}},
      {state("plate"), {vec3(1, 0, 1), vec3(15, 1, 15)}},
      {state("sensor"), {vec3(0), vec3(16, 6, 16)}},
  };
  for (const Case& test : cases) {
    const auto quads = quads_of(test.state);
    ASSERT_EQ(quads.size(), 6u) << test.state;
    EXPECT_EQ(bounds(quads).min, test.box.min) << test.state;
    EXPECT_EQ(bounds(quads).max, test.box.max) << test.state;
  }
  EXPECT_EQ(quads_of(state("sensor"))[1].layer, texture("b"));
  // The sensor's top switches to its extra texture x with mode 1.
  EXPECT_EQ(quads_of(state("sensor", {{Prop::mode, 1}}))[1].layer, texture("x"));
}

TEST_F(Shapes, JoinedShapesAndTheirParts) {
  const StateId fence = state("fence");
  const StateId wall = state("wall");
  const StateId pane = state("pane");
  const StateId stone = state("stone");
  // A fence alone; one joined north and south.
  kv_test::put(world, {0, 10, 0}, fence);
  kv_test::put(world, {4, 10, 0}, fence);
  kv_test::put(world, {4, 10, -1}, fence);
  kv_test::put(world, {4, 10, 1}, fence);
  // A straight wall, open above, and one with a block above.
  for (const int x : {8, 10}) {
    for (const int z : {-1, 0, 1}) kv_test::put(world, {x, 10, z}, wall);
  }
  kv_test::put(world, {10, 11, 0}, stone);
  // A pane joined on all four sides.
  kv_test::put(world, {0, 20, 0}, pane);
  for (const BlockPos side : {BlockPos(1, 20, 0), BlockPos(-1, 20, 0), BlockPos(0, 20, 1), BlockPos(0, 20, -1)}) {
    kv_test::put(world, side, stone);
  }

  struct Case {
    StateId state;
    BlockPos pos;
    std::size_t quads;
    shapes::PixelBox box;
  };
  // The lone fence is a bare post. Joined north and south, it adds four boxes of six quads
  // reaching z 0..16. The wall with open air above has two boxes and no tall post. The wall under
  // stone gets a third box 4..12 wide and 16 high. The pane joined on four sides has two post
  // quads plus four arms of four quads each.
  const Case cases[] = {
      {fence, {0, 10, 0}, 6, {vec3(6, 0, 6), vec3(10, 16, 10)}},
      {fence, {4, 10, 0}, 6 + 4 * 6, {vec3(6, 0, 0), vec3(10, 16, 16)}},
      {wall, {8, 10, 0}, 2 * 6, {vec3(5, 0, 0), vec3(11, 14, 16)}},
      {wall, {10, 10, 0}, 3 * 6, {vec3(4, 0, 0), vec3(12, 16, 16)}},
      {pane, {0, 20, 0}, 2 + 4 * 4, {vec3(0), vec3(16)}},
      {state("hopper", {{Prop::facing6, 0}}), {0, 30, 0}, 26, {vec3(0), vec3(16)}},
      {state("stairs"), {0, 40, 0}, 6 + 5, {vec3(0), vec3(16)}},
  };
  for (const Case& test : cases) {
    const auto quads = quads_of(test.state, test.pos);
    EXPECT_EQ(quads.size(), test.quads) << test.state;
    EXPECT_EQ(bounds(quads).min, test.box.min) << test.state;
    EXPECT_EQ(bounds(quads).max, test.box.max) << test.state;
  }
  // The pane's post shows no side, only its bottom and top.
  for (const Quad& quad : quads_of(pane, {0, 20, 0})) {
    const shapes::PixelBox box = bounds({quad});
    // The post is the 7..9 square, and any quad there lit from a side face (> 1) would be a post
    // side.
    EXPECT_FALSE(box.min.x == 7 && box.max.x == 9 && box.min.z == 7 && box.max.z == 9 && quad.light_face > 1);
  }
}

TEST_F(Shapes, HopperSpoutTurnsToItsSide) {
  auto quads = quads_of(state("hopper", {{Prop::facing6, 5}}));
  ASSERT_EQ(quads.size(), 26u);
  // Keeps the last six quads, the spout, which facing6 5 turns to the east edge at x 12..16.
  quads.erase(quads.begin(), quads.end() - 6);
  EXPECT_EQ(bounds(quads).min, vec3(12, 4, 6));
  EXPECT_EQ(bounds(quads).max, vec3(16, 8, 10));
}

TEST_F(Shapes, StairsLeaveOutTheFaceEachStepShares) {
  for (const unsigned half : {0u, 1u}) {
    const auto quads = quads_of(state("stairs", {{Prop::half, half}}));
    ASSERT_EQ(quads.size(), 11u);
    // The step adds five faces, leaving out the one lying on the slab: down (0) for a bottom half,
    // up (1) for a top half.
    for (std::size_t i = 6; i < quads.size(); ++i) EXPECT_NE(quads[i].light_face, half == 1 ? 1 : 0) << i;
  }
}

TEST_F(Shapes, GateBetweenWallsSitsLowerAndIsNeverCulled) {
  const StateId gate = state("gate", {{Prop::facing, 2}});
  // The wall beside (0, 10, 0) lowers the gate there. At (5, 10, 0), with no wall, the gate stands
  // at its usual height.
  kv_test::put(world, {1, 10, 0}, state("wall"));
  const auto lowered = quads_of(gate);
  const auto standing = quads_of(gate, {5, 10, 0});
  ASSERT_EQ(lowered.size(), 8u * 6);
  EXPECT_EQ(bounds(standing).min.y, 5);
  EXPECT_EQ(bounds(lowered).min.y, 2);
  EXPECT_EQ(bounds(lowered).max.y, 13);
  // The emitter leaves every lowered quad unculled; the face pass after it
  // may still give the posts' outer faces their cell faces.
  const auto& registry = builder.registry();
  std::vector<Quad> emitted;
  // Takes the same context as quads_of, so the quad counts must match.
  shapes::joined::fence_gate({registry, world, registry.block_of(gate), gate, nullptr, {0, 10, 0}}, emitted);
  ASSERT_EQ(emitted.size(), lowered.size());
  for (const Quad& quad : emitted) EXPECT_EQ(quad.cull_face, never);
}

TEST_F(Shapes, PistonAndHead) {
  const auto extended = quads_of(state("piston", {{Prop::facing6, 1}, {Prop::extended, 1}}));
  // Extended, the base is 12 pixels high and its up face shows extra x.
  EXPECT_EQ(bounds(extended).max.y, 12);
  EXPECT_EQ(layer_on(extended, 1), texture("x"));
  const auto down = quads_of(state("piston", {{Prop::facing6, 0}}));
  EXPECT_EQ(layer_on(down, 0), texture("a"));  // the top turned down
  const auto head = quads_of(state("piston_head", {{Prop::facing6, 1}}));
  ASSERT_EQ(head.size(), 10u);
  // The head's rod reaches 4 pixels into the cell behind it.
  EXPECT_EQ(bounds(head).min, vec3(0, -4, 0));
  EXPECT_EQ(head[6].uv[1], vec2(0, 0.25f));
}

// A source that fails the test when read: shapes drawn from the per-state
// cache must not look at their neighbours.
class TrapSource final : public kv_core::world::BlockSource {
 public:
  // Any read records a test failure and answers air.
  StateId block_at(BlockPos pos) const override {
    ADD_FAILURE() << "read at " << pos.x << " " << pos.y << " " << pos.z;
    return 0;
  }
  // loaded also reads through block_at, so asking whether a cell is loaded trips the trap as well.
  bool loaded(BlockPos pos) const override { return block_at(pos) == 0; }
};

TEST_F(Shapes, CachedShapesNeverReadTheirNeighbours) {
  const auto mini = kv_test::mesh_registry();
  // A block of every shape code with the properties its shape brings, and a
  // woven carpet and a block with a model of one box.
  kv_test::BlockWorld every;
  using kv_core::block::ShapeKind;
  // Shape codes run from 0 to ShapeKind::model, so each kind gets one block with the props
  // shape_props gives it.
  for (int code = 0; code <= static_cast<int>(ShapeKind::model); ++code) {
    const auto kind = static_cast<ShapeKind>(code);
    every.add("shape_" + std::to_string(code), kind, kv_core::block::shape_props(kind));
  }
  every.add("rug", ShapeKind::carpet, {Prop::facing}, 0, {"woven"});
  // One full-cube element with a face on its up side only, stored as a model.
  kv_core::model::Element element;
  element.to = {16, 16, 16};
  element.faces[1] = kv_core::model::ElementFace{{0, 0, 16, 16}, 1};
  every.registry.models.push_back({{element}});

  const TrapSource trap;
  const kv_core::registry::Registry* registries[] = {mini.get(), &builder.registry(), &every.registry};
  for (const kv_core::registry::Registry* registry : registries) {
    // State ids run from 1 up to, but not including, next_state, so state 0 is not meshed.
    for (std::uint32_t id = 1; id < registry->next_state(); ++id) {
      const auto state = static_cast<StateId>(id);
      const Block& block = registry->block_of(state);
      if (shapes::rebuilt(block)) continue;  // built at their place
      std::vector<Quad> quads;
      shapes::shape_quads({*registry, trap, block, state}, quads);
      // Stops at the first block whose meshing read a neighbour and names it; HasFailure also sees
      // the ADD_FAILURE raised by TrapSource.
      if (testing::Test::HasFailure()) FAIL() << block.name;
    }
  }
}

}  // namespace
