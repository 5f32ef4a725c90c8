/*
 * Unit tests for three blockpaint helpers. face_depth finds how far out a face sits at a point (u,
 * v) over a list of shape boxes; in_view keeps painted positions closer than the reach and inside
 * the frustum, each with its distance; patch_corners maps a four-point patch in sixteenths onto a
 * face plane at a given depth. Only a Painter with a frustum and an eye is needed, with no world.
 */
#include "kv_render/blockpaint.hpp"

#include "kv_render/paint/painter.hpp"
#include "offscreen_scene.hpp"

#include <gtest/gtest.h>

#include <glm/vector_relational.hpp>

#include <optional>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::shapes::ShapeBox;
using kv_render::blockpaint::NearBlock;
using kv_render::blockpaint::Patch;

// Equal within 1e-6 on every axis.
bool same_corner(glm::vec3 a, glm::vec3 b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-6f))); }

TEST(FaceDepth, GivesTheOutermostCoveringBoxPerFace) {
  const ShapeBox slab{{0, 0, 0}, {1, 0.5f, 1}};
  const ShapeBox upper_north{{0, 0.5f, 0}, {1, 1, 0.5f}};  // a stair's step
  const std::vector<ShapeBox> slab_only{slab}, stairs{slab, upper_north}, stairs_reversed{upper_north, slab};
  const struct {
    const std::vector<ShapeBox>* boxes;
    std::uint8_t face;
    float u, v;
    std::optional<float> depth;
  } cases[] = {
      {&slab_only, 1, 0.5f, 0.5f, 0.5f},
      {&slab_only, 1, 1.0f, 0.0f, 0.5f},        // both ends count
      {&slab_only, 3, 0.5f, 0.25f, std::nullopt},  // south face above the slab's top
      {&slab_only, 3, 0.5f, 0.5f, 1.0f},        // the slab's top edge
      {&slab_only, 6, 0.5f, 0.75f, std::nullopt},
      {&stairs, 1, 0.5f, 0.25f, 1.0f},          // over the step
      {&stairs_reversed, 1, 0.5f, 0.25f, 1.0f},
      {&stairs, 1, 0.5f, 0.75f, 0.5f},          // beside it
      {&stairs, 1, 0.5f, 0.5f, 1.0f},           // on the step's edge
      {&stairs_reversed, 0, 0.5f, 0.75f, 0.0f}, // the lowest bottom, whichever comes first
      {&stairs, 3, 0.5f, 0.25f, 0.5f},          // the step's south side
      {&stairs, 3, 0.5f, 0.75f, 1.0f},
      {&stairs, 2, 0.5f, 0.25f, 0.0f},
      {&stairs, 5, 0.75f, 0.25f, 1.0f},
      {&stairs, 5, 0.25f, 0.25f, std::nullopt},  // above the slab, beside the step
  };
  // nullopt where no box covers (u, v) on that face; a point on a box's edge counts as covered,
  // and the outermost covering box wins whatever its place in the list.
  for (const auto& c : cases) {
    EXPECT_EQ(kv_render::blockpaint::face_depth(*c.boxes, c.face, c.u, c.v), c.depth)
        << "face " << int(c.face) << " at " << c.u << ", " << c.v;
  }
}

