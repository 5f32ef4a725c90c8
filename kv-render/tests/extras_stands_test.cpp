/*
 * Checks how the extras mesh dresses stands: a stand's worn word packs four 16-bit item ids, and
 * every worn item with a garment draws its pieces on the player model's frame, six quads per piece
 * box, turned by the stand's yaw and lit by its light. stand_boxes regroups the quads into
 * per-piece bounds and spans_pixels compares a bound with model pixels measured from the stand's
 * feet. StandScene can give the item "parachute" a chest garment built from test pieces through
 * the registry, then draw one stand.
 */
#include "extras_scene.hpp"
#include "kv_core/garment.hpp"
#include "kv_core/mobdef.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/wear.hpp"

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::math::BlockPos;
using kv_render::mesh::extras::Stand;

constexpr BlockPos stand_cell{4, 65, 6};
// The model origin: the cell's centre across, lifted 1/16 of a block (one model pixel) above the
// cell floor.
constexpr glm::vec3 stand_feet = glm::vec3(stand_cell) + glm::vec3(0.5f, 0.0625f, 0.5f);

// Axis-aligned bounds of the corners of six consecutive quads.
struct StandBox {
  glm::vec3 low;
  glm::vec3 high;
};

// The box six quads at a time span, one box per garment piece drawn.
std::vector<StandBox> stand_boxes(const std::vector<BatchQuad>& quads) {
  std::vector<StandBox> boxes;
  // A trailing group of fewer than six quads yields no box; each box starts inverted so its first
  // corner sets both ends.
  for (std::size_t first = 0; first + 6 <= quads.size(); first += 6) {
    StandBox box{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
    for (std::size_t i = first; i < first + 6; ++i)
      for (const glm::vec3& corner : quads[i].corners) {
        box.low = glm::min(box.low, corner);
        box.high = glm::max(box.high, corner);
      }
    boxes.push_back(box);
  }
  return boxes;
}

// The model box low..high (pixels) on the unturned stand.
::testing::AssertionResult spans_pixels(const StandBox& box, const glm::vec3& low, const glm::vec3& high) {
  // Model pixels become blocks by dividing by 16 and offsetting from stand_feet; the failure
  // message reports the first axis that is off by more than 1e-4.
  const glm::vec3 want_low = stand_feet + low / 16.0f, want_high = stand_feet + high / 16.0f;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(box.low[axis] - want_low[axis]) > 1e-4f || std::abs(box.high[axis] - want_high[axis]) > 1e-4f)
      return ::testing::AssertionFailure() << "axis " << axis << " spans " << box.low[axis] << ".." << box.high[axis]
                                           << ", not " << want_low[axis] << ".." << want_high[axis];
  }
  return ::testing::AssertionSuccess();
}

// A piece named after its parent, filled with the colour key "a", which dress_parachute maps to
// #40a040; position and size are in model pixels.
kv_core::mobdef::RawPart garment_piece(std::string parent, std::array<float, 3> at, std::array<std::uint32_t, 3> size) {
  kv_core::mobdef::RawPart part;
  part.name = parent + "_piece";
  part.parent = std::move(parent);
  part.at = at;
  part.size = size;
  part.fill = "a";
  return part;
}

class StandScene : public ExtrasScene {
 protected:
  void SetUp() override {
    ExtrasScene::SetUp();
    eye.position = {0.5, 66.5, 0.5};
    // The helmet needs no dressing here: its garment is already in the scene registry.
    helmet = *registry().item_id("helmet");
  }

  // The chest item "parachute" as a garment of these pieces.
  void dress_parachute(std::vector<kv_core::mobdef::RawPart> pieces) {
    // The garment is built for the chest slot and stored under the parachute's item id;
    // insert_or_assign replaces any garment an earlier call stored.
    alter_registry([&](kv_core::registry::Registry& registry) {
      kv_core::garment::RawGarment entry;
      entry.item = "parachute";
      entry.part = std::move(pieces);
      auto garment =
          kv_core::garment::Garment::build(registry, {{"a", "#40a040"}}, entry, kv_core::wear::WearSlot::chest);
      ASSERT_TRUE(garment) << garment.error();
      registry.garments.insert_or_assign(*registry.item_id("parachute"),
                                         std::make_shared<const kv_core::garment::Garment>(std::move(*garment)));
    });
    parachute = *registry().item_id("parachute");
  }

  std::vector<BatchQuad> drawn_stand(std::uint64_t worn, float yaw = 0, bool eye_frustum = false,
                                     BlockPos cell = stand_cell) {
    kv_render::mesh::extras::Extras extras;
    // Stand fields: worn ids, cell, yaw, sky light 14, block light 5.
    extras.stands.push_back({worn, cell, yaw, 14, 5});
    // The eye's frustum culls only when eye_frustum is true; otherwise every stand in range is
    // meshed.
    return drawn(extras, {}, eye_frustum);
  }

  std::uint64_t helmet = 0;
  std::uint64_t parachute = 0;
};

