/*
 * Checks where the entity code places a held item, and what it emits for an item worn on top of a
 * creature and for a burning entity. Small hand-built biped and four-part models act as rigs.
 * held_item_at is expected to return the index of the holding part and a placement matrix, and the
 * tests compare that matrix entry by entry with matrices built from explicit basis columns.
 * draw_item_on_top and draw_burning write into a dynamic batch, and batch_quads turns that batch
 * back into quads so their corners, textures, light values and flags can be checked.
 */
#include "kv_render/entity/held.hpp"

#include "batch_quads.hpp"
#include "entity_painter.hpp"
#include "kv_render/items/model.hpp"
#include "kv_test/registry.hpp"
#include "kv_test/scene_registry.hpp"
#include "own_texture.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::mobdef::MobPart;
using kv_core::mobdef::PartRole;
using kv_render::items::ItemModel;
namespace entity = kv_render::entity;
namespace dynamic = kv_render::dynamic;

// Fills a MobPart in aggregate order: no parent, the name, the size ahead of the lowest corner, no
// pivot, and the role last.
MobPart held_part(std::string name, PartRole role, glm::vec3 at, glm::vec3 size) {
  return {{}, std::move(name), {size.x, size.y, size.z}, {at.x, at.y, at.z}, {}, {}, 0, role};
}

// Only the parts are set, so every other Mob field keeps its default.
kv_core::mobdef::Mob held_model(std::vector<MobPart> parts) {
  kv_core::mobdef::Mob mob;
  mob.parts = std::move(parts);
  return mob;
}

// The player's head, body and arms.
kv_core::mobdef::Mob held_biped() {
  // Part order matters: the tests expect index 0 for the head and 3 for the right arm, and
  // removing the last part removes the right arm. The right arm spans x -8 to -4, y 12 to 24 and z
  // -2 to 2.
  return held_model({held_part("head", PartRole::head, {-4, 24, -4}, {8, 8, 8}),
                     held_part("body", PartRole::body, {-4, 12, -2}, {8, 12, 4}),
                     held_part("arm_left", PartRole::arm, {4, 12, -2}, {4, 12, 4}),
                     held_part("arm_right", PartRole::arm, {-8, 12, -2}, {4, 12, 4})});
}

// A box model half a block wide, so that fitting grows it.
ItemModel small_block() {
  // The row gives two opposite corners in pixels, 4 to 12 on every axis, so the box is 8 wide.
  const std::array<std::array<float, 6>, 1> box{{{4, 4, 4, 12, 12, 12}}};
  return ItemModel::from_boxes(box, 1, {255, 255, 255});
}

// Builds an affine matrix from three basis columns and a translation. Each column's length is that
// axis's scale: for example, (3.8890872, 0, -3.8890872) has length 5.5.
glm::mat4 held_columns(glm::vec3 x, glm::vec3 y, glm::vec3 z, glm::vec3 t) {
  return {glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(z, 0), glm::vec4(t, 1)};
}

// Compares all 16 entries within 1e-4, indexed column first as glm stores them, and reports the
// failing column and row.
void expect_same_placement(const glm::mat4& actual, const glm::mat4& expected) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], 1e-4f) << "column " << c << " row " << r;
  }
}

