/*
 * Tests the living pass, draw_living, over entities placed in the scene world, along with the
 * helpers it relies on: in_view, hit_box and aimed. The LivingPass fixture keeps one Motion across
 * calls to pass, so a test that calls pass twice sees tracked state carry over (walk phase, dying
 * progress, queued bursts); figure_alone resets it first. pass sorts world quads into skinned
 * figure quads, shadow quads picked out by their sheet material, and name-tag quads from their own
 * batch. Checks compare figures with same_corners, count quads for presence, and read the tag
 * plate's position for its anchor height.
 */
#include "batch_quads.hpp"
#include "kv_core/entity.hpp"
#include "kv_core/playermodel.hpp"
#include "kv_render/entity/carried.hpp"
#include "kv_render/entity/entity_input.hpp"
#include "kv_render/entity/flags.hpp"
#include "kv_render/entity/hit_box.hpp"
#include "kv_render/entity/skins.hpp"
#include "offscreen_scene.hpp"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

namespace kv_render_test {
namespace {

namespace flags = kv_render::entity::flags;
using kv_core::entity::Entity;
using kv_render::dynamic::Material;
using kv_render::dynamic::TextureKind;
using kv_render::entity::living::EntityInput;
using kv_render::paint::EntityEntry;

// Used as a yaw, or in every angle slot, to feed in values that are not numbers.
constexpr float nan_angle = std::numeric_limits<float>::quiet_NaN();
// Shadow quads are told apart from other sheet quads by this material, the same one the billboard
// test expects.
constexpr Material shadow_material{0, 1, 1};

// What one pass drew, split by what it is.
struct PassQuads {
  std::vector<BatchQuad> figure;   // skinned boxes, in the world
  std::vector<BatchQuad> shadows;  // in the world
  std::vector<BatchQuad> tags;     // in the world
};

// The living pass over the scene world, seen from (0.5, 66.6, -6) looking
// toward +z in a frame 1080 pixels high; creatures stand on the grass at y 65.
class LivingPass : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test needs a renderer; without one the fixture stops here.
    ASSERT_TRUE(offscreen.renderer);
    look.position = {0.5, 66.6, -6};
    eye = eye_of(look, offscreen.aspect());
    // A raw pointer into the scene's own registry, owned by offscreen, which lives as long as the
    // fixture.
    registry = offscreen.scene.registry.get();
  }

  Entity creature(const char* name, std::uint32_t id) const {
    Entity entity;
    entity.kind = 1;
    entity.index = *registry->mob_id(name);
    entity.id = id;
    return entity;
  }
  // Keeps the entity's default kind, which these tests use as the player, and needs no registry
  // lookup.
  static Entity player(std::uint32_t id) {
    Entity entity;
    entity.id = id;
    return entity;
  }

  // One pass of `input` over `entries`, from emptied batches.
  PassQuads pass(std::vector<EntityEntry> entries, EntityInput input = {}, float dt = 0.05f) {
    kv_render::paint::Painter painter = offscreen.painter(eye, 3.25, 0, dt);
    painter.height = 1080;  // creature tags fade on a small frame
    painter.things->clear();
    painter.name_tags->clear();
    input.entries = entries;
    // Zero means unset, and 64 is used then, so a test passing its own input need not set a
    // distance.
    if (input.max_distance == 0) input.max_distance = 64;
    // Uses the fixture's motion, so tracked state persists across passes until a test resets it.
    kv_render::entity::living::draw_living(motion, painter, input, dt);
    PassQuads drawn;
    for (BatchQuad& quad : world_quads(*painter.things, eye.position)) {
      // A quad goes into at most one list: skins texture to figure, sheet texture with the shadow
      // material to shadows. Anything else is dropped.
      if (quad.texture == TextureKind::skins) drawn.figure.push_back(quad);
      if (quad.texture == TextureKind::sheet && quad.material == shadow_material) drawn.shadows.push_back(quad);
    }
    // Tags come from their own batch, not from things.
    drawn.tags = world_quads(*painter.name_tags, eye.position);
    return drawn;
  }

  // The figure drawn for one entry alone, by a fresh motion state.
  std::vector<BatchQuad> figure_alone(const EntityEntry& entry) {
    // Reset, so earlier passes with the same entity id can't affect the pose.
    motion = {};
    return pass({entry}).figure;
  }

