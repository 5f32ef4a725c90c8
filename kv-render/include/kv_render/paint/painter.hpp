#pragma once

// What every function drawing into the world's dynamic batches shares for
// one frame. The scene pass builds it once the particles have moved and drops
// it when the frame's drawing is done; nothing keeps it past that.

#include "kv_render/camera.hpp"
#include "kv_render/world/frustum.hpp"

#include <memory>

namespace kv_core::world {
class World;
}
namespace kv_gpu {
class Queue;
}
namespace kv_render::dynamic {
struct Batch;
}
namespace kv_render::entity::skins {
class SkinStore;
}
namespace kv_render::items {
class ItemModels;
}
namespace kv_render::mesh {
class Mesher;
}
namespace kv_render::particles {
class Particles;
}
namespace kv_render::renderer {
class Renderer;
}
namespace kv_render::textures::sheet {
class SpriteSheet;
}

namespace kv_render::paint {

struct Painter {
  world::frustum::Frustum frustum;  // the camera's, relative to the camera, for culling
  double time = 0;   // the frame's clock, seconds: name tags, previews, the view model
  double clock = 0;  // the world view's ticks with the fraction: clouds, dropped items, fireworks
  std::shared_ptr<const mesh::Mesher> mesher;  // the registry and the texture alphas
  const kv_core::world::World* world = nullptr;
  const camera::Eye* eye = nullptr;
  const kv_gpu::Queue* queue = nullptr;  // for uploads made while drawing (skin pictures)
  const textures::sheet::SpriteSheet* sheet = nullptr;
  const renderer::Renderer* renderer = nullptr;  // its font
  items::ItemModels* item_models = nullptr;
  entity::skins::SkinStore* skins = nullptr;
  particles::Particles* particles = nullptr;  // for effects spawned while drawing
  dynamic::Batch* things = nullptr;
  dynamic::Batch* overlays = nullptr;
  dynamic::Batch* name_tags = nullptr;
  float dt = 0;      // seconds since the last frame, 0..0.1
  float height = 0;  // of the frame, pixels
};

}  // namespace kv_render::paint
