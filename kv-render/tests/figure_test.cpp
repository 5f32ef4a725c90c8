/*
 * Checks the living-figure helpers: body_kind's rig names, pose_input's mapping of an entity
 * entry, its flags and motion State onto PoseInput, figure_scale, hop_height, body_matrix and
 * part_root. FigureWorld is one shared, lazily built world of the scene registry's creatures, with
 * ladders and stone walls at fixed places. Posed ties an entity to the EntityEntry that points at
 * it and resolves its creature model, so each case builds a figure in place, changes the entry's
 * angles and asks for a pose.
 */
#include "kv_core/entity.hpp"
#include "kv_render/entity/figure.hpp"
#include "kv_render/entity/flags.hpp"
#include "kv_render/entity/living.hpp"
#include "kv_render/paint.hpp"
#include "kv_test/block_world.hpp"
#include "kv_test/scene_registry.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/scalar_constants.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kv_render_test {
namespace {

using kv_core::math::BlockPos;
using kv_render::entity::BodyKind;
using kv_render::entity::living::Figure;
using kv_render::entity::motion::Gesture;
using kv_render::entity::motion::State;
using kv_render::entity::pose::PoseInput;
namespace flags = kv_render::entity::flags;

// A missing angle: the yaw cases expect a NaN body yaw to behave like 0.
constexpr float figure_nan = std::numeric_limits<float>::quiet_NaN();
constexpr float figure_pi = glm::pi<float>();

// The scene registry's creatures over a few blocks: a ladder, and walls to
// lean on east, west and on both sides of three standing places.
struct FigureWorld {
  // Feet inside the first ladder block.
  static constexpr glm::dvec3 in_ladder{0.5, 10, 0.5};
  static constexpr glm::dvec3 under_ladder{0.5, 9.5, 2.5};  // the ladder 0.6 above the feet
  static constexpr glm::dvec3 open{0.5, 10, 20.5};
  // Stone one block east of the feet; wall_west has stone one block west, walls_both on both
  // sides.
  static constexpr glm::dvec3 wall_east{10.5, 10, 0.5};
  static constexpr glm::dvec3 wall_west{10.5, 10, 4.5};
  static constexpr glm::dvec3 walls_both{10.5, 10, 8.5};

  std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::scene_registry();
  kv_core::world::World world;

  // Ladders at (0, 10, 0) and (0, 10, 2); stone east of wall_east, west of wall_west, and both
  // sides of walls_both.
  FigureWorld() {
    const auto stone = registry->state("stone");
    kv_test::put(world, {0, 10, 0}, registry->state("ladder"));
    kv_test::put(world, {0, 10, 2}, registry->state("ladder"));
    kv_test::put(world, {11, 10, 0}, stone);
    kv_test::put(world, {9, 10, 4}, stone);
    kv_test::put(world, {11, 10, 8}, stone);
    kv_test::put(world, {9, 10, 8}, stone);
  }

  // The name must be a registered mob: the id is dereferenced unchecked and mobs.at throws on an
  // unknown one.
  const kv_core::mobdef::Mob& creature(std::string_view name) const { return registry->mobs.at(*registry->mob_id(name)); }
};

// A function-local static, built once on first use and shared as const by every test.
const FigureWorld& figure_world() {
  static const FigureWorld world;
  return world;
}

// One figure in the world: the entity, its entry and what the pass resolved.
struct Posed {
  kv_core::entity::Entity entity;
  kv_render::paint::EntityEntry entry;
  const kv_core::mobdef::Mob* model;

  // The entry stores the address of this object's entity, so a copy would point at the original's
  // entity; hence the deleted copy constructor.
  Posed(std::string_view creature, std::uint16_t kind, glm::dvec3 at = FigureWorld::open)
      : entity{.kind = kind, .id = 42}, entry{.entity = &entity, .position = at}, model(&figure_world().creature(creature)) {}
  Posed(const Posed&) = delete;