  // How high above `feet` the first tag's text line sits: the plate reaches
  // 0.5 units below it and 10.5 above.
  static float anchor_height(const PassQuads& drawn, double feet) {
    // NaN when no tag was drawn, which makes any EXPECT_NEAR on it fail.
    if (drawn.tags.empty()) return std::numeric_limits<float>::quiet_NaN();
    const BatchQuad& plate = drawn.tags.front();
    const float top = plate.corners[0].y, bottom = plate.corners[3].y;
    // The plate spans 11 units, 0.5 below the line and 10.5 above, so the line is 0.5 / 11 = 1/22
    // of its height above the bottom. Corners 0 and 3 are read as top and bottom.
    return static_cast<float>(bottom + (top - bottom) / 22 - feet);
  }

  // A tiny frame is enough because only quad geometry is read, not pixels.
  OffscreenScene offscreen{8, 8};
  kv_render::camera::Look look;
  kv_render::camera::Eye eye;
  const kv_core::registry::Registry* registry = nullptr;
  kv_render::entity::motion::Motion motion;
};

// Order matters: quads are compared index by index, and every corner must be within 1e-4 on each
// axis.
bool same_corners(const std::vector<BatchQuad>& a, const std::vector<BatchQuad>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t k = 0; k < 4; ++k) {
      if (glm::any(glm::greaterThan(glm::abs(a[i].corners[k] - b[i].corners[k]), glm::vec3(1e-4f)))) return false;
    }
  }
  return true;
}

TEST_F(LivingPass, MaximumDistanceIsDrawnAndAHairBeyondIsNotTracked) {
  const Entity at_edge = creature("zombie", 1), beyond = creature("zombie", 2);
  EntityInput input;
  input.max_distance = 20;
  // Exactly 20 blocks ahead along +z is still within the 20 limit.
  const PassQuads edge = pass({{&at_edge, eye.position + glm::dvec3(0, 0, 20)}}, input);
  EXPECT_FALSE(edge.figure.empty());
  EXPECT_TRUE(motion.states.contains(1));

  // 20.001 is beyond it: not drawn and never given a motion state.
  const PassQuads far = pass({{&beyond, eye.position + glm::dvec3(0, 0, 20.001)}}, input);
  EXPECT_TRUE(far.figure.empty());
  EXPECT_FALSE(motion.states.contains(2));
}

TEST_F(LivingPass, MarkersAndPositionsThatAreNoNumberAreSkippedUntracked) {
  Entity marker = creature("zombie", 1);
  // Kind 11 and a NaN height are both dropped.
  marker.kind = 11;
  const Entity lost = creature("zombie", 2);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  pass({{&marker, {0.5, 65, 4.5}}, {&lost, {0.5, nan, 4.5}}});
  // Both were dropped before any state was made for them.
  EXPECT_TRUE(motion.states.empty());
}

TEST_F(LivingPass, OnlyLightningEscapesTheFrustum) {
  const kv_render::world::frustum::Frustum frustum(eye.view_proj);
  const kv_render::entity::HitBox none{};
  const glm::vec3 aside(40, 0, 0), ahead(0, 0, 10);
  // Kind 12 passes even 40 blocks aside with an empty box. Kind 2 in the same spot is culled, but
  // kept when straight ahead.
  EXPECT_TRUE(kv_render::entity::living::in_view(frustum, 12, aside, none));
  EXPECT_FALSE(kv_render::entity::living::in_view(frustum, 2, aside, {0.25f, 0.25f}));
  EXPECT_TRUE(kv_render::entity::living::in_view(frustum, 2, ahead, {0.25f, 0.25f}));
  // The cube reaches 2 blocks past the box: a creature just off the edge is kept.
  EXPECT_TRUE(kv_render::entity::living::in_view(frustum, 1, {0, 0, -1.5f}, {0.6f, 1.8f}));
  // At -5 the same box, even grown by 2 blocks, stays out of view.
  EXPECT_FALSE(kv_render::entity::living::in_view(frustum, 1, {0, 0, -5}, {0.6f, 1.8f}));
}

