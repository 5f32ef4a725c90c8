/*
 * Tests the weather and scenery emitters over a scene world laid out around the camera with a
 * chosen ground, biome and optional canopy. `weather` and `scenery` step the store 0.1 seconds per
 * frame. The checks cover which splash each ground gives, the on/off switches, the caps on
 * fireflies and seeds, leaves by biome, and the exact order of random draws. That order is shown
 * by replaying a second store's generator and comparing its state.
 */
#include "kv_core/dimension.hpp"
#include "kv_render/particles.hpp"
#include "kv_test/block_world.hpp"
#include "kv_test/mesh_world.hpp"
#include "kv_test/scene_world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kv_render::particles::Particle;
using kv_render::particles::Particles;
using kv_render::particles::Rgb8;

// Biome ids as taken by `put_biome` and `dimension::biome`.
constexpr std::uint8_t meadow = 0, birch_grove = 2, maple_woods = 3, cherry_grove = 4, desert = 10;

// Narrowed to `Rgb8` so it compares directly with particle tints.
Rgb8 foliage_of(std::uint8_t biome) {
  const kv_core::Color colour = kv_core::dimension::biome(biome).foliage;
  return {colour.r, colour.g, colour.b};
}

std::size_t count_named(const Particles& store, std::string_view name) {
  return static_cast<std::size_t>(
      std::ranges::count_if(store.list, [&](const Particle& particle) { return particle.kind().name == name; }));
}

class ParticleEmittersTest : public ::testing::Test {
 protected:
  // Every column within 15 of the camera: `ground` at y 64 in `biome`, open
  // air above, or air up to a roof of `canopy` at y 70.
  void cover(std::string_view ground, std::uint8_t biome, std::string_view canopy = "") {
    // The centre column holds the camera at (4.5, 0.5), so the 31 × 31 area reaches 15 blocks out
    // each way.
    const kv_core::math::BlockPos centre{4, 64, 0};
    for (int z = centre.z - 15; z <= centre.z + 15; ++z) {
      for (int x = centre.x - 15; x <= centre.x + 15; ++x) {
        kv_test::put_biome(scene.world, x, z, biome);
        kv_test::put(scene.world, {x, 64, z}, scene.registry->state(ground));
        // Clears y 65 to 69, so nothing left by an earlier case remains between ground and roof.
        for (int y = 65; y < 70; ++y) kv_test::put(scene.world, {x, y, z}, 0);
        // An empty canopy makes the roof air, leaving the sky open.
        kv_test::put(scene.world, {x, 70, z}, canopy.empty() ? 0 : scene.registry->state(canopy));
      }
    }
  }

  void weather(int frames, float strength, std::string_view ambient) {
    for (int i = 0; i < frames; ++i) store.emit_weather(*scene.registry, scene.world, camera, strength, ambient, 0.1f);
  }
  void scenery(int frames, float night) {
    for (int i = 0; i < frames; ++i) store.emit_scenery(*scene.registry, scene.world, camera, night, 0.1f);
  }

  kv_test::SceneWorld scene;
  Particles store;
  glm::dvec3 camera{4.5, 66.5, 0.5};
};

TEST_F(ParticleEmittersTest, RainSplashesByWhatTheRainFallsOn) {
  struct Case {
    std::string_view ground;
    std::uint8_t biome;
    double camera_y;
    std::string_view particle;  // empty: none
    double height;              // above the ground block's y
  };
  const Case cases[] = {
      {"grass", meadow, 66.5, "sky_splash", 1.035},
      {"water", meadow, 66.5, "sky_ring", 0.9},
      {"lava", meadow, 66.5, "", 0},
      {"grass", desert, 66.5, "", 0},
      {"grass", meadow, 77.5, "", 0},  // more than 12 below the camera
  };
  for (const Case& c : cases) {
    cover(c.ground, c.biome);
    // A fresh store for each case, so counts and random state do not carry over.
    store = Particles();
    camera.y = c.camera_y;
    weather(5, 1, "");  // 220 a second for half a second
    SCOPED_TRACE(std::string(c.ground) + " in biome " + std::to_string(c.biome));
    if (c.particle.empty()) {
      EXPECT_TRUE(store.list.empty());
      continue;
    }
    // 220 a second for 0.5 seconds gives 110.
    EXPECT_EQ(store.list.size(), 110u);
    for (const Particle& particle : store.list) {
      EXPECT_EQ(particle.kind().name, c.particle);
      EXPECT_EQ(particle.position.y, 64 + c.height);
      // Splashes land within 10 blocks of the camera on each horizontal axis.
      EXPECT_LE(std::abs(particle.position.x - camera.x), 10);
      EXPECT_LE(std::abs(particle.position.z - camera.z), 10);
    }
  }
}

