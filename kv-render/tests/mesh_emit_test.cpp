/*
 * Tests the Emitter that turns block quads into vertices. The tests cover culling against the
 * neighbour, directional shade, light bytes, smooth-light occlusion, fixed-point positions, uv
 * inset, the choice of diagonal, double-sided copies and routing into solid, cutout or translucent
 * lists. The fixture's alpha list makes layer 0 opaque, 1 cutout and 2 translucent. Each emit
 * builds one quad through prepare, emit and finish against the snapshot.
 */
#include "mesh/emit.hpp"

#include "kv_core/numeric.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/mesh/shapes.hpp"
#include "kv_test/mesh_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using kv_core::block::StateId;
using kv_core::math::BlockPos;
using kv_render::mesh::Emitter;
using kv_render::mesh::Mesh;
using kv_render::mesh::Mesher;
using kv_render::mesh::quad::Quad;
using kv_render::mesh::snapshot::Snapshot;
using kv_render::mesh::snapshot::unloaded;
using kv_render::mesh::vertex::BlockVertex;
using kv_render::textures::mips::Alpha;
namespace flag = kv_render::mesh::quad::flag;

class Emit : public testing::Test {
 protected:
  StateId state(std::string_view name) const { return registry->state(name); }

  // Face `face` of a whole cube, on texture layer 0 (opaque).
  Quad cube_face(std::uint8_t face) const {
    // The face index follows the order in which shape_quads outputs stone's cube, and at throws
    // past that.
    std::vector<Quad> quads;
    const auto stone = state("stone");
    kv_render::mesh::shapes::shape_quads({*registry, snapshot, registry->block_of(stone), stone, nullptr, {}, true},
                                         quads);
    Quad quad = quads.at(face);
    // Layer 0 makes the quad opaque, whatever texture stone uses.
    quad.layer = 0;
    return quad;
  }
  Quad plain(std::array<glm::vec3, 4> corners, std::array<glm::vec2, 4> uv = {}) const {
    return Quad::make(corners, uv, 0);
  }

  // A new Emitter and Mesh per call, so nothing carries over between calls. finish runs after the
  // single emit, before the mesh is returned.
  Mesh emit(const Quad& quad, StateId state, BlockPos cell = {5, 5, 5}, bool smooth = true, bool fluid = false) const {
    Mesh mesh;
    Emitter emitter(mesher, snapshot, smooth, mesh);
    const auto& block = registry->block_of(state);
    emitter.emit(cell, state, block, quad, kv_render::mesh::prepare(mesher, block, quad), fluid);
    emitter.finish();
    return mesh;
  }
  // Cells are snapshot-local and go through Snapshot::index.
  void set(BlockPos cell, StateId state) { snapshot.blocks[Snapshot::index(cell)] = state; }
  void set_light(BlockPos cell, std::uint8_t light) { snapshot.light[Snapshot::index(cell)] = light; }

  std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::mesh_registry();
  // Three entries, so any layer from 3 up lies past the list and, as RoutesByAlphaClassAndLayer
  // checks, lands in solid.
  Mesher mesher{registry, std::make_shared<const std::vector<Alpha>>(
                              std::vector{Alpha::opaque, Alpha::cutout, Alpha::translucent})};
  Snapshot snapshot = Snapshot::empty({0, 0, 0}, 0);
};

std::array<std::uint8_t, 3> rgb(const BlockVertex& vertex) {
  return {vertex.color[0], vertex.color[1], vertex.color[2]};
}

TEST_F(Emit, CullsAgainstTheNeighbour) {
  const struct {
    std::string_view self;
    std::uint8_t face;
    StateId neighbour;
    bool kept;
  } cases[] = {
      {"stone", 1, 0, true},
      {"stone", 1, unloaded, false},
      {"stone", 1, state("glowstone"), false},         // opaque full cube
      {"stone", 1, state("slab"), false},              // a lower slab covers its bottom
      {"stone", 0, state("slab"), true},               // but not its top
      {"stone", 1, state("leaves"), true},
      {"glass", 5, state("glass"), false},             // culls against itself
      {"glass", 5, state("red_glass"), true},          // another glass
      {"pane", 1, state("pane"), false},               // panes meet up and down
      {"pane", 5, state("pane"), true},
      {"leaves", 5, state("leaves"), true},
  };
  for (const auto& c : cases) {
    // The snapshot is rebuilt for each case so that the previous neighbour does not linger. The
    // face index picks both the quad and the neighbour cell it faces.
    snapshot = Snapshot::empty({0, 0, 0}, 0);
    const BlockPos cell{5, 5, 5};
    set(kv_core::math::neighbour(cell, kv_core::math::Face::from_index(c.face)), c.neighbour);
    const Mesh mesh = emit(cube_face(c.face), state(c.self), cell);
    EXPECT_EQ(mesh.quads(), c.kept ? 1u : 0u) << c.self << " face " << int(c.face) << " next to " << c.neighbour;
  }
}

