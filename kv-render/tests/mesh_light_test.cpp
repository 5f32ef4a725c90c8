/*
 * Checks smooth lighting. corner_light samples a face's four corners from a snapshot's light bytes
 * and its blocks' occlusion, and reports the face's u and v axes. blend bilinearly interpolates
 * those corner samples at a point, clamping the point onto the face. An empty snapshot starts as
 * open sky. The fixture's set writes a registry state by name and set_light a raw light byte.
 */
#include "kv_render/mesh/light.hpp"

#include "kv_core/registry.hpp"
#include "kv_render/mesh/snapshot.hpp"
#include "kv_test/mesh_world.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using kv_core::math::BlockPos;
using kv_render::mesh::light::blend;
using kv_render::mesh::light::corner_light;
using kv_render::mesh::light::CornerLight;
using kv_render::mesh::light::Sample;
using kv_render::mesh::snapshot::Snapshot;

// Compares the three channels of a sample separately and labels each failure with what.
void expect_sample(const Sample& got, const Sample& want, const std::string& what) {
  EXPECT_FLOAT_EQ(got.sky, want.sky) << what;
  EXPECT_FLOAT_EQ(got.block, want.block) << what;
  EXPECT_FLOAT_EQ(got.occlusion, want.occlusion) << what;
}

// Members are public so the table's setup lambdas can call set and set_light on the fixture.
class SmoothLight : public testing::Test {
 public:  // for the set-ups of the table
  void set(BlockPos cell, std::string_view block) {
    snapshot.blocks[Snapshot::index(cell)] = registry->state(block);
  }
  // The byte packs sky light in the high nibble and block light in the low one: 0xC2 is sky 12,
  // block 2.
  void set_light(BlockPos cell, std::uint8_t light) { snapshot.light[Snapshot::index(cell)] = light; }

  std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::mesh_registry();
  Snapshot snapshot = Snapshot::empty({0, 0, 0}, 0);
};

TEST_F(SmoothLight, EdgeCases) {
  const struct {
    std::string what;
    std::function<void(SmoothLight&)> setup;
    BlockPos cell;
    std::uint8_t face;
    std::array<Sample, 4> corners;
  } cases[] = {
      {"a floor in the open", [](SmoothLight&) {}, {5, 6, 5}, 1,
       {Sample{15, 0, 1}, Sample{15, 0, 1}, Sample{15, 0, 1}, Sample{15, 0, 1}}},
      {"an inside corner between two walls",
       [](SmoothLight& t) {
         t.set({4, 6, 5}, "stone");
         t.set({5, 6, 4}, "stone");
         // The open corner averages four samples: sky (12 + 15 + 15 + 15) / 4 = 14.25, block (2 +
         // 0 + 0 + 0) / 4 = 0.5. The walled-in corner keeps only the cell's own 12 and 2.
         t.set_light({5, 6, 5}, 0xC2);
       },
       {5, 6, 5}, 1,
       // (u-, v-) sits in the corner; (u-, v+) and (u+, v-) each touch one wall.
       {Sample{12, 2, 0.4f}, Sample{13.5f, 1, 0.8f}, Sample{13.5f, 1, 0.8f}, Sample{14.25f, 0.5f, 1}}},
      {"a glowing cube in front does not darken", [](SmoothLight& t) { t.set({5, 6, 5}, "glowstone"); }, {5, 6, 5},
       1, {Sample{15, 0, 1}, Sample{15, 0, 1}, Sample{15, 0, 1}, Sample{15, 0, 1}}},
      {"a cell in front that occludes", [](SmoothLight& t) { t.set({5, 6, 5}, "stone"); }, {5, 6, 5}, 3,
       {Sample{15, 0, 0.8f}, Sample{15, 0, 0.8f}, Sample{15, 0, 0.8f}, Sample{15, 0, 0.8f}}},
      {"samples outside the snapshot read open sky", [](SmoothLight& t) { t.snapshot.light.fill(0); }, {16, 16, 16}, 1,
       {Sample{0, 0, 1}, Sample{7.5f, 0, 1}, Sample{7.5f, 0, 1}, Sample{11.25f, 0, 1}}},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh snapshot, so one case's setup never reaches the next.
    snapshot = Snapshot::empty({0, 0, 0}, 0);
    c.setup(*this);
    const CornerLight light = corner_light(snapshot, *registry, c.cell, c.face);
    for (std::size_t i = 0; i < 4; ++i) {
      expect_sample(light.corners[i], c.corners[i], c.what + " corner " + std::to_string(i));
    }
  }
}

TEST(LightAxes, FollowTheFace) {
  const Snapshot snapshot = Snapshot::empty({0, 0, 0}, 0);
  const auto registry = kv_test::mesh_registry();
  // Faces 0 and 1 span x and z, faces 2 and 3 span x and y, and faces 4 and 5 span y and z.
  const std::uint8_t axes[6][2] = {{0, 2}, {0, 2}, {0, 1}, {0, 1}, {1, 2}, {1, 2}};
  for (std::uint8_t face = 0; face < 6; ++face) {
    const CornerLight light = corner_light(snapshot, *registry, {3, 3, 3}, face);
    EXPECT_EQ(light.u_axis, axes[face][0]);
    EXPECT_EQ(light.v_axis, axes[face][1]);
  }
}

TEST(LightBlend, InterpolatesInsideTheFaceAndClampsOntoIt) {
  CornerLight light;  // axes x and z
  // Corners again in the order (u-, v-), (u-, v+), (u+, v-), (u+, v+).
  light.corners = {Sample{0, 4, 1}, Sample{4, 8, 0.6f}, Sample{8, 0, 0.2f}, Sample{12, 4, 1}};
  // With axes x and z, y is ignored. At u = v = 0.5 the result is the plain mean: sky (0 + 4 + 8 +
  // 12) / 4 = 6, block 16 / 4 = 4, occlusion 2.8 / 4 = 0.7.
  expect_sample(blend(light, {0.5f, 0.3f, 0.5f}), Sample{6, 4, 0.7f}, "middle");
  expect_sample(blend(light, {0, 0, 0}), light.corners[0], "u-, v-");
  expect_sample(blend(light, {0, 0, 1}), light.corners[1], "u-, v+");
  // x 2 clamps to u = 1 and z -1 to v = 0, giving corner (u+, v-).
  expect_sample(blend(light, {2, 0, -1}), light.corners[2], "beyond the edge");
  expect_sample(blend(light, {1, 9, 1}), light.corners[3], "u+, v+");
}

}  // namespace
