/*
 * Checks the horse gear painter, which draws armour plates and a bridle as textured boxes over the
 * parts of a horse-shaped model. A small registry supplies the gold-block and black-wool textures.
 * The fixture poses every part at the identity, clears the shared batch, runs draw_gear and reads
 * the result back as quads. The last test calls gear_boxes directly to show which texture and pose
 * it needs and the order in which the parent, root and part matrices apply.
 */
#include "kv_core/entity.hpp"
#include "kv_render/entity/horse.hpp"

#include "batch_quads.hpp"
#include "entity_painter.hpp"
#include "kv_test/registry.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::mobdef::MobPart;
namespace horse = kv_render::entity::horse;
namespace dynamic = kv_render::dynamic;

// Only these two textures and blocks exist, so any other gear texture name finds nothing.
std::shared_ptr<const kv_core::registry::Registry> gear_registry() {
  kv_test::RegistryBuilder builder;
  builder.texture("block/gold_block", kv_test::solid_px("#e0c040"))
      .texture("block/black_wool", kv_test::solid_px("#202020"))
      .blocks("[[block]]\nid = 'gold_block'\n[[block]]\nid = 'black_wool'\n");
  return std::make_shared<const kv_core::registry::Registry>(std::move(builder.registry()));
}

// Same aggregate order as the other rigs: the size comes before the lowest corner, with no parent,
// no pivot and a default role.
MobPart gear_test_part(std::string name, glm::vec3 at, glm::vec3 size) {
  return {{}, std::move(name), {size.x, size.y, size.z}, {at.x, at.y, at.z}, {}, {}, 0, {}};
}

// Body 10 wide at x = -5, neck, head and muzzle.
kv_core::mobdef::Mob geared_horse(bool muzzle = true) {
  // Part order is body 0, neck 1, head 2, then the muzzle as 3 when present. The body spans x -5
  // to 5.
  kv_core::mobdef::Mob mob;
  mob.anim = "horse";
  mob.parts = {gear_test_part("body", {-5, 11, -11}, {10, 10, 22}), gear_test_part("neck", {-2, 16, 7}, {4, 12, 7}),
               gear_test_part("head", {-3, 26, 9}, {6, 5, 7})};
  if (muzzle) mob.parts.push_back(gear_test_part("muzzle", {-2, 24, 15}, {4, 5, 6}));
  return mob;
}

class HorseGear : public ::testing::Test {
 protected:
  // The quads of the creature's gear, all matrices the identity.
  std::vector<BatchQuad> gear(const kv_core::entity::Entity& creature, const kv_core::mobdef::Mob& model) {
    // Clearing first lets one test call this several times and check each result on its own.
    scene.things.clear();
    kv_render::paint::Painter painter = scene.painter();
    // With one identity matrix per part, quad corners come out directly in model pixels.
    const kv_render::entity::pose::Pose pose{glm::mat4(1), std::vector<glm::mat4>(model.parts.size(), glm::mat4(1))};
    horse::draw_gear(painter, creature, model, pose, glm::mat4(1), style);
    return batch_quads(scene.things);
  }

  std::shared_ptr<const kv_core::registry::Registry> registry = gear_registry();
  EntityPainter scene{registry};
  // The style has a grey tint, sky 12, block 4 and no flags. The tests check that the sky and
  // block values pass into the gear quads.
  dynamic::Style style{{dynamic::TextureKind::block_layer}, kv_core::Color::rgba(90, 90, 90), 12, 4, 0};
};

TEST_F(HorseGear, ArmourPlatesSpanTheBodyInModelPixels) {
  kv_core::entity::Entity creature;
  creature.tags = {"tame", "wears:horse_armor_gold"};
  const std::vector<BatchQuad> quads = gear(creature, geared_horse());
  ASSERT_EQ(quads.size(), 6u * 6u);  // three plates on the body, one on the neck, two on the head
  float low = std::numeric_limits<float>::infinity(), high = -low;
  for (const BatchQuad& quad : quads) {
    // The gold armour tag selects the gold block's texture for every plate.
    EXPECT_EQ(quad.layer, *registry->textures.id("block/gold_block"));
    EXPECT_EQ(quad.sky, 12);
    EXPECT_EQ(quad.block, 4);
    EXPECT_EQ(quad.material, dynamic::Material{});
    for (const glm::vec3& corner : quad.corners) low = std::min(low, corner.x), high = std::max(high, corner.x);
  }
  // The plates reach 0.5 past each side of the 10-wide body.
  EXPECT_NEAR(low, -5.5f, 1e-4f);
  EXPECT_NEAR(high, 5.5f, 1e-4f);
}

