/*
 * Advances the particle store by one frame. It copies the options into the store, spawns and
 * clears the renderer's queued bursts, and runs block emitters in sections near the camera. It
 * then emits weather and sky scenery and steps every particle, erasing those whose step returns
 * false. Emitter kinds 0 and 1 spawn at a flame point inside the block. Other kinds go through
 * every matching row of a fixed table, each row rolling its own chance scaled by the frame time.
 */
#include "kv_core/block.hpp"
#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/world.hpp"
#include "kv_render/paint.hpp"
#include "kv_render/renderer.hpp"
#include "paint/scene_parts.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <string_view>

namespace kv_render::paint {
namespace {

using kv_core::registry::Registry;

// One row of the block emitters: a chance per second of one particle about
// the offset inside the block.
struct EmitterRow {
  // The emitter kind this row serves. Kind 10 has two rows, so one such emitter can spawn both
  // smoke and sparks.
  std::uint8_t kind;
  std::string_view particle;
  // Compared with a unit roll against chance × dt. For example, 3.0 at dt 0.05 passes when the
  // roll is below 0.15.
  float chance;
  glm::vec3 offset;
  // Jitter on each axis is spread × (2u − 1), so it stays within ±spread for u in 0..1.
  float spread;
};

constexpr std::array<EmitterRow, 16> emitter_rows{{
    {2, "redstone_mote", 0.12f, {0.5f, 0.12f, 0.5f}, 0.35f},
    {3, "smoke", 3.0f, {0.5f, 1.05f, 0.5f}, 0.12f},
    {4, "small_flame", 2.5f, {0.5f, 0.7f, 0.5f}, 0.2f},
    {5, "steam", 2.0f, {0.5f, 1.0f, 0.5f}, 0.15f},
    {6, "petal_white", 0.25f, {0.5f, 0.9f, 0.5f}, 0.45f},
    {7, "spark", 1.0f, {0.5f, 0.9f, 0.5f}, 0.2f},
    {8, "bubble", 2.0f, {0.5f, 0.9f, 0.5f}, 0.3f},
    {9, "note", 2.0f, {0.5f, 1.2f, 0.5f}, 0.2f},
    {10, "smoke", 1.2f, {0.5f, 0.9f, 0.5f}, 0.35f},
    {10, "spark", 0.3f, {0.5f, 0.5f, 0.5f}, 0.3f},
    {11, "spark", 0.08f, {0.5f, 1.0f, 0.5f}, 0.4f},
    {12, "dream_mote", 0.5f, {0.5f, 0.5f, 0.5f}, 0.5f},
    {13, "ember", 1.8f, {0.5f, 0.5f, 0.5f}, 0.5f},
    {14, "void_mote", 1.2f, {0.5f, 0.5f, 0.5f}, 0.5f},
    {15, "petal_cherry", 0.03f, {0.5f, -0.1f, 0.5f}, 0.45f},
    {16, "leaf_orange", 0.025f, {0.5f, -0.1f, 0.5f}, 0.45f},
}};

// Where a torch's flame sits inside its block: a wall torch leans out from
// the wall it hangs on.
glm::dvec3 flame_offset(const Registry& registry, kv_core::block::StateId state) {
  using kv_core::block::Prop;
  const kv_core::block::Block& block = registry.block_of(state);
  constexpr std::uint8_t on_wall = 1;
  // Anything that is not a torch-shaped block on a wall, standing torches included, gets the
  // centred point 0.675 up.
  if (block.shape.kind != kv_core::block::ShapeKind::torch || block.get(state, Prop::face) != on_wall)
    return {0.5, 0.675, 0.5};
  // Facing values above 2 all take the last case.
  switch (block.get(state, Prop::facing)) {
    case 0: return {0.5, 0.8, 0.3};
    case 1: return {0.7, 0.8, 0.5};
    case 2: return {0.5, 0.80625, 0.7};
    default: return {0.3, 0.8, 0.5};
  }
}

void run_emitter(particles::Particles& store, const Registry& registry, const kv_core::world::World& world,
                 const mesh::extras::Emitter& emitter, float dtc, bool falling_leaves) {
  const glm::dvec3 corner(emitter.pos.x, emitter.pos.y, emitter.pos.z);
  // Kind 0 rolls 1.6 per second for a flame and 0.5 for smoke slightly higher. Kind 1 rolls 0.9
  // for a redstone mote. Both use the same flame point.
  if (emitter.kind <= 1) {
    const glm::dvec3 flame = corner + flame_offset(registry, emitter.state);
    const bool torch = emitter.kind == 0;
    if (store.next_unit() < (torch ? 1.6f : 0.9f) * dtc)
      store.spawn(registry, world, torch ? "small_flame" : "redstone_mote", flame, 1, 0.02f);
    if (torch && store.next_unit() < 0.5f * dtc) store.spawn(registry, world, "smoke", flame + glm::dvec3(0, 0.08, 0), 1, 0.02f);
    return;
  }
  // Checked before any roll, so no random numbers are drawn for these kinds while leaves are off.
  if ((emitter.kind == 15 || emitter.kind == 16) && !falling_leaves) return;
  for (const EmitterRow& row : emitter_rows) {
    // The kind test short-circuits, so rows of other kinds draw no random number. Matching rows
    // roll independently of one another.
    if (row.kind != emitter.kind || !(store.next_unit() < row.chance * dtc)) continue;
    const float u1 = store.next_unit(), u2 = store.next_unit(), u3 = store.next_unit();
    const glm::dvec3 jitter(row.spread * (2 * u1 - 1), row.spread * (2 * u2 - 1), row.spread * (2 * u3 - 1));
    store.spawn(registry, world, row.particle, corner + glm::dvec3(row.offset) + jitter, 1, 0);
  }
}

}  // namespace

void move_particles(renderer::Renderer& renderer, const WorldView& view, const kv_core::options::Options& options,
                    const ParticleFrame& frame) {
  particles::Particles& store = renderer.scene_state.particles;
  const Registry& registry = renderer.mesher->registry();
  const kv_core::world::World& world = *view.world;

  const bool emitters = options.particles > 0;
  // Option 0 turns emitters off but still sets density 0.15. Option 1 gives 0.5, and 2 or more
  // gives 1.0.
  store.density = options.particles == 0 ? 0.15f : options.particles == 1 ? 0.5f : 1.0f;
  store.emitters = emitters;
  store.scale = 1.0f;
  store.falling_leaves = options.falling_leaves;
  store.rain_splashes = options.rain_splashes;
  store.sky_wonders = options.sky_wonders;

  for (const particles::Burst& burst : renderer.particle_requests)
    store.spawn(registry, world, burst.name, burst.position, burst.count, burst.spread);
  renderer.particle_requests.clear();

  if (emitters) {
    for (const auto& [section, entry] : renderer.world.sections) {
      const mesh::extras::Extras& extras = entry.mesh.extras;
      if (extras.emitters.empty()) continue;
      // Section index × 16 + 8 is the section's centre. A whole section is skipped when that
      // centre is 38 or more from the camera, before each emitter's own 24-block test (576 = 24²).
      const glm::dvec3 centre(section.x * 16.0 + 8, section.y * 16.0 + 8, section.z * 16.0 + 8);
      if (!(glm::distance(centre, frame.camera) < 38)) continue;
      for (const mesh::extras::Emitter& emitter : extras.emitters) {
        // Measured from the emitter block's corner, not its centre.
        const glm::dvec3 offset = glm::dvec3(emitter.pos.x, emitter.pos.y, emitter.pos.z) - frame.camera;
        if (glm::dot(offset, offset) <= 576)
          run_emitter(store, registry, world, emitter, frame.dt, options.falling_leaves);
      }
    }
  }

  // Look modes 3 and above count as detached. A detached view outside air gets no weather
  // particles.
  const bool detached = std::min<std::uint8_t>(view.look.mode, 3) == 3;
  const float weather = detached && frame.medium != env::Medium::air ? 0.0f : frame.rain;
  store.emit_weather(registry, world, frame.camera, weather, view.dimension->ambient_particle, frame.dt);
  if (frame.medium == env::Medium::air && view.dimension->has_sky)
    store.emit_scenery(registry, world, frame.camera, 1 - frame.day_light, frame.dt);

  const particles::StepContext context{frame.dt, registry, world};
  std::erase_if(store.list, [&](particles::Particle& particle) { return !particle.step(context); });
}

}  // namespace kv_render::paint