TEST_F(Emit, ShadesByDirectionUnderFlatLight) {
  // Down, up, north, south, west, east, with smooth light off.
  const std::uint8_t shades[6] = {128, 255, 204, 204, 153, 153};
  for (std::uint8_t face = 0; face < 6; ++face) {
    const Mesh mesh = emit(cube_face(face), state("stone"), {5, 5, 5}, false);
    ASSERT_EQ(mesh.solid.size(), 4u);
    for (const BlockVertex& vertex : mesh.solid) {
      EXPECT_EQ(rgb(vertex), (std::array<std::uint8_t, 3>{shades[face], shades[face], shades[face]})) << int(face);
      EXPECT_EQ(vertex.color[3], 255);
      EXPECT_EQ(vertex.light, (std::array<std::uint8_t, 4>{240, 0, 0, 0}));
    }
  }
}

TEST_F(Emit, GlowTakesFullBlockLightAndNoShade) {
  set_light({5, 5, 5}, 0x30);  // under a roof at night
  Quad quad = cube_face(0);
  quad.cull_face = kv_render::mesh::quad::never_culled;
  quad.flags = flag::glow;
  const Mesh mesh = emit(quad, state("stone"));
  ASSERT_EQ(mesh.solid.size(), 4u);
  for (const BlockVertex& vertex : mesh.solid) {
    // The cell's 0x30 still shows as 48 in the first byte, while glow raises the second byte to
    // 240 and keeps the shade at white.
    EXPECT_EQ(vertex.light, (std::array<std::uint8_t, 4>{48, 240, 8, 0}));
    EXPECT_EQ(rgb(vertex), (std::array<std::uint8_t, 3>{255, 255, 255}));
  }
}

TEST_F(Emit, EmissionIsTheFloorOfBlockLight) {
  // With the light cleared, the 224 can only come from the torch's own emission.
  snapshot.light.fill(0);
  const Mesh mesh = emit(cube_face(1), state("torch"));
  ASSERT_EQ(mesh.solid.size(), 4u);
  for (const BlockVertex& vertex : mesh.solid) EXPECT_EQ(vertex.light[1], 224);
}

TEST_F(Emit, FluidQuadsTakeTheBrighterOfCellAndFront) {
  set_light({5, 5, 5}, 0x0C);
  set_light({5, 6, 5}, 0x50);
  const Mesh mesh = emit(cube_face(1), state("water"), {5, 5, 5}, true, true);
  ASSERT_EQ(mesh.solid.size(), 4u);
  // 80 is the front's 0x50 and 192 is the cell's 0x0C times 16, so each part comes from the
  // brighter of the two cells.
  for (const BlockVertex& vertex : mesh.solid) EXPECT_EQ(vertex.light[0] | vertex.light[1] << 8, 80 | 192 << 8);
}

TEST_F(Emit, OcclusionOnlyWithSmoothLight) {
  set({4, 6, 5}, state("stone"));
  set({5, 6, 4}, state("stone"));
  const auto darkest = [](const Mesh& mesh) {
    std::uint8_t least = 255;
    for (const BlockVertex& vertex : mesh.solid) least = std::min(least, vertex.color[0]);
    return least;
  };
  // The two stones above the top face's west and north edges darken the corner between them.
  EXPECT_EQ(darkest(emit(cube_face(1), state("stone"), {5, 5, 5}, true)), 102);  // 255 × 0.4
  EXPECT_EQ(darkest(emit(cube_face(1), state("stone"), {5, 5, 5}, false)), 255);
  Quad flat = cube_face(1);
  flat.flags = flag::flat;
  EXPECT_EQ(darkest(emit(flat, state("stone"), {5, 5, 5}, true)), 255);
}

