// The weather and scenery emitters: particles that come from the world
// around the camera rather than from a block or a request.

#include "kv_core/dimension.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/world.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/particles.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace kv_render::particles {

namespace {

using kv_core::world::World;

// Biome rows.
enum : std::uint8_t {
  // Only the biome rows these emitters test are named; each value is an index into the dimension's
  // biome table, and the rows between them are not singled out here.
  meadow = 0,
  forest = 1,
  birch_grove = 2,
  maple_woods = 3,
  cherry_grove = 4,
  pine_taiga = 5,
  swamp = 8,
  mushroom_fields = 9,
  beach = 12,
  ocean = 13,
  river = 14,
  mountains = 15,
  flower_field = 16,
  willow_marsh = 17,
  tide_larder = 20,
  dream = 22,
  rift = 26,
};

// Where rain splashes.
constexpr std::uint8_t splash_biomes[] = {meadow, forest, birch_grove, maple_woods, cherry_grove, pine_taiga,
                                          swamp, mushroom_fields, beach, ocean, river, mountains,
                                          flower_field, willow_marsh, tide_larder, dream, rift};

// How a falling leaf is coloured.
enum class LeafTint : std::uint8_t { white, foliage, autumn, birch };

// A draw u in [0, 1) takes the first entry whose weight is at least u, so every table ends at 1.0.
// In green_leaves, u = 0.95 passes 0.9 and lands on the autumn entry, which gives that entry one
// draw in ten.
struct LeafPick {
  float weight;  // cumulative
  std::string_view particle;
  LeafTint tint;
};

constexpr LeafPick seeds[] = {{1.0f, "sky_seed", LeafTint::white}};
constexpr LeafPick green_leaves[] = {{0.9f, "sky_leaf", LeafTint::foliage}, {1.0f, "sky_leaf", LeafTint::autumn}};
constexpr LeafPick birch_leaves[] = {{1.0f, "sky_leaf", LeafTint::birch}};
constexpr LeafPick petals[] = {{0.92f, "petal_cherry", LeafTint::white}, {1.0f, "petal_white", LeafTint::white}};
constexpr LeafPick maple_leaves[] = {{0.8f, "sky_maple", LeafTint::autumn}, {1.0f, "sky_leaf", LeafTint::autumn}};

// The biomes with scenery; fireflies come only to these.
struct Scenery {
  std::uint8_t biome;
  float leaf_rate;  // per second
  std::span<const LeafPick> leaves;
};

// The mushroom_fields and river rows have a rate of 0 and no leaves. They count as scenery, so
// fireflies can come there, but no leaf ever falls in them. Biomes not listed get neither.
constexpr Scenery sceneries[] = {
    {meadow, 1.2f, seeds},
    {flower_field, 1.2f, seeds},
    {forest, 3.5f, green_leaves},
    {swamp, 1.5f, green_leaves},
    {willow_marsh, 1.5f, green_leaves},
    {birch_grove, 3.5f, birch_leaves},
    {cherry_grove, 12.0f, petals},
    {maple_woods, 16.0f, maple_leaves},
    {mushroom_fields, 0, {}},
    {river, 0, {}},
};

constexpr std::array<Rgb8, 3> autumn_colours{{{214, 74, 52}, {236, 132, 52}, {240, 192, 70}}};
constexpr Rgb8 birch_yellow{240, 192, 70};

// Every leaf is a kind of the table (compared by name: a sanitised build
// does not compare pointers while compiling).
static_assert(std::ranges::all_of(sceneries, [](const Scenery& scenery) {
  return std::ranges::all_of(scenery.leaves, [](const LeafPick& pick) {
    return std::ranges::any_of(kinds, [&](const Kind& kind) { return kind.name == pick.particle; });
  });
}));

// Compared with the live count of SPIN particles; at scale 1 leaves stop once 150 are spinning.
constexpr float leaf_cap = 150;  // spinning particles, times the scale
constexpr std::uint32_t firefly_cap = 24;

// The row of the biome table a column reads.
std::uint8_t biome_row(const World& world, double x, double z) {
  const kv_core::math::BlockPos cell = paint::cell_of({x, 0, z});
  const std::uint8_t biome = world.biome(cell.x, cell.z);
  // An id past the table falls back to row 0, so any table lookup by row stays in bounds.
  return biome < kv_core::dimension::biome_count ? biome : 0;
}

// The height of the column holding (x, z): see World::top_y.
std::int32_t top_at(const World& world, double x, double z) {
  const kv_core::math::BlockPos column = paint::cell_of({x, 0, z});
  // Callers treat a negative height as a column with nothing to land on and skip it.
  return world.top_y(column.x, column.z);
}

kv_core::block::StateId state_at(const World& world, const glm::dvec3& at) {
  return world.block_at(paint::cell_of(at));
}

Rgb8 foliage_at(const World& world, double x, double z) {
  const kv_core::Color colour = kv_core::dimension::biome(biome_row(world, x, z)).foliage;
  return {colour.r, colour.g, colour.b};
}

// One falling leaf, petal or seed near the camera, or none when the place
// drawn does not suit it.
void try_leaf(Particles& store, const kv_core::registry::Registry& registry, const World& world,
              const glm::dvec3& camera, std::span<const LeafPick> leaves) {
  // Each axis is uniform over ±14 blocks, which gives a 28-block square centred on the camera.
  const double x = camera.x + 14 * (2 * store.next_unit() - 1);
  const double z = camera.z + 14 * (2 * store.next_unit() - 1);
  const std::int32_t top = top_at(world, x, z);
  if (top < 0) return;
  const bool leafy = (registry.flags_of(state_at(world, {x, top, z})) & kv_core::block::flag::leaves) != 0;
  const float pick_draw = store.next_unit();
  // The dereference needs no check, because next_unit stays below 1 and the last weight is 1.0.
  const LeafPick& pick = *std::ranges::find_if(leaves, [&](const LeafPick& p) { return p.weight >= pick_draw; });

  double y = 0;
  if (pick.particle == "sky_seed") {
    // A seed floats in the open only where the column's top is at most a block above the camera.
    // It starts 1 to 6 blocks above the camera.
    if (top > camera.y + 1) return;
    y = camera.y + 1 + 5 * store.next_unit();
  } else {
    // Under the canopy: from the first air below the leaves to the ground.
    if (!leafy || top < camera.y - 4) return;
    std::int32_t air = top - 1;
    while (air >= top - 8 && state_at(world, {x, air, z}) != 0) --air;
    if (air < top - 8) return;
    std::int32_t ground = air - 1;
    while (ground > air - 24 && state_at(world, {x, ground, z}) == 0) --ground;
    const double lo = ground + 1.2;
    const double hi = std::min(air + 0.8, camera.y + 7);
    if (hi <= lo) return;
    y = lo + (hi - lo) * store.next_unit();
  }
  // The sampled point itself must be an empty cell, or the leaf is dropped.
  if (state_at(world, {x, y, z}) != 0) return;

  Rgb8 tint = white;
  switch (pick.tint) {
    case LeafTint::white: break;
    case LeafTint::foliage: tint = foliage_at(world, x, z); break;
    // One of the three autumn colours, chosen by next() % 3.
    case LeafTint::autumn: tint = autumn_colours[store.next() % 3]; break;
    // In birch woods 40% of leaves are yellow and the rest take the biome's foliage colour.
    case LeafTint::birch: tint = store.next_unit() < 0.4f ? birch_yellow : foliage_at(world, x, z); break;
  }
  // find_kind cannot miss here because the static_assert above checks every picked name.
  store.add(*find_kind(pick.particle), {x, y, z}).tint = tint;
}

// Fireflies hover over grass, ferns, flowers and water.
bool firefly_ground(const kv_core::block::Block& block) {
  const std::string_view name = block.name;
  // Grass, fern and flower match anywhere in the block name, so any block whose name contains them
  // counts. Water must match exactly.
  return name.find("grass") != std::string_view::npos || name.find("fern") != std::string_view::npos ||
         name.find("flower") != std::string_view::npos || name == "water";
}

void try_firefly(Particles& store, const kv_core::registry::Registry& registry, const World& world,
                 const glm::dvec3& camera) {
  const double x = camera.x + 10 * (2 * store.next_unit() - 1);
  const double z = camera.z + 10 * (2 * store.next_unit() - 1);
  const std::int32_t top = top_at(world, x, z);
  // The column's top must lie within 8 blocks of the camera's height.
  if (top < 0 || std::abs(top - camera.y) > 8) return;
  if (!firefly_ground(registry.block_of(state_at(world, {x, top, z})))) return;
  // Fireflies hover 1 to 2.8 blocks above the ground, and only in an empty cell.
  const double y = top + 1 + 1.8 * store.next_unit();
  if (state_at(world, {x, y, z}) != 0) return;
  store.spawn(registry, world, "firefly", {x, y, z}, 1, 0);
}

}  // namespace