TEST_F(LivingPass, AnInvisibleEntityIsTrackedAndItsBurstsTakenButNothingIsDrawn) {
  Entity ghost = creature("zombie", 5);
  ghost.flags = flags::invisible;
  ghost.name = "A";
  // Bursts are queued by entity id, and the pass takes only the one for the entity it draws.
  motion.queue_burst(5, "heart");
  motion.queue_burst(6, "heart");  // someone else's, kept
  // Particle count before the pass, to show the taken burst still spawned particles.
  const std::size_t particles = offscreen.renderer->scene_state.particles.list.size();
  EntityInput input;
  // Shadows and a name are both requested, so their absence comes from the invisible flag.
  input.entity_shadows = true;
  const PassQuads drawn = pass({{&ghost, {0.5, 65, 4.5}}}, input);
  EXPECT_TRUE(drawn.figure.empty());
  EXPECT_TRUE(drawn.shadows.empty());
  EXPECT_TRUE(drawn.tags.empty());
  // Still tracked; its own burst was removed, while id 6's stays queued.
  EXPECT_TRUE(motion.states.contains(5));
  ASSERT_EQ(motion.bursts.size(), 1u);
  EXPECT_EQ(motion.bursts[0].id, 6u);
  EXPECT_GT(offscreen.renderer->scene_state.particles.list.size(), particles);
}

TEST_F(LivingPass, TheOwnPlayerIsHiddenInFirstPersonAndNeverTagged) {
  Entity own = player(7);
  own.name = "A";
  EntityInput input;
  // own_entity marks the viewer's entity. In first person it is not drawn at all, shadow included,
  // yet it is still tracked.
  input.own_entity = 7;
  input.entity_shadows = true;
  input.first_person = true;
  const PassQuads first = pass({{&own, {0.5, 65, 4.5}}}, input);
  EXPECT_TRUE(first.figure.empty());
  EXPECT_TRUE(first.shadows.empty());
  EXPECT_TRUE(motion.states.contains(7));

  input.first_person = false;
  const PassQuads third = pass({{&own, {0.5, 65, 4.5}}}, input);
  EXPECT_FALSE(third.figure.empty());
  EXPECT_FALSE(third.shadows.empty());
  // Seen from outside, it is drawn with its shadow, but its own name never gets a tag.
  EXPECT_TRUE(third.tags.empty());

  input.own_entity = 8;  // someone else's camera: the name shows
  EXPECT_FALSE(pass({{&own, {0.5, 65, 4.5}}}, input).tags.empty());
}

TEST_F(LivingPass, BodyYawFollowsTheVehicleAsTheKindAllows) {
  const glm::dvec3 feet{0.5, 65, 4.5}, aside{3.5, 65, 4.5};
  Entity zombie = creature("zombie", 1), rider = player(2);
  // The zombie rides a marker and the player a boat, kind 9; each vehicle is given yaw 90 against
  // the rider's 30.
  zombie.vehicle = 10;
  rider.vehicle = 11;
  Entity marker = creature("zombie", 10), boat = player(11);
  marker.kind = 11;
  boat.kind = 9;
  // The references ride without a vehicle, so they sit the same way.
  Entity sitting_zombie = creature("zombie", 1), sitting_player = player(2);
  sitting_zombie.flags = sitting_player.flags = flags::riding;
  const auto zombie_at = [&](float yaw) { return figure_alone({&sitting_zombie, feet, yaw}); };
  const auto player_at = [&](float yaw) { return figure_alone({&sitting_player, feet, yaw}); };
  // The checks below mean something only if yaw 30 and yaw 90 give different figures.
  ASSERT_FALSE(same_corners(zombie_at(30), zombie_at(90)));

  // A zombie on a marker keeps its own yaw of 30. The vehicles add no skinned quads, so whole
  // figure lists compare.
  EXPECT_TRUE(same_corners(pass({{&zombie, feet, 30}, {&marker, aside, 90}}).figure, zombie_at(30)));
  motion = {};
  // A player in a boat turns to the boat's 90.
  EXPECT_TRUE(same_corners(pass({{&rider, feet, 30}, {&boat, aside, 90}}).figure, player_at(90)));
  motion = {};
  // A boat yaw that is not a number is ignored, and the rider keeps its 30.
  EXPECT_TRUE(same_corners(pass({{&rider, feet, 30}, {&boat, aside, nan_angle}}).figure, player_at(30)));

  const Entity still = creature("zombie", 3);
  const std::vector<BatchQuad> upright = figure_alone({&still, feet, 0});
  // With every angle slot NaN, the figure matches the one with yaw 0 and the other angles left at
  // their defaults, and every corner stays finite.
  const std::vector<BatchQuad> lost = figure_alone({&still, feet, nan_angle, nan_angle, nan_angle});
  EXPECT_TRUE(same_corners(lost, upright));
  for (const BatchQuad& quad : lost)
    for (const glm::vec3& corner : quad.corners) ASSERT_TRUE(std::isfinite(corner.x + corner.y + corner.z));
}