TEST_F(HorseGear, TheFirstArmourTagDecidesAndTheBridleNeedsItsFlag) {
  const auto model = geared_horse();
  kv_core::entity::Entity creature;
  // Only the first wears: tag counts. With paper first nothing is drawn, even though a gold tag
  // follows, and flags of 0 draw no bridle.
  creature.tags = {"wears:horse_armor_paper", "wears:horse_armor_gold"};
  EXPECT_TRUE(gear(creature, model).empty());

  // Bit 3 alone adds the bridle, while the paper armour still draws nothing.
  creature.flags = 1u << 3;
  const std::vector<BatchQuad> bridle = gear(creature, model);
  ASSERT_EQ(bridle.size(), 4u * 6u);  // one strap on the muzzle, three on the head
  for (const BatchQuad& quad : bridle) EXPECT_EQ(quad.layer, *registry->textures.id("block/black_wool"));

  // Bit 2 does not draw a bridle.
  creature.flags = 1u << 2;
  EXPECT_TRUE(gear(creature, model).empty());
}

TEST_F(HorseGear, NoMuzzleNoGear) {
  kv_core::entity::Entity creature;
  creature.flags = 1u << 3;
  creature.tags = {"wears:horse_armor_gold"};
  // Without a muzzle part neither the bridle nor the armour is drawn, even when both are asked
  // for.
  EXPECT_TRUE(gear(creature, geared_horse(false)).empty());
}

TEST_F(HorseGear, BoxesNeedAKnownTextureAndAPosedPart) {
  // One box with corners (0, 0, 0) and (16, 8, 4) in pixels. The pose has matrices for parts 0 and
  // 1 only.
  const std::array<horse::GearBox, 1> box{{{0, 0, 0, 16, 8, 4}}};
  const kv_render::entity::pose::Pose pose{glm::translate(glm::mat4(1), {0, 1, 0}),
                                           {glm::mat4(1), glm::translate(glm::mat4(1), {2, 0, 0})}};
  dynamic::Batch batch;
  // An unknown texture name draws nothing. Part 2 also draws nothing, because it has no matrix in
  // the pose.
  horse::gear_boxes(*registry, batch, pose, glm::mat4(1), style, 1, box, "block/missing");
  horse::gear_boxes(*registry, batch, pose, glm::mat4(1), style, 2, box, "block/gold_block");
  EXPECT_TRUE(batch.vertices.empty());

  // Under parent × root × the part's pose, in model pixels, white.
  horse::gear_boxes(*registry, batch, pose, glm::scale(glm::mat4(1), glm::vec3(0.5f)), style, 1, box,
                    "block/gold_block");
  // Worked example: the box's x 0 to 16 becomes 2 to 18 under the part, and y 0 to 8 becomes 1 to
  // 9 under the root. The parent's 0.5 scale then halves all three axes, giving (1, 0.5, 0) to (9,
  // 4.5, 2).
  const std::vector<BatchQuad> quads = batch_quads(batch);
  ASSERT_EQ(quads.size(), 6u);
  glm::vec3 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
  for (const BatchQuad& quad : quads) {
    for (const glm::vec3& corner : quad.corners) low = glm::min(low, corner), high = glm::max(high, corner);
  }
  EXPECT_NEAR(glm::distance(low, glm::vec3(1, 0.5f, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(high, glm::vec3(9, 4.5f, 2)), 0, 1e-4f);
  // The quad with the highest centre is the top face. It stays white although the style is grey.
  const auto top = std::ranges::max_element(quads, {}, [](const BatchQuad& q) { return q.centre().y; });
  EXPECT_EQ(top->colors[0], kv_core::Color::rgba(255, 255, 255));  // the top face, fully lit
}

}  // namespace
}  // namespace kv_render_test
