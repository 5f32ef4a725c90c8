#pragma once

// Section extras drawn by a painter over the scene world, read back in world
// coordinates:
//
//   kv_render::mesh::extras::Extras extras;
//   extras.signs.push_back(sign);
//   for (const BatchQuad& quad : drawn(extras)) ...
//
// A test may draw over a changed copy of the scene registry instead.

#include "batch_quads.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/camera.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/mesh/extras.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/textures/sheet.hpp"
#include "offscreen_scene.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv_render_test {

class ExtrasScene : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(offscreen.renderer); }

  // Draws over a copy of the registry drawn with so far, changed by
  // `change`, from now on, with item models of its own.
  void alter_registry(const std::function<void(kv_core::registry::Registry&)>& change);

  // The extras of the section at `origin` drawn into the emptied world-things
  // batch, in world coordinates. Without `eye_frustum` the painter sees
  // everything.
  std::vector<BatchQuad> drawn(const kv_render::mesh::extras::Extras& extras, kv_core::math::BlockPos origin = {},
                               bool eye_frustum = false);
  const kv_core::registry::Registry& registry() const { return mesher()->registry(); }
  std::shared_ptr<const kv_render::mesh::Mesher> mesher() const {
    return altered_mesher ? altered_mesher : offscreen.renderer->mesher;
  }

  OffscreenScene offscreen{8, 8};
  kv_render::camera::Eye eye;  // at the origin
  double time = 0;
  double clock = 0;
  const kv_render::textures::sheet::SpriteSheet* sheet = nullptr;  // none: the renderer's
  std::vector<kv_render::dynamic::Run> runs;  // of the last drawing

 private:
  std::shared_ptr<const kv_render::mesh::Mesher> altered_mesher;
  std::optional<kv_render::items::ItemModels> altered_models;
};

}  // namespace kv_render_test