TEST_F(LivingPass, HitBoxesByKindScaleAndAge) {
  Entity baby = creature("zombie", 1);
  baby.flags = flags::baby;
  Entity sneaking = player(2);
  sneaking.flags = flags::sneaking;
  Entity lost = creature("zombie", 3);
  // Index 999 names no mob, so the box falls back to 0.6 × 1.0.
  lost.index = 999;
  Entity boat = player(4);
  boat.kind = 9;
  boat.scale = 2;
  // Each case changes the box through one thing: the baby flag, the sneaking flag, an unknown mob,
  // or kind 9 together with scale 2.
  const struct {
    const Entity* entity;
    float width, height;
  } cases[] = {
      {&baby, 0.3f, 0.975f}, {&sneaking, 0.6f, 1.5f}, {&lost, 0.6f, 1.0f}, {&boat, 2.75f, 1.125f},
  };
  for (const auto& c : cases) {
    const kv_render::entity::HitBox box = kv_render::entity::hit_box(*registry, *c.entity);
    EXPECT_FLOAT_EQ(box.width, c.width) << c.entity->id;
    EXPECT_FLOAT_EQ(box.height, c.height) << c.entity->id;
  }
}

TEST_F(LivingPass, ShadowRadiusFollowsTheWidthWithinBounds) {
  const struct {
    float scale;
    float radius;
  } cases[] = {{1, 0.33f}, {1.0f / 6, 0.12f}, {10, 1.2f}};
  EntityInput input;
  input.entity_shadows = true;
  for (const auto& c : cases) {
    Entity zombie = creature("zombie", 1);
    zombie.scale = c.scale;
    motion = {};
    const PassQuads drawn = pass({{&zombie, {0.5, 65, 4.5}}}, input);
    ASSERT_FALSE(drawn.shadows.empty()) << c.scale;
    // The radius is half the x extent over all shadow quad corners.
    float low = 1e9f, high = -1e9f;
    for (const BatchQuad& quad : drawn.shadows) {
      for (const glm::vec3& corner : quad.corners) {
        low = std::min(low, corner.x);
        high = std::max(high, corner.x);
      }
    }
    EXPECT_NEAR((high - low) / 2, c.radius, 1e-4f) << c.scale;
  }
}

TEST_F(LivingPass, NoShadowOnceAThirdThroughDying) {
  const Entity zombie = creature("zombie", 1);
  EntityInput input;
  input.entity_shadows = true;
  // Starts the death timer for id 1 in the persistent motion; each pass moves it on by dt.
  motion.set_dying(1);
  EXPECT_FALSE(pass({{&zombie, {0.5, 65, 4.5}}}, input, 0.1f).shadows.empty());  // 0.1 s: 0.19 through
  // Same motion, so this pass continues where the first stopped and goes past one third.
  EXPECT_TRUE(pass({{&zombie, {0.5, 65, 4.5}}}, input, 0.1f).shadows.empty());   // 0.2 s: 0.37 through
}

TEST_F(LivingPass, StrideComesFromTheLegsOrTheFallback) {
  // One block walked turns the walk cycle by 2π / stride.
  Entity item = player(4);
  // Kind 2 takes the fallback stride.
  item.kind = 2;
  const struct {
    Entity entity;
    float stride;
  } cases[] = {{player(1), 2.4f}, {creature("wolf", 2), 1.2f}, {creature("horse", 3), 2.2f}, {item, 2.4f}};
  for (const auto& c : cases) {
    // Fresh motion for each case, but not between its two passes. The first pass sets the start
    // point, and the second walks one block along z.
    motion = {};
    pass({{&c.entity, {0.5, 65, 4.5}}});
    pass({{&c.entity, {0.5, 65, 5.5}}});
    // For the player, 2π / 2.4 ≈ 2.618; for the wolf, 2π / 1.2 ≈ 5.236.
    EXPECT_NEAR(motion.states.at(c.entity.id).walk_phase, 2 * std::numbers::pi_v<float> / c.stride, 1e-4f) << c.entity.id;
  }
}