TEST(InView, KeepsBlocksNearerThanTheReachWhoseBoxTheFrustumSees) {
  const struct {
    glm::dvec3 camera;
    kv_core::math::BlockPos pos;
    std::optional<float> distance;
  } cases[] = {
      {{0.5, 0.5, 0.5}, {0, 0, 48}, std::nullopt},  // exactly the reach
      {{0.5, 0.5, 0.51}, {0, 0, 48}, 47.99f},
      {{0.5, 0.5, 0.5}, {0, 0, -5}, std::nullopt},  // behind
      {{0.5, 0.5, 0.5}, {8, 0, 10}, std::sqrt(164.0f)},  // centre outside, its box inside
      {{0.5, 0.5, 0.5}, {10, 0, 10}, std::nullopt},
      {{1e9 + 0.5, 0.5, 0.5}, {1000000000, 0, 3}, 3.0f},  // far from the origin
  };
  for (const auto& c : cases) {
    const kv_render::camera::Eye eye = eye_of({.position = c.camera}, 1.0f);
    kv_render::paint::Painter painter;
    painter.frustum = kv_render::world::frustum::Frustum(eye.view_proj);
    painter.eye = &eye;
    kv_render::overlays::PaintMap map;
    // An empty BlockPaint: only the position matters to in_view.
    map[c.pos] = {};
    const std::vector<NearBlock> near = kv_render::blockpaint::in_view(map, painter);
    if (!c.distance) {
      EXPECT_TRUE(near.empty()) << c.pos.x << ", " << c.pos.z;
      continue;
    }
    ASSERT_EQ(near.size(), 1u) << c.pos.x << ", " << c.pos.z;
    EXPECT_NEAR(near[0].distance, *c.distance, 1e-4f);
    EXPECT_EQ(near[0].pos, c.pos);
  }
  // The box case means something only when the centre alone is out of view.
  const kv_render::camera::Eye eye = eye_of({.position = {0.5, 0.5, 0.5}}, 1.0f);
  const glm::vec3 centre(8, 0, 10);
  EXPECT_FALSE(kv_render::world::frustum::Frustum(eye.view_proj).sees(centre, centre));
}

TEST(PatchCorners, PlacesPatchPointsOnTheFacePlane) {
  const glm::vec3 base(10, 20, 30);
  const Patch origin{glm::vec2(0), glm::vec2(0), glm::vec2(0), glm::vec2(0)};
  // At depth 1 the up face puts the patch origin at y + 1; at depth 0 face 0 puts it at z + 1, and
  // face 2 puts it at x + 1, y + 1.
  EXPECT_TRUE(same_corner(kv_render::blockpaint::patch_corners(origin, base, 1, 1, {})[0], {10, 21, 30}));
  EXPECT_TRUE(same_corner(kv_render::blockpaint::patch_corners(origin, base, 0, 0, {})[0], {10, 20, 31}));
  EXPECT_TRUE(same_corner(kv_render::blockpaint::patch_corners(origin, base, 2, 0, {})[0], {11, 21, 30}));

  // Each face maps (s, t) = (4/16, 12/16) at d = 0.25, then the offset.
  const Patch point{glm::vec2(4, 12), glm::vec2(4, 12), glm::vec2(4, 12), glm::vec2(4, 12)};
  const glm::vec3 offset(0.5f, -1, 2);
  // Face 1, for example, puts s on x, the depth on y and t on z: (4/16, 0.25, 12/16) = (0.25,
  // 0.25, 0.75).
  const glm::vec3 expected[] = {
      {0.25f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.75f}, {0.75f, 0.25f, 0.25f},
      {0.25f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.75f},
  };
  for (std::uint8_t face = 0; face < 6; ++face) {
    EXPECT_TRUE(same_corner(kv_render::blockpaint::patch_corners(point, base, face, 0.25f, offset)[0],
                            base + expected[face] + offset))
        << int(face);
  }

  // The patch's order comes back on every face; a face past 5 is placed as 5.
  const Patch patch{glm::vec2(1, 2), glm::vec2(15, 3), glm::vec2(9, 14), glm::vec2(0, 16)};
  const Patch reversed{patch[3], patch[2], patch[1], patch[0]};
  for (std::uint8_t face = 0; face < 7; ++face) {
    const auto forward = kv_render::blockpaint::patch_corners(patch, base, face, 0.5f, {});
    const auto backward = kv_render::blockpaint::patch_corners(reversed, base, face, 0.5f, {});
    // Reversing the patch reverses the corners on every face, so the mapping keeps each point's
    // place in the order.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(same_corner(forward[k], backward[3 - k])) << int(face);
  }
  const auto east = kv_render::blockpaint::patch_corners(patch, base, 5, 0.5f, {});
  const auto past = kv_render::blockpaint::patch_corners(patch, base, 200, 0.5f, {});
  for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(same_corner(east[k], past[k]));
}

}  // namespace
}  // namespace kv_render_test
