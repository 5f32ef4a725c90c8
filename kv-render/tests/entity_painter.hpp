#pragma once

// A painter over a registry alone, for entity drawing that reads no world:
// it draws into its own world-things batch, the camera at the origin.
//
//   EntityPainter scene(registry);
//   kv_render::paint::Painter painter = scene.painter();
//   kv_render::entity::living::draw_burning(painter, {0, 0, 0}, 1, 2);
//   const auto quads = batch_quads(scene.things);

#include "kv_core/registry.hpp"
#include "kv_render/camera.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/textures/mips.hpp"

#include <memory>
#include <vector>

namespace kv_render_test {

struct EntityPainter {
  explicit EntityPainter(std::shared_ptr<const kv_core::registry::Registry> registry)
      : mesher(std::make_shared<const kv_render::mesh::Mesher>(
            std::move(registry), std::make_shared<const std::vector<kv_render::textures::mips::Alpha>>())) {}

  // With a queue and a skin store when the drawing packs skins.
  kv_render::paint::Painter painter(const kv_gpu::Queue* queue = nullptr,
                                    kv_render::entity::skins::SkinStore* skins = nullptr) {
    kv_render::paint::Painter drawing;
    drawing.mesher = mesher;
    drawing.eye = &eye;
    drawing.queue = queue;
    drawing.skins = skins;
    drawing.things = &things;
    return drawing;
  }

  std::shared_ptr<const kv_render::mesh::Mesher> mesher;
  kv_render::camera::Eye eye;
  kv_render::dynamic::Batch things;
};

}  // namespace kv_render_test
