/*
 * alter_registry swaps in a mesher over a changed registry copy, and drawn paints extras with a
 * painter set up from the scene's fields, then reads the batch back in world coordinates.
 */
#include "extras_scene.hpp"

#include "kv_render/paint/extras.hpp"
#include "kv_render/paint/painter.hpp"

#include <utility>

namespace kv_render_test {

void ExtrasScene::alter_registry(const std::function<void(kv_core::registry::Registry&)>& change) {
  const kv_render::mesh::Mesher& original = *mesher();
  // Copies from the current mesher, so successive changes build on each other.
  auto copy = std::make_shared<kv_core::registry::Registry>(original.registry());
  change(*copy);
  altered_mesher = std::make_shared<const kv_render::mesh::Mesher>(
      std::move(copy), std::make_shared<const std::vector<kv_render::textures::mips::Alpha>>(original.alpha()),
      original.settings());
  // Fresh, empty item models, so no model built from the old registry is reused.
  altered_models.emplace();
}

std::vector<BatchQuad> ExtrasScene::drawn(const kv_render::mesh::extras::Extras& extras,
                                          kv_core::math::BlockPos origin, bool eye_frustum) {
  kv_render::paint::Painter painter = offscreen.painter(eye, time, clock);
  if (!eye_frustum) painter.frustum = {};
  if (sheet) painter.sheet = sheet;
  if (altered_mesher) {
    painter.mesher = altered_mesher;
    painter.item_models = &*altered_models;
  }
  // Emptied first so the returned quads hold only these extras.
  painter.things->clear();
  kv_render::paint::draw_extras(painter, origin, extras);
  runs = painter.things->runs;
  return world_quads(*painter.things, eye.position);
}

}  // namespace kv_render_test