TEST_F(ParticleEmittersTest, WithoutRainSplashesTheAmbientParticleStillDrifts) {
  cover("grass", meadow);
  store.rain_splashes = false;
  store.splash_acc = 0.5f;
  weather(5, 1, "dust");
  // With splashes off the splash accumulator is reset rather than kept, and only the ambient dust
  // spawns.
  EXPECT_EQ(store.splash_acc, 0);
  EXPECT_GT(count_named(store, "dust"), 0u);
  EXPECT_EQ(count_named(store, "dust"), store.list.size());
}

TEST_F(ParticleEmittersTest, WithEmittersOffNothingIsEmitted) {
  cover("grass", cherry_grove, "cherry_leaves");
  store.emitters = false;
  // Both emitters are gated by the one switch, even at full night under a cherry canopy.
  weather(10, 1, "dust");
  scenery(10, 1);
  EXPECT_TRUE(store.list.empty());
}

TEST_F(ParticleEmittersTest, FirefliesNeedNightAndSkyWondersAndNeverPass24) {
  struct Case {
    float night;
    bool sky_wonders;
    std::size_t fireflies;
  };
  cover("grass", meadow);
  for (const Case c : {Case{0.9f, true, 24}, Case{0.5f, true, 0}, Case{0.9f, false, 0}}) {
    store = Particles();
    // Leaves off, so every particle counted is a firefly.
    store.falling_leaves = false;
    store.sky_wonders = c.sky_wonders;
    // 400 frames is 40 seconds, enough to reach the cap of 24.
    scenery(400, c.night);
    EXPECT_EQ(count_named(store, "firefly"), c.fireflies) << c.night << " " << c.sky_wonders;
    EXPECT_EQ(store.list.size(), c.fireflies);
    for (const Particle& particle : store.list) {
      // From 65 to 66.8: the grass top plus up to 1.8, as traced below.
      EXPECT_GE(particle.position.y, 65.0);
      EXPECT_LT(particle.position.y, 66.8);
    }
  }
}

TEST_F(ParticleEmittersTest, LeavesStopAt150SpinningParticles) {
  cover("grass", meadow);
  // 1500 frames of 0.1 seconds; the count stops at 150, with the leaf accumulator reset to 0.
  scenery(1500, 0);
  EXPECT_EQ(count_named(store, "sky_seed"), 150u);
  EXPECT_EQ(store.list.size(), 150u);
  EXPECT_EQ(store.leaf_acc, 0);
  for (const Particle& particle : store.list) {
    EXPECT_GE(particle.position.y, camera.y + 1);  // seeds blow in above the camera
    EXPECT_LT(particle.position.y, camera.y + 6);
  }
}

