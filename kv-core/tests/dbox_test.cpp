/*
 * Checks the Face helpers (index and facing conversions, opposites and neighbour offsets) and the
 * ray test of DBox. The ray test runs a table of rays against the unit box. Each ray case is
 * compared on whether it hits and, when it does, on its distance and face.
 */
#include "kv_core/math.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

using namespace kv_core::math;

TEST(Face, FromIndexAndOpposite) {
  EXPECT_EQ(Face::from_index(3), Face::south);
  EXPECT_EQ(Face::from_index(6), Face::east);
  // Indexes 6 and 255 both lie past the six faces, and both are expected to give east.
  EXPECT_EQ(Face::from_index(255), Face::east);
  const Face::Value opposites[] = {Face::up, Face::down, Face::south, Face::north, Face::east, Face::west};
  // opposites[i] is the face opposite from_index(i), so the indexes pair up as 0/1, 2/3 and 4/5.
  for (std::uint8_t i = 0; i < 6; ++i) EXPECT_EQ(Face::from_index(i).opposite(), opposites[i]);
  EXPECT_EQ(Face::from_facing(0), Face::south);
  EXPECT_EQ(Face::from_facing(3), Face::east);
  // North steps to -z and west steps to -x.
  EXPECT_EQ(neighbour({0, 0, 0}, Face::north), (BlockPos{0, 0, -1}));
  EXPECT_EQ(neighbour({0, 0, 0}, Face::west), (BlockPos{-1, 0, 0}));
}

struct RayCase {
  const char* name;
  glm::dvec3 origin;
  glm::dvec3 direction;
  std::optional<RayHit> hit;
};

void PrintTo(const RayCase& c, std::ostream* out) { *out << c.name; }

class Ray : public testing::TestWithParam<RayCase> {};

TEST_P(Ray, AgainstTheUnitBox) {
  const DBox box{{0, 0, 0}, {1, 1, 1}};
  const RayCase& c = GetParam();
  // Distance is counted in multiples of the direction vector. For example, longer_direction starts
  // at x = -1 with direction 2, so it reaches x = 0 at 0.5.
  const std::optional<RayHit> hit = box.ray(c.origin, c.direction);
  // Asserting presence first stops the test before c.hit is dereferenced when only one side has a
  // hit.
  ASSERT_EQ(hit.has_value(), c.hit.has_value());
  if (!hit) return;
  EXPECT_DOUBLE_EQ(hit->distance, c.hit->distance);
  EXPECT_EQ(hit->face, c.hit->face);
}

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A ray that starts inside reports distance 0 with face up. A ray that touches an edge or corner
// counts as a hit. An infinite or NaN direction, or a NaN origin, gives no hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ray,
    testing::Values(
        RayCase{"down_onto_top", {0.5, 2, 0.5}, {0, -1, 0}, RayHit{1, Face::up}},
        RayCase{"up_away", {0.5, 2, 0.5}, {0, 1, 0}, std::nullopt},
        RayCase{"up_onto_bottom", {0.5, -1, 0.5}, {0, 1, 0}, RayHit{1, Face::down}},
        RayCase{"east_onto_west", {-1, 0.5, 0.5}, {1, 0, 0}, RayHit{1, Face::west}},
        RayCase{"longer_direction", {-1, 0.5, 0.5}, {2, 0, 0}, RayHit{0.5, Face::west}},
        RayCase{"west_onto_east", {3, 0.5, 0.5}, {-1, 0, 0}, RayHit{2, Face::east}},
        RayCase{"south_onto_north", {0.5, 0.5, -2}, {0, 0, 1}, RayHit{2, Face::north}},
        RayCase{"north_onto_south", {0.5, 0.5, 1.5}, {0, 0, -1}, RayHit{0.5, Face::south}},
        RayCase{"parallel_outside", {-1, 2, 0.5}, {0, 0, 1}, std::nullopt},
        RayCase{"inside", {0.5, 0.5, 0.5}, {1, 0, 0}, RayHit{0, Face::up}},
        RayCase{"grazing_edge", {-1, 1, 0.5}, {1, 0, 0}, RayHit{1, Face::west}},
        RayCase{"grazing_corner_diagonal", {-1, 2, 0.5}, {1, -1, 0}, RayHit{1, Face::west}},
        RayCase{"passing_above_the_corner", {-1, 3.01, 0.5}, {1, -1, 0}, std::nullopt},
        RayCase{"diagonal_through_top", {0.25, 2, 0.5}, {0.25, -1, 0}, RayHit{1, Face::up}},
        RayCase{"behind", {0.5, 0.5, 3}, {0, 0, 1}, std::nullopt},
        RayCase{"infinite_direction", {-1, 0.5, 0.5}, {inf, 0, 0}, std::nullopt},
        RayCase{"nan_direction", {0.5, 0.5, 0.5}, {nan, 0, 0}, std::nullopt},
        RayCase{"nan_origin", {nan, 0.5, 0.5}, {1, 0, 0}, std::nullopt}),
    [](const testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

}  // namespace
