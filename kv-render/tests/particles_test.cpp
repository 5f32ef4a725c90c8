/*
 * Tests the particle store: how spawn turns a name, position, count and spread into particles, and
 * how one step moves a particle and ages it. Many tests build a second store, the twin, that
 * starts from the same generator state. The twin replays the expected draws to predict each value.
 * This pins the exact order and number of draws: three per particle for the position, any extra
 * draws the kind needs, then six in add. The SceneWorld fixture supplies the block registry and a
 * world with grass under open_air.
 */
#include "kv_core/dimension.hpp"
#include "kv_render/particles.hpp"
#include "kv_test/scene_world.hpp"

#include <glm/common.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using kv_render::particles::Crumb;
using kv_render::particles::find_kind;
using kv_render::particles::Kind;
using kv_render::particles::Particle;
using kv_render::particles::Particles;

// Records a non-fatal failure when the name is unknown, then falls back to kinds[0]. The caller
// always gets a reference and the test keeps running.
const Kind& kind_named(std::string_view name) {
  const Kind* kind = find_kind(name);
  EXPECT_NE(kind, nullptr) << name;
  return kind ? *kind : kv_render::particles::kinds[0];
}

std::string_view kind_name_of(const Particle& particle) { return particle.kind().name; }

// Each test gets a new store whose generator is at its initial state. The twin replays in the
// tests rely on that.
class ParticlesTest : public ::testing::Test {
 protected:
  // Forwards to the store with the scene's registry and world. Spread defaults to 0, so particles
  // sit exactly at the position.
  void spawn(std::string_view name, glm::dvec3 position, std::uint32_t count, float spread = 0) {
    store.spawn(*scene.registry, scene.world, name, position, count, spread);
  }

  const kv_test::SceneWorld scene;
  Particles store;
  // Above the grass, in open air.
  const glm::dvec3 open_air{4.5, 66.5, -3.5};
};

// Pins the first three outputs and also the state after them. A change to the mixing or to the
// state step would fail here.
TEST_F(ParticlesTest, GeneratorGivesSplitMix64FromItsInitialState) {
  EXPECT_EQ(store.next(), 0xb6a3ee203ddfdea3u);
  EXPECT_EQ(store.next(), 0x0971f8563c36c6b5u);
  EXPECT_EQ(store.next(), 0xb189b37d21531046u);
  EXPECT_EQ(store.rng, 0x78dde6e5fd299737u);

  Particles fresh;
  // next_unit keeps the top 24 bits of a draw and divides by 2^24, giving a value in [0, 1). A
  // fresh store is used so its first draw is the first output checked above.
  EXPECT_EQ(fresh.next_unit(), static_cast<float>(0xb6a3ee203ddfdea3u >> 40) / 16777216.0f);
}

// In these cases the count is scaled by density: 10 × 0.5 gives 5. A nonzero count that scales
// below one, such as 3 × 0.15 = 0.45, still gives one particle. 1000 at full density stops at 500.
// Any non-finite coordinate adds nothing.
TEST_F(ParticlesTest, SpawnCountsFollowDensity) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::uint32_t count;
    float density;
    glm::dvec3 position;
    std::size_t added;
  };
  const Case cases[] = {
      {1, 0.15f, open_air, 1},      {3, 0.15f, open_air, 1},          {1000, 1.0f, open_air, 500},
      {10, 0.5f, open_air, 5},      {0, 1.0f, open_air, 0},           {5, 1.0f, {nan, 66, 0}, 0},
      {5, 1.0f, {0, inf, 0}, 0},    {5, 1.0f, {0, 66, -inf}, 0},
  };
  for (const Case& c : cases) {
    // A new store per case, so the density and the generator state are not left over from an
    // earlier case.
    Particles fresh;
    fresh.density = c.density;
    fresh.spawn(*scene.registry, scene.world, "smoke", c.position, c.count, 0.5f);
    EXPECT_EQ(fresh.list.size(), c.added) << c.count << " at " << c.density;
  }
}

