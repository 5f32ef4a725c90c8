#pragma once

// The scene pass's own steps that have a file of their own: the particles'
// frame (settings, requests, block emitters, weather, scenery, update) and
// the rain and snow curtain.

#include "kv_render/env/day.hpp"

#include <glm/vec3.hpp>

#include <cstdint>

namespace kv_core::options {
struct Options;
}
namespace kv_render::renderer {
class Renderer;
}
namespace kv_render::dynamic {
struct Batch;
}
namespace kv_core::world {
class World;
}

namespace kv_render::paint {

struct WorldView;

// What the particles' frame needs beyond the renderer and the view.
struct ParticleFrame {
  glm::dvec3 camera{0};
  float dt = 0;       // seconds, 0..0.1
  float rain = 0;     // 0..1, 0 without weather
  float day_light = 0;
  env::Medium medium = env::Medium::air;
};

// Rewrites the store's settings, spawns the host's requests (emptying the
// list), runs the block, weather and scenery emitters and steps every live
// particle, dropping the dead in place.
void move_particles(renderer::Renderer& renderer, const WorldView& view, const kv_core::options::Options& options,
                    const ParticleFrame& frame);

// One strip of falling rain or snow per column within 10 blocks of the
// camera, into `batch`; `rain` is 0..1 and above 0.01.
void draw_curtain(dynamic::Batch& batch, const kv_core::world::World& world, const glm::dvec3& camera, double time,
                  float rain);

}  // namespace kv_render::paint