  PoseInput pose(std::uint32_t effective, const State& state = {}, bool holding = false, bool aimed = false,
                 double time = 0) const {
    // Built from the entry's current body_yaw on each call, so angle changes made after
    // construction are seen.
    const Figure figure{&entry, model, effective, entry.body_yaw};
    return kv_render::entity::living::pose_input(figure, state, *figure_world().registry, figure_world().world, time,
                                                 holding, aimed);
  }
};

// Only the exact, lower-case "biped" and "serpent" are recognised; any other spelling, a plural or
// an empty name is generic.
TEST(BodyKind, OnlyTheExactRigNameCounts) {
  const struct {
    const char* rig;
    BodyKind kind;
  } cases[] = {{"biped", BodyKind::biped}, {"Biped", BodyKind::generic},  {"bipeds", BodyKind::generic},
               {"", BodyKind::generic},    {"serpent", BodyKind::serpent}, {"quadruped", BodyKind::generic}};
  for (const auto& [rig, kind] : cases) EXPECT_EQ(kv_render::entity::body_kind(rig), kind) << rig;
}

// Head yaw is head minus body wrapped into a half-open range: 10 - 350 gives 20, 350 - 10 gives
// -20, and a half turn gives -180. A creature not aiming has its pitch held to ±55, an aiming
// biped keeps 70, a sheep cannot aim, players keep their full pitch, and a sleeper looks straight
// ahead.
TEST(PoseInput, HeadLooksRelativeToTheBody) {
  const struct {
    const char* what;
    const char* creature;
    std::uint16_t kind;
    std::uint32_t flags;
    float body_yaw, head_yaw, pitch;
    bool aimed;
    float yaw, expected_pitch;
  } cases[] = {
      {"a creature not aiming", "zombie", 1, 0, 0, 0, 70, false, 0, 55},
      {"an aiming creature", "zombie", 1, 0, 0, 0, 70, true, 0, 70},
      {"a non-biped cannot aim", "sheep", 1, 0, 0, 0, -70, true, 0, -55},
      {"a player", "player", 0, 0, 0, 0, 70, false, 0, 70},
      {"across north", "player", 0, 0, 350, 10, 0, false, 20, 0},
      {"the other way", "player", 0, 0, 10, 350, 0, false, -20, 0},
      {"half a turn", "player", 0, 0, 0, 180, 0, false, -180, 0},
      {"no body yaw", "player", 0, 0, figure_nan, 10, 0, false, 10, 0},
      {"asleep", "player", 0, flags::sleeping, 350, 10, 70, false, 0, 0},
  };
  for (const auto& c : cases) {
    Posed posed(c.creature, c.kind);
    posed.entry.body_yaw = c.body_yaw;
    posed.entry.head_yaw = c.head_yaw;
    posed.entry.pitch = c.pitch;
    // The case's flags are passed as the figure's effective flags.
    const PoseInput pose = posed.pose(c.flags, {}, false, c.aimed);
    EXPECT_FLOAT_EQ(pose.head_yaw, c.yaw) << c.what;
    EXPECT_FLOAT_EQ(pose.head_pitch, c.expected_pitch) << c.what;
  }
}

// A player climbs when still inside a ladder or with one just above the feet; a creature climbs
// only while moving up or down; riding stops it; the climbing flag forces it anywhere; non-bipeds
// never climb.
TEST(PoseInput, LaddersAndTheClimbingFlagMakeBipedsClimb) {
  const struct {
    const char* what;
    const char* creature;
    std::uint16_t kind;
    glm::dvec3 at;
    std::uint32_t flags;
    float vertical_speed;
    bool climbing;
  } cases[] = {
      {"a still player in a ladder", "player", 0, FigureWorld::in_ladder, 0, 0, true},
      {"the ladder 0.6 above the feet", "player", 0, FigureWorld::under_ladder, 0, 0, true},
      {"a still creature", "zombie", 1, FigureWorld::in_ladder, 0, 0, false},
      {"a creature moving up", "zombie", 1, FigureWorld::in_ladder, 0, 0.5f, true},
      {"a creature moving down", "zombie", 1, FigureWorld::in_ladder, 0, -0.5f, true},
      {"a riding player", "player", 0, FigureWorld::in_ladder, flags::riding, 0, false},
      {"a player in the open", "player", 0, FigureWorld::open, 0, 1, false},
      {"the climbing flag", "player", 0, FigureWorld::open, flags::climbing, 0, true},
      {"not a biped", "sheep", 1, FigureWorld::in_ladder, flags::climbing, 1, false},
  };
  for (const auto& c : cases) {
    const Posed posed(c.creature, c.kind, c.at);
    State state;
    state.vertical_speed = c.vertical_speed;
    // The phase passes through only while climbing and is 0 otherwise.
    state.climb_phase = 2;
    const PoseInput pose = posed.pose(c.flags, state);
    EXPECT_EQ(pose.climbing, c.climbing ? 1u : 0u) << c.what;
    EXPECT_EQ(pose.climb_phase, c.climbing ? 2 : 0) << c.what;
  }
}

// With the wall_lean flag a biped leans +0.3 off a wall on its east and -0.3 off one on its west;
// turning the body by 180 swaps the sides, a NaN yaw counts as 0, and walls on both sides or none
// give no lean.
TEST(PoseInput, BipedsLeanOffAWallOnOneSide) {
  const struct {
    glm::dvec3 at;
    float body_yaw;
    std::uint32_t flags;
    float lean;
  } cases[] = {
      {FigureWorld::wall_east, 0, flags::wall_lean, 0.3f},
      {FigureWorld::wall_west, 0, flags::wall_lean, -0.3f},
      {FigureWorld::wall_west, 180, flags::wall_lean, 0.3f},
      {FigureWorld::wall_west, figure_nan, flags::wall_lean, -0.3f},
      {FigureWorld::walls_both, 0, flags::wall_lean, 0},
      {FigureWorld::open, 0, flags::wall_lean, 0},
      {FigureWorld::wall_east, 90, flags::wall_lean, 0},  // the probes look north and south
      {FigureWorld::wall_east, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Posed posed("player", 0, c.at);
    posed.entry.body_yaw = c.body_yaw;
    EXPECT_FLOAT_EQ(posed.pose(c.flags).wall_lean, c.lean) << c.at.x << " " << c.at.z << " yaw " << c.body_yaw;
  }
  Posed sheep("sheep", 1, FigureWorld::wall_east);
  EXPECT_EQ(sheep.pose(flags::wall_lean).wall_lean, 0) << "only bipeds lean";
}

TEST(PoseInput, TimersAndFlagsBecomePoseFields) {
  // A State with only the given gesture's timer set, in seconds.
  const auto state_with = [](Gesture gesture, float seconds) {
    State state;
    state.timers[static_cast<std::size_t>(gesture)] = seconds;
    return state;
  };
  State dying;
  dying.dying = 1;
  dying.dying_time = 0.27f;
  State walking;
  walking.walk_amount = 0.8f;
  walking.walk_phase = 3;
  State rolling;
  rolling.roll_time = 0.3f;
  State rolled = rolling;
  rolled.roll_time = 0.6f;
  State falling;
  falling.vertical_speed = -13;

  const struct {
    const char* what;
    const char* creature;
    std::uint16_t kind;
    std::uint32_t flags;
    State state;
    bool holding;
    // Each case checks only the PoseInput fields its flag or state affects; the shared checks
    // follow in the loop.
    bool (*check)(const PoseInput&);
  } cases[] = {
      {"swing", "player", 0, 0, state_with(Gesture::swing, 0.15f), false,
       [](const PoseInput& p) { return p.swing == 0.5f; }},
      {"swing just begun", "player", 0, 0, state_with(Gesture::swing, 0.3f), false,
       [](const PoseInput& p) { return p.swing == 0.001f; }},
      {"hurt", "player", 0, 0, state_with(Gesture::hurt, 0.2f), false,
       [](const PoseInput& p) { return p.hurt == 0.4f; }},
      {"dying", "zombie", 1, 0, dying, false, [](const PoseInput& p) { return p.death == 0.5f; }},
      {"gestures", "player", 0, 0, state_with(Gesture::gesture4, 0.1f), false,
       [](const PoseInput& p) { return p.gesture4 && !p.gesture5 && !p.gesture3; }},
      {"walking", "player", 0, 0, walking, false,
       [](const PoseInput& p) { return p.walk_amount == 0.8f && p.walk_phase == 3; }},
      {"walking while riding", "player", 0, flags::riding, walking, false,
       [](const PoseInput& p) { return p.walk_amount == 0 && p.walk_phase == 3; }},
      {"frozen", "player", 0, flags::frozen, walking, false,
       [](const PoseInput& p) { return p.walk_amount == 0 && p.time == 0; }},
      {"holding", "player", 0, 0, {}, true, [](const PoseInput& p) { return p.holding == 1; }},
      {"carrying on the head", "player", 0, flags::head_carry, {}, true, [](const PoseInput& p) { return !p.holding; }},
      {"a sheep holds nothing", "sheep", 1, 0, {}, true, [](const PoseInput& p) { return !p.holding; }},
      {"creature stance", "sheep", 1, 0, {}, false, [](const PoseInput& p) { return p.creature_stance == 1; }},
      {"no stance riding", "sheep", 1, flags::riding, {}, false, [](const PoseInput& p) { return !p.creature_stance; }},
      {"players have no stance", "player", 0, 0, {}, false, [](const PoseInput& p) { return !p.creature_stance; }},
      {"crawling", "player", 0, flags::crawling, {}, false, [](const PoseInput& p) { return p.crawling == 1; }},
      {"no crawl asleep", "player", 0, flags::crawling | flags::sleeping, {}, false,
       [](const PoseInput& p) { return !p.crawling; }},
      {"mid-roll", "player", 0, 0, rolling, false, [](const PoseInput& p) { return p.rolling == 1; }},
      {"a roll at 0.6 s is over", "player", 0, 0, rolled, false, [](const PoseInput& p) { return !p.rolling; }},
      {"falling fast", "zombie", 1, 0, falling, false, [](const PoseInput& p) { return p.falling_fast == 1; }},
      {"falling asleep", "zombie", 1, flags::sleeping, falling, false,
       [](const PoseInput& p) { return !p.falling_fast; }},
      {"angry and hostile", "zombie", 1, flags::angry, {}, false, [](const PoseInput& p) { return p.angry == 1; }},
      {"angry but an animal", "sheep", 1, flags::angry, {}, false, [](const PoseInput& p) { return !p.angry; }},
  };
  for (const auto& c : cases) {
    const Posed posed(c.creature, c.kind);
    // The time passed in, 12345.5, is expected back as 2345.5, or as 0 for a frozen figure.
    const PoseInput pose = posed.pose(c.flags, c.state, c.holding, false, 12345.5);
    EXPECT_TRUE(c.check(pose)) << c.what;
    // Flags and the entity's id 42 are copied through unchanged in every case.
    EXPECT_EQ(pose.flags, c.flags) << c.what;
    EXPECT_EQ(pose.id, 42u) << c.what;
    EXPECT_EQ(pose.time, c.flags & flags::frozen ? 0 : 2345.5f) << c.what;
  }
}

// The scale is held to 0.05..16 and non-finite values become 1. A baby starts at half size; the
// first "grown:" tag's number grows it (5 gives 0.675, 10 and 20 give 0.85), while an empty or
// non-numeric first such tag keeps 0.5 and other tags are ignored. Adults ignore the tag.
TEST(FigureScale, ClampsTheEntityScaleAndGrowsBabies) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const struct {
    float scale;
    std::uint32_t flags;
    std::vector<std::string> tags;
    float expected;
  } cases[] = {
      {1, 0, {}, 1},
      {0, 0, {}, 0.05f},
      {20, 0, {}, 16},
      {inf, 0, {}, 1},
      {figure_nan, 0, {}, 1},
      {2, flags::baby, {"grown:5"}, 2 * 0.675f},
      {1, flags::baby, {}, 0.5f},
      {1, flags::baby, {"grown:20"}, 0.85f},
      {1, flags::baby, {"grown:"}, 0.5f},
      {1, flags::baby, {"grown:soon", "grown:10"}, 0.5f},
      {1, flags::baby, {"old", "grown:10"}, 0.85f},
      {1, 0, {"grown:5"}, 1},
  };
  for (const auto& c : cases) {
    const kv_core::entity::Entity entity{.kind = 1, .flags = c.flags, .scale = c.scale, .tags = c.tags};
    EXPECT_FLOAT_EQ(kv_render::entity::living::figure_scale(entity, figure_world().creature("zombie")), c.expected)
        << c.scale << " " << (c.tags.empty() ? "" : c.tags.back());
  }
}

// Only players hop: a hop timer of 0.225 gives the peak of half a block, 0.3375 gives 0.375, and 0
// or 0.45 give 0; kind 1 never leaves the ground.
TEST(HopHeight, PlayersArcHalfABlock) {
  const struct {
    std::uint16_t kind;
    float hop, height;
  } cases[] = {{0, 0.225f, 0.5f}, {0, 0.45f, 0}, {0, 0, 0}, {0, 0.3375f, 0.375f}, {1, 0.225f, 0}};
  for (const auto& [kind, hop, height] : cases) {
    State state;
    state.timers[static_cast<std::size_t>(Gesture::hop)] = hop;
    const kv_core::entity::Entity entity{.kind = kind};
    EXPECT_FLOAT_EQ(kv_render::entity::living::hop_height(entity, state), height) << kind << " " << hop;
  }
}

// Rotation about x by angle radians.
glm::mat4 turn_x(float angle) { return glm::rotate(glm::mat4(1), angle, {1, 0, 0}); }
glm::mat4 move(float x, float y, float z) { return glm::translate(glm::mat4(1), {x, y, z}); }

// Dying tips a biped about x by pi/8 at death 0.5 and pi/2 at death 1, about a pivot 0.2 blocks
// forward per unit of scale, dropping it 0.12 * death * scale. A sheep rolls about z instead.
// Sleep lays a biped down; a roll at 0.3 s is a half turn about 0.42 of the figure's height; a
// lean turns about z; gliding and crawling tip by angles that grow with head pitch.
TEST(BodyMatrix, TipsTheWholeFigure) {
  // The player's highest part ends 32 units up: 2 blocks at scale 1, 4 at 2.
  const struct {
    const char* what;
    const char* creature;
    float scale;
    PoseInput pose;
    float roll_time;
    glm::mat4 expected;
  } cases[] = {
      {"a dying biped halfway", "player", 2, {.death = 0.5f}, 0,
       move(0, -0.12f * 0.5f * 2, 0.4f) * turn_x(figure_pi / 8) * move(0, 0, -0.4f)},
      {"a dead biped", "player", 1, {.death = 1}, 0, move(0, -0.12f, 0.2f) * turn_x(figure_pi / 2) * move(0, 0, -0.2f)},
      {"a dying sheep rolls over", "sheep", 1, {.death = 0.5f}, 0,
       glm::rotate(glm::mat4(1), figure_pi / 8, {0, 0, 1})},
      {"a sleeping biped", "player", 1, {.flags = flags::sleeping}, 0,
       move(0, 0.14f, -0.56f) * turn_x(-figure_pi / 2) * move(0, -2, 0)},
      {"a sleeping sheep stays upright", "sheep", 1, {.flags = flags::sleeping}, 0, glm::mat4(1)},
      {"mid-roll", "player", 2, {.rolling = 1}, 0.3f, move(0, 0.42f * 4, 0) * turn_x(figure_pi) * move(0, -0.42f * 4, 0)},
      {"a lean", "player", 1, {.wall_lean = -0.3f}, 0, glm::rotate(glm::mat4(1), -0.3f, {0, 0, 1})},
      {"gliding level", "player", 1, {.flags = flags::gliding}, 0, move(0, 1, 0) * turn_x(1.2f) * move(0, -1, 0)},
      {"gliding steeply", "player", 1, {.head_pitch = 90, .flags = flags::gliding}, 0,
       move(0, 1, 0) * turn_x(1.7f) * move(0, -1, 0)},
      {"crawling, looking down", "player", 1, {.head_pitch = 80, .crawling = 1}, 0,
       move(0, 0.75f, 0) * turn_x(2.5f) * move(0, -1, 0)},
      {"crawling, looking up", "player", 1, {.head_pitch = -90, .flags = flags::gliding, .crawling = 1}, 0,
       move(0, 0.75f, 0) * turn_x(0.4f) * move(0, -1, 0)},
      {"standing", "player", 1, {}, 0, glm::mat4(1)},
  };
  for (const auto& c : cases) {
    State state;
    state.roll_time = c.roll_time;
    const glm::mat4 body =
        kv_render::entity::living::body_matrix(c.pose, figure_world().creature(c.creature), state, c.scale);
    // glm matrices index column first; every element must match within 1e-5.
    for (int column = 0; column < 4; ++column)
      for (int row = 0; row < 4; ++row) EXPECT_NEAR(body[column][row], c.expected[column][row], 1e-5f) << c.what;
  }
}

TEST(PartRoot, PlacesTurnsTipsAndScales) {
  const glm::vec3 origin{1, 2, 3};
  const glm::mat4 body = glm::rotate(glm::mat4(1), 0.3f, {0, 0, 1});
  // The turn by -30 degrees about y, written out column by column.
  const float a = -figure_pi / 6;
  // glm's mat4 constructor takes columns, so each brace group is one column of the rotation.
  const glm::mat4 turn{{std::cos(a), 0, -std::sin(a), 0}, {0, 1, 0, 0}, {std::sin(a), 0, std::cos(a), 0}, {0, 0, 0, 1}};
  // Expected order: place at the origin, turn, apply the body matrix, then scale model pixels to
  // blocks, 2 / 16 for scale 2.
  const glm::mat4 expected = move(1, 2, 3) * turn * body * glm::scale(glm::mat4(1), glm::vec3(2.0f / 16));
  const glm::mat4 root = kv_render::entity::part_root(origin, body, 30, 2);
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) EXPECT_NEAR(root[column][row], expected[column][row], 1e-6f);
  // A NaN yaw gives the same root as yaw 0.
  EXPECT_EQ(kv_render::entity::part_root(origin, body, figure_nan, 2), kv_render::entity::part_root(origin, body, 0, 2));
}

}  // namespace
}  // namespace kv_render_test
