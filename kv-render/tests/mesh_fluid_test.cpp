#include "kv_render/mesh/fluid.hpp"

#include "kv_test/mesh_world.hpp"
#include "shape_world.hpp"

#include <glm/gtc/epsilon.hpp>

#include <cmath>
#include <functional>

namespace {

using glm::vec2;
using glm::vec3;
using kv_core::block::Prop;
using kv_core::block::ShapeKind;
using kv_core::block::StateId;
using kv_core::math::BlockPos;
using kv_render::mesh::quad::Quad;
namespace flag = kv_render::mesh::quad::flag;
namespace fluid = kv_render::mesh::fluid;
using Quads = std::vector<Quad>;

constexpr float full = 8.0f / 9;

class Fluids : public kv_test::ShapeWorld {
 protected:
  Fluids() {
    water =
        add({.name = "water", .shape = ShapeKind::fluid, .props = {Prop::level}, .alternates = {120, 121}, .flags = 0});
    block(water).tint = kv_core::block::Tint::water;
    lava = add({.name = "lava",
                .shape = ShapeKind::fluid,
                .props = {Prop::level},
                .alternates = {130},
                .flags = 0,
                .light = 15});
    stone = add({.name = "stone", .flags = kv_test::opaque_cube});
    glass = add({.name = "glass", .flags = kv_core::block::flag::solid | kv_core::block::flag::full_cube});
    seagrass = add({.name = "seagrass", .shape = ShapeKind::cross, .flags = 0});
    kv_test::load_columns(world.world, {-1, -1}, {1, 1});
  }
  StateId water_at(unsigned level) const { return state(water, {{Prop::level, level}}); }
  void put(BlockPos pos, StateId s) { kv_test::put(world.world, pos, s); }
  Quads quads_at(BlockPos pos) const {
    Quads quads;
    fluid::fluid_quads(world.registry, world.world, pos, quads);
    return quads;
  }
  float height(BlockPos pos, int dx, int dz) const {
    return fluid::corner_height(world.registry, world.world, pos, dx, dz, water);
  }