// Negative, NaN or infinite spread still adds all 20 particles, but every one sits exactly on the
// spawn position.
TEST_F(ParticlesTest, ABadOrNegativeSpreadPutsEveryParticleAtThePosition) {
  for (const float spread : {-5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Particles fresh;
    fresh.spawn(*scene.registry, scene.world, "smoke", open_air, 20, spread);
    ASSERT_EQ(fresh.list.size(), 20u);
    for (const Particle& particle : fresh.list) EXPECT_EQ(particle.position, open_air) << spread;
  }
}

TEST_F(ParticlesTest, SpreadScattersWithinItsCube) {
  spawn("smoke", open_air, 50, 2);
  for (const Particle& particle : store.list) {
    const glm::dvec3 offset = glm::abs(particle.position - open_air);
    // With spread 2, each coordinate stays within 2 of the position. The next check makes sure the
    // particles really were scattered.
    EXPECT_LE(std::max({offset.x, offset.y, offset.z}), 2.0);
  }
  EXPECT_NE(store.list[0].position, store.list[1].position);
}

// An unknown name still adds the full count, all of kind "poof".
TEST_F(ParticlesTest, AnUnknownNameGivesPoof) {
  spawn("whatever", open_air, 4);
  ASSERT_EQ(store.list.size(), 4u);
  for (const Particle& particle : store.list) EXPECT_EQ(kind_name_of(particle), "poof");
}

TEST_F(ParticlesTest, AddTakesSixDrawsInOrder) {
  Particles twin;
  spawn("spark", open_air, 1);
  // Even with spread 0, the three position draws are still taken.
  for (int i = 0; i < 3; ++i) twin.next();  // the position
  const Kind& spark = kind_named("spark");
  const Particle& particle = store.list.at(0);
  // Velocity components take spread × (2u − 1), in [−spread, spread); y is offset by the kind's
  // up. Life lies between life_min and life_max. Size is 0.8 to 1.2 times the kind's size. Phase
  // lies in [0, 2π).
  EXPECT_EQ(particle.velocity.x, spark.spread * (2 * twin.next_unit() - 1));
  EXPECT_EQ(particle.velocity.y, spark.up + spark.spread * (2 * twin.next_unit() - 1));
  EXPECT_EQ(particle.velocity.z, spark.spread * (2 * twin.next_unit() - 1));
  EXPECT_EQ(particle.life, spark.life_min + (spark.life_max - spark.life_min) * twin.next_unit());
  EXPECT_EQ(particle.size, spark.size * (0.8f + 0.4f * twin.next_unit()));
  EXPECT_EQ(particle.phase, 6.2831855f * twin.next_unit());
  EXPECT_EQ(particle.age, 0);
  // Equal states show that add took no draws beyond these six.
  EXPECT_EQ(store.rng, twin.rng);
}

// After its three position draws, each star particle's fourth draw chooses star_0 to star_3 from
// its low two bits. Then come the six draws of add, ten per particle in all.
TEST_F(ParticlesTest, StarPicksAStarRowByTheFourthDraw) {
  Particles twin;
  spawn("star", open_air, 30, 1);
  ASSERT_EQ(store.list.size(), 30u);
  for (const Particle& particle : store.list) {
    for (int i = 0; i < 3; ++i) twin.next();
    EXPECT_EQ(kind_name_of(particle), "star_" + std::to_string(twin.next() & 3));
    for (int i = 0; i < 6; ++i) twin.next();
  }
}

// A block crumb uses the block's particle texture and biome 0's grass colour. Its fourth and fifth
// draws each pick a quarter offset, u and v in {0, 0.25, 0.5, 0.75}. The particle's kind is
// crumb_kind.
TEST_F(ParticlesTest, BlockCrumbsShowAQuarterOfTheBlockTintedByTheBiome) {
  const kv_core::block::Block& grass = scene.registry->block_of(scene.registry->state("grass"));
  const kv_core::Color biome_grass = kv_core::dimension::biome(0).grass;
  spawn("block:grass", open_air, 8, 0.3f);
  ASSERT_EQ(store.list.size(), 8u);

  Particles twin;
  for (const Particle& particle : store.list) {
    const Crumb* crumb = std::get_if<Crumb>(&particle.sprite);
    ASSERT_NE(crumb, nullptr);
    EXPECT_EQ(crumb->texture, grass.particle_texture);
    EXPECT_EQ(crumb->tint, (kv_render::particles::Rgb8{biome_grass.r, biome_grass.g, biome_grass.b}));
    for (int i = 0; i < 3; ++i) twin.next();
    EXPECT_EQ(crumb->u, static_cast<float>(twin.next() & 3) * 0.25f);
    EXPECT_EQ(crumb->v, static_cast<float>(twin.next() & 3) * 0.25f);
    for (int i = 0; i < 6; ++i) twin.next();
    EXPECT_EQ(&particle.kind(), &kv_render::particles::crumb_kind);
  }
}

// An unknown block, an empty name and an unclosed state bracket each add nothing. All three still
// consume three draws: the next draw matches a twin that has skipped three.
TEST_F(ParticlesTest, AnUnreadableBlockAddsNothingButTakesThreeDraws) {
  for (const std::string_view name : {"block:no_such_block", "block:", "block:stone[nonsense=1"}) {
    Particles fresh, twin;
    fresh.spawn(*scene.registry, scene.world, name, open_air, 10, 1);
    EXPECT_TRUE(fresh.list.empty()) << name;
    for (int i = 0; i < 3; ++i) twin.next();
    EXPECT_EQ(fresh.next(), twin.next()) << name;
  }
}

TEST_F(ParticlesTest, AFullStoreReplacesARandomSlotWithTheLastParticle) {
  const Kind& heart = kind_named("heart");
  const Kind& smoke = kind_named("smoke");
  // Each add takes six draws and puts particle i at x = i, so a slot's x shows which particle
  // moved into it.
  for (int i = 0; i < 4000; ++i) store.add(smoke, {i, 70, 0});
  // Copying after the fill gives the twin the same generator state the spawn will start from.
  Particles twin = store;
  for (int i = 0; i < 9; ++i) twin.next();  // the position, then the particle
  // The tenth draw picks the slot, modulo the full size of 4000.
  const std::uint64_t slot = twin.next() % 4000;
  // If the slot were the last one, moving the last particle into it could not be told apart from
  // no move.
  ASSERT_NE(slot, 3999u);

  spawn("heart", open_air, 1);
  ASSERT_EQ(store.list.size(), 4000u);
  // The particle at x = 3999 moves into the chosen slot. The heart goes at the back, and the size
  // stays 4000.
  EXPECT_EQ(store.list[slot].position, glm::dvec3(3999, 70, 0));
  EXPECT_EQ(&store.list.back().kind(), &heart);
  EXPECT_EQ(store.list.back().position, open_air);
  EXPECT_EQ(store.rng, twin.rng);
}

// A particle of `kind` at `position`, moving at `velocity`, with no sway.
Particle still_particle(const Kind& kind, glm::dvec3 position, glm::vec3 velocity, float life = 10) {
  // The sprite holds a pointer to the kind. Age and phase keep their defaults.
  return {.sprite = &kind, .position = position, .velocity = velocity, .life = life, .size = 0.1f};
}

TEST_F(ParticlesTest, StepAppliesGravityThenDragThenMoves) {
  Particle spark = still_particle(kind_named("spark"), open_air, {1, 2, 0});
  ASSERT_TRUE(spark.step({0.05f, *scene.registry, scene.world}));
  // vy = 2 - 0.05 × 5 = 1.75; the drag keeps 1 - 0.05 × 1.5 = 0.925 of it all.
  EXPECT_FLOAT_EQ(spark.velocity.x, 0.925f);
  EXPECT_FLOAT_EQ(spark.velocity.y, 1.61875f);
  EXPECT_EQ(spark.velocity.z, 0);
  // Position moves by the updated velocity × dt: 0.925 × 0.05 = 0.04625 in x and 1.61875 × 0.05 =
  // 0.0809375 in y.
  EXPECT_NEAR(spark.position.x, open_air.x + 0.04625, 1e-6);
  EXPECT_NEAR(spark.position.y, open_air.y + 0.0809375, 1e-6);
  EXPECT_EQ(spark.position.z, open_air.z);
  EXPECT_FLOAT_EQ(spark.age, 0.05f);
}

TEST_F(ParticlesTest, AFallingDropStopsOnTheFirstSolidCellAndStays) {
  const kv_render::particles::StepContext context{0.05f, *scene.registry, scene.world};
  // Starts 0.4 above the top of the grass cell, at y = 65, falling at 3 per second, with a life of
  // 3.
  Particle drop = still_particle(kind_named("drop"), {4.5, 65.4, -3.5}, {0, -3, 0}, 3);
  int steps = 0;
  // The 40-step cap keeps the loop from spinning forever if the drop never stops.
  while (drop.velocity != glm::vec3(0) && steps < 40) {
    ASSERT_TRUE(drop.step(context));
    ++steps;
  }
  ASSERT_EQ(drop.velocity, glm::vec3(0));
  const glm::dvec3 resting = drop.position;
  EXPECT_GE(resting.y, 65.0);  // never inside the grass at 64
  EXPECT_LT(resting.y, 65.4);
  // It keeps its place until its life ends.
  while (drop.step(context)) EXPECT_EQ(drop.position, resting);
  EXPECT_GE(drop.age, drop.life);
}

// A drop that starts inside stone is not stopped by the cell it is already in.
TEST_F(ParticlesTest, ADropInsideStoneKeepsMoving) {
  Particle drop = still_particle(kind_named("drop"), {4.5, 30.5, -3.5}, {0, -3, 0});
  ASSERT_TRUE(drop.step({0.05f, *scene.registry, scene.world}));
  EXPECT_LT(drop.position.y, 30.5);
  EXPECT_NE(drop.velocity, glm::vec3(0));
}

TEST_F(ParticlesTest, ASpinningParticleAtRestStaysPut) {
  struct Case {
    std::string_view kind;
    glm::dvec3 position;
    float dt;
    bool stays;
  };
  const glm::dvec3 on_grass{4.5, 65.001, -3.5};
  const Case cases[] = {
      {"sky_leaf", on_grass, 0.05f, true},   // the ground stops each new fall
      {"sky_leaf", open_air, 0.5f, true},    // the drag takes all its speed: it rests in the air
      {"note", open_air, 0.7f, false},       // at rest too, but a kind that does not spin sways on
      {"sky_leaf", open_air, 0.05f, false},  // gravity sets it moving again
  };
  for (const Case& c : cases) {
    // Every case starts at rest, so a changed position shows that the step moved the particle.
    Particle particle = still_particle(kind_named(c.kind), c.position, {0, 0, 0});
    particle.age = 0.2f;
    ASSERT_TRUE(particle.step({c.dt, *scene.registry, scene.world}));
    EXPECT_EQ(particle.position == c.position, c.stays) << c.kind << " " << c.dt;
  }
}

// The step brings age from 0.5 to 1, equal to life. It returns false and leaves position and
// velocity as they were.
TEST_F(ParticlesTest, AgeReachingLifeEndsTheParticleWhereItIs) {
  Particle smoke = still_particle(kind_named("smoke"), open_air, {0, 1, 0}, 1);
  smoke.age = 0.5f;
  EXPECT_FALSE(smoke.step({0.5f, *scene.registry, scene.world}));
  EXPECT_EQ(smoke.position, open_air);
  EXPECT_EQ(smoke.velocity, glm::vec3(0, 1, 0));
}

}  // namespace
