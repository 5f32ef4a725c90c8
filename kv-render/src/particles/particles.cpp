/*
 * Simulates and creates the CPU-side particles. Particles owns one splitmix64-style stream: next
 * and next_unit each advance it once, and add, spawn and the emitters all draw from it, so the
 * order of draws decides every outcome. add fills a particle's random motion, life, size and
 * phase, and keeps the list within capacity. spawn expands a named request into n particles: block
 * crumbs for "block:" names, a random variant for stars and confetti, and "poof" for unknown
 * names. Particle::step moves one particle per frame and reports whether it still lives.
 */
#include "kv_render/particles.hpp"

#include "kv_core/dimension.hpp"
#include "kv_core/hash.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/world.hpp"
#include "kv_render/paint_math.hpp"

#include <algorithm>
#include <cmath>

namespace kv_render::particles {

namespace {

constexpr std::uint64_t golden_gamma = 0x9E3779B97F4A7C15;
// The count is capped here before density scales it.
constexpr std::uint32_t most_per_spawn = 500;
constexpr float two_pi = 6.2831855f;
constexpr std::string_view block_prefix = "block:";
constexpr std::array<std::string_view, 4> star_names{"star_0", "star_1", "star_2", "star_3"};
constexpr std::array<std::string_view, 4> confetti_names{"confetti_0", "confetti_1", "confetti_2", "confetti_3"};

Rgb8 rgb_of(kv_core::Color color) { return {color.r, color.g, color.b}; }

// The colour a block of this tint takes in the biome of (x, z).
Rgb8 biome_tint(const kv_core::world::World& world, kv_core::block::Tint tint, const glm::dvec3& at) {
  if (tint == kv_core::block::Tint::none) return white;
  const kv_core::math::BlockPos cell = paint::cell_of(at);
  const kv_core::dimension::Biome& biome = kv_core::dimension::biome(world.biome(cell.x, cell.z));
  switch (tint) {
    case kv_core::block::Tint::grass: return rgb_of(biome.grass);
    case kv_core::block::Tint::foliage: return rgb_of(biome.foliage);
    default: return rgb_of(biome.water);
  }
}

bool solid(const kv_core::registry::Registry& registry, const kv_core::world::World& world, const glm::dvec3& at) {
  return (registry.flags_of(world.block_at(paint::cell_of(at))) & kv_core::block::flag::solid) != 0;
}

}  // namespace

const Kind& Particle::kind() const {
  // sprite holds either a Kind pointer or a Crumb. Crumbs all report crumb_kind.
  const Kind* const* row = std::get_if<const Kind*>(&sprite);
  return row ? **row : crumb_kind;
}

bool Particle::step(const StepContext& context) {
  const float dt = context.dt;
  age += dt;
  // Returns false once age reaches life; otherwise true, whether the particle moved or not.
  if (age >= life) return false;

  const Kind& k = kind();
  velocity.y -= dt * k.gravity;
  // The drag factor stops at 0, so a large dt × drag halts the motion instead of reversing it.
  velocity *= std::max(1 - dt * k.drag, 0.0f);

  // Each particle's random phase puts its sway out of step with the others.
  const float w = 3 * age + phase;
  glm::vec3 sway = k.sway * glm::vec3(std::sin(w), 0, std::cos(0.77f * w));
  const bool moving = velocity != glm::vec3(0);
  if (k.has(SPIN)) {
    // A leaf that has come to rest stays where it lies.
    if (!moving && age > 0.1f) return true;
    if (moving) {
      const float a = 0.6f + 0.4f * std::sin(0.7f * age + phase);
      sway += glm::vec3(0.32f * a, 0, 0.12f * a);
    }
  }

  const glm::dvec3 next = position + glm::dvec3(dt * (velocity + sway));
  // Only entering a solid cell stops: one spawned inside a block moves out.
  if (k.has(COLLIDE) && solid(context.registry, context.world, next) &&
      !solid(context.registry, context.world, position)) {
    velocity = glm::vec3(0);
    return true;
  }
  position = next;
  return true;
}

std::uint64_t Particles::next() {
  // Each call returns the mix of the current state, then steps the state by a fixed increment.
  const std::uint64_t output = kv_core::hash::splitmix64(rng);
  rng += golden_gamma;
  return output;
}

// The top 24 bits fit a float exactly, so the result lies in [0, 1) with a maximum of 1 - 2^-24.
float Particles::next_unit() { return static_cast<float>(next() >> 40) * 0x1p-24f; }

Particle& Particles::add(const Kind& kind, const glm::dvec3& position) {
  Particle particle{.sprite = &kind, .position = position};
  // Each axis gets an independent uniform ±spread, and up is added on y.
  particle.velocity.x = kind.spread * (2 * next_unit() - 1);
  particle.velocity.y = kind.up + kind.spread * (2 * next_unit() - 1);
  particle.velocity.z = kind.spread * (2 * next_unit() - 1);
  particle.life = kind.life_min + (kind.life_max - kind.life_min) * next_unit();
  particle.size = kind.size * (0.8f + 0.4f * next_unit());
  particle.phase = two_pi * next_unit();
  // When the list is full, a random slot is overwritten by the last particle and the new one takes
  // the last slot. The particle that was in the random slot is lost. The returned reference is the
  // last element, valid until the list next changes.
  if (list.size() >= capacity) {
    // Full: the last particle takes the place of a random one, and the new
    // one goes last.
    list[next() % capacity] = list.back();
    list.back() = particle;
  } else {
    list.push_back(particle);
  }
  return list.back();
}

void Particles::spawn(const Registry& registry, const World& world, std::string_view name,
                      const glm::dvec3& position, std::uint32_t count, float spread) {
  // A zero count or a non-finite position spawns nothing and draws nothing.
  if (count == 0 || !paint::all_finite(position)) return;
  spread = std::isfinite(spread) ? paint::clamp_low(spread, 0, 64) : 0;
  const float wanted = std::round(static_cast<float>(std::min(count, most_per_spawn)) * density);
  // n is at least 1. Example: count 3 at density 0.25 gives round(0.75) = 1, and density 0 still
  // gives 1.
  const std::uint32_t n = std::max(kv_core::numeric::saturate_cast<std::uint32_t>(wanted), 1u);

  const auto scatter = [&] {
    const float x = 2 * next_unit() - 1;
    const float y = 2 * next_unit() - 1;
    const float z = 2 * next_unit() - 1;
    return position + glm::dvec3(spread * glm::vec3(x, y, z));
  };

  if (name.starts_with(block_prefix)) {
    // Anything after "block:" is parsed as a block state.
    const kv_core::Result<kv_core::block::StateId> state = registry.parse_state(name.substr(block_prefix.size()));
    if (!state) {
      scatter();  // the first particle's draws are taken all the same
      return;
    }
    const kv_core::block::Block& block = registry.block_of(*state);
    for (std::uint32_t i = 0; i < n; ++i) {
      const glm::dvec3 at = scatter();
      Crumb crumb{.tint = biome_tint(world, block.tint, at), .texture = block.particle_texture};
      // u and v each pick one of four quarter steps, which selects a cell in a 4×4 grid of the
      // block's particle texture.
      crumb.u = static_cast<float>(next() & 3) * 0.25f;
      crumb.v = static_cast<float>(next() & 3) * 0.25f;
      add(crumb_kind, at).sprite = crumb;
    }
    return;
  }

  const bool star = name == "star";
  const bool confetti = name == "confetti";
  const Kind* kind = find_kind(name);
  if (!kind) kind = find_kind("poof");
  for (std::uint32_t i = 0; i < n; ++i) {
    const glm::dvec3 at = scatter();
    // Each star or confetti particle draws its own variant from four.
    if (star) kind = find_kind(star_names[next() & 3]);
    if (confetti) kind = find_kind(confetti_names[next() & 3]);
    add(*kind, at);
  }
}

}  // namespace kv_render::particles