TEST_F(ParticleEmittersTest, LeavesFallUnderACanopyByBiome) {
  struct Case {
    std::uint8_t biome;
    std::string_view canopy;
    std::vector<std::string_view> particles;  // empty: none falls
    std::vector<Rgb8> tints;
  };
  // The three autumn tints, shared by both maple kinds.
  const std::vector<Rgb8> autumn{{214, 74, 52}, {236, 132, 52}, {240, 192, 70}};
  const Case cases[] = {
      {cherry_grove, "cherry_leaves", {"petal_cherry", "petal_white"}, {{255, 255, 255}}},
      {maple_woods, "leaves", {"sky_maple", "sky_leaf"}, autumn},
      {birch_grove, "leaves", {"sky_leaf"}, {{240, 192, 70}, foliage_of(birch_grove)}},
      {cherry_grove, "", {}, {}},     // nothing sheds leaves
      {cherry_grove, "stone", {}, {}},  // nor does a roof
      {desert, "leaves", {}, {}},
  };
  for (const Case& c : cases) {
    cover("grass", c.biome, c.canopy);
    store = Particles();
    // 60 frames is 6 seconds of emission.
    scenery(60, 0);
    SCOPED_TRACE("biome " + std::to_string(c.biome));
    if (c.particles.empty()) {
      EXPECT_TRUE(store.list.empty());
      continue;
    }
    EXPECT_GE(store.list.size(), 10u);
    EXPECT_GT(count_named(store, c.particles.front()), 0u);
    for (const Particle& particle : store.list) {
      EXPECT_NE(std::ranges::find(c.particles, particle.kind().name), c.particles.end()) << particle.kind().name;
      EXPECT_NE(std::ranges::find(c.tints, particle.tint), c.tints.end());
      // Between the ground (64) and the canopy (70): 65.2 to 69.8.
      EXPECT_GE(particle.position.y, 65.2);
      EXPECT_LT(particle.position.y, 69.8);
    }
  }
}

TEST_F(ParticleEmittersTest, EmittersDrawInTheirOrder) {
  cover("grass", meadow);
  // Advances the twin's generator past draws whose values the check does not use.
  const auto skip = [](Particles& twin, int draws) {
    for (int i = 0; i < draws; ++i) twin.next();
  };

  // A splash: x, an unused draw, z; then the spawn's three and the particle's six.
  Particles twin;
  // Starting the accumulator at 0.99 makes even a weak frame cross 1 and give exactly one splash.
  store.splash_acc = 0.99f;
  weather(1, 0.01f, "");  // one splash
  ASSERT_EQ(store.list.size(), 1u);
  // The same draw the emitter used, mapped to within ±10 blocks of the camera.
  const double splash_x = camera.x + 10 * (2 * twin.next_unit() - 1);
  skip(twin, 1);
  const double splash_z = camera.z + 10 * (2 * twin.next_unit() - 1);
  // The y of 65.035 is the grass splash height, 64 + 1.035.
  EXPECT_EQ(store.list[0].position, glm::dvec3(splash_x, 65.035, splash_z));
  // Nine more draws: three for the spawn and six for the particle.
  skip(twin, 9);
  // Equal generator states show the emitter drew exactly this many values, in this order.
  EXPECT_EQ(store.rng, twin.rng);

  // A seed: x, z, the pick, y; then the particle's six.
  store = Particles();
  twin = Particles();
  store.leaf_acc = 0.99f;
  scenery(1, 0);
  ASSERT_EQ(store.list.size(), 1u);
  // Seeds range ±14 blocks, wider than splashes.
  const double seed_x = camera.x + 14 * (2 * twin.next_unit() - 1);
  const double seed_z = camera.z + 14 * (2 * twin.next_unit() - 1);
  skip(twin, 1);
  // Seeds start 1 to 6 above the camera.
  const double seed_y = camera.y + 1 + 5 * twin.next_unit();
  EXPECT_EQ(store.list[0].position, glm::dvec3(seed_x, seed_y, seed_z));
  skip(twin, 6);
  EXPECT_EQ(store.rng, twin.rng);

  // A firefly: x, z, y over the grass; then the spawn's three and the particle's six.
  store = Particles();
  twin = Particles();
  // Leaves off, so the scenery step makes no leaf draws ahead of the firefly's.
  store.falling_leaves = false;
  store.firefly_acc = 0.99f;
  scenery(1, 1);
  ASSERT_EQ(store.list.size(), 1u);
  const double firefly_x = camera.x + 10 * (2 * twin.next_unit() - 1);
  const double firefly_z = camera.z + 10 * (2 * twin.next_unit() - 1);
  // Over grass at 64, fireflies rise 1 to 2.8 above the ground block.
  const double firefly_y = 64 + 1 + 1.8 * twin.next_unit();
  EXPECT_EQ(store.list[0].position, glm::dvec3(firefly_x, firefly_y, firefly_z));
  // Again three spawn draws and six particle draws.
  skip(twin, 9);
  EXPECT_EQ(store.rng, twin.rng);
}

}  // namespace