void Particles::emit_weather(const Registry& registry, const World& world, const glm::dvec3& camera, float strength,
                             std::string_view ambient, float dt) {
  // With emitters off nothing is drawn and the accumulators keep their values.
  if (!emitters) return;
  const float dtc = paint::clamp_low(dt, 0, 0.1f);

  if (!ambient.empty()) {
    // The accumulator carries fractions between frames. At 14 per second, two frames of 0.05 s add
    // 1.4, which spawns one particle and keeps 0.4.
    ambient_acc += 14 * dtc;
    while (ambient_acc >= 1) {
      ambient_acc -= 1;
      // The point is uniform in a 24-block cube around the camera, and a particle spawns only if
      // that cell is empty.
      const double x = camera.x + 12 * (2 * next_unit() - 1);
      const double y = camera.y + 12 * (2 * next_unit() - 1);
      const double z = camera.z + 12 * (2 * next_unit() - 1);
      if (state_at(world, {x, y, z}) == 0) spawn(registry, world, ambient, {x, y, z}, 1, 0);
    }
  }

  if (!rain_splashes) {
    // Resetting the count stops a burst of stored splashes when they are turned back on.
    splash_acc = 0;
    return;
  }
  // At scale 1, strength 0.5 and dt 0.05 this adds 5.5, so five splashes are tried this frame.
  splash_acc += dtc * scale * 220 * paint::clamp_low(strength, 0, 1);
  while (splash_acc >= 1) {
    splash_acc -= 1;
    const double x = camera.x + 10 * (2 * next_unit() - 1);
    next_unit();  // drawn, never used
    const double z = camera.z + 10 * (2 * next_unit() - 1);
    // A column outside splash_biomes gets no splash but has still used its three draws.
    if (std::ranges::find(splash_biomes, biome_row(world, x, z)) == std::end(splash_biomes)) continue;
    const std::int32_t top = top_at(world, x, z);
    if (top < 0) continue;
    const kv_core::block::StateId state = state_at(world, {x, top, z});
    // A fluid gives a ring on water and nothing on anything else.
    const bool fluid = (registry.flags_of(state) & kv_core::block::flag::fluid) != 0;
    if (fluid && registry.block_of(state).name != "water") continue;
    // A ring sits 0.9 up inside the water cell. A splash sits just above the top face.
    const double y = top + (fluid ? 0.9 : 1.035);
    // Only splashes within 12 blocks of the camera's height are kept.
    if (std::abs(y - camera.y) < 12) spawn(registry, world, fluid ? "sky_ring" : "sky_splash", {x, y, z}, 1, 0);
  }
}

