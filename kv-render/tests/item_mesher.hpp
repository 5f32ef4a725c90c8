#pragma once

// A mesher over the scene registry, with each texture's alpha class taken
// from its picture as the renderer's block pages take it, for the item
// models' tests.
//
//   const auto mesher = kv_render_test::scene_mesher();
//   const auto model = models.get(*mesher, *mesher->registry().item_id("stone"), 0xFFFF);

#include "kv_core/registry.hpp"
#include "kv_render/mesh/mesher.hpp"

#include <memory>

namespace kv_render_test {

std::unique_ptr<kv_render::mesh::Mesher> scene_mesher();
// The same over a registry of the test's own.
std::unique_ptr<kv_render::mesh::Mesher> mesher_of(std::shared_ptr<const kv_core::registry::Registry> registry);

}  // namespace kv_render_test