TEST_F(LivingPass, AGlidingParachuteWearerIsPosedAsIfNotGliding) {
  const std::uint16_t parachute = *registry->item_id("parachute");
  Entity glider = player(1), walker = player(1), bare = player(1);
  // Both wear the parachute in worn[1]; the bare glider has the gliding flag and no parachute.
  glider.worn[1] = walker.worn[1] = parachute;
  glider.flags = bare.flags = flags::gliding;
  const glm::dvec3 feet{0.5, 65, 4.5};
  // Its own parts come first; an opened canopy may follow them.
  const std::vector<BatchQuad> posed = figure_alone({&glider, feet});
  const std::vector<BatchQuad> plain = figure_alone({&walker, feet});
  ASSERT_FALSE(plain.empty());
  // The glider's leading quads, as many as the walker has, must match the walker's; any extra
  // quads are the canopy.
  ASSERT_GE(posed.size(), plain.size());
  EXPECT_TRUE(same_corners({posed.begin(), posed.begin() + static_cast<std::ptrdiff_t>(plain.size())}, plain));
  // Without a parachute, gliding does change the pose, so the match above comes from the
  // parachute.
  EXPECT_FALSE(same_corners(figure_alone({&bare, feet}), plain));
}

// Needs the garments drawn: the canopy (44..48 pixels up, 2.75 blocks) shows
// only while its wearer's own gliding bit spreads it.
TEST_F(LivingPass, TheParachuteCanopyOpensWhileGliding) {
  const std::uint16_t parachute = *registry->item_id("parachute");
  Entity glider = player(1), walker = player(1);
  glider.worn[1] = walker.worn[1] = parachute;
  glider.flags = flags::gliding;
  const glm::dvec3 feet{0.5, 65, 4.5};
  // Counts quads lying wholly above 2.5 blocks over the feet. The walker's figure has none there,
  // while the canopy at 2.75 does.
  const auto above_head = [&](const std::vector<BatchQuad>& quads) {
    return std::ranges::count_if(quads, [&](const BatchQuad& quad) {
      return std::ranges::all_of(quad.corners, [&](const glm::vec3& c) { return c.y > feet.y + 2.5; });
    });
  };
  EXPECT_GT(above_head(figure_alone({&glider, feet})), 0);
  EXPECT_EQ(above_head(figure_alone({&walker, feet})), 0);
}

TEST_F(LivingPass, FrozenIsTintedAndGlowingFullBright) {
  const glm::dvec3 feet{0.5, 65, 4.5};
  Entity frozen = creature("zombie", 1), glowing = creature("zombie", 2);
  frozen.flags = flags::frozen;
  glowing.flags = flags::glowing;
  const std::vector<BatchQuad> cold = figure_alone({&frozen, feet});
  ASSERT_FALSE(cold.empty());
  // Top faces are shaded by 1: they carry the tint itself.
  EXPECT_TRUE(std::ranges::any_of(cold, [](const BatchQuad& q) { return q.colors[0] == kv_core::Color::rgba(180, 212, 255); }));
  // Frozen tints the figure but keeps normal lighting.
  for (const BatchQuad& quad : cold) EXPECT_EQ(quad.flags & kv_render::dynamic::FLAG_FULL_BRIGHT, 0);
  const std::vector<BatchQuad> bright = figure_alone({&glowing, feet});
  ASSERT_FALSE(bright.empty());
  // Glowing sets full bright on every quad and keeps the untinted white top.
  for (const BatchQuad& quad : bright) EXPECT_NE(quad.flags & kv_render::dynamic::FLAG_FULL_BRIGHT, 0);
  EXPECT_TRUE(std::ranges::any_of(bright, [](const BatchQuad& q) { return q.colors[0] == kv_core::Color::rgba(255, 255, 255); }));
}

TEST_F(LivingPass, AProfessionTagNamesTheVariant) {
  const glm::dvec3 feet{0.5, 65, 4.5};
  // The uv of each quad's first corner fingerprints the skin that was used.
  const auto skin_of = [&](std::uint8_t variant, const char* tag) {
    Entity wolf = creature("wolf", 1);
    wolf.variant = variant;
    if (tag) wolf.tags = {"grown:3", tag};
    std::vector<glm::vec2> uv;
    for (const BatchQuad& quad : figure_alone({&wolf, feet})) uv.push_back(quad.uv[0]);
    return uv;
  };
  // Variants 0 and 1 must look different, or the swaps below would show nothing.
  ASSERT_NE(skin_of(0, nullptr), skin_of(1, nullptr));
  // snowy gives variant 1's skin in place of the entity's 0, default gives 0's skin in place of 1,
  // and an unknown profession leaves the variant as it is.
  EXPECT_EQ(skin_of(0, "profession:snowy"), skin_of(1, nullptr));
  EXPECT_EQ(skin_of(1, "profession:default"), skin_of(0, nullptr));
  EXPECT_EQ(skin_of(1, "profession:unknown"), skin_of(1, nullptr));
}