TEST(HeldItemAt, TheRightHandHoldsBlocksAndFlatItemsApart) {
  const auto biped = held_biped();
  // This point is the right arm's centre in x and z, 1.5 above its lowest face at y 12. Both
  // placements below start from it.
  const glm::mat4 anchor = glm::translate(glm::mat4(1), {-6, 13.5f, 0});

  const ItemModel block = small_block();
  ASSERT_TRUE(block.block);
  const auto in_hand = entity::held_item_at(biped, block);
  ASSERT_TRUE(in_hand);
  EXPECT_EQ(in_hand->part, 3u);
  // A block stands upright. Both horizontal columns have length 5.5 (3.8890872 × √2) and lie at
  // 45° about y, and the vertical scale is also 5.5. fit() sits rightmost, so it acts first on the
  // block's own coordinates.
  expect_same_placement(in_hand->matrix, anchor *
                                             held_columns({3.8890872f, 0, -3.8890872f}, {0, 5.5f, 0},
                                                          {3.8890872f, 0, 3.8890872f}, {0, -0.5f, 2}) *
                                             block.fit());

  // A default ItemModel takes the other branch and gets no fit(). Its horizontal columns have
  // length 13, since 6.794935² + 11.082818² = 169, and y is also scaled by 13.
  const auto flat = entity::held_item_at(biped, ItemModel{});
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->part, 3u);
  expect_same_placement(flat->matrix, anchor * held_columns({-6.794935f, 0, 11.082818f}, {0, 13, 0},
                                                            {-11.082818f, 0, -6.794935f}, {-1.95f, 3.64f, 3.51f}));
}

TEST(HeldItemAt, TheMouthHoldsInFrontOfTheHead) {
  // With the third argument set, the head, part 0, holds the item. Every expected column has
  // length 8, since 1.7520533² + 7.8057872² = 64.
  const auto mouth = entity::held_item_at(held_biped(), small_block(), true);
  ASSERT_TRUE(mouth);
  EXPECT_EQ(mouth->part, 0u);
  // Centred in x, 1 above the head's bottom, 1 in front of its face; scaled 8 and tilted.
  expect_same_placement(mouth->matrix,
                        held_columns({8, 0, 0}, {0, 1.7520533f, -7.8057872f}, {0, 7.8057872f, 1.7520533f}, {0, 25, 5}));
}

TEST(HeldItemAt, NoRightArmOrHeadHoldsNothing) {
  auto left_only = held_biped();
  // pop_back drops arm_right, the last part, and keeps the head, so only the mouth can still hold.
  left_only.parts.pop_back();
  EXPECT_EQ(entity::held_item_at(left_only, ItemModel{}), std::nullopt);
  EXPECT_TRUE(entity::held_item_at(left_only, ItemModel{}, true));
  // A lone right arm has no head, so the mouth request fails even though a hand would work.
  const auto headless = held_model({held_part("arm_right", PartRole::arm, {-8, 12, -2}, {4, 12, 4})});
  EXPECT_EQ(entity::held_item_at(headless, ItemModel{}, true), std::nullopt);
}

// A body with a head rising above its centre, a knob touching the centre
// with an edge, and a taller ear beside it.
struct OnTop {
  // Extents: the ear spans x 3 to 4 and y 10 to 30. The body spans x -4 to 4 and z -6 to 6, so its
  // centre is (0, 0) in x and z. The head's top is 18. The knob spans x 0 to 2 and z 0 to 2 with
  // its top at 19, and touches the centre only at its corner.
  kv_core::mobdef::Mob creature = held_model({held_part("ear", PartRole::other, {3, 10, 3}, {1, 20, 1}),
                                              held_part("body", PartRole::body, {-4, 6, -6}, {8, 6, 12}),
                                              held_part("head", PartRole::head, {-2, 10, -2}, {4, 8, 4}),
                                              held_part("knob", PartRole::other, {0, 17, 0}, {2, 2, 2})});
  // The root lifts 5 in y. Only the body's pose, index 1, is moved, by (1, 2, 3), so the expected
  // matrix shows that the item follows the body's pose.
  kv_render::entity::pose::Pose pose{
      glm::translate(glm::mat4(1), {0, 5, 0}),
      {glm::mat4(1), glm::translate(glm::mat4(1), {1, 2, 3}), glm::mat4(1), glm::mat4(1)}};
  glm::mat4 parent = glm::translate(glm::mat4(1), {10, 0, 0});
  // The style carries a red tint, sky 7, block 3 and no fog. The drawn quads must keep sky 7 but
  // come out white.
  dynamic::Style style{{dynamic::TextureKind::sheet}, kv_core::Color::rgba(255, 0, 0), 7, 3, dynamic::FLAG_NO_FOG};
};

