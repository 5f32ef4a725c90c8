/*
 * Builds a Mesher for item-model tests. It takes one alpha class per registry picture, in the
 * order of registry->textures.pictures, and passes that list and the registry to the Mesher.
 */
#include "item_mesher.hpp"

#include "kv_core/registry.hpp"
#include "kv_render/textures/mips.hpp"
#include "kv_test/scene_registry.hpp"

#include <vector>

namespace kv_render_test {

// Applies mesher_of to the shared scene registry.
std::unique_ptr<kv_render::mesh::Mesher> scene_mesher() { return mesher_of(kv_test::scene_registry()); }

std::unique_ptr<kv_render::mesh::Mesher> mesher_of(std::shared_ptr<const kv_core::registry::Registry> registry) {
  auto alpha = std::make_shared<std::vector<kv_render::textures::mips::Alpha>>();
  for (const auto& picture : registry->textures.pictures) alpha->push_back(kv_render::textures::mips::alpha_class(picture.frames));
  return std::make_unique<kv_render::mesh::Mesher>(std::move(registry), std::move(alpha));
}

}  // namespace kv_render_test