TEST_F(LivingPass, AimedOnlyWhileUsingABowButAlwaysWithAGun) {
  // Count defaults to 1; a count of 0 makes an empty stack.
  const auto stack = [&](const char* item, std::uint8_t count = 1) {
    return kv_core::item::ItemStack{*registry->item_id(item), count, std::nullopt};
  };
  // Bows and crossbows aim only while in use and guns always; head_carry, no item or an empty
  // stack never aims.
  const struct {
    const char* name;
    std::optional<kv_core::item::ItemStack> held;
    std::uint32_t flags;
    bool aimed;
  } cases[] = {
      {"bow, using", stack("bow"), flags::using_item, true},
      {"bow", stack("bow"), 0, false},
      {"crossbow, using", stack("crossbow"), flags::using_item, true},
      {"crossbow", stack("crossbow"), 0, false},
      {"stick, using", stack("stick"), flags::using_item, false},
      {"gun", stack("gun_pistol"), 0, true},
      {"grapple gun", stack("grapple_gun"), 0, true},
      {"gun on the head", stack("gun_pistol"), flags::head_carry, false},
      {"bow on the head, using", stack("bow"), flags::head_carry | flags::using_item, false},
      {"nothing", std::nullopt, flags::using_item, false},
      {"an empty bow stack", stack("bow", 0), flags::using_item, false},
  };
  // Each case starts from a plain player, so only the held item and the flags differ.
  for (const auto& c : cases) {
    Entity entity = player(1);
    entity.held = c.held;
    entity.flags = c.flags;
    EXPECT_EQ(kv_render::entity::living::aimed(*registry, entity), c.aimed) << c.name;
  }
}

TEST_F(LivingPass, NameTagAnchorsByPose) {
  const glm::dvec3 feet{0.5, 65, 4.5};
  Entity sleeper = player(1), crawler = player(2), sneaker = creature("zombie", 3), stander = creature("zombie", 4);
  sleeper.flags = flags::sleeping;
  crawler.flags = flags::crawling;
  sneaker.flags = flags::sneaking;
  for (Entity* named : {&sleeper, &crawler, &sneaker, &stander}) named->name = "A";
  EXPECT_NEAR(anchor_height(pass({{&sleeper, feet}}), feet.y), 0.8f, 1e-3f);
  EXPECT_NEAR(anchor_height(pass({{&crawler, feet}}), feet.y), 0.95f, 1e-3f);
  EXPECT_NEAR(anchor_height(pass({{&sneaker, feet}}), feet.y), 1.95f - 0.2f + 0.45f, 1e-3f);
  EXPECT_NEAR(anchor_height(pass({{&stander, feet}}), feet.y), 1.95f + 0.45f, 1e-3f);
}

TEST_F(LivingPass, ACompiledBodyTallerThanItsBoxLiftsTheTag) {
  // The compiled body is found through the entity id, 9 here, as the key in player_bodies, not
  // through its own id 77.
  auto body = std::make_shared<kv_core::playermodel::PlayerModel>();
  body->id = 77;
  body->width = body->height = 1;
  // A single white texel on a 1 × 1 texture.
  body->pixels = {255, 255, 255, 255};
  body->bones.push_back({"head", std::nullopt, {0, 24, 0}, {}});
  kv_core::playermodel::ModelCube tall;
  tall.origin = {-4, 0, -4};
  tall.size = {8, 40, 8};
  // The cube's top is 40 + 0.5 = 40.5 pixels, which is 40.5 / 16 ≈ 2.53 blocks; the tag line sits
  // 0.45 above that, at ≈ 2.98.
  tall.inflate = 0.5f;
  body->cubes.push_back(tall);
  offscreen.renderer->skins->player_bodies[9] = body;
  Entity owner = player(9);
  owner.name = "A";
  const glm::dvec3 feet{0.5, 65, 4.5};
  EXPECT_NEAR(anchor_height(pass({{&owner, feet}}), feet.y), 40.5f / 16 + 0.45f, 1e-3f);
}

}  // namespace
}  // namespace kv_render_test