TEST(DrawItemOnTop, StandsOnTheHighestTopOverTheBodyCentreAsACross) {
  OnTop on;
  // Runs once opaque and once with the item's blended byte set, which must switch the material to
  // {1, 1, 0}.
  for (const std::uint8_t blended : {0, 1}) {
    ItemModel item = small_block();
    item.blended = blended;
    dynamic::Batch batch;
    // The expected batch is emitted by hand under parent × root × body pose × lift × scale 6. The
    // item is scaled first, then raised to 19 + 1.86, then carried by the body's pose, the root
    // and the parent.
    entity::living::draw_item_on_top(batch, on.creature.parts, on.pose, item, on.parent, on.style);

    // The knob's top, 19, over the body centre (0, 0); the ear does not span it.
    const glm::mat4 matrix = on.parent * on.pose.root * on.pose.parts[1] *
                             glm::translate(glm::mat4(1), {0, 19 + 1.86f, 0}) * glm::scale(glm::mat4(1), glm::vec3(6));
    const dynamic::Material material = blended ? dynamic::Material{1, 1, 0} : dynamic::Material{};
    const dynamic::Style white{{dynamic::TextureKind::sheet}, kv_core::Color::rgba(255, 255, 255), 7, 3,
                               dynamic::FLAG_NO_FOG};
    dynamic::Batch expected;
    item.emit_as(expected, material, matrix, white);
    // The second copy is turned 90° about y, so the two copies form a cross.
    item.emit_as(expected, material, matrix * glm::rotate(glm::mat4(1), glm::radians(90.0f), {0, 1, 0}), white);

    const std::vector<BatchQuad> drawn = batch_quads(batch), wanted = batch_quads(expected);
    // Exactly two copies of every item quad, nothing more.
    ASSERT_EQ(drawn.size(), 2 * item.quads.size());
    ASSERT_EQ(drawn.size(), wanted.size());
    for (std::size_t q = 0; q < drawn.size(); ++q) {
      EXPECT_EQ(drawn[q].material, material);
      EXPECT_EQ(drawn[q].colors, wanted[q].colors);
      EXPECT_EQ(drawn[q].sky, 7);
      for (std::size_t k = 0; k < 4; ++k) {
        // Corners are compared by distance, so both batches must list the quads in the same order.
        EXPECT_NEAR(glm::distance(drawn[q].corners[k], wanted[q].corners[k]), 0, 1e-4f) << q << " corner " << k;
      }
    }
  }
}

TEST(DrawItemOnTop, NoBodyOrAnUnposedBodyDrawsNothing) {
  OnTop on;
  dynamic::Batch batch;
  auto bodiless = on.creature;
  // Changing the role instead of removing the part keeps the indices stable, so only the missing
  // body role stops the drawing.
  bodiless.parts[1].role = PartRole::other;
  entity::living::draw_item_on_top(batch, bodiless.parts, on.pose, small_block(), on.parent, on.style);
  // Now the body, part 1, has no matrix in the pose, and that call must also add no vertices.
  on.pose.parts.resize(1);
  entity::living::draw_item_on_top(batch, on.creature.parts, on.pose, small_block(), on.parent, on.style);
  EXPECT_TRUE(batch.vertices.empty());
}