TEST_F(Emit, OverlayTakesTheSnowColourUnderSnow) {
  Quad overlay = cube_face(3);
  // no_shade keeps the colour to the overlay tint alone. The overlay flag sends the quad to the
  // cutout list.
  overlay.flags = flag::overlay | flag::no_shade;
  const struct {
    std::string what;
    StateId above;
    std::array<std::uint8_t, 3> color;
  } cases[] = {
      {"snow", state("snow"), {240, 246, 255}},
      {"snow block", state("snow_block"), {240, 246, 255}},
      {"air", 0, {255, 255, 255}},
      {"not loaded", unloaded, {255, 255, 255}},
      // The registry's last state is snow_block's.
      {"unknown", static_cast<StateId>(registry->next_state() + 5), {240, 246, 255}},
  };
  for (const auto& c : cases) {
    set({5, 6, 5}, c.above);
    const Mesh mesh = emit(overlay, state("grass"));
    ASSERT_EQ(mesh.cutout.size(), 4u) << c.what;
    EXPECT_EQ(rgb(mesh.cutout[0]), c.color) << c.what;
  }
}

TEST_F(Emit, PacksPositionsInFixedPoint) {
  // Positions use 1024 steps per block. Local 15 plus corner 1 gives 16 × 1024 = 16384. One and a
  // half steps round to 2, and ±40 blocks (±40960) saturate at the 16-bit ends.
  const float half = 0.5f / 1024;
  const struct {
    std::string what;
    BlockPos cell;
    glm::vec3 corner;
    std::array<std::int16_t, 3> packed;
  } cases[] = {
      {"x = 1 at local 15", {15, 0, 0}, {1, 0, 0}, {16384, 0, 0}},
      {"halves away from zero", {0, 0, 0}, {half, -half, 3 * half}, {1, -1, 2}},
      {"saturated", {0, 0, 0}, {40, -40, 0}, {32767, -32768, 0}},
  };
  for (const auto& c : cases) {
    Quad quad = plain({c.corner, c.corner + glm::vec3(0, 0, 0.5f), c.corner, c.corner});
    // flat skips occlusion, so the packed positions are the only thing under test.
    quad.flags = flag::flat;
    const Mesh mesh = emit(quad, state("stone"), c.cell);
    ASSERT_EQ(mesh.solid.size(), 4u) << c.what;
    const auto& p = mesh.solid[0].pos_layer;
    EXPECT_EQ((std::array<std::int16_t, 3>{p[0], p[1], p[2]}), c.packed) << c.what;
  }
}

TEST_F(Emit, InsetsTextureCoordinates) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Quad quad = plain({glm::vec3(0, 1, 0), glm::vec3(1, 1, 0), glm::vec3(1, 1, 1), glm::vec3(0, 1, 1)},
                    {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0.5f, nan)});
  // The uv scale is 4096. u moves 1/1024 (4/4096) towards the mean u of 0.625: 0 becomes 4 and 1
  // becomes 4092.
  quad.flags = flag::flat;
  quad.layer = 7;  // past the alpha list: solid
  const Mesh mesh = emit(quad, state("stone"));
  ASSERT_EQ(mesh.solid.size(), 4u);
  EXPECT_EQ(mesh.solid[0].uv, (std::array<std::int16_t, 2>{4, 0}));  // v is NaN through the mean
  EXPECT_EQ(mesh.solid[1].uv, (std::array<std::int16_t, 2>{4092, 0}));
  EXPECT_EQ(mesh.solid[3].uv, (std::array<std::int16_t, 2>{2052, 0}));  // 0.5 moves towards 0.625 by 1/1024
  EXPECT_EQ(mesh.solid[0].pos_layer[3], 7);
}

// The darkened corner of the top face is corner 0. The vertices are therefore written starting at
// corner 1, (1, 1, 0), which in cell 5 packs to 6 × 1024, 6 × 1024, 5 × 1024.
TEST_F(Emit, SplitsAlongTheBrighterDiagonal) {
  set({4, 6, 4}, state("stone"));  // darkens the top face's corner at (0, 0)
  const Mesh mesh = emit(cube_face(1), state("stone"));
  ASSERT_EQ(mesh.solid.size(), 4u);
  // Written from corner 1, (1, 1, 0).
  EXPECT_EQ(mesh.solid[0].pos_layer, (std::array<std::int16_t, 4>{6 * 1024, 6 * 1024, 5 * 1024, 0}));
  EXPECT_EQ(mesh.solid[3].pos_layer, (std::array<std::int16_t, 4>{5 * 1024, 6 * 1024, 5 * 1024, 0}));
  EXPECT_EQ(mesh.solid[3].color[0], 204);  // 255 × 0.8

  const Mesh plain_mesh = emit(cube_face(1), state("stone"), {10, 5, 5});
  // With no stone nearby in cell 10, writing starts at corner 0, (0, 1, 0).
  EXPECT_EQ(plain_mesh.solid[0].pos_layer, (std::array<std::int16_t, 4>{10 * 1024, 6 * 1024, 5 * 1024, 0}));
}

