/*
 * Tests how held items are gripped, how saddle boxes are sized and which carried things the living
 * pass draws. The Grips fixture builds an entity holding one registry item and asks living::grip
 * for its matrix as the scene registry's creature. It compares the result either with fixed grip
 * matrices or with the fixture's own hand placement, which marks the plain grip. The Saddles test
 * feeds saddle_boxes a bare body part. The Carried fixture runs draw_living once over a lone
 * entity with a fresh Motion and counts block-layer quads by texture layer, so each carried thing
 * shows up as a number of quads.
 */
#include "batch_quads.hpp"
#include "kv_core/entity.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/entity/carried.hpp"
#include "kv_render/entity/entity_input.hpp"
#include "kv_render/entity/flags.hpp"
#include "kv_render/entity/held.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_test/scene_registry.hpp"
#include "scene_front.hpp"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kv_render_test {
namespace {

namespace flags = kv_render::entity::flags;
using kv_core::entity::Entity;
using kv_render::entity::Hand;

// k · √2 ≈ 13, so each diagonal column such as (k, 0, -k) is as long as the 13-long axis columns
// beside it: a 13-scale basis turned 45° about one axis.
constexpr float diagonal = 9.192388f;

// The right arm of the scene's player: 4 × 12 × 4 from (-8, 12, -2), its hand
// point (-6, 13.5, 0).
class Grips : public ::testing::Test {
 protected:
  // Builds a one-item stack of the named item, which must be in the registry because its id lookup
  // is dereferenced; flags default to none.
  Entity holding(const char* item, std::uint32_t entity_flags = 0) const {
    Entity entity;
    entity.flags = entity_flags;
    entity.held = kv_core::item::ItemStack{*registry->item_id(item), 1, {}};
    return entity;
  }
  // Looks up the creature's mob definition (the player by default) and passes the fixture's hand,
  // so a result equal to hand.matrix means the plain placement was kept.
  glm::mat4 grip_of(const Entity& entity, const char* creature = "player") const {
    return kv_render::entity::living::grip(*registry, entity, registry->mobs[*registry->mob_id(creature)], hand);
  }
  // c0 to c2 become direction columns with w 0 and c3 the translation with w 1, since a glm matrix
  // is built column by column.
  static glm::mat4 columns(glm::vec3 c0, glm::vec3 c1, glm::vec3 c2, glm::vec3 c3) {
    return {glm::vec4(c0, 0), glm::vec4(c1, 0), glm::vec4(c2, 0), glm::vec4(c3, 1)};
  }

