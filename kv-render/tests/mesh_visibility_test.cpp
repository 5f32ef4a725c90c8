/*
 * Checks face_graph, which reports which faces of a 16 × 16 × 16 section can reach which others
 * through open cells, as a 64-bit mask. Each case fills a snapshot with stone or air, carves cells
 * through a callback and compares the mask. From the cases, bit a * 6 + b is set when face a
 * connects to face b, and a lone open cell on a face sets only that face's own bit. Faces 4 and 5
 * are the low and high x sides, 2 and 3 the z sides, and 0 and 1 the y sides.
 */
#include "kv_render/mesh/visibility.hpp"

#include "kv_core/registry.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/snapshot.hpp"
#include "kv_test/mesh_world.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace {

using kv_render::mesh::Mesher;
using kv_render::mesh::snapshot::Snapshot;
using kv_render::mesh::visibility::all_faces;
using kv_render::mesh::visibility::face_graph;

// Sets one bit per listed index; an empty list gives 0.
std::uint64_t bits(std::initializer_list<int> set) {
  std::uint64_t mask = 0;
  for (int bit : set) mask |= std::uint64_t{1} << bit;
  return mask;
}

TEST(FaceGraph, EdgeCases) {
  const auto registry = kv_test::mesh_registry();
  const Mesher mesher(registry, std::make_shared<const std::vector<kv_render::textures::mips::Alpha>>());
  const auto stone = registry->state("stone");
  // The cell (x, y, z) of the section gets `state`.
  using Carve = std::function<void(const std::function<void(int, int, int, kv_core::block::StateId)>&)>;
  const struct {
    std::string what;
    bool solid;  // start from stone, else from air
    Carve carve;
    std::uint64_t mask;
  } cases[] = {
      {"air", false, [](auto&) {}, all_faces},
      {"stone", true, [](auto&) {}, 0},
      {"a shaft from bottom to top", true,
       [](auto& put) {
         // An air column through every y links faces 0 and 1 both ways and each with itself, which
         // is bits 0, 1, 6 and 7.
         for (int y = 0; y < 16; ++y) put(5, y, 5, 0);
       },
       bits({0, 1, 6, 7})},
      {"two pockets", true,
       [](auto& put) {
         for (int z = 0; z < 16; ++z) put(5, 5, z, 0);
         // A single open cell on the x = 0 side opens face 4 only to itself, apart from the z
         // shaft's faces 2 and 3.
         put(0, 8, 8, 0);
       },
       bits({2 * 6 + 2, 2 * 6 + 3, 3 * 6 + 2, 3 * 6 + 3, 4 * 6 + 4})},
      {"a winding tunnel from west to east", true,
       [](auto& put) {
         for (int x = 0; x < 8; ++x) put(x, 4, 4, 0);
         for (int z = 4; z < 10; ++z) put(7, 4, z, 0);
         for (int x = 7; x < 16; ++x) put(x, 4, 9, 0);
       },
       bits({4 * 6 + 4, 4 * 6 + 5, 5 * 6 + 4, 5 * 6 + 5})},
      {"two pieces of a row joined through the next", true,
       [&](auto& put) {
         // Cell 8 stays stone, so the row's two halves connect only through the row at z = 5 that
         // spans x 6 to 10.
         for (int x = 0; x < 16; ++x) put(x, 4, 4, x == 8 ? stone : 0);
         for (int x = 6; x < 11; ++x) put(x, 4, 5, 0);
       },
       bits({4 * 6 + 4, 4 * 6 + 5, 5 * 6 + 4, 5 * 6 + 5})},
      {"an enclosed cavity", true,
       [](auto& put) {
         // The cavity touches no side, so no face reaches any face and the mask is 0.
         for (int x = 3; x < 9; ++x) put(x, 7, 7, 0);
       },
       0},
      {"a cell not loaded is open", true,
       [](auto& put) { put(15, 3, 3, kv_render::mesh::snapshot::unloaded); }, bits({5 * 6 + 5})},
      {"glass is open", true, [&](auto& put) { put(3, 3, 0, registry->state("glass")); }, bits({2 * 6 + 2})},
  };
  for (const auto& c : cases) {
    Snapshot snapshot = Snapshot::empty({0, 0, 0}, 0);
    for (int y = 0; y < 16; ++y) {
      for (int z = 0; z < 16; ++z) {
        // Overwrites every cell, so a case's result depends only on `solid` and its carve.
        for (int x = 0; x < 16; ++x) snapshot.blocks[Snapshot::index(x, y, z)] = c.solid ? stone : 0;
      }
    }
    c.carve([&](int x, int y, int z, kv_core::block::StateId state) {
      snapshot.blocks[Snapshot::index(x, y, z)] = state;
    });
    EXPECT_EQ(face_graph(snapshot, mesher), c.mask) << c.what;
  }
}

}  // namespace