TEST_F(Emit, DoubleSidedQuadsAddTheReversedCopy) {
  // Layer 1 sends both copies to cutout. The reversed copy lists the corners as 1, 0, 3, 2.
  Quad quad = cube_face(2);
  quad.flags = flag::double_sided;
  quad.layer = 1;
  const Mesh mesh = emit(quad, state("stone"));
  ASSERT_EQ(mesh.cutout.size(), 8u);
  EXPECT_EQ(mesh.cutout[4].pos_layer, mesh.cutout[1].pos_layer);
  EXPECT_EQ(mesh.cutout[5].pos_layer, mesh.cutout[0].pos_layer);
  EXPECT_EQ(mesh.cutout[6].pos_layer, mesh.cutout[3].pos_layer);
  EXPECT_EQ(mesh.cutout[7].pos_layer, mesh.cutout[2].pos_layer);
}

// Translucent pictures on a cut-out block, and overlay quads, go to cutout. A layer past the alpha
// list goes to solid.
TEST_F(Emit, RoutesByAlphaClassAndLayer) {
  const struct {
    std::string what;
    std::uint16_t layer;
    std::uint8_t flags;
    std::string_view block;
    std::size_t solid, cutout, translucent;
  } cases[] = {
      {"opaque", 0, 0, "stone", 4, 0, 0},
      {"cutout", 1, 0, "stone", 0, 4, 0},
      {"translucent", 2, 0, "glass", 0, 0, 4},
      {"translucent on a cutout block", 2, 0, "leaves", 0, 4, 0},
      {"past the list", 3, 0, "glass", 4, 0, 0},
      {"overlay", 2, flag::overlay, "glass", 0, 4, 0},
  };
  for (const auto& c : cases) {
    Quad quad = cube_face(1);
    quad.layer = c.layer;
    quad.flags = c.flags;
    const Mesh mesh = emit(quad, state(c.block));
    EXPECT_EQ(mesh.solid.size(), c.solid) << c.what;
    EXPECT_EQ(mesh.cutout.size(), c.cutout) << c.what;
    EXPECT_EQ(mesh.translucent.size(), c.translucent) << c.what;
  }
}

// The packing's own rounding against std::round with saturation, at every
// half-way point of the 16-bit range and just either side of it, past the
// ends, and at the values that are not numbers.
TEST(EmitFixed, MatchesRoundThenSaturate) {
  const auto expected = [](float value) {
    return kv_core::numeric::saturate_cast<std::int16_t>(std::round(value));
  };
  constexpr float infinity = std::numeric_limits<float>::infinity();
  std::vector<float> values{0.0f, -0.0f, infinity, -infinity, std::numeric_limits<float>::quiet_NaN(), 1e9f, -1e9f};
  // The range runs 32 past each end of int16, and each integer, half and quarter is tried together
  // with its two float neighbours.
  for (int n = -32800; n <= 32800; ++n) {
    for (const float at : {static_cast<float>(n), n + 0.5f, n + 0.25f}) {
      values.insert(values.end(), {at, std::nextafter(at, infinity), std::nextafter(at, -infinity)});
    }
  }
  for (const float value : values) {
    // Scale 1 is exact; 1024 and 4096 move the same values by powers of two.
    ASSERT_EQ(kv_render::mesh::fixed(value, 1), expected(value)) << value;
    // Dividing by 1024 or 4096 and scaling back are both exact for floats, so all three scales
    // must agree with the plain rounding.
    ASSERT_EQ(kv_render::mesh::fixed(value / 1024, 1024), expected(value)) << value;
    ASSERT_EQ(kv_render::mesh::fixed(value / 4096, 4096), expected(value)) << value;
  }
}

// The byte rounding of colours and light levels against floor and min, over
// every 1/4096 from 0 to 300 and just either side of each half.
TEST(EmitByte, MatchesFloorThenCap) {
  // The step of 1/4096 covers 0 to 300, past both caps of 240 and 255.
  std::vector<float> values;
  for (int n = 0; n <= 300 * 4096; ++n) values.push_back(static_cast<float>(n) / 4096);
  for (int n = 0; n <= 300; ++n) {
    const float half = n + 0.5f;
    values.insert(values.end(), {std::nextafter(half, 0.0f), std::nextafter(half, 1000.0f)});
  }
  for (const float value : values) {
    for (const float most : {240.0f, 255.0f}) {
      ASSERT_EQ(kv_render::mesh::byte_of(value, most),
                static_cast<std::uint8_t>(std::min(std::floor(value + 0.5f), most)))
          << value;
    }
  }
}

}  // namespace