  // A test may swap in an edited copy of the registry here, and grip_of then reads that copy.
  std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::scene_registry();
  Hand hand{2, glm::mat4(2)};  // a placement of its own, to tell from the fixed grips
};

TEST_F(Grips, BipedsHoldBowsCrossbowsAndGunsInTheirFixedGrips) {
  const float k = diagonal;
  // Both crossbow grips start from the hand point (-6, 13.5, 0): at rest it is pushed along +z,
  // and when aimed it is dropped along y.
  const glm::mat4 crossbow_resting = columns({k, 0, -k}, {k, 0, k}, {0, -13, 0}, {-6, 13.5f, 2.9415641f});
  const glm::mat4 crossbow_aimed = columns({k, k, 0}, {k, -k, 0}, {0, 0, -13}, {-6, 13.5f - 2.9415641f, 0});
  const glm::mat4 bow_drawn = columns({0, k, k}, {0, -k, k}, {13, 0, 0}, {-6, 13.5f + 3.1254122f, 0.5515434f});
  // The gun grip has scale 12 rather than 13, and its height starts from 12 rather than the hand's
  // 13.5.
  const glm::mat4 gun = columns({0, -12, 0}, {0, 0, -12}, {12, 0, 0}, {-6, 12 - 2.36f, -2.4f});
  EXPECT_EQ(grip_of(holding("crossbow")), crossbow_resting);
  EXPECT_EQ(grip_of(holding("crossbow", flags::using_item)), crossbow_aimed);
  // A bow that is not drawn keeps the plain placement, unlike a crossbow, which has a resting grip
  // of its own.
  EXPECT_EQ(grip_of(holding("bow")), hand.matrix);
  EXPECT_EQ(grip_of(holding("bow", flags::using_item)), bow_drawn);
  EXPECT_EQ(grip_of(holding("gun_pistol")), gun);
  // using_item alone picks no grip: a stick in use keeps the plain placement.
  EXPECT_EQ(grip_of(holding("stick", flags::using_item)), hand.matrix);

  // A gun that is also a bow keeps the gun grip.
  kv_core::registry::Registry bow_gun = *registry;
  // The registry is shared as const, so the item kind is changed on a copy, which then replaces
  // the fixture's pointer before grip_of reads it.
  bow_gun.items[*bow_gun.item_id("grapple_gun")].kind.kind = kv_core::item::Kind::bow;
  registry = std::make_shared<const kv_core::registry::Registry>(std::move(bow_gun));
  // In use, where a bow would take the drawn grip, the gun grip still wins.
  EXPECT_EQ(grip_of(holding("grapple_gun", flags::using_item)), gun);
}

TEST_F(Grips, OtherBodiesAndMouthsUseThePlainPlacement) {
  // Horses and sheep get the plain placement for an aimed crossbow and for a gun alike.
  EXPECT_EQ(grip_of(holding("crossbow", flags::using_item), "horse"), hand.matrix);
  EXPECT_EQ(grip_of(holding("gun_pistol"), "sheep"), hand.matrix);
  // head_carry overrides both the aimed crossbow grip and the gun grip.
  EXPECT_EQ(grip_of(holding("crossbow", flags::using_item | flags::head_carry)), hand.matrix);
  EXPECT_EQ(grip_of(holding("gun_pistol", flags::head_carry)), hand.matrix);
  // A gun normally counts as aimed even when unused, but not when head_carry is set.
  EXPECT_FALSE(kv_render::entity::living::aimed(*registry, holding("gun_pistol", flags::head_carry)));
}

TEST(Saddles, FlapsHangAtLeastTwoDeepAndNearlyHalfTheBody) {
  // A 2-high body gets flaps 2 deep, the floor, and a 10-high body gets 4.5.
  for (const auto& [height, depth] : {std::pair{2.0f, 2.0f}, {10.0f, 4.5f}}) {
    kv_core::mobdef::MobPart body;
    body.at = {-5, 11, -11};
    body.size = {10, height, 22};
    body.inflate = 0.5f;
    // Four boxes: seat, two flaps and pommel. Index 1 is read as a box's bottom and index 4 as its
    // top.
    const auto boxes = kv_render::entity::living::saddle_boxes(body);
    // The body's top is its base, plus its height, plus the 0.5 inflate: 21.5 for height 10.
    const float top = 11 + height + 0.5f;
    EXPECT_FLOAT_EQ(boxes[0][1], top);  // the seat sits on the body
    for (const std::size_t flap : {1, 2}) {
      EXPECT_FLOAT_EQ(boxes[flap][4], top);
      EXPECT_FLOAT_EQ(boxes[flap][4] - boxes[flap][1], depth) << height;
    }
    EXPECT_FLOAT_EQ(boxes[3][1], top + 1.2f);  // the pommel on the seat
  }
}

// Figures carrying things, drawn by the living pass.
class Carried : public SceneFront {
 protected:
  // Texture id by name; the name must be registered because the lookup is dereferenced.
  std::uint16_t layer(const char* texture) const { return *registry->textures.id(texture); }
  // Kind 1 with a mob index picks a registry creature; every entity built here gets id 3.
  Entity creature(const char* name) const {
    Entity entity;
    entity.kind = 1;
    entity.index = *registry->mob_id(name);
    entity.id = 3;
    return entity;
  }
  // The quads of one living pass over a lone entity standing at (0.5, 65, 4.5).
  std::vector<BatchQuad> pass(const Entity& entity) {
    // Cleared first, so only this pass's quads are counted.
    kv_render::paint::Painter painter = offscreen.painter(eye, 0, 0, 0.05f);
    painter.things->clear();
    const std::vector<kv_render::paint::EntityEntry> entries{{&entity, {0.5, 65, 4.5}}};
    kv_render::entity::living::EntityInput input;
    input.entries = entries;
    input.max_distance = 64;
    kv_render::entity::motion::Motion motion;
    // A new Motion each call, so no walk, dying or burst state carries from one pass to the next.
    kv_render::entity::living::draw_living(motion, painter, input, 0.05f);
    return world_quads(*painter.things, eye.position);
  }
  std::size_t count_layer(const std::vector<BatchQuad>& quads, std::uint16_t wanted) const {
    // Only block-layer quads count, so quads of other texture kinds that share the layer number
    // are left out.
    return static_cast<std::size_t>(std::ranges::count_if(quads, [&](const BatchQuad& quad) {
      return quad.texture == kv_render::dynamic::TextureKind::block_layer && quad.layer == wanted;
    }));
  }

};

TEST_F(Carried, ASaddleNeedsABodyPart) {
  Entity horse = creature("horse");
  horse.flags = flags::saddled;
  // 4 × 6: four saddle boxes with six faces each, all brown wool; without the saddled flag there
  // are none.
  EXPECT_EQ(count_layer(pass(horse), layer("block/brown_wool")), 4 * 6u);
  horse.flags = 0;
  EXPECT_EQ(count_layer(pass(horse), layer("block/brown_wool")), 0u);

  // A copy of the horse in which no part keeps the body role; draw_saddle is called directly with
  // identity poses, so the missing role is the only difference.
  kv_core::mobdef::Mob bodiless = registry->mobs[*registry->mob_id("horse")];
  for (kv_core::mobdef::MobPart& part : bodiless.parts)
    if (part.role == kv_core::mobdef::PartRole::body) part.role = kv_core::mobdef::PartRole::other;
  kv_render::paint::Painter painter = offscreen.painter(eye, 0, 0, 0.05f);
  painter.things->clear();
  const kv_render::entity::pose::Pose pose{glm::mat4(1), std::vector<glm::mat4>(bodiless.parts.size(), glm::mat4(1))};
  kv_render::entity::living::draw_saddle(painter, {horse, bodiless, pose, glm::mat4(1), {}, flags::saddled});
  // With no body part to sit on, the saddle emits no vertices at all.
  EXPECT_TRUE(painter.things->vertices.empty());
}

TEST_F(Carried, ASleepingBipedKeepsItsSaddleAndFlamesButNotItsItem) {
  Entity sleeper = creature("player");
  // Kind 0 replaces the creature kind 1, while the player mob index stays.
  sleeper.kind = 0;
  sleeper.held = kv_core::item::ItemStack{*registry->item_id("stick"), 1, {}};
  sleeper.flags = flags::saddled | kv_core::entity::burning_flag;
  // The stick's icon is its layer among the block-layer textures, which is what count_layer
  // matches.
  const std::uint16_t stick = registry->items[*registry->item_id("stick")].icon;
  const std::vector<BatchQuad> awake = pass(sleeper);
  EXPECT_GT(count_layer(awake, stick), 0u);
  sleeper.flags |= flags::sleeping;
  const std::vector<BatchQuad> asleep = pass(sleeper);
  EXPECT_EQ(count_layer(asleep, stick), 0u);
  EXPECT_EQ(count_layer(asleep, layer("block/brown_wool")), 4 * 6u);
  // The fire count must match the awake count, not just be nonzero, so sleeping leaves the flames
  // as they were.
  EXPECT_EQ(count_layer(asleep, layer("block/fire")), count_layer(awake, layer("block/fire")));
  EXPECT_GT(count_layer(asleep, layer("block/fire")), 0u);
}

TEST_F(Carried, ACrabWearsAThimbleAsItsShellUnlessCarryingItInItsMouth) {
  Entity crab = creature("hermit_crab");
  crab.held = kv_core::item::ItemStack{*registry->item_id("thimble"), 1, {}};
  const std::uint16_t thimble = registry->items[*registry->item_id("thimble")].icon;
  // Highest centre y among the thimble quads. It stays -∞ if none were drawn, which the finiteness
  // check then catches.
  const auto thimble_top = [&](const std::vector<BatchQuad>& quads) {
    float top = -INFINITY;
    for (const BatchQuad& quad : quads)
      if (quad.layer == thimble && quad.texture == kv_render::dynamic::TextureKind::block_layer)
        top = std::max(top, quad.centre().y);
    return top;
  };
  const float shell = thimble_top(pass(crab));
  // The same crab, now carrying the thimble with head_carry.
  crab.flags = flags::head_carry;
  const float mouth = thimble_top(pass(crab));
  ASSERT_TRUE(std::isfinite(shell) && std::isfinite(mouth));
  EXPECT_GT(shell, mouth);  // on the back, not held low in front
}

}  // namespace
}  // namespace kv_render_test