TEST(DrawBurning, FourSidesOfAColumnAroundTheEntity) {
  const auto registry = kv_test::scene_registry();
  EntityPainter scene(registry);
  // The eye sits 2 to the west of the entity in x and level with it. Corners come out relative to
  // the eye, which is why the quads centre on x = 2, z = 0 and stand from y = 0.
  scene.eye.position = {0.5, 64, 0.5};
  kv_render::paint::Painter painter = scene.painter();
  // Width 0.6 and height 1.8. The flames must reach 0.9 × 1.8 + 0.2 = 1.82.
  entity::living::draw_burning(painter, {2.5, 64, 0.5}, 0.6f, 1.8f);

  const std::vector<BatchQuad> quads = batch_quads(scene.things);
  ASSERT_EQ(quads.size(), 4u);
  const float w = 0.33f, top = 0.9f * 1.8f + 0.2f;
  const auto fire = registry->block_id("fire");
  ASSERT_TRUE(fire);
  std::set<std::pair<int, float>> planes;  // axis 0 x or 2 z, and where
  for (const BatchQuad& quad : quads) {
    EXPECT_EQ(quad.material, dynamic::Material{});
    EXPECT_EQ(quad.texture, dynamic::TextureKind::block_layer);
    EXPECT_EQ(quad.layer, registry->blocks[*fire].particle_texture);
    EXPECT_EQ(quad.sky, 15);
    EXPECT_EQ(quad.block, 0);
    EXPECT_EQ(quad.flags, dynamic::FLAG_NO_FOG | dynamic::FLAG_FULL_BRIGHT);
    EXPECT_EQ(quad.uv, (std::array<glm::vec2, 4>{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}));
    // Top-left and top-right at the flame top, the others on the feet.
    EXPECT_NEAR(quad.corners[0].y, top, 1e-5f);
    EXPECT_NEAR(quad.corners[1].y, top, 1e-5f);
    EXPECT_NEAR(quad.corners[2].y, 0, 1e-5f);
    EXPECT_NEAR(quad.corners[3].y, 0, 1e-5f);
    // A quad whose top-left and bottom-right corners share x lies in a plane of constant x. Any
    // other quad is taken to lie in a plane of constant z.
    const int axis = quad.corners[0].x == quad.corners[2].x ? 0 : 2;
    const int across = 2 - axis;
    EXPECT_EQ(quad.corners[0][axis], quad.corners[1][axis]);
    EXPECT_NEAR(std::abs(quad.corners[0][across] - quad.corners[1][across]), 2 * w, 1e-5f);
    // The two top corners straddle the entity's centre across the plane: z = 0 for x-planes and x
    // = 2 for z-planes.
    EXPECT_NEAR(quad.corners[0][across] + quad.corners[1][across], 2 * (axis == 0 ? 0.0f : 2.0f), 1e-5f);
    // Planes are stored as offsets from the centre, rounded to hundredths, so float noise cannot
    // make the four sides look like more.
    planes.insert({axis, std::round((quad.corners[0][axis] - (axis == 0 ? 2.0f : 0.0f)) * 100) / 100});
  }
  // One plane lies on each side of the centre along both axes, each 0.33 away.
  EXPECT_EQ(planes, (std::set<std::pair<int, float>>{{0, -w}, {0, w}, {2, -w}, {2, w}}));
}

TEST(DrawBurning, TheFlamesShowTheFireBlocksOwnTexture) {
  // In this registry fire has its own texture, and the flame layer must be that texture's id.
  EntityPainter scene(own_texture_registry("fire", "cross"));
  kv_render::paint::Painter painter = scene.painter();
  entity::living::draw_burning(painter, {0, 64, 0}, 1, 1);
  const std::vector<BatchQuad> quads = batch_quads(scene.things);
  ASSERT_EQ(quads.size(), 4u);
  for (const BatchQuad& quad : quads) EXPECT_EQ(quad.layer, painter.mesher->registry().textures.id("block/fire"));
}

TEST(DrawBurning, NoFireBlockNoFlames) {
  kv_test::RegistryBuilder builder;
  // A registry built with nothing added has no fire block, and the call must then add no vertices.
  EntityPainter scene(std::make_shared<const kv_core::registry::Registry>(std::move(builder.registry())));
  kv_render::paint::Painter painter = scene.painter();
  entity::living::draw_burning(painter, {0, 64, 0}, 1, 1);
  EXPECT_TRUE(scene.things.vertices.empty());
}

}  // namespace
}  // namespace kv_render_test
