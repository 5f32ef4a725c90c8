/*
 * Tests draw_parts and draw_arm_parts by reading back only the quads they emit. Every part is
 * drawn with a numbered skin, so drawn_boxes can recover each quad's part number from its first uv
 * and gather the world-space span of every part. The tests compare those spans with the part's at,
 * size and inflate, and with the parent, root and per-part matrices. They also check which parts
 * appear when the skin, the pose or the hidden flags cover fewer parts than the mob has.
 * horse_parts reads its parts from one scene registry that is built once and shared.
 */
#include "kv_render/entity/model.hpp"

#include "batch_quads.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_test/scene_registry.hpp"

#include <gtest/gtest.h>

#include <glm/common.hpp>

#include <map>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::mobdef::MobPart;
using kv_render::dynamic::Batch;
using kv_render::entity::FaceRects;
using kv_render::entity::pose::Pose;
using kv_render::entity::skins::Skin;
using kv_render::textures::atlas::AtlasRect;

// Starting at +infinity and -infinity lets the first corner folded in set both ends.
struct PartBox {
  glm::vec3 min{INFINITY};
  glm::vec3 max{-INFINITY};
};

// A skin whose part i shows every face from the rect at x = 16 i, so a
// drawn quad tells which part it belongs to.
Skin numbered_skin(std::size_t parts) {
  Skin skin;
  for (std::size_t i = 0; i < parts; ++i) {
    FaceRects rects;
    rects.fill(AtlasRect{static_cast<std::uint16_t>(16 * i), 0, 8, 8});
    skin.faces.push_back(rects);
  }
  return skin;
}

// Every matrix is the identity, so drawn corners equal the part's own coordinates; the count sets
// how many part matrices the pose offers.
Pose identity_pose(std::size_t parts) { return {glm::mat4(1), std::vector<glm::mat4>(parts, glm::mat4(1))}; }

// The span of every part drawn, by part number.
std::map<std::size_t, PartBox> drawn_boxes(const Batch& batch) {
  std::map<std::size_t, PartBox> boxes;
  for (const BatchQuad& quad : batch_quads(batch)) {
    // Scaling the u by 1024 gives atlas pixels, 16 i or 16 i + 8 for part i. Adding 1 keeps a
    // value like 31.9999 from flooring into the part below: part 2 gives 33 / 16 = 2 and 41 / 16 =
    // 2.
    PartBox& box = boxes[static_cast<std::size_t>(quad.uv[0].x * 1024 + 1) / 16];
    for (const glm::vec3& corner : quad.corners) {
      box.min = glm::min(box.min, corner);
      box.max = glm::max(box.max, corner);
    }
  }
  return boxes;
}

std::vector<std::size_t> drawn_parts(const Batch& batch) {
  std::vector<std::size_t> parts;
  // The map iterates by key, so part numbers come out ascending, the order the expected lists use.
  for (const auto& [part, box] : drawn_boxes(batch)) parts.push_back(part);
  return parts;
}

const std::vector<MobPart>& horse_parts() {
  // Static, so the registry is built once and outlives every reference returned into its mob
  // table.
  static const std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::scene_registry();
  return registry->mobs.at(*registry->mob_id("horse")).parts;
}

// Part i is expected to span from at - grow to at + size + grow on each axis, with grow = inflate
// + 0.005 i. Part 7 therefore gains 0.035 per side beyond its inflate.
TEST(DrawParts, BoxesGrowByTheirInflateAndIndex) {
  const std::vector<MobPart>& parts = horse_parts();
  ASSERT_GE(parts.size(), 8u);
  Batch batch;
  kv_render::entity::living::draw_parts(batch, parts, numbered_skin(parts.size()), identity_pose(parts.size()),
                                        glm::mat4(1), {}, {});
  const std::map<std::size_t, PartBox> boxes = drawn_boxes(batch);
  ASSERT_EQ(boxes.size(), parts.size());
  // Only the first part and part 7 are checked axis by axis.
  for (const std::size_t i : {0u, 7u}) {
    const MobPart& part = parts[i];
    const float grow = part.inflate + 0.005f * static_cast<float>(i);
    const glm::vec3 at(part.at[0], part.at[1], part.at[2]), size(part.size[0], part.size[1], part.size[2]);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_FLOAT_EQ(boxes.at(i).min[axis], at[axis] - grow) << i;
      EXPECT_FLOAT_EQ(boxes.at(i).max[axis], at[axis] + size[axis] + grow) << i;
    }
  }
  EXPECT_FLOAT_EQ(boxes.at(7).max.y - boxes.at(7).min.y, parts[7].size[1] + 2 * (parts[7].inflate + 0.035f));
}