void Particles::emit_scenery(const Registry& registry, const World& world, const glm::dvec3& camera, float night,
                             float dt) {
  // A non-finite camera position stops both scenery emitters for the frame.
  if (!emitters || !paint::all_finite(camera)) return;
  const float dtc = paint::clamp_low(dt, 0, 0.1f);
  const std::uint8_t biome = biome_row(world, camera.x, camera.z);
  const auto scenery = std::ranges::find(sceneries, biome, &Scenery::biome);
  const bool has_scenery = scenery != std::end(sceneries);
  const float leaf_rate = has_scenery ? scenery->leaf_rate : 0;

  // The list is counted again on every call. Leaves stop accumulating while the count is at the
  // scaled cap.
  const auto spinning = std::ranges::count_if(list, [](const Particle& p) { return p.kind().has(SPIN); });
  if (falling_leaves && leaf_rate > 0 && spinning < kv_core::numeric::saturate_cast<std::int64_t>(scale * leaf_cap))
    leaf_acc += dtc * leaf_rate * scale;
  else
    leaf_acc = 0;
  while (leaf_acc >= 1) {
    leaf_acc -= 1;
    // scenery can be dereferenced safely: leaf_acc grows only when leaf_rate > 0, and that needs
    // has_scenery.
    try_leaf(*this, registry, world, camera, scenery->leaves);
  }

  const Kind* firefly = find_kind("firefly");
  const auto fireflies = std::ranges::count_if(list, [&](const Particle& p) { return &p.kind() == firefly; });
  // Fireflies come only at night above 0.5, in scenery biomes, and while fewer than 24 are alive.
  // They arrive at 1.6 × scale per second.
  if (has_scenery && sky_wonders && night > 0.5f && fireflies < firefly_cap)
    firefly_acc += dtc * scale * 1.6f;
  else
    firefly_acc = 0;
  while (firefly_acc >= 1) {
    firefly_acc -= 1;
    try_firefly(*this, registry, world, camera);
  }
}

}  // namespace kv_render::particles
