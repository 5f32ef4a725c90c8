#pragma once

// The renderer's particles: small camera-facing sprites (smoke, flames,
// sparks, leaves, splashes, fireflies, block crumbs) that move by simple
// physics, may stop against solid blocks and fade out. Every random number
// comes from the store's own generator, so a sequence of frames always gives
// the same particles.
//
//   store.spawn(registry, world, "smoke", {0.5, 65, 0.5}, 4, 0.1f);
//   for (Particle& particle : store.list) particle.step({dt, registry, world});  // then drop the dead
//   store.draw(overlays, sheet, world, eye);

#include "kv_render/particle_kinds.hpp"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kv_core::registry {
struct Registry;
}
namespace kv_core::world {
class World;
}
namespace kv_render::camera {
struct Eye;
}
namespace kv_render::dynamic {
struct Batch;
}
namespace kv_render::textures::sheet {
class SpriteSheet;
}

namespace kv_render::particles {

using Rgb8 = std::array<std::uint8_t, 3>;

inline constexpr Rgb8 white{255, 255, 255};
// Live particles at most; a spawn into a full store replaces one.
inline constexpr std::size_t capacity = 4000;

// A crumb of a block: a quarter of the block's texture.
struct Crumb {
  Rgb8 tint = white;
  std::uint16_t texture = 0;  // the block texture layer
  float u = 0;                // 0, 0.25, 0.5 or 0.75
  float v = 0;
};

// What moves a particle between frames.
struct StepContext {
  float dt = 0;  // seconds
  const kv_core::registry::Registry& registry;
  const kv_core::world::World& world;
};

struct Particle {
  std::variant<Crumb, const Kind*> sprite;
  glm::dvec3 position{0};
  glm::vec3 velocity{0};  // blocks per second
  float age = 0;          // seconds
  float life = 0;
  float size = 0;   // blocks from the centre
  float phase = 0;  // 0..2π, for sway and spin
  Rgb8 tint = white;  // of spinning kinds

  const Kind& kind() const;
  // Ages and moves the particle; false once its age reaches its life.
  bool step(const StepContext& context);
};

// A burst of particles the host asks for between frames; the scene pass
// spawns them in order.
struct Burst {
  std::string name{};  // the particle's
  glm::dvec3 position{0};
  std::uint32_t count = 0;
  float spread = 0;  // blocks
};

// The store. The scene pass rewrites the settings every frame, before any
// spawn of that frame.
class Particles {
 public:
  using Registry = kv_core::registry::Registry;
  using World = kv_core::world::World;

  Particles() { list.reserve(capacity); }

  // The next output of the generator (SplitMix64), and the next uniform
  // number in 0..1 made from its top 24 bits. The scene pass's block
  // emitters draw from here too: the order of draws is the stream.
  std::uint64_t next();
  float next_unit();

  // About `count` particles of the kind `name` (at most 500, times
  // `density`, at least one) within `spread` blocks of `position`;
  // "block:" and a block state text gives crumbs of that block. An unknown
  // name gives "poof".
  void spawn(const Registry& registry, const World& world, std::string_view name, const glm::dvec3& position,
             std::uint32_t count, float spread);
  // One particle of `kind` at `position` with a random speed, life, size and
  // phase (six draws; a seventh picks the slot it frees when the store is
  // full).
  Particle& add(const Kind& kind, const glm::dvec3& position);

  // Rain splashes and the dimension's ambient particle (`ambient`, empty for
  // none) around the camera; strength is the rain's, 0..1.
  void emit_weather(const Registry& registry, const World& world, const glm::dvec3& camera, float strength,
                    std::string_view ambient, float dt);
  // Falling leaves, petals and seeds, and at night fireflies, by the biome
  // of the camera's column; night is 1 minus the day light.
  void emit_scenery(const Registry& registry, const World& world, const glm::dvec3& camera, float night, float dt);

  // One quad per particle in front of the camera and within 64 blocks.
  void draw(dynamic::Batch& batch, const textures::sheet::SpriteSheet& sheet, const World& world,
            const camera::Eye& eye) const;

  std::vector<Particle> list;  // in spawn order, but for replacements
  float scale = 1;             // rate of the leaf, firefly and splash emitters
  bool falling_leaves = true;
  bool rain_splashes = true;
  bool sky_wonders = true;
  std::uint64_t rng = 0x9E3779B97F4A22F8;
  float ambient_acc = 0;  // the emitters' fractional spawns carried between frames
  float splash_acc = 0;
  float leaf_acc = 0;
  float firefly_acc = 0;
  float density = 1;     // spawn counts are multiplied by it
  bool emitters = true;  // the block, weather and scenery emitters run

};

}  // namespace kv_render::particles