// The expected box fits this rule: an 8 × 12 × 4 bare body at (-4, 0, -2) keeps its bottom and
// centre, narrows to 6 × 3 in x and z (three quarters), and shortens to 10.8 (nine tenths).
TEST(DrawParts, TheBareBodyIsNarrowedAndShortened) {
  MobPart body;
  body.name = "body";
  body.size = {8, 12, 4};
  body.at = {-4, 0, -2};
  Skin skin = numbered_skin(1);
  skin.bare_body = 0;
  Batch batch;
  kv_render::entity::living::draw_parts(batch, std::span(&body, 1), skin, identity_pose(1), glm::mat4(1), {}, {});
  const PartBox box = drawn_boxes(batch).at(0);
  EXPECT_EQ(box.min, glm::vec3(-3, 0, -1.5f));
  EXPECT_FLOAT_EQ(box.max.x, 3);
  EXPECT_FLOAT_EQ(box.max.y, 10.8f);
  EXPECT_FLOAT_EQ(box.max.z, 1.5f);
}

// Each case limits how many parts can be drawn: by the skin's entries, by the pose's matrices, or
// by hidden flags. A hidden list shorter than the part list leaves the later parts shown.
TEST(DrawParts, OnlyWhatTheSkinThePoseAndTheFlagsCover) {
  const std::vector<MobPart>& parts = horse_parts();
  const std::size_t n = parts.size();
  std::vector<std::uint8_t> hide_second(n, 0);
  hide_second[1] = 1;
  const std::vector<std::uint8_t> short_hidden{0, 1};  // nothing past it is read
  const struct {
    const char* name;
    std::size_t skin_entries, matrices;
    std::span<const std::uint8_t> hidden;
    std::vector<std::size_t> drawn;
  } cases[] = {
      {"everything", n, n, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"one hidden", n, n, hide_second, {0, 2, 3, 4, 5, 6, 7}},
      {"a short hidden list", n, n, short_hidden, {0, 2, 3, 4, 5, 6, 7}},
      {"three matrices", n, 3, {}, {0, 1, 2}},
      {"a skin of two", 2, n, {}, {0, 1}},
  };
  for (const auto& c : cases) {
    Batch batch;
    kv_render::entity::living::draw_parts(batch, parts, numbered_skin(c.skin_entries), identity_pose(c.matrices),
                                          glm::mat4(1), {}, c.hidden);
    std::vector<std::size_t> expected = c.drawn;
    // Parts past the eighth are drawn up to the smallest of the part, skin and matrix counts. In
    // the three-matrix and two-skin cases that bound is below 8, so nothing is added.
    for (std::size_t i = 8; i < std::min({n, c.skin_entries, c.matrices}); ++i) expected.push_back(i);
    EXPECT_EQ(drawn_parts(batch), expected) << c.name;
  }
}

// The parent translation (100, 0, 0), root (0, 10, 0) and part matrix (0, 0, 1) all apply. The
// unit cube's minimum corner therefore lands at their sum.
TEST(DrawParts, PartsSitUnderTheParentThePoseRootAndTheirOwnMatrix) {
  MobPart cube;
  cube.size = {1, 1, 1};
  Pose pose = identity_pose(1);
  pose.root = kv_render::paint::translation({0, 10, 0});
  pose.parts[0] = kv_render::paint::translation({0, 0, 1});
  Batch batch;
  kv_render::entity::living::draw_parts(batch, std::span(&cube, 1), numbered_skin(1), pose,
                                        kv_render::paint::translation({100, 0, 0}), {}, {});
  EXPECT_EQ(drawn_boxes(batch).at(0).min, glm::vec3(100, 10, 1));
}

// Only the chosen part and the parts whose parent chain reaches it are drawn. Part 5 names itself,
// so it appears only when chosen, and an out-of-range choice draws nothing.
TEST(DrawArmParts, TheChosenPartAndWhatHangsFromIt) {
  // 0 body; 1 head and 2 arm on the body; 3 hand on the arm; 4 sleeve on the
  // hand; 5 a part naming a later one as its parent.
  std::vector<MobPart> parts(6);
  for (MobPart& part : parts) part.size = {2, 2, 2};
  parts[1].parent = 0;
  parts[2].parent = 0;
  parts[3].parent = 2;
  parts[4].parent = 3;
  parts[5].parent = 5;
  const struct {
    std::size_t chosen;
    std::vector<std::size_t> drawn;
  } cases[] = {{2, {2, 3, 4}}, {0, {0, 1, 2, 3, 4}}, {4, {4}}, {5, {5}}, {9, {}}};
  for (const auto& c : cases) {
    Batch batch;
    kv_render::viewmodel::draw_arm_parts(batch, parts, numbered_skin(6), identity_pose(6), glm::mat4(1), {}, c.chosen);
    EXPECT_EQ(drawn_parts(batch), c.drawn) << c.chosen;
  }
}

}  // namespace
}  // namespace kv_render_test