  kv_core::block::BlockId water, lava, stone, glass, seagrass;
};

TEST_F(Fluids, FluidAtPacksBlockAndLevel) {
  put({0, 10, 0}, water_at(3));
  EXPECT_EQ(fluid::fluid_at(world.registry, world.world, {0, 10, 0}), 1 | std::uint64_t{water} << 16 | 3ull << 32);
  EXPECT_EQ(fluid::fluid_at(world.registry, world.world, {0, 11, 0}), 0u);
  // A water plant holds water when water lies beside or above it, at level 0.
  put({5, 10, 0}, state(seagrass));
  EXPECT_EQ(fluid::fluid_at(world.registry, world.world, {5, 10, 0}), 0u);
  put({5, 11, 0}, water_at(4));
  EXPECT_EQ(fluid::fluid_at(world.registry, world.world, {5, 10, 0}), 1 | std::uint64_t{water} << 16);
  const Quads around_plant = quads_at({5, 10, 0});
  ASSERT_FALSE(around_plant.empty());
  EXPECT_EQ(around_plant[0].tint, 3);
}

TEST_F(Fluids, Cases) {
  // A still pool of sources on stone.
  for (int x = -1; x <= 1; ++x) {
    for (int z = -1; z <= 1; ++z) {
      put({x, 9, z}, state(stone));
      put({x, 10, z}, water_at(0));
    }
  }
  // A lone source on stone with a source to its west and air elsewhere.
  put({9, 10, 0}, water_at(0));
  put({10, 10, 0}, water_at(0));
  for (const int x : {9, 10}) put({x, 9, 0}, state(stone));
  // Water under water, beside a source.
  put({20, 10, 0}, water_at(0));
  put({20, 11, 0}, water_at(0));
  put({21, 10, 0}, water_at(0));
  // Beside the unloaded column to the east and glass to the south.
  put({31, 10, 5}, water_at(0));
  put({31, 10, 6}, state(glass));
  put({31, 9, 5}, state(stone));
  world.world.chunks.erase({2, 0});
  put({-10, 10, 0}, state(lava, {{Prop::level, 0}}));

  struct Case {
    const char* name;
    BlockPos pos;
    std::vector<std::uint8_t> faces;  // light faces in order
    std::function<void(const Quads&)> check;
  };
  const Case cases[] = {
      {"still pool",
       {0, 10, 0},
       {1, 0},
       [](const Quads& q) {
         for (const vec3& c : q[0].corners) EXPECT_FLOAT_EQ(c.y, full);
         EXPECT_EQ(q[0].layer, 120);
         EXPECT_EQ(q[0].uv[0], vec2(0, 0));
         EXPECT_EQ(q[1].uv[0], vec2(1, 0));  // the underside: corners ne, nw, sw, se
       }},
      {"source beside air",
       {10, 10, 0},
       {1, 0, 3, 2, 5},
       [](const Quads& q) {
         EXPECT_FLOAT_EQ(q[0].corners[1].y, 10 * full / 13);     // north-east: itself and three air cells
         EXPECT_FLOAT_EQ(q[0].corners[0].y, 20 * full / 22);     // north-west: and the source west
         EXPECT_EQ(q[2].uv[0], vec2(0, 1 - q[0].corners[3].y));  // south side cut at the surface
         EXPECT_EQ(q[2].corners[0], vec3(0, q[0].corners[3].y, 0.999f));
         EXPECT_EQ(q[2].layer, 121);
       }},
      {"water under water", {20, 10, 0}, {3, 4, 2, 0}, nullptr},
      {"unloaded east, glass south", {31, 10, 5}, {1, 0, 3, 4, 2}, nullptr},
      {"lava",
       {-10, 10, 0},
       {1, 0, 3, 4, 2, 5, 0},
       [](const Quads& q) {
         for (const Quad& quad : q) EXPECT_EQ(quad.flags, flag::flat | flag::glow);
         EXPECT_EQ(q[0].layer, 130);
         EXPECT_EQ(q[2].layer, 130);  // one alternate: flowing is still
         EXPECT_EQ(q[0].tint, 0);
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Quads quads = quads_at(test.pos);
    std::vector<std::uint8_t> faces;
    for (const Quad& quad : quads) {
      faces.push_back(quad.light_face);
      EXPECT_EQ(quad.cull_face, kv_render::mesh::quad::never_culled);
      EXPECT_TRUE(quad.flags & flag::flat);
    }
    EXPECT_EQ(faces, test.faces);
    if (test.check) test.check(quads);
  }
  // Beside water with water above, the shared corners reach the top.
  EXPECT_EQ(height({21, 10, 0}, -1, -1), 1.0f);
  EXPECT_EQ(height({21, 10, 0}, -1, 1), 1.0f);
  EXPECT_LT(height({21, 10, 0}, 1, 1), 1.0f);
  EXPECT_TRUE(quads_at({0, 11, 0}).empty());
}

TEST_F(Fluids, FlowFollowsTheCellBelowAnOpenSide) {
  // A source with air over level-5 water to the east and level-1 water to
  // the north; stone west, south and below. East: 8/9 - 3/9 + 8/9 = 13/9;
  // north: 8/9 - 7/9 = 1/9, pulling toward -z. Reading the source's own level
  // for the open side instead would give 8/9 there: (8, -1)/√65.
  put({0, 10, 0}, water_at(0));
  put({0, 9, 0}, state(stone));
  put({-1, 10, 0}, state(stone));
  put({0, 10, 1}, state(stone));
  put({1, 9, 0}, water_at(5));
  put({0, 10, -1}, water_at(1));
  const Quads quads = quads_at({0, 10, 0});
  ASSERT_GE(quads.size(), 1u);
  const Quad& top = quads[0];
  EXPECT_EQ(top.layer, 121);
  const vec2 f = vec2(13, -1) / std::sqrt(170.0f);
  const std::array<vec2, 4> expected{
      vec2(0.5f - 0.5f * f.y + 0.5f * f.x, 0.5f - 0.5f * f.y - 0.5f * f.x),
      vec2(0.5f + 0.5f * f.y + 0.5f * f.x, 0.5f - 0.5f * f.y + 0.5f * f.x),
      vec2(0.5f + 0.5f * f.y - 0.5f * f.x, 0.5f + 0.5f * f.y + 0.5f * f.x),
      vec2(0.5f - 0.5f * f.y - 0.5f * f.x, 0.5f + 0.5f * f.y - 0.5f * f.x),
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(top.uv[i], expected[i], 1e-6f)))
        << i << ": " << top.uv[i].x << " " << top.uv[i].y;
  }
}

}  // namespace