// The helmet's one piece: 8 pixels a side from (-4, 0, -4), grown by its 0.5 inflate.
TEST_F(StandScene, AHelmetSitsOnTheStandsFrameInTheStandsLight) {
  // Shifting by 16 * slot puts the helmet in bits 0–15 (slot 0) or 48–63 (slot 3); either slot
  // draws it.
  for (const int slot : {0, 3}) {  // worn on the head, or in the last slot
    const std::vector<BatchQuad> quads = drawn_stand(helmet << (16 * slot));
    ASSERT_EQ(quads.size(), 6u) << "slot " << slot;
    // The 8-pixel cube from (-4, 0, -4) grown by 0.5 on every side gives -4.5..4.5 across and
    // -0.5..8.5 up.
    EXPECT_TRUE(spans_pixels(stand_boxes(quads)[0], {-4.5f, -0.5f, -4.5f}, {4.5f, 8.5f, 4.5f})) << "slot " << slot;
    for (const BatchQuad& quad : quads) {
      EXPECT_EQ(quad.texture, kv_render::dynamic::TextureKind::skins);
      EXPECT_EQ(quad.sky, 14);
      EXPECT_EQ(quad.block, 5);
    }
  }
}

// The 4-pixel body piece at (0, 12, -2) spans x 0..4 and z -2..2 unturned; at yaw 90 its x range
// moves onto z and its z range onto x.
TEST_F(StandScene, TheFrameTurnsWithTheStandsYaw) {
  dress_parachute({garment_piece("body", {0, 12, -2}, {4, 4, 4})});
  std::vector<StandBox> boxes = stand_boxes(drawn_stand(parachute));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(spans_pixels(boxes[0], {0, 12, -2}, {4, 16, 2}));
  boxes = stand_boxes(drawn_stand(parachute, 90));  // turned toward -x: +x goes to +z
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(spans_pixels(boxes[0], {-2, 12, 0}, {2, 16, 4}));
}

TEST_F(StandScene, PiecesFollowTheGarmentRulesOnTheUnposedFrame) {
  // Three pieces on parents leg, body and arm; the legs' two boxes come first, then the single arm
  // box left after the rename below.
  dress_parachute({garment_piece("leg", {-2, 0, -2}, {4, 4, 4}),     // left then right: clamped where they meet
                   garment_piece("body", {-1, 40, -1}, {2, 4, 2}),   // reaches 44: skipped
                   garment_piece("arm", {-1, 14, -1}, {2, 2, 2})});  // left then right
  // Renaming the player's left arm part leaves the arm piece only the right arm to sit on.
  alter_registry([](kv_core::registry::Registry& registry) {
    for (kv_core::mobdef::MobPart& part : registry.mobs[*registry.mob_id("player")].parts)
      if (part.name == "arm_left") part.name = "wing";  // the left arm's piece has no part
  });
  const std::vector<StandBox> boxes = stand_boxes(drawn_stand(parachute));
  ASSERT_EQ(boxes.size(), 3u);
  // The boxes come out slightly off the pieces' pixels: one leg is cut to -0.32 where the legs
  // meet, the other leg is grown by 0.003, and the arm by 0.012.
  EXPECT_TRUE(spans_pixels(boxes[0], {-0.32f, 0, -2}, {2, 4, 2}));
  EXPECT_TRUE(spans_pixels(boxes[1], {-2.003f, -0.003f, -2.003f}, {0.33f, 4.003f, 2.003f}));
  EXPECT_TRUE(spans_pixels(boxes[2], {-1.012f, 13.988f, -1.012f}, {1.012f, 16.012f, 1.012f}));
}

// A stick has no garment and draws nothing, but beside a helmet in slot 1 the helmet's six quads
// still appear.
TEST_F(StandScene, NothingShowsWithoutAGarmentAPlayerModelOrAView) {
  const std::uint64_t stick = *registry().item_id("stick");
  EXPECT_TRUE(drawn_stand(stick).empty()) << "an item without a garment";
  EXPECT_EQ(drawn_stand(stick | helmet << 16).size(), 6u) << "beside the helmet";

  // Seen by a camera looking along +z: a stand behind it is culled.
  eye = eye_of({.position = {4.5, 66.5, 0.5}}, offscreen.aspect());
  // The eye at z 0.5 looks along +z, so the stand at z 6 is inside the frustum and the one at z -6
  // is culled.
  EXPECT_EQ(drawn_stand(helmet, 0, true, {4, 65, 6}).size(), 6u) << "ahead";
  EXPECT_TRUE(drawn_stand(helmet, 0, true, {4, 65, -6}).empty()) << "behind";

  // Without a player mob id, nothing is drawn, even for a garment the registry still holds.
  alter_registry([](kv_core::registry::Registry& registry) { registry.mob_ids.erase("player"); });
  EXPECT_TRUE(drawn_stand(helmet).empty()) << "no player model";
}

}  // namespace
}  // namespace kv_render_test
